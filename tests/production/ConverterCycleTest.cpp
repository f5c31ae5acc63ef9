// Conversion cycles of a built converter: deposited items are taken one per cycle, ride through the
// machine for the time of the level and land on the pile, where they may be picked up; the product
// sound fades with the player's distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioDevice.h"
#include "platform/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "production/ConverterAnim.h"
#include "production/ConverterConfiguration.h"
#include "production/ConverterIsland.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"
#include "stock/StockHolder.h"
#include "stock/Stockpile.h"

namespace dw::test {
namespace {

using converter::Kind;

/// A converter built at `level` (restored from the store), first in its chain, far from the player.
IslandOptions BuiltConverter(const Kind& kind, int level, Vec3 at = Vec3(0.0f, 0.0f, 10.0f)) {
  // The level is stored under both the kind's level key and its max key.
  return converter::Island({converter::Lot("Conv", kind, at),
                            island::Dock("Dock0", Vec3(12.0f, 0.0f, -10.0f), StockType::Wood, 2)},
                           {"Conv", "Dock0"}, {{kind.levelKey, level}, {kind.maxKey, level}, {"levelProgress", 1}});
}

// Walks up the parent chain until it meets `ancestor` or runs out of parents. An object does not
// count as below itself.
bool Below(const SceneObject& object, const SceneObject& ancestor) {
  for (const SceneObject* o = object.Parent(); o != nullptr; o = o->Parent()) {
    if (o == &ancestor) return true;
  }
  return false;
}

/// One conversion cycle as the test saw it.
struct Cycle {
  Ref<Stock> item;
  double started = 0.0;
  // Negative means the item has not reached the pile yet.
  double landed = -1.0;
};

// Delivers three items and steps frame by frame, recording when each product enters the machine
// and when it lands. Rules that must hold throughout are checked inside the loop; durations and
// totals are checked afterwards from the recorded cycles.
TEST(ConverterCycleTest, DepositedItemsAreConvertedOneCycleAtATime) {
  struct Case {
    const Kind* kind;
    int level;
  };
  const Case cases[] = {{&converter::kWood, 1}, {&converter::kWood, 2}, {&converter::kStone, 1}};
  for (const Case& c : cases) {
    const Kind& kind = *c.kind;
    SCOPED_TRACE(std::string(kind.label) + " level " + std::to_string(c.level));
    IslandRig rig(BuiltConverter(kind, c.level));
    ASSERT_TRUE(rig.Start());
    Converter& conv = rig.Get<Converter>("Conv");
    Demand& deposit = rig.Get<Demand>("Conv/Deposit");
    SceneObject& pile = rig.Find("Conv/Pile");
    SceneObject& carrier = rig.Find("Conv/" + std::string(kind.model) + "/Carrier");
    // Read from the running hub's table, so the expected durations follow the data instead of
    // being repeated here.
    const float seconds = HCService::instance->converterConfiguration->GetTime(kind.input, c.level);
    const double frame = 1.0 / 30.0;

    int delivered = 0;
    deposit.eventToTriggerDepositt.Subscribe([&delivered](SceneObject&) { ++delivered; });
    rig.GiveItems(kind.input, 3);
    rig.StepSeconds(0.5);
    rig.MovePlayer(rig.PositionOf("Conv/Deposit/Stand"));

    std::vector<Cycle> cycles;
    // The first frame that broke a rule, if any
    std::string fault;
    // Keeps the first broken rule and drops later ones, as a lasting fault would otherwise be
    // reported again on every frame.
    const auto note = [&](bool broken, const std::string& what, double now) {
      if (broken && fault.empty()) fault = what + " at " + std::to_string(now) + " s";
    };
    // Three cycles plus two seconds of slack for the deliveries; a 5 second cycle gives 17
    // seconds.
    const double until = rig.engine().Time() + 3.0 * seconds + 2.0;
    while (rig.engine().Time() < until) {
      rig.Step();
      const double now = rig.engine().Time();
      // Once all three items are delivered the player leaves, since touching a finished product
      // would pick it up and take it off the pile.
      if (delivered == 3) rig.MovePlayer(Vec3(IslandRig::kAwayX, 0.0f, 0.0f));
      // Extra requests while a cycle runs are ignored
      conv.TryConvert();
      // A cycle is recognised by a new item in conv.temp, not by a gap between items, because the
      // next one may start in the very frame the last one lands. The deposit must shrink at that
      // same moment: with three delivered and one cycle begun, it holds 2.
      if (conv.temp && (cycles.empty() || cycles.back().item != conv.temp)) cycles.push_back({conv.temp, now});
      // Each cycle takes exactly one deposited item, when it starts
      note(deposit.filledStock != delivered - static_cast<int>(cycles.size()), "the deposit count is off", now);
      for (Cycle& cycle : cycles) {
        Stock& item = *cycle.item;
        const bool onPile = Below(item.Owner(), pile);
        // Set once, on the first frame the item is found under the pile.
        if (cycle.landed < 0.0 && onPile) cycle.landed = now;
        // Checked from the first frame of a cycle, so the item must already be of the output kind
        // while it rides through the machine.
        note(item.stockType != kind.output, "a product of the wrong kind", now);
        if (onPile) {
          note(item.stockStatus != StockStatus::Idle, "a product on the pile cannot be collected", now);
        } else {
          note(!Below(item.Owner(), carrier), "a product left the machine before it landed", now);
          note(item.stockStatus != StockStatus::None, "a product can be collected inside the machine", now);
        }
      }
    }

    EXPECT_EQ(fault, "");

    ASSERT_EQ(delivered, 3);
    ASSERT_EQ(cycles.size(), 3u);
    EXPECT_EQ(deposit.filledStock, 0);
    EXPECT_FALSE(conv.isConverting);
    // TryConvert ran on every frame above, yet just the three real starts may be logged.
    EXPECT_EQ(rig.log().Count("Converting started"), 3);
    for (size_t i = 0; i < cycles.size(); ++i) {
      SCOPED_TRACE("cycle " + std::to_string(i));
      // Start and landing are seen at frame boundaries, so the measured time may be off by one
      // frame of 1/30 s; the extra 1e-6 covers rounding.
      EXPECT_NEAR(cycles[i].landed - cycles[i].started, seconds, frame + 1e-6);
      if (i > 0) {
        // So tight a tolerance means both were noted in the same frame, with no idle frame between
        // cycles.
        EXPECT_NEAR(cycles[i].started, cycles[i - 1].landed, 1e-9) << "the next cycle waited";
      }
    }
    EXPECT_EQ(pile.GetComponent<Stockpile>()->stockObjects.size(), 3u);
    // Products go to the pile, and the rack must stay empty.
    EXPECT_EQ(rig.Get<StockHolder>("Conv/Rack").filledStock, 0);
    EXPECT_EQ(rig.PlayedCount(kind.productClip), 3);
  }
}

TEST(ConverterCycleTest, ProductsOnThePileArePickedUpByWalkingIntoThem) {
  for (const Kind& kind : converter::kKinds) {
    SCOPED_TRACE(kind.label);
    IslandRig rig(BuiltConverter(kind, 2));
    ASSERT_TRUE(rig.Start());
    Stockpile& pile = rig.Get<Stockpile>("Conv/Pile");
    rig.GiveItems(kind.input, 2);
    rig.StepSeconds(0.5);
    rig.MovePlayer(rig.PositionOf("Conv/Deposit/Stand"));
    // An empty backpack means both inputs were handed over, so the player may leave.
    ASSERT_TRUE(rig.StepUntil([&] { return rig.backpack().stockList.empty(); }));
    rig.MovePlayer(Vec3(IslandRig::kAwayX, 0.0f, 0.0f));
    ASSERT_TRUE(rig.StepUntil([&] { return pile.stockObjects.size() == 2 && !rig.Get<Converter>("Conv").isConverting; }));

    // Positions are copied before the player moves, because a pickup clears the pile's reference
    // to the item and its position could no longer be read through it.
    std::vector<Vec3> spots;
    for (const Ref<SceneObject>& item : pile.stockObjects) spots.push_back(item->transform.Position());
    for (const Vec3& spot : spots) {
      rig.MovePlayer(spot);
      rig.Step(5);
    }
    ASSERT_EQ(rig.backpack().stockList.size(), 2u);
    for (const Ref<Stock>& item : rig.backpack().stockList) EXPECT_EQ(item->stockType, kind.output);
    // Entries may remain in the list after a pickup, but their references must be empty.
    for (const Ref<SceneObject>& left : pile.stockObjects) EXPECT_FALSE(left) << "a collected product is still on the pile";
  }
}

// The animators' speed has to be one over the cycle time, so that a single pass of the animation
// fills the cycle: 2 seconds need a speed of 0.5.
TEST(ConverterCycleTest, MachineAnimationsLastOnePass) {
  for (const Kind& kind : converter::kKinds) {
    SCOPED_TRACE(kind.label);
    IslandRig rig(BuiltConverter(kind, 2));
    ASSERT_TRUE(rig.Start());
    Converter& conv = rig.Get<Converter>("Conv");
    const float seconds = HCService::instance->converterConfiguration->GetTime(kind.input, 2);
    const std::string model = "Conv/" + std::string(kind.model);
    Animator& carrier = rig.Get<Animator>(model + "/Carrier");
    Animator& body = rig.Get<Animator>(model + "/Base");

    rig.GiveItems(kind.input, 1);
    rig.StepSeconds(0.5);
    rig.MovePlayer(rig.PositionOf("Conv/Deposit/Stand"));
    ASSERT_TRUE(rig.StepUntil([&] { return conv.isConverting; }));
    rig.MovePlayer(Vec3(IslandRig::kAwayX, 0.0f, 0.0f));
    // Taken as soon as the cycle starts, as the reference for the distance travelled by half time.
    const Vec3 entered = conv.temp->Owner().transform.Position();
    rig.Step();
    EXPECT_TRUE(carrier.IsInState("Carrying"));
    EXPECT_TRUE(body.IsInState(kind.working));
    EXPECT_FLOAT_EQ(carrier.GetFloat("speed"), 1.0f / seconds);
    EXPECT_FLOAT_EQ(body.GetFloat("speed"), 1.0f / seconds);

    rig.StepSeconds(seconds * 0.5);
    EXPECT_GT(glm::length(conv.temp->Owner().transform.Position() - entered), 0.5f) << "the item does not travel";
    // The frame stepped above is added to the half cycle, so the pass is slightly beyond its
    // middle; the tolerance allows for that.
    EXPECT_NEAR(carrier.GetCurrentStateNormalizedTime(), 0.5f, 0.15f);
    ASSERT_TRUE(rig.StepUntil([&] { return !conv.isConverting; }));
    // The idle states are checked two frames after the cycle ends, not in the frame in which
    // isConverting drops.
    rig.Step(2);
    EXPECT_TRUE(carrier.IsInState("Idle"));
    EXPECT_TRUE(body.IsInState("Idle"));
    EXPECT_EQ(rig.game().ErrorLines(), std::vector<std::string>{});
  }
}

// Looks at the glow before, during and after converting. Brightness is judged from the red channel
// of the light's colour, sampled on each frame that converts.
TEST(ConverterCycleTest, TheSmelterGlowsOnlyWhileItConverts) {
  IslandRig rig(BuiltConverter(converter::kStone, 1));
  ASSERT_TRUE(rig.Start());
  Converter& conv = rig.Get<Converter>("Conv");
  const std::string model = "Conv/" + std::string(converter::kStone.model);
  SceneObject& glow = rig.Find(model + "/Base/Glow");
  MeshRenderer& light = *glow.GetComponent<MeshRenderer>();
  ASSERT_TRUE(conv.converterAnim);
  rig.Step(3);
  EXPECT_FALSE(glow.ActiveInHierarchy()) << "an idle furnace glows";
  EXPECT_FALSE(conv.converterAnim->Glowing());

  int delivered = 0;
  rig.Get<Demand>("Conv/Deposit").eventToTriggerDepositt.Subscribe([&delivered](SceneObject&) { ++delivered; });
  rig.GiveItems(StockType::Rock, 2);
  rig.StepSeconds(0.5);
  rig.MovePlayer(rig.PositionOf("Conv/Deposit/Stand"));
  ASSERT_TRUE(rig.StepUntil([&] { return conv.isConverting; }));
  // Lit all through the cycles, never the same brightness for long, and brighter than its light
  int dark = 0;
  int lit = 0;
  // The starting values lie outside the expected range, so the first sampled frame replaces both.
  float dimmest = 100.0f;
  float brightest = 0.0f;
  // A time limit, so the loop also ends if the furnace never finishes.
  const double until = rig.engine().Time() + 30.0;
  // Waiting for both deliveries keeps the loop going through a pause between the two cycles.
  while (rig.engine().Time() < until && (delivered < 2 || conv.isConverting)) {
    if (delivered == 2) rig.MovePlayer(Vec3(IslandRig::kAwayX, 0.0f, 0.0f));
    rig.Step();
    // Frames between cycles are not judged, as the glow may rightly be off then.
    if (!conv.isConverting) continue;
    ++lit;
    if (!glow.ActiveInHierarchy()) ++dark;
    const Color c = light.GetColor();
    dimmest = std::min(dimmest, c.r);
    brightest = std::max(brightest, c.r);
    EXPECT_GT(c.r, c.g);
    EXPECT_GT(c.g, c.b) << "the glow is not a warm orange";
  }
  ASSERT_EQ(delivered, 2);
  // Enough samples are needed for the darkness and flicker checks to mean anything.
  EXPECT_GT(lit, 10);
  EXPECT_EQ(dark, 0) << "the glow went out while the furnace worked";
  EXPECT_GT(brightest - dimmest, 0.2f) << "the glow does not flicker";
  EXPECT_GT(dimmest, 1.0f) << "the glow is no brighter than the light it is drawn in";
  EXPECT_GE(rig.log().Count("Converting started"), 1);

  rig.Step(2);
  EXPECT_FALSE(glow.ActiveInHierarchy()) << "the furnace still glows with nothing to convert";
  EXPECT_FALSE(conv.converterAnim->Glowing());
}

// The expected volumes follow 1 - distance / 10 and stop at zero: 4 gives 0.6, while 10 and 12
// both give 0.
TEST(ConverterCycleTest, ProductSoundFadesWithThePlayersDistance) {
  struct Case {
    float distance;
    float volume;
  };
  const Case cases[] = {{0.0f, 1.0f}, {4.0f, 0.6f}, {10.0f, 0.0f}, {12.0f, 0.0f}};
  for (const Kind& kind : converter::kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.label) + " at " + std::to_string(c.distance));
      IslandRig rig(BuiltConverter(kind, 1));
      ASSERT_TRUE(rig.Start());
      Converter& conv = rig.Get<Converter>("Conv");
      rig.GiveItems(kind.input, 1);
      rig.StepSeconds(0.5);
      rig.MovePlayer(rig.PositionOf("Conv/Deposit/Stand"));
      ASSERT_TRUE(rig.StepUntil([&] { return conv.isConverting; }));

      // The player waits, held still, at the distance of the case
      SceneObject& player = *rig.mechanics().playerObject;
      // At distance 0 the player stands on the converter's own position, where a dynamic body
      // could be pushed away and change the volume.
      player.GetComponent<RigidBody>()->SetKinematic(true);
      player.transform.SetPosition(conv.GetTransform().Position() + Vec3(0.0f, 0.0f, -c.distance));
      // Marks where the new sounds begin, so anything played during delivery is left out.
      const size_t before = Audio(rig.engine()).Played().size();
      ASSERT_TRUE(rig.StepUntil([&] { return !conv.isConverting; }));
      bool heard = false;
      const auto& played = Audio(rig.engine()).Played();
      for (size_t i = before; i < played.size(); ++i) {
        if (played[i].clip != kind.productClip) continue;
        heard = true;
        EXPECT_NEAR(played[i].volume, c.volume, 1e-4f);
      }
      // Without this, the loop would pass if no product sound came at all. It holds at volume 0
      // too: the sound must still be played, just silently.
      EXPECT_TRUE(heard);
    }
  }
}

}  // namespace
}  // namespace dw::test
