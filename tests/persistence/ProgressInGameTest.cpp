/*
 * Plays the game through GameHost and checks that progress held in DataService reaches the running
 * objects and comes back from the key-value store. The fixture's tests change progress in a game
 * already under way, then look at the hand, the backpack, the log or the saved file. The limit and
 * island tests go the other way: they put integers into GameHostOptions, which must be filled
 * before the host is built, and check what the loaded game makes of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HCService.h"
#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "level/LevelManager.h"
#include "harvest/Hand.h"
#include "harvest/MineSlasher.h"
#include "persistence/DataService.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiText.h"
#include "presentation/UIService.h"
#include "production/Demand.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"
#include "support/GameHost.h"

namespace dw::game {

namespace {

using dw::test::GameHost;
using dw::test::GameHostOptions;

// The real islands, played until the chain is prepared and the player is bound
class ProgressInGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.StartAndPlay());
    host.Step(2);
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can dereference
    // the backpack and the slasher without checking again.
    ASSERT_TRUE(host.mechanics().backpack);
    ASSERT_TRUE(host.mechanics().mineSlasher);
  }
  Hand& PlayerHand() { return *host.mechanics().mineSlasher->handOfPlayer; }

  GameHost host;
};

TEST_F(ProgressInGame, AToolUpgradePushesBothStrengthsToTheSlasher) {
  DataService& data = host.data();
  // A plain assignment to the field. The axe upgrade on the next line has to carry this 3 to the
  // hand along with its own new 2, which shows that one upgrade pushes both strengths.
  data.PickaxeToolsLevel = 3;
  data.IncreaseAxeLevel();
  EXPECT_EQ(2, data.AxeToolsLevel);
  EXPECT_EQ(2, PlayerHand().axeStrenght);
  EXPECT_EQ(3, PlayerHand().pickaxeStrength);
  data.IncreasePickaxeLevel();
  EXPECT_EQ(4, data.PickaxeToolsLevel);
  EXPECT_EQ(4, PlayerHand().pickaxeStrength);
}

TEST_F(ProgressInGame, ABackpackUpgradeRaisesTheCapacityAtOnce) {
  const PlayerConfiguration& config = *host.hub().playerConfiguration;
  // The level is itself the argument of GetBackpackLimit: a new run holds the limit for 0, and one
  // upgrade must put the limit for 1 in place with no frame stepped in between.
  EXPECT_EQ(config.GetBackpackLimit(0), host.mechanics().backpack->MaxStock);
  host.data().IncreaseBackpackLevel();
  EXPECT_EQ(1, host.data().BackpackLevel);
  EXPECT_EQ(config.GetBackpackLimit(1), host.mechanics().backpack->MaxStock);
}

TEST_F(ProgressInGame, RaisingAConverterCapRefreshesTheLevel) {
  // The two caps differ so that a mix-up between wood and rock would show.
  host.data().SetMaxConverterLevel(StockType::Wood, 3);
  host.data().SetMaxConverterLevel(StockType::Rock, 2);
  EXPECT_EQ(3, host.data().GetMaxConverterLevel(StockType::Wood));
  EXPECT_EQ(2, host.data().GetMaxConverterLevel(StockType::Rock));
  EXPECT_EQ(std::vector<std::string>(), host.ErrorLines());
}

TEST_F(ProgressInGame, QuittingSavesTheProgressOfTheRun) {
  host.data().currentLevel = 4;
  host.data().unlockList[1] = true;
  // Shutdown has to come before the store is opened, because it is the save under test; the file
  // is then read back through a separate store object.
  host.engine().Shutdown();
  auto store = dw::KeyValueStore::Open(host.DataDir() / "progress.db");
  ASSERT_NE(nullptr, store);
  // The fallback -1 differs from the expected 4, so a key that was not written fails the check.
  EXPECT_EQ(4, store->GetInt("currentLevel", -1));
  EXPECT_EQ(DataService::UnlockListToJson([] {
              std::vector<bool> flags(20, false);
              flags[1] = true;
              return flags;
            }()),
            store->GetString("skinList", ""));
}

// A damaged or edited store must not hand the game a level it can't play with
TEST(ProgressInGameLimits, MaxedOutStoredLevelsPlayWithBoundedHitsAndNeverOverflowWhenRaised) {
  GameHostOptions options;
  // 2147483647 is the largest signed 32-bit value, so adding one to it unchecked would overflow.
  // The levels must already be cut to their caps when the game has loaded.
  options.storeInts = {{"AxeToolsLevel", 999999999}, {"PickaxeToolsLevel", 2147483647}, {"BackpackLevel", 2147483647},
                       {"currentLevel", 2147483647}};
  GameHost game(options);
  game.Start();
  game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1)));
  ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 300));
  Hand& hand = *game.mechanics().mineSlasher->handOfPlayer;
  EXPECT_EQ(DataService::ToolLevelCap(), hand.axeStrenght);
  EXPECT_EQ(DataService::ToolLevelCap(), hand.pickaxeStrength);
  EXPECT_EQ(DataService::kLevelCeiling, game.data().currentLevel);

  // The bot swings at trees and rocks; every contact makes at most one hit per tool level
  game.Step(900);
  // The log line is counted as the end of a swing, and the extra one covers a swing still open
  // when the 900 frames run out. With 7 such lines, 8 swings may have hit, so up to 8 times the
  // cap is accepted.
  const int swings = game.log().Count("Hand list temizlendi") + 1;
  // Without this check the upper bound below would also pass for a bot that hit nothing.
  EXPECT_GT(game.log().Count("Mined"), 0) << "the bot harvested";
  EXPECT_LE(game.log().Count("Mined"), swings * DataService::ToolLevelCap());

  // Raising a level that already stands at its limit must leave it there. Tools stop at
  // ToolLevelCap, the backpack and the current level at kLevelCeiling.
  game.data().IncreaseAxeLevel();
  game.data().IncreasePickaxeLevel();
  game.data().IncreaseBackpackLevel();
  EXPECT_EQ(DataService::ToolLevelCap(), game.data().AxeToolsLevel);
  EXPECT_EQ(DataService::ToolLevelCap(), game.data().PickaxeToolsLevel);
  EXPECT_EQ(DataService::kLevelCeiling, game.data().BackpackLevel);
  game.hub().mechanicManager->levelManager->LevelFinished();
  EXPECT_EQ(DataService::kLevelCeiling, game.data().currentLevel);
}

}  // namespace

}  // namespace dw::game

namespace dw::game {
namespace {

using dw::test::GameHost;
using dw::test::GameHostOptions;

bool AnyDemandOnline(SceneObject& element) {
  for (Demand* demand : element.GetComponentsInChildren<Demand>()) {
    if (demand->IsActiveAndEnabled()) return true;
  }
  return false;
}

// The store keeps how many islands were finished, not which scene was played: a save on the third island
// (one kept before the later islands were added, too) loads the third island, with its title and its chain
// position; the count goes on past the last scene and the cycle starts again at the first
TEST(ProgressInGameIslands, ASavedIslandLoadsWithItsTitleAndChainPosition) {
  struct Saved {
    int64_t level;
    int64_t progress;
    const char* scene;
    const char* title;
  };
  // Levels count from 0 and titles from 1, so level 2 is Island III. Level 12 loads scene "Level
  // 2" again, ten scenes further on, while its title goes on to Island XIII.
  for (const Saved saved : {Saved{2, 3, "Level 2", "Island III"}, Saved{4, 4, "Level 4", "Island V"},
                            Saved{5, 2, "Level 5", "Island VI"}, Saved{9, 1, "Level 9", "Island X"},
                            Saved{12, 4, "Level 2", "Island XIII"}}) {
    SCOPED_TRACE(saved.title);
    GameHostOptions options;
    options.storeInts = {{"currentLevel", saved.level}, {"levelProgress", saved.progress},
                         {"MaxWoodConverterLevel", 3}, {"MaxStoneConverterLevel", 3}};
    GameHost game(options);
    ASSERT_TRUE(game.StartAndPlay());
    game.Step(3);
    EXPECT_EQ(saved.scene, game.LoadedSceneNames().back());
    EXPECT_EQ(saved.title, game.ui().label->Text());
    EXPECT_EQ(saved.progress, game.data().levelProgress);
    LevelManager* manager = game.engine().FindObjectOfType<LevelManager>();
    ASSERT_NE(nullptr, manager);
    const size_t open = static_cast<size_t>(saved.progress);
    // The check of the following element needs open + 1 to be a valid index: progress 4 requires a
    // chain of at least six elements.
    ASSERT_LT(open + 1, manager->levelChainObjects.size());
    EXPECT_TRUE(AnyDemandOnline(*manager->levelChainObjects[open])) << "the saved element is the open one";
    EXPECT_FALSE(AnyDemandOnline(*manager->levelChainObjects[open + 1])) << "the one after it is locked";
    // The first element has none before it, and open - 1 on an unsigned 0 would wrap to a huge
    // index.
    if (open > 0) {
      EXPECT_FALSE(AnyDemandOnline(*manager->levelChainObjects[open - 1])) << "the one before it is done";
    }
    // Saved again as it was read: the keys keep their meaning
    game.engine().SetApplicationPaused(true);
    // Pausing is what writes the store here, while the run is still alive.
    EXPECT_EQ(saved.level, game.store().GetInt("currentLevel", -1));
    EXPECT_EQ(saved.progress, game.store().GetInt("levelProgress", -1));
  }
}

}  // namespace
}  // namespace dw::game
