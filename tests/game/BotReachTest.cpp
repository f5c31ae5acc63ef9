// The play bot goes for what it can walk to. Restored on the lagoon island with both bridges unbuilt, the
// nearest rock as the crow flies lies on the islet in the middle; the bot must mine one on the ring of land
// instead of pressing against the shore wall until it gives up.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "persistence/DataService.h"
#include "platform/base/Log.h"
#include "platform/object/SceneObject.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

TEST(BotReach, RestoredBesideAnUnreachableIsletTheBotMinesARockOnTheRing) {
  GameHostOptions options;
  // The lagoon island with its stone machine built; the dock that wants iron is due
  options.storeInts = {{"currentLevel", 3},         {"levelProgress", 4},          {"WoodConverterLevel", 1},
                       {"StoneConverterLevel", 1},  {"MaxWoodConverterLevel", 5}, {"MaxStoneConverterLevel", 5},
                       {"BackpackLevel", 10}};
  GameHost game(options);
  ASSERT_TRUE(game.StartAndPlay());
  ASSERT_EQ(game.LoadedSceneNames().back(), "Level 3");
  auto& bot = static_cast<PlayBot&>(game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1))));
  const auto minedARock = [&] {
    for (const LogLine& line : game.log().Lines()) {
      if (line.text.rfind("Rock ", 0) == 0 && line.text.ends_with("Mined")) return true;
    }
    return false;
  };
  ASSERT_TRUE(game.StepUntil(minedARock, 2400)) << "the bot never mined a rock";
  EXPECT_FALSE(game.log().Contains("Rock 7Mined")) << "the islet's rock cannot be reached";
  EXPECT_FALSE(bot.Failed());
  EXPECT_EQ(game.data().levelProgress, 4);
}

// Where a long run once stood for good: on the first stone island, the smelter's upgrade wanting iron and
// nothing carried, the player had just walked past a rock that grew back beside it. Within reach of the
// slasher's sweep but behind the swing, the rock drew swing after swing that struck the air, and the bot,
// close enough by its measure, waited there.
TEST(BotReach, ARockBehindThePlayerIsFacedAndMined) {
  GameHostOptions options;
  options.storeInts = {{"currentLevel", 1},          {"levelProgress", 2},          {"WoodConverterLevel", 1},
                       {"StoneConverterLevel", 2},   {"MaxWoodConverterLevel", 2}, {"MaxStoneConverterLevel", 3},
                       {"BackpackLevel", 2},         {"AxeToolsLevel", 2},          {"PickaxeToolsLevel", 2}};
  GameHost game(options);
  ASSERT_TRUE(game.StartAndPlay());
  ASSERT_EQ(game.LoadedSceneNames().back(), "Level 1");
  // Where the run stood: Rock 1 (at x 1, z -6.5) a metre away, behind the player's right shoulder
  SceneObject& player = *game.mechanics().playerObject;
  player.transform.SetPosition(Vec3(1.95f, player.transform.Position().y, -6.09f));
  player.transform.SetRotation(math::LookRotation(glm::normalize(Vec3(0.86f, 0.0f, -0.52f))));
  game.Step(2);
  game.log().Clear();

  auto& bot = static_cast<PlayBot&>(game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1))));
  EXPECT_TRUE(game.StepUntil([&] { return game.log().Contains("Rock 1Mined"); }, 60 * 5))
      << "the bot stood beside the rock while the swings missed it";
  EXPECT_FALSE(bot.Failed());
  EXPECT_EQ(game.data().levelProgress, 2);
}

}  // namespace
}  // namespace dw::test
