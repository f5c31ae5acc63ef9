// Upgrade stations: each raises one stored level once on completion, never again when restored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HCService.h"
#include "harvest/Hand.h"
#include "harvest/MineSlasher.h"
#include "level/ScienceLock.h"
#include "persistence/DataService.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "production/ConverterConfiguration.h"
#include "stock/MechanicManager.h"
#include "support/IslandRig.h"

namespace dw::test {
namespace {

// The names are written into the station's "upgrade" field, so they have to match what ScienceLock
// reads there. The empty string after the switch covers a value outside the enum.
const char* UpgradeName(UpgradeType upgrade) {
  switch (upgrade) {
    case UpgradeType::WoodConverter: return "WoodConverter";
    case UpgradeType::StoneConverter: return "StoneConverter";
    case UpgradeType::Backpack: return "Backpack";
    case UpgradeType::Axe: return "Axe";
    case UpgradeType::Pickaxe: return "Pickaxe";
  }
  return "";
}

/// A station asking for 2 wood, with its demand, pop-up (holding the icon) and particle effect.
nlohmann::json Station(const std::string& name, Vec3 position, UpgradeType upgrade) {
  // The fields refer to their objects by the full path from the root, such as "Station/Demand",
  // while the children carry short names, so both must change together. The arrays are spelled out
  // because the JSON library reads a plain brace list of name and value pairs as an object.
  return {{"name", name},
          {"position", {position.x, position.y, position.z}},
          {"components", nlohmann::json::array({{{"type", "ScienceLock"},
                                                 {"fields",
                                                  {{"stockType", "Wood"},
                                                   {"stockCount", 2},
                                                   {"upgrade", UpgradeName(upgrade)},
                                                   {"demand", name + "/Demand"},
                                                   {"popUp", name + "/PopUp"},
                                                   {"icon", name + "/PopUp/Icon"},
                                                   {"doneFX", name + "/Done"}}}}})},
          {"children", nlohmann::json::array(
                           {island::DemandAt("Demand", Vec3(0.0f)),
                            {{"name", "PopUp"},
                             {"children", nlohmann::json::array(
                                              {{{"name", "Icon"},
                                                {"components", nlohmann::json::array({{{"type", "UiImage"}}})}}})}},
                            {{"name", "Done"}, {"components", nlohmann::json::array({{{"type", "ParticleEffect"}}})}}})}};
}

IslandOptions StationLevel(UpgradeType upgrade, int levelProgress) {
  IslandOptions options;
  // The station is the first chain element, so progress 0 leaves it open to be completed, and
  // progress 1 restores it as done with Dock0 next.
  options.levels = {island::Level({Station("Station", Vec3(0.0f, 0.0f, 10.0f), upgrade),
                                   island::Dock("Dock0", Vec3(8.0f, 0.0f, 10.0f), StockType::Wood, 2)},
                                  {"Station", "Dock0"})};
  // The levels are all stored explicitly, which gives each upgrade a known start: 0 for the
  // backpack and 1 for the other four.
  options.storeInts = {{"MaxWoodConverterLevel", 1}, {"MaxStoneConverterLevel", 1}, {"BackpackLevel", 0},
                       {"AxeToolsLevel", 1},         {"PickaxeToolsLevel", 1},      {"levelProgress", levelProgress}};
  return options;
}

/// The stored level an upgrade raises.
int LevelOf(DataService& data, UpgradeType upgrade) {
  switch (upgrade) {
    // The converters are looked up by the stock they work on, so the stone converter is found
    // under Rock.
    case UpgradeType::WoodConverter: return data.GetMaxConverterLevel(StockType::Wood);
    case UpgradeType::StoneConverter: return data.GetMaxConverterLevel(StockType::Rock);
    case UpgradeType::Backpack: return data.BackpackLevel;
    case UpgradeType::Axe: return data.AxeToolsLevel;
    case UpgradeType::Pickaxe: return data.PickaxeToolsLevel;
  }
  return -1;
}

// The list is kept by hand. A new upgrade type must be added here as well as to both switches, or
// the loops below will pass without testing it.
const std::vector<UpgradeType> kAll = {UpgradeType::WoodConverter, UpgradeType::StoneConverter, UpgradeType::Backpack,
                                       UpgradeType::Axe, UpgradeType::Pickaxe};

TEST(ScienceLockTest, EachUpgradeAppliesOnceOnCompletion) {
  for (UpgradeType upgrade : kAll) {
    SCOPED_TRACE(UpgradeName(upgrade));
    // Each upgrade gets its own game, so a level raised in one round cannot hide a mistake in the
    // next. The trace adds the upgrade's name to a failure message.
    IslandRig rig(StationLevel(upgrade, 0));
    ASSERT_TRUE(rig.Start());
    const int before = LevelOf(rig.data(), upgrade);
    EXPECT_TRUE(rig.Find("Station/PopUp").ActiveInHierarchy());
    rig.Get<ScienceLock>("Station").ChainCompleted();
    rig.Step(2);
    EXPECT_EQ(LevelOf(rig.data(), upgrade), before + 1);
    EXPECT_EQ(rig.data().levelProgress, 1);
    EXPECT_FALSE(rig.Find("Station/PopUp").ActiveInHierarchy());
    // The station has just been completed, and restoring it on top must change nothing. For the
    // axe the level goes from 1 to 2 on completion and is still 2 after this call.
    rig.Get<ScienceLock>("Station").LoadCompletedChain();
    rig.Step(2);
    EXPECT_EQ(LevelOf(rig.data(), upgrade), before + 1) << "restoring applied the upgrade again";
  }
}

TEST(ScienceLockTest, RestoredStationLeavesLevelsUnchanged) {
  for (UpgradeType upgrade : kAll) {
    SCOPED_TRACE(UpgradeName(upgrade));
    IslandRig rig(StationLevel(upgrade, 1));
    ASSERT_TRUE(rig.Start());
    // These are the levels StationLevel stored, so restoring the station during boot added nothing
    // to them.
    EXPECT_EQ(LevelOf(rig.data(), upgrade), upgrade == UpgradeType::Backpack ? 0 : 1);
    EXPECT_FALSE(rig.Find("Station/PopUp").ActiveInHierarchy());
  }
}

TEST(ScienceLockTest, AxeStationTintsIconAndPushesStrength) {
  IslandRig rig(StationLevel(UpgradeType::Axe, 0));
  ASSERT_TRUE(rig.Start());
  // Without a converter configuration the icon checks are skipped, but the strength checks below
  // still run.
  if (HCService::instance->converterConfiguration != nullptr) {
    const ConverterConfiguration& config = *HCService::instance->converterConfiguration;
    UiImage& icon = rig.Get<UiImage>("Station/PopUp/Icon");
    EXPECT_EQ(icon.GetSprite(), config.AxeScienceImage);
    // The stored axe level is 1, yet the icon wears the colour of level 2: it shows the level the
    // player will get, not the one he has. Red, green and blue are compared, and alpha is left
    // out.
    const Color expected = config.GetColor(2);
    EXPECT_EQ(icon.GetColor().r, expected.r);
    EXPECT_EQ(icon.GetColor().g, expected.g);
    EXPECT_EQ(icon.GetColor().b, expected.b);
  }
  rig.Get<ScienceLock>("Station").ChainCompleted();
  rig.Step(2);
  EXPECT_EQ(rig.data().AxeToolsLevel, 2);
  // The hand is reached through the slasher that uses it, so this shows that the new level arrives
  // at the tool in the running game, without a restart.
  Hand* hand = rig.mechanics().mineSlasher->handOfPlayer.Get();
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->axeStrenght, 2);
}

}  // namespace
}  // namespace dw::test
