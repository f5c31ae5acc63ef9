// Converters as chain elements: built through the upgrade demand, raised level by level while the
// maximum allows, restored silently from the store, and kept hidden while the chain has not reached them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HCService.h"
#include "level/Dock.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshData.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "production/ConverterAnim.h"
#include "production/ConverterConfiguration.h"
#include "production/ConverterIsland.h"
#include "stock/MechanicManager.h"

namespace dw::test {
namespace {

using converter::Kind;

/// The converter lot, then a dock after it in the chain.
IslandOptions LotThenDock(const Kind& kind, std::map<std::string, int64_t> stored = {}) {
  // Conv is entry 0 of the chain and Dock0 entry 1, so a test that stores levelProgress 1 gets a
  // converter the chain has already passed, and one that stores none starts with the empty lot as
  // the current element.
  return converter::Island({converter::Lot("Conv", kind, Vec3(0.0f, 0.0f, 10.0f)),
                            island::Dock("Dock0", Vec3(12.0f, 0.0f, 10.0f), StockType::Wood, 2)},
                           {"Conv", "Dock0"}, std::move(stored));
}

// Reads the configuration the running island loaded, unlike converter::Table(), which only builds
// its JSON text. It dereferences the service unchecked, so call it after the rig has started.
const ConverterConfiguration& Table() { return *HCService::instance->converterConfiguration; }

// Compares all four channels exactly, alpha included, so a colour that was blended or rounded on
// its way to the flag counts as different.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

/// The machine model under the converter, or nullptr while it is not built.
SceneObject* Model(IslandRig& rig, const Kind& kind) { return rig.Find("Conv").Find(kind.model); }

/// Checks everything a built converter of `level` shows; `upgradeCost` < 0 means the upgrade demand is hidden.
void ExpectBuilt(IslandRig& rig, const Kind& kind, int level, int upgradeCost) {
  // Expects empty counters ("0/5", not "1/5"), so call it in the frame a level is reached, before
  // another item is booked.
  Converter& conv = rig.Get<Converter>("Conv");
  EXPECT_EQ(conv.ConverterLevel, level);
  EXPECT_EQ(rig.data().GetConverterLevel(kind.input), level) << "stored level";
  SceneObject* model = Model(rig, kind);
  // A failed ASSERT returns from this helper only and the calling test goes on. It has to come
  // before the lines below that use the model.
  ASSERT_NE(model, nullptr) << "no machine model";
  EXPECT_EQ(model->transform.LocalPosition(), Vec3(-0.19f, 0.0f, -0.15f));
  EXPECT_EQ(model->transform.LocalRotation(), math::Identity());
  ASSERT_TRUE(conv.converterAnim);
  // Comparing addresses shows that the converter drives the model standing on the lot, not just
  // some ConverterAnim.
  EXPECT_EQ(conv.converterAnim.Get(), model->GetComponent<ConverterAnim>());
  EXPECT_TRUE(SameColor(rig.Get<MeshRenderer>("Conv/" + std::string(kind.model) + "/Flag").GetColor(1), Table().GetColor(level)))
      << "flag colour of level " << level;
  EXPECT_TRUE(rig.Get<BoxCollider>("Conv").Enabled());
  EXPECT_TRUE(rig.Find("Conv/Pile").ActiveInHierarchy());
  // Shown gives "" for a hidden demand, so matching the text also proves that the deposit demand
  // is visible.
  EXPECT_EQ(converter::Shown(rig, "Conv/Deposit"), "0/" + std::to_string(Table().GetDepositLimit(level)));
  EXPECT_EQ(rig.Get<Demand>("Conv/Deposit").stockType, kind.input);
  // A cost of -1 expects "", a cost of 2 expects "0/2". A cost of 0 would still count as a visible
  // demand.
  EXPECT_EQ(converter::Shown(rig, "Conv/Upgrade"), upgradeCost < 0 ? "" : "0/" + std::to_string(upgradeCost));
  EXPECT_EQ(rig.Find("Conv/Upgrade/Stand").ActiveInHierarchy(), upgradeCost >= 0);
}

TEST(ConverterTest, FillingTheBuildDemandBuildsTheMachineAndAdvancesTheChain) {
  for (const Kind& kind : converter::kKinds) {
    SCOPED_TRACE(kind.label);
    // The stored level is the previous island's converter: this one still starts as an empty lot
    IslandRig rig(LotThenDock(kind, {{kind.levelKey, 2}}));
    // No levelProgress is stored, so the chain begins at the converter although a level of 2 is in
    // the store.
    ASSERT_TRUE(rig.Start());
    Converter& conv = rig.Get<Converter>("Conv");
    EXPECT_EQ(conv.ConverterLevel, 0);
    // Level 0 is the empty lot, so the price of leaving it is the build cost.
    const int buildCost = HCService::instance->converterConfiguration->GetConverterUpgradeCost(kind.input, 0);

    // An empty lot: only the build demand, no machine, nothing to walk into
    EXPECT_TRUE(rig.log().Contains("Conv Converter Available"));
    EXPECT_EQ(converter::Shown(rig, "Conv/Upgrade"), "0/" + std::to_string(buildCost));
    EXPECT_EQ(converter::Shown(rig, "Conv/Deposit"), "");
    EXPECT_FALSE(rig.Find("Conv/Deposit/Stand").ActiveInHierarchy());
    EXPECT_FALSE(rig.Find("Conv/Pile").ActiveInHierarchy());
    EXPECT_FALSE(rig.Get<BoxCollider>("Conv").Enabled());
    EXPECT_EQ(Model(rig, kind), nullptr);
    EXPECT_FALSE(rig.Find("Dock0/Demand").ActiveInHierarchy());

    // The exact cost is handed out, so the last item carried completes the demand. The half second
    // lets the items reach the backpack before the player walks onto the stand.
    rig.GiveItems(kind.input, buildCost);
    rig.StepSeconds(0.5);
    rig.MovePlayer(rig.PositionOf("Conv/Upgrade/Stand"));
    // Stepping stops in the first frame that shows level 1, so the sound, the particles, the model
    // and the dock must all be in place in that same frame. The 1200 frames are a limit, not an
    // expected duration.
    ASSERT_TRUE(rig.StepUntil([&] { return conv.ConverterLevel == 1; }, 1200));
    EXPECT_EQ(rig.PlayedCount("sounds/build.wav"), 1);
    EXPECT_TRUE(rig.Get<ParticleEffect>("Conv/BuildFX").IsPlaying());
    // The island stores a wood maximum of 1 when the test gives none, while the stone maximum is
    // not stored at all. The upgrade demand has to be hidden in both cases.
    ExpectBuilt(rig, kind, 1, -1);
    // Progress goes from 0 to 1, which makes Dock0 the current chain element.
    EXPECT_EQ(rig.data().levelProgress, 1);
    EXPECT_TRUE(rig.Find("Dock0/Demand").ActiveInHierarchy()) << "the chain did not move on";
    EXPECT_EQ(rig.log().Count("UpgradeCalled"), 1);
    EXPECT_TRUE(rig.log().Contains("Conv Converter Chain Completed"));
    // Comparing with an empty list instead of testing for emptiness makes a failure print the
    // error lines themselves.
    EXPECT_EQ(rig.game().ErrorLines(), std::vector<std::string>{});

    // A few more frames give a late second build time to appear. The search includes inactive
    // objects, so a hidden duplicate is counted too.
    rig.Step(5);
    EXPECT_EQ(rig.Find("Conv").GetComponentsInChildren<ConverterAnim>(true).size(), 1u) << "a second model was made";
  }
}

TEST(ConverterTest, MachineModelsHaveDrawablePartsAndATwoColourFlag) {
  for (const Kind& kind : converter::kKinds) {
    SCOPED_TRACE(kind.label);
    IslandRig rig(LotThenDock(kind, {{kind.levelKey, 1}, {"levelProgress", 1}}));
    ASSERT_TRUE(rig.Start());
    // With progress 1 the machine is restored during the start, so the model can be inspected
    // without delivering anything.
    SceneObject* model = Model(rig, kind);
    ASSERT_NE(model, nullptr);
    for (MeshFilter* filter : model->GetComponentsInChildren<MeshFilter>(true)) {
      SCOPED_TRACE(filter->Owner().Path());
      ASSERT_TRUE(filter->GetMesh());
      const MeshData data = BuildMeshData(*filter->GetMesh(), rig.engine().GetRegistry(), rig.game().AssetsDir());
      EXPECT_FALSE(data.indices.empty());
      const MeshRenderer* renderer = filter->Owner().GetComponent<MeshRenderer>();
      ASSERT_NE(renderer, nullptr);
      // A mesh with 3 slots needs at least 3 materials on its renderer; spare materials do no
      // harm.
      EXPECT_GE(renderer->SlotCount(), data.slotCount) << "a part of the mesh has no material";
    }
    // The level colour goes to slot 1, so the flag's mesh must draw something with it
    const std::string flag = "Conv/" + std::string(kind.model) + "/Flag";
    // The loop above would accept a flag with one slot and one material. Slot 1 exists only when
    // there are two, so both the mesh and the renderer are checked again here.
    const MeshData flagData = BuildMeshData(*rig.Get<MeshFilter>(flag).GetMesh(), rig.engine().GetRegistry(), rig.game().AssetsDir());
    EXPECT_GE(flagData.slotCount, 2);
    EXPECT_GE(rig.Get<MeshRenderer>(flag).SlotCount(), 2);
  }
}

TEST(ConverterTest, UpgradeDemandFollowsTheMaximumLevel) {
  for (const Kind& kind : converter::kKinds) {
    SCOPED_TRACE(kind.label);
    IslandRig rig(LotThenDock(kind, {{kind.levelKey, 1}, {kind.maxKey, 1}, {"levelProgress", 1}}));
    ASSERT_TRUE(rig.Start());
    Converter& conv = rig.Get<Converter>("Conv");
    // The cost belongs to the level being left: cost(1) pays for going from 1 to 2.
    const auto cost = [&](int level) { return HCService::instance->converterConfiguration->GetConverterUpgradeCost(kind.input, level); };
    ExpectBuilt(rig, kind, 1, -1);

    // An upgrade station far from the converter raises the maximum
    rig.data().SetMaxConverterLevel(kind.input, 3);
    // No frame is stepped after the maximum changes, so the demand must appear within the
    // SetMaxConverterLevel call.
    ExpectBuilt(rig, kind, 1, cost(1));
    EXPECT_EQ(rig.Get<Demand>("Conv/Upgrade").stockType, kind.input);

    // Items for both upgrades are handed out together, so the player stays on the stand and the
    // second upgrade follows without a new entry.
    rig.GiveItems(kind.input, cost(1) + cost(2));
    rig.StepSeconds(0.5);
    rig.MovePlayer(rig.PositionOf("Conv/Upgrade/Stand"));
    ASSERT_TRUE(rig.StepUntil([&] { return conv.ConverterLevel == 2; }, 1200));
    // Checked in the frame level 2 is reached: the counter is back at 0 and already shows the next
    // price.
    ExpectBuilt(rig, kind, 2, cost(2));
    EXPECT_EQ(rig.PlayedCount("sounds/build.wav"), 1);

    // The frame that reaches the maximum already hides the upgrade demand
    ASSERT_TRUE(rig.StepUntil([&] { return conv.ConverterLevel == 3; }, 1200));
    ExpectBuilt(rig, kind, 3, -1);
    // The count runs over the whole test, one sound for each of the two upgrades.
    EXPECT_EQ(rig.PlayedCount("sounds/build.wav"), 2);
    EXPECT_EQ(rig.data().levelProgress, 1) << "an upgrade moved the chain";
    EXPECT_EQ(rig.Find("Conv").GetComponentsInChildren<ConverterAnim>(true).size(), 1u);
  }
}

TEST(ConverterTest, CompletedChainRestoresTheStoredLevelSilently) {
  // The first two fields go into the store, the last two are what the converter must show after
  // loading.
  struct Case {
    int stored;
    int max;
    int level;
    bool upgradeShown;
  };
  // The upgrade demand is expected exactly where the level is below the maximum: 3 of 4 shows it,
  // 3 of 3 does not.
  const Case cases[] = {{1, 1, 1, false}, {3, 4, 3, true}, {3, 3, 3, false},
                        // A store that lost the level still has a built machine behind the chain
                        {0, 2, 1, true}};
  for (const Kind& kind : converter::kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.label) + " stored " + std::to_string(c.stored) + " max " + std::to_string(c.max));
      IslandRig rig(LotThenDock(kind, {{kind.levelKey, c.stored}, {kind.maxKey, c.max}, {"levelProgress", 1}}));
      ASSERT_TRUE(rig.Start());
      const int cost = HCService::instance->converterConfiguration->GetConverterUpgradeCost(kind.input, c.level);
      EXPECT_TRUE(rig.log().Contains("Conv Converter Loaded"));
      EXPECT_EQ(rig.Get<Converter>("Conv").ConverterLevel, c.level);
      ASSERT_NE(Model(rig, kind), nullptr);
      EXPECT_TRUE(SameColor(rig.Get<MeshRenderer>("Conv/" + std::string(kind.model) + "/Flag").GetColor(1),
                            Table().GetColor(c.level)));
      EXPECT_EQ(converter::Shown(rig, "Conv/Deposit"), "0/" + std::to_string(Table().GetDepositLimit(c.level)));
      EXPECT_EQ(converter::Shown(rig, "Conv/Upgrade"), c.upgradeShown ? "0/" + std::to_string(cost) : "");
      // Restoring ends in the same state as building, but must not replay its sound and particles
      // or advance the chain again.
      EXPECT_EQ(rig.PlayedCount("sounds/build.wav"), 0);
      EXPECT_FALSE(rig.Get<ParticleEffect>("Conv/BuildFX").IsPlaying());
      EXPECT_EQ(rig.data().levelProgress, 1);
    }
  }
}

TEST(ConverterTest, LockedConverterStaysHiddenUntilTheChainReachesIt) {
  for (const Kind& kind : converter::kKinds) {
    SCOPED_TRACE(kind.label);
    // The stored level is the previous island's converter, built up to 2
    IslandOptions options = converter::Island({island::Dock("Dock0", Vec3(12.0f, 0.0f, 10.0f), StockType::Wood, 2),
                                               converter::Lot("Conv", kind, Vec3(0.0f, 0.0f, 10.0f))},
                                              {"Dock0", "Conv"}, {{kind.levelKey, 2}, {kind.maxKey, 2}});
    IslandRig rig(options);
    ASSERT_TRUE(rig.Start());
    // Looks everything up anew at each call, so the same check serves before and after the maximum
    // changes.
    const auto hidden = [&] {
      return converter::Shown(rig, "Conv/Upgrade").empty() && converter::Shown(rig, "Conv/Deposit").empty() &&
             !rig.Find("Conv/Upgrade/Stand").ActiveInHierarchy() && !rig.Find("Conv/Deposit/Stand").ActiveInHierarchy() &&
             !rig.Find("Conv/Pile").ActiveInHierarchy() && Model(rig, kind) == nullptr;
    };
    EXPECT_TRUE(rig.log().Contains("Conv Converter Locked"));
    EXPECT_TRUE(hidden());

    // Raising a maximum refreshes every converter of the island, the locked one included
    rig.data().SetMaxConverterLevel(StockType::Wood, 3);
    rig.data().SetMaxConverterLevel(StockType::Rock, 3);
    // Two frames give a refresh that is put off to a later frame time to show its effect.
    rig.Step(2);
    EXPECT_TRUE(hidden()) << "a converter ahead in the chain showed itself";

    // Completing the dock directly moves the chain without carrying wood to it, so the result
    // depends on the converter alone.
    rig.Get<Dock>("Dock0").ChainCompleted();
    rig.Step(2);
    const int buildCost = HCService::instance->converterConfiguration->GetConverterUpgradeCost(kind.input, 0);
    // The price is that of level 0 even though level 2 is stored and the maximum is 3: a lot newly
    // reached starts empty.
    EXPECT_EQ(converter::Shown(rig, "Conv/Upgrade"), "0/" + std::to_string(buildCost));
    EXPECT_EQ(converter::Shown(rig, "Conv/Deposit"), "");
    EXPECT_EQ(rig.Get<Converter>("Conv").ConverterLevel, 0);
    EXPECT_EQ(rig.data().GetConverterLevel(kind.input), 2) << "becoming available changed the stored level";
  }
}

}  // namespace
}  // namespace dw::test
