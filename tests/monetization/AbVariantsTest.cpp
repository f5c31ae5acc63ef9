/*
 * Runs the AbLevel0 and AbWater components inside small scenes and checks what they change. The
 * AbLevel0 tests boot a whole island and look at it twice, once when the component has started and
 * once after the next physics step, because the docks first set their own demands and the variant
 * then replaces them. The AbWater tests write a bare scene as JSON and look up its root objects by
 * name. In both groups the scene fields refer to objects by name or path, so those strings must
 * match the objects built beside them.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "monetization/AbLevel0.h"
#include "monetization/AbWater.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "production/Demand.h"
#include "stock/StockConfigurations.h"
#include "support/IslandRig.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

using nlohmann::json;

/// An island with two docks of their own requirement, two decorations the variant hides and one it keeps.
std::string VariantIsland() {
  // Board 20 and Rock 8 both differ from the wood demand the variant sets, so a dock that was
  // skipped shows up in the checks. The final list gives the docks in chain order.
  return island::Level({island::Dock("Dock0", Vec3(0.0f, 0.0f, 10.0f), StockType::Board, 20),
                        island::Dock("Dock1", Vec3(8.0f, 0.0f, 10.0f), StockType::Rock, 8),
                        {{"name", "Deco1"}},
                        {{"name", "Deco2"}},
                        {{"name", "Keep"}},
                        {{"name", "Variant"},
                         {"components", json::array({{{"type", "AbLevel0"},
                                                      {"fields",
                                                       {{"objectsToDisable", json::array({"Deco1", "Deco2"})},
                                                        {"docks", json::array({"Dock0/Demand", "Dock1/Demand"})}}}}})}}},
                       {"Dock0", "Dock1"});
}

/// Runs until a freshly loaded level's variant component has started; false if it never did.
bool UntilVariantStarted(IslandRig& rig, const AbLevel0* old = nullptr) {
  // `old` is only compared by address and never read through, so it may point to a component that
  // a reload has already destroyed. Without it the wait could end at once on the previous level's
  // component, which has long started.
  return rig.StepUntil([&] {
    const AbLevel0* variant = rig.engine().FindObjectOfType<AbLevel0>();
    return variant != nullptr && variant != old && variant->HasStarted();
  });
}

/// Runs until one more physics step has run.
bool UntilNextPhysicsStep(IslandRig& rig) {
  // The target is fixed before any frame runs, so a step that has already happened cannot satisfy
  // the wait.
  const int64_t target = rig.engine().GetClock().PhysicsStep() + 1;
  return rig.StepUntil([&] { return rig.engine().GetClock().PhysicsStep() >= target; }, 10);
}

TEST(AbLevel0Test, AfterTheFirstPhysicsStepTheDocksAskForFiveWoodAndTheObjectsAreHidden) {
  IslandRig rig({.levels = {VariantIsland()}});
  // This boots through game().Start(), since after rig.Start() the variant has already been
  // applied, as the reload test shows. Here the state before the change is needed too.
  rig.game().Start();
  ASSERT_TRUE(UntilVariantStarted(rig));
  Demand& first = rig.Get<Demand>("Dock0/Demand");
  Demand& second = rig.Get<Demand>("Dock1/Demand");
  // Every dock has set its own requirement; the variant has not run yet
  EXPECT_EQ(first.stockType, StockType::Board);
  EXPECT_EQ(first.requiredStock, 20);
  EXPECT_TRUE(rig.Find("Deco1").ActiveSelf());
  // Items handed over before the change keep counting
  first.filledStock = 2;

  ASSERT_TRUE(UntilNextPhysicsStep(rig));
  const std::shared_ptr<Sprite>& wood = rig.game().hub().stockConfigurations->WoodImage;
  for (Demand* demand : {&first, &second}) {
    SCOPED_TRACE(demand->Owner().Path());
    EXPECT_EQ(demand->stockType, StockType::Wood);
    EXPECT_EQ(demand->requiredStock, AbLevel0::kDockWood);
    EXPECT_EQ(demand->stockImage->GetSprite(), wood);
  }
  // The label reads filled over required: the 2 items handed over earlier stay and the requirement
  // drops from 20 to 5, giving "2/5".
  EXPECT_EQ(first.text->Text(), "2/5");
  EXPECT_EQ(second.text->Text(), "0/5");
  EXPECT_FALSE(rig.Find("Deco1").ActiveSelf());
  EXPECT_FALSE(rig.Find("Deco2").ActiveSelf());
  EXPECT_TRUE(rig.Find("Keep").ActiveSelf());
}

TEST(AbLevel0Test, LoadingTheLevelAgainAppliesTheVariantAgain) {
  IslandRig rig({.levels = {VariantIsland()}});
  ASSERT_TRUE(rig.Start());
  ASSERT_EQ(rig.Get<Demand>("Dock0/Demand").requiredStock, AbLevel0::kDockWood);
  const AbLevel0* before = rig.engine().FindObjectOfType<AbLevel0>();

  rig.game().hub().sceneService->LoadAllScenes();
  ASSERT_TRUE(UntilVariantStarted(rig, before));
  // The reload has built the dock afresh with its own 20, so the earlier change did not carry
  // over. Only the next physics step brings the wood demand back.
  EXPECT_EQ(rig.Get<Demand>("Dock0/Demand").requiredStock, 20);
  ASSERT_TRUE(UntilNextPhysicsStep(rig));
  EXPECT_EQ(rig.Get<Demand>("Dock0/Demand").requiredStock, AbLevel0::kDockWood);
  EXPECT_EQ(rig.Get<Demand>("Dock0/Demand").stockType, StockType::Wood);
  EXPECT_FALSE(rig.Find("Deco1").ActiveSelf());
}

class AbWaterTest : public ::testing::Test {
 protected:
  // Scene JSON names a component by the string registered here, so it must equal the "type" used
  // in the scenes below.
  TestHost host{[](Engine& e) { e.GetRegistry().AddComponent<AbWater>("AbWater"); }};

  /// The water set-up named `name` in the loaded scene.
  SceneObject& Water(const std::string& name) {
    // Only root objects are searched, and inactive ones are found as well, which the checks on
    // hidden water rely on.
    for (SceneObject* root : host.engine().Scenes().ActiveScene()->RootObjects()) {
      if (root->Name() == name) return *root;
    }
    throw std::logic_error("no object " + name);
  }
};

TEST_F(AbWaterTest, HidesTheFirstWaterAndShowsTheSecond) {
  // Calm starts visible and the other two hidden, so both swaps are real changes, and Spare
  // staying hidden shows that the third entry is not switched on.
  host.WriteScenes({{"Main", R"({"objects": [
      {"name": "Calm"}, {"name": "Waves", "active": false}, {"name": "Spare", "active": false},
      {"name": "Variant", "components": [{"type": "AbWater", "fields": {"waterObjects": ["Calm", "Waves", "Spare"]}}]}]})"}});
  host.Start();
  ASSERT_TRUE(host.StepUntil([&] { return host.engine().FindObjectOfType<AbWater>() != nullptr; }));
  host.Step(2);
  EXPECT_FALSE(Water("Calm").ActiveSelf());
  EXPECT_TRUE(Water("Waves").ActiveSelf());
  // Only the first two entries take part
  EXPECT_FALSE(Water("Spare").ActiveSelf());
}

TEST_F(AbWaterTest, ASceneWithFewerThanTwoWaterSetUpsIsRefused) {
  host.WriteScenes({{"Main", R"({"objects": [
      {"name": "Calm"},
      {"name": "Variant", "components": [{"type": "AbWater", "fields": {"waterObjects": ["Calm"]}}]}]})"}});
  host.Start();
  host.Step(5);
  // The refusal has two signs: the log names the offending field, and no AbWater component can be
  // found in the scene.
  EXPECT_TRUE(host.log().HasError("waterObjects"));
  EXPECT_EQ(host.engine().FindObjectOfType<AbWater>(), nullptr);
}

}  // namespace
}  // namespace dw::test
