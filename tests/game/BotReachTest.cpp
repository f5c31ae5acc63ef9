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

}  // namespace
}  // namespace dw::test
