// The whole game on an island of our own: the stick walks the player into a tree, the swings fill the
// backpack and the HUD, the tree drains and comes back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "harvest/Seed.h"
#include "platform/services/AndroidBridge.h"
#include "platform/audio/AudioDevice.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiText.h"
#include "platform/audio/AudioClip.h"
#include "presentation/SoundService.h"
#include "presentation/StockInterface.h"
#include "presentation/UIService.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/IslandRig.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

// The player starts at x = -20 facing +z; the tree stands 3 m up the screen from it (towards -z)
GameHostOptions TreeIsland() {
  GameHostOptions options;
  nlohmann::json tree = {{"template", "templates/Tree.json"},
                         {"name", "Tree1"},
                         {"position", nlohmann::json::array({IslandRig::kAwayX, 0.0, -3.0})}};
  options.scenes["Level 0"] =
      island::Level({island::Dock("Dock0", Vec3(0.0f, 0.0f, 10.0f), StockType::Wood, 2), tree}, {"Dock0"});
  options.buildList = std::vector<std::string>{"Splash", "Level 0"};
  return options;
}

Seed& TreeOf(GameHost& game) {
  for (Scene* scene : game.engine().LiveScenes()) {
    for (SceneObject* root : scene->RootObjects()) {
      if (root->Name() == "Tree1") return *root->GetComponent<Seed>();
    }
  }
  throw std::logic_error("no Tree1 on the island");
}

int Played(GameHost& game, int soundIndex) {
  const std::string clip = game.hub().soundService->sounds.at(static_cast<size_t>(soundIndex))->Path();
  int count = 0;
  for (const auto& played : Audio(game.engine()).Played()) count += played.clip == clip ? 1 : 0;
  return count;
}

TEST(HarvestInGameTest, WalkingIntoATreeHarvestsItUntilItDrainsThenItComesBack) {
  GameHost game(TreeIsland());
  ASSERT_TRUE(game.StartAndPlay());
  auto& touch = static_cast<TouchPad&>(game.engine().AddModule(std::make_unique<TouchPad>()));
  Seed& tree = TreeOf(game);
  Backpack& backpack = *game.mechanics().backpack;

  touch.Press({270.0f, 300.0f});
  game.Step(1);
  touch.Move({270.0f, 420.0f});
  ASSERT_TRUE(game.StepUntil([&] { return tree.health == 0; }, 900));
  touch.Release();
  game.Step(60);

  EXPECT_EQ(backpack.countDictionary[StockType::Wood], 3);
  EXPECT_EQ(static_cast<int>(backpack.stockList.size()), 3);
  EXPECT_EQ(game.hub().uiService->stockUIList.at(0)->text->Text(), "3");
  EXPECT_EQ(Played(game, 9) + Played(game, 10) + Played(game, 11), 3);
  EXPECT_EQ(Played(game, 1), 3);
  EXPECT_EQ(AndroidBridge::Vibrations(game.engine()).size(), 3u);
  EXPECT_TRUE(tree.Owner().CompareTag("Untagged"));

  // The real table's respawn time for wood
  ASSERT_TRUE(game.StepUntil([&] { return tree.health == tree.maxHealth; }, 60 * 8));
  EXPECT_TRUE(tree.Owner().CompareTag("Seed"));
  for (const std::string& line : game.ErrorLines()) ADD_FAILURE() << "error line: " << line;
}

}  // namespace
}  // namespace dw::test
