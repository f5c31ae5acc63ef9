/*
 * Checks the animator that flies items to their place: its timing, number of steps, turning and
 * landing sound. AddObject only starts a flight, and the steps come with later frames, so the
 * tests step the host and watch the item's transform. A flight covers its distance in steps of a
 * fixed wait, and its last step puts the item exactly on the destination without rotation. That
 * exact end is what lets the helpers detect a landing by comparing positions with ==.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/object/Registry.h"
#include "stock/StockWorld.h"

namespace dw::game {

using stocktest::StockWorld;

namespace {

/// Pins an object back to a point every frame, so a flight's steps never bring it closer.
class Pin : public dw::Component {
 public:
  dw::Ref<dw::SceneObject> target;
  dw::Vec3 point{0.0f};
  dw::Vec3 destination{0.0f};
  int displacedSeen = 0;
  bool landed = false;
  // The destination is tested first, so the landing is neither counted as a displacement nor
  // undone. After that the pin stays idle. The point must differ from the destination, or the pin
  // would see a landing at once.
  void OnFrame(float) override {
    if (landed || !target) return;
    const dw::Vec3 at = target->transform.LocalPosition();
    if (at == destination) {
      landed = true;
      return;
    }
    if (at != point) ++displacedSeen;
    target->transform.SetLocalPosition(point);
  }
};

class FlightTest : public ::testing::Test {
 protected:
  /// An active unparented item at `position`, outside the pool and the backpack.
  dw::SceneObject& Item(dw::Vec3 position) {
    // The status None keeps contacts from picking the item up during its flight.
    return world.LooseItem(StockType::Iron, position, StockStatus::None).Owner();
  }
  /// Runs frames until the item stops moving; returns how many position changes were seen.
  int CountSteps(dw::SceneObject& item, dw::Vec3 destination, int maxFrames = 400) {
    int changes = 0;
    dw::Vec3 last = item.transform.LocalPosition();
    for (int frame = 0; frame < maxFrames; ++frame) {
      world.host().Step();
      const dw::Vec3 now = item.transform.LocalPosition();
      if (now != last) ++changes;
      last = now;
      if (now == destination) break;
    }
    return changes;
  }
  size_t SoundsPlayed() { return dw::Audio(world.engine()).Played().size(); }

  // The two rates differ, so the timing test would notice if they were swapped.
  StockWorld world{"", stocktest::PlayerConfigFile("[10]", 0.02f, 0.03f)};
};

TEST_F(FlightTest, TimingsComeFromThePlayerConfiguration) {
  EXPECT_FLOAT_EQ(world.animator().speed, 0.02f);
  EXPECT_FLOAT_EQ(world.animator().speedGive, 0.03f);
  EXPECT_FLOAT_EQ(world.animator().parsel, 0.1f);
}

TEST_F(FlightTest, TwoMetresTakeTenStepsAndLandWithOneSound) {
  for (bool worldSpace : {true, false}) {
    SCOPED_TRACE(worldSpace);
    dw::SceneObject& item = Item(dw::Vec3(0.0f));
    item.transform.SetLocalEulerAngles(dw::Vec3(0.0f, 90.0f, 0.0f));
    const dw::Vec3 destination(2.0f, 0.0f, 0.0f);
    dw::Audio(world.engine()).ClearPlayed();
    // The item has no parent, so local and world space coincide and both kinds of flight must give
    // the same ten steps.
    world.animator().AddObject(item, destination, worldSpace);
    EXPECT_EQ(item.transform.LocalPosition(), dw::Vec3(0.0f));
    EXPECT_EQ(CountSteps(item, destination), 10);
    EXPECT_EQ(item.transform.LocalPosition(), destination);
    EXPECT_EQ(item.transform.LocalRotation(), dw::math::Identity());
    // Runs on after the landing, so that a second sound played late would be caught as well.
    world.host().Step(30);
    EXPECT_EQ(SoundsPlayed(), 1u);
  }
}

TEST_F(FlightTest, AnItemAlmostThereStillMakesOneStep) {
  dw::SceneObject& item = Item(dw::Vec3(0.0f));
  const dw::Vec3 destination(0.05f, 0.0f, 0.0f);
  const double start = world.engine().Time();
  world.animator().AddObject(item, destination, true);
  EXPECT_EQ(item.transform.LocalPosition(), dw::Vec3(0.0f));
  EXPECT_EQ(CountSteps(item, destination), 1);
  // Even for 0.05 units the item waits the full 0.02 s before its single step; the small slack
  // only absorbs rounding in the clock.
  EXPECT_GE(world.engine().Time() - start, 0.02 - 1e-9);
}

TEST_F(FlightTest, AnItemHeldInPlaceStopsAfterElevenSteps) {
  dw::SceneObject& item = Item(dw::Vec3(0.0f));
  const dw::Vec3 destination(3.0f, 0.0f, 0.0f);
  // The pin's point stays at its default, the origin, which is also where the item starts.
  Pin& pin = world.engine().CreateObject("Pin").AddComponent<Pin>();
  pin.target = &item;
  pin.destination = destination;
  world.animator().AddObject(item, destination, true);
  ASSERT_TRUE(world.host().StepUntil([&] { return pin.landed; }, 400));
  // Ten steps left it displaced; the eleventh ended the flight on the destination
  EXPECT_EQ(pin.displacedSeen, 10);
  EXPECT_EQ(item.transform.LocalPosition(), destination);
}

TEST_F(FlightTest, PickUpsWaitSpeedGiveAndHandOversWaitSpeed) {
  // The waits are far enough apart that the 0.02 s allowed for the frame length cannot hide a
  // mix-up. Flights with worldSpace false must wait speedGive, the others speed.
  world.animator().speed = 0.2f;
  world.animator().speedGive = 0.05f;
  struct Case {
    bool worldSpace;
    double wait;
  };
  for (const Case& c : {Case{false, 0.05}, Case{true, 0.2}}) {
    SCOPED_TRACE(c.worldSpace);
    dw::SceneObject& item = Item(dw::Vec3(0.0f));
    const double start = world.engine().Time();
    world.animator().AddObject(item, dw::Vec3(1.0f, 0.0f, 0.0f), c.worldSpace);
    ASSERT_TRUE(world.host().StepUntil([&] { return item.transform.LocalPosition() != dw::Vec3(0.0f); }, 100));
    const double firstStep = world.engine().Time() - start;
    EXPECT_GE(firstStep, c.wait - 1e-9);
    EXPECT_LT(firstStep, c.wait + 0.02);
    // Lets this flight finish before the next case starts its own.
    world.host().Step(200);
  }
}

TEST_F(FlightTest, EachStepTurnsTheItemTowardsNoRotation) {
  // A hand-over waits `speed` (0.02 s): the turn per step is -270 * 0.02 degrees about y
  dw::SceneObject& item = Item(dw::Vec3(0.0f));
  item.transform.SetLocalEulerAngles(dw::Vec3(0.0f, 270.0f, 0.0f));
  const dw::Vec3 destination(2.0f, 0.0f, 0.0f);
  world.animator().AddObject(item, destination, true);
  float expectedY = 270.0f;
  dw::Vec3 last = item.transform.LocalPosition();
  for (int frame = 0; frame < 200 && item.transform.LocalPosition() != destination; ++frame) {
    world.host().Step();
    const dw::Vec3 now = item.transform.LocalPosition();
    // Frames between two steps leave the item in place and must not lower the expected angle.
    if (now == last) continue;
    last = now;
    if (now == destination) break;
    expectedY -= 5.4f;
    EXPECT_NEAR(item.transform.EulerAngles().y, expectedY, 1e-2f);
  }
  // Nine steps turn the item, 270 - 9 * 5.4 = 221.4 degrees, and the tenth lands and clears the
  // rotation. This also fails if the loop saw another number of steps.
  EXPECT_NEAR(expectedY, 270.0f - 9 * 5.4f, 1e-3f);
  EXPECT_EQ(item.transform.LocalRotation(), dw::math::Identity());
}

TEST_F(FlightTest, APickUpFliesInTheBackpacksSpace) {
  // A moved and turned player makes local and world positions differ, so a flight that mixed up
  // the two spaces would end in the wrong place.
  world.player().transform.SetPosition(dw::Vec3(5.0f, 0.0f, 5.0f));
  world.player().transform.SetEulerAngles(dw::Vec3(0.0f, 90.0f, 0.0f));
  Stock& stock = world.LooseItem(StockType::Wood, dw::Vec3(8.0f, 1.0f, 2.0f), StockStatus::None);
  ASSERT_TRUE(world.backpack().GetStock(stock));
  world.host().Step(60);
  dw::SceneObject& slot = *world.player().Find("BackpackSlot");
  EXPECT_EQ(stock.Owner().transform.LocalPosition(), world.backpack().stockFixedPositions[0]);
  EXPECT_NEAR(glm::distance(stock.Owner().transform.Position(),
                            slot.transform.TransformPoint(world.backpack().stockFixedPositions[0])),
              0.0f, 1e-4f);
}

}  // namespace

}  // namespace dw::game
