#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HCService.h"
#include "harvest/Hand.h"
#include "harvest/MineSlasher.h"
#include "persistence/DataService.h"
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
    ASSERT_TRUE(host.mechanics().backpack);
    ASSERT_TRUE(host.mechanics().mineSlasher);
  }
  Hand& PlayerHand() { return *host.mechanics().mineSlasher->handOfPlayer; }

  GameHost host;
};

TEST_F(ProgressInGame, AToolUpgradePushesBothStrengthsToTheSlasher) {
  DataService& data = host.data();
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
  EXPECT_EQ(config.GetBackpackLimit(0), host.mechanics().backpack->MaxStock);
  host.data().IncreaseBackpackLevel();
  EXPECT_EQ(1, host.data().BackpackLevel);
  EXPECT_EQ(config.GetBackpackLimit(1), host.mechanics().backpack->MaxStock);
}

TEST_F(ProgressInGame, RaisingAConverterCapRefreshesTheLevel) {
  host.data().SetMaxConverterLevel(StockType::Wood, 3);
  host.data().SetMaxConverterLevel(StockType::Rock, 2);
  EXPECT_EQ(3, host.data().GetMaxConverterLevel(StockType::Wood));
  EXPECT_EQ(2, host.data().GetMaxConverterLevel(StockType::Rock));
  EXPECT_EQ(std::vector<std::string>(), host.ErrorLines());
}

TEST_F(ProgressInGame, QuittingSavesTheProgressOfTheRun) {
  host.data().currentLevel = 4;
  host.data().unlockList[1] = true;
  host.engine().Shutdown();
  auto store = dw::KeyValueStore::Open(host.DataDir() / "progress.db");
  ASSERT_NE(nullptr, store);
  EXPECT_EQ(4, store->GetInt("currentLevel", -1));
  EXPECT_EQ(DataService::UnlockListToJson([] {
              std::vector<bool> flags(20, false);
              flags[1] = true;
              return flags;
            }()),
            store->GetString("skinList", ""));
}

}  // namespace

}  // namespace dw::game
