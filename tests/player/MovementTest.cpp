#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiElement.h"
#include "player/Movement.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

// The object must carry a UiElement, since the result of the look-up is dereferenced straight
// away.
UiElement& Ui(const Ref<SceneObject>& object) { return *object->GetComponent<UiElement>(); }

// Counts both step clips together, as either may play for a step. The total runs from the start of
// the world, so a test for silence compares two totals instead of expecting zero.
int StepSounds(PlayerWorld& world) {
  int count = 0;
  for (const std::string& clip : world.PlayedClips()) count += clip == "sounds/s3.wav" || clip == "sounds/s4.wav";
  return count;
}

// Drops the height, so that falling or settling does not count as walking. The result can be zero,
// so check its length before normalizing it.
Vec3 Flat(Vec3 v) { return Vec3(v.x, 0.0f, v.z); }

// The default headless screen is 540 x 960; the stick's base is 250 px wide, so its margins are 62.5 px
class MovementTest : public ::testing::Test {
 protected:
  PlayerWorld world;
  void SetUp() override {
    world.Start();
    // Let the body settle on the ground
    world.Step(10);
  }
  Movement& movement() { return world.movement(); }
};

TEST_F(MovementTest, CreationReadsTheScreenAndHidesTheStick) {
  EXPECT_TRUE(movement().gameEnabled);
  EXPECT_FALSE(movement().MoveActive);
  EXPECT_FLOAT_EQ(movement().ScreenWidth, 540.0f);
  EXPECT_FLOAT_EQ(movement().ScreenHeight, 960.0f);
  // A quarter of the 250 px base, used below both as the margin to the screen edge and as the
  // radius the knob may travel.
  EXPECT_FLOAT_EQ(movement().AnalogBaseWidth, 62.5f);
  EXPECT_FLOAT_EQ(movement().AnalogBaseHeight, 62.5f);
  EXPECT_FALSE(movement().AnalogBase->ActiveSelf());
  EXPECT_FALSE(movement().AnalogStick->ActiveSelf());
  EXPECT_EQ(movement().rigidb.Get(), &world.body());
}

struct PressCase {
  Vec2 press;
  Vec2 base;
};

class StickPlacementTest : public MovementTest, public ::testing::WithParamInterface<PressCase> {};

// The base is clamped to x from 62.5 to 540 - 62.5 = 477.5, and to y from 62.5 to 0.7 * 960 = 672.
// A press at (535, 300) therefore shows the base at (477.5, 300), and one at (270, 900) shows it
// at (270, 672).
TEST_P(StickPlacementTest, BaseShowsUnderThePressInsideTheMargins) {
  world.touch().Press(GetParam().press);
  world.Step(1);
  EXPECT_TRUE(movement().MoveActive);
  EXPECT_TRUE(movement().AnalogBase->ActiveSelf());
  EXPECT_TRUE(movement().AnalogStick->ActiveSelf());
  const Vec2 base = Ui(movement().AnalogBase).ScreenPosition();
  EXPECT_NEAR(base.x, GetParam().base.x, 0.01f);
  EXPECT_NEAR(base.y, GetParam().base.y, 0.01f);
  // The drag origin stays the raw press, not the clamped place of the base. With the clamped
  // place, a finger resting near an edge would already count as a drag.
  EXPECT_EQ(movement().vectorBase, Vec3(GetParam().press, 0.0f));
  EXPECT_TRUE(world.playerAnimator().GetBool("isRunning"));
}

INSTANTIATE_TEST_SUITE_P(Margins, StickPlacementTest,
                         ::testing::Values(PressCase{{270, 300}, {270, 300}},      // inside
                                           PressCase{{10, 300}, {62.5f, 300}},     // left edge
                                           PressCase{{535, 300}, {477.5f, 300}},   // right edge
                                           PressCase{{270, 900}, {270, 672}},      // top 30 %
                                           PressCase{{270, 20}, {270, 62.5f}},     // bottom edge
                                           PressCase{{2, 2}, {62.5f, 62.5f}}));    // corner

TEST_F(MovementTest, HoldingStillAtTheEdgeMovesNothingButShowsTheKnobOffset) {
  world.touch().Press({10, 300});
  world.Step(20);
  const Vec2 base = Ui(movement().AnalogBase).ScreenPosition();
  const Vec2 knob = Ui(movement().AnalogStick).ScreenPosition();
  // The knob sits under the finger at 10 while the base was pushed in to 62.5, which gives 10 -
  // 62.5 = -52.5. This offset is only for show: the checks below expect no push from it.
  EXPECT_NEAR(knob.x - base.x, -52.5f, 0.01f);
  EXPECT_NEAR(knob.y - base.y, 0.0f, 0.01f);
  EXPECT_LT(glm::length(Flat(world.body().Velocity())), 1e-3f);
  EXPECT_LT(glm::length(Flat(world.player().transform.Position())), 1e-3f);
  EXPECT_LT(world.playerAnimator().GetFloat("x"), 0.01f);
}

TEST_F(MovementTest, KnobStaysOnTheCircleOfTheMargin) {
  world.touch().Press({270, 300});
  world.Step(1);
  world.touch().Move({270, 700});
  world.Step(2);
  const Vec2 base = Ui(movement().AnalogBase).ScreenPosition();
  const Vec2 knob = Ui(movement().AnalogStick).ScreenPosition();
  EXPECT_NEAR(knob.x - base.x, 0.0f, 0.01f);
  EXPECT_NEAR(knob.y - base.y, 62.5f, 0.01f);
  // The finger is 400 px above the press, yet the offset is cut to the radius of 62.5 px and keeps
  // its direction.
  EXPECT_NEAR(glm::length(movement().distance), 62.5f, 0.01f);
}

struct DragCase {
  const char* name;
  Vec2 to;
  Vec3 direction;
};

class DragTest : public MovementTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, BodyMovesAndTurnsTowardsTheDragOnTheGround) {
  world.touch().Press({270, 300});
  world.Step(1);
  world.touch().Move(GetParam().to);
  world.Step(60);
  const Vec3 moved = Flat(world.player().transform.Position());
  // Stops the test if the body hardly moved, because normalizing a near-zero vector would make the
  // direction check below meaningless.
  ASSERT_GT(glm::length(moved), 0.5f);
  // A dot product of 0.99 between unit vectors allows about 8 degrees of deviation.
  EXPECT_GT(glm::dot(glm::normalize(moved), GetParam().direction), 0.99f) << GetParam().name;
  const Vec3 facing = Flat(world.player().transform.Forward());
  EXPECT_GT(glm::dot(glm::normalize(facing), GetParam().direction), 0.99f) << GetParam().name;
  EXPECT_GT(world.playerAnimator().GetFloat("x"), 0.9f);
  EXPECT_TRUE(world.playerAnimator().IsInState("run"));
}

// A drag up the screen walks towards world -z, a drag to the right towards world -x
INSTANTIATE_TEST_SUITE_P(Directions, DragTest,
                         ::testing::Values(DragCase{"up", {270, 500}, {0, 0, -1}},
                                           DragCase{"down", {270, 100}, {0, 0, 1}},
                                           DragCase{"right", {470, 300}, {-1, 0, 0}},
                                           DragCase{"left", {70, 300}, {1, 0, 0}}));

// A slow phone draws few frames a second: the body turns as far in a tenth of a second as at 60
class TurnRateTest : public MovementTest, public ::testing::WithParamInterface<double> {};

TEST_P(TurnRateTest, TheBodyTurnsAsFarInATenthOfASecondAtAnyFrameRate) {
  const double step = GetParam();
  const Vec3 before = glm::normalize(Flat(world.player().transform.Forward()));
  world.touch().Press({270, 300});
  world.Step(1);
  // A drag to the left walks towards +x, a quarter turn from where the body faces at the start
  world.touch().Move({70, 300});
  // Adding 0.5 rounds to the nearest count, so a quotient just under a whole number loses no
  // frame: 6 frames at 60 a second, 3 at 30 and 1 at 10.
  for (int frame = 0; frame < static_cast<int>(0.1 / step + 0.5); ++frame) world.engine().RunFrame(step);
  // The body takes the last turn it was given at its next physics step
  world.touch().Release();
  // The release comes before this frame so that it carries out the pending turn without adding
  // another, which at 10 frames a second would double the result.
  world.engine().RunFrame(step);
  const Vec3 after = glm::normalize(Flat(world.player().transform.Forward()));
  // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives NaN,
  // hence the clamp.
  const float turned = std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f));
  // rotationSpeed is the turn of a 60th of a second: six of them, or five at 60 frames a second, where a
  // frame without a physics step (they run 50 times a second) loses its turn to the next frame's
  const float turn = movement().rotationSpeed;
  EXPECT_GT(turned, 5 * turn - 0.05f) << 1 / step << " frames a second";
  EXPECT_LT(turned, 6 * turn + 0.05f) << 1 / step << " frames a second";
}

// Test names may hold only letters, digits and underscores, so the step is shown as a whole frame
// rate such as 60fps.
INSTANTIATE_TEST_SUITE_P(FrameSteps, TurnRateTest, ::testing::Values(1.0 / 60, 1.0 / 30, 1.0 / 10),
                         [](const auto& shown) { return std::to_string(static_cast<int>(1 / shown.param + 0.5)) + "fps"; });

TEST_F(MovementTest, SpeedIsCappedDuringADrag) {
  world.touch().Press({270, 300});
  world.Step(1);
  world.touch().Move({270, 900});
  world.Step(120);
  EXPECT_LE(glm::length(world.body().Velocity()), movement().maxSpeed + 1e-3f);
  // The lower bound keeps the cap from being met by a body that barely moves. The same maxSpeed
  // also limits the turning speed, checked next.
  EXPECT_GT(glm::length(Flat(world.body().Velocity())), 0.5f * movement().maxSpeed);
  EXPECT_LE(glm::length(world.body().AngularVelocity()), movement().maxSpeed + 1e-3f);
}

TEST_F(MovementTest, PushStopsGrowingPastATenthOfTheScreen) {
  // 0.1 of 540 px is 54 px: a drag of 60 px and one of 300 px give the same push
  world.touch().Press({270, 300});
  world.Step(1);
  world.touch().Move({270, 360});
  world.Step(2);
  const Vec3 small = movement().vectorNew;
  world.touch().Move({270, 600});
  world.Step(1);
  EXPECT_NEAR(glm::length(movement().vectorNew), glm::length(small), 1e-4f);
  // The push grows with the frame time, so that speed does not depend on the frame rate. For a
  // frame of a 60th of a second it is 0.1 * 0.016667 / 0.0167, about 0.0998.
  EXPECT_NEAR(glm::length(small), 0.1f * (world.engine().DeltaTime() / 0.0167f), 1e-4f);
}

TEST_F(MovementTest, ReleaseStopsTheBodyAtOnceAndHidesTheStick) {
  world.touch().Press({270, 300});
  world.Step(1);
  world.touch().Move({270, 600});
  world.Step(30);
  ASSERT_GT(glm::length(Flat(world.body().Velocity())), 0.5f);
  world.touch().Release();
  world.Step(1);
  EXPECT_FALSE(movement().MoveActive);
  EXPECT_FALSE(movement().AnalogBase->ActiveSelf());
  EXPECT_FALSE(movement().AnalogStick->ActiveSelf());
  EXPECT_FALSE(world.playerAnimator().GetBool("isRunning"));
  // Compared exactly and after a single frame: the release must set the velocity to zero, not slow
  // the body down over time.
  EXPECT_EQ(world.body().Velocity(), Vec3(0.0f));
  EXPECT_EQ(world.body().AngularVelocity(), Vec3(0.0f));
  // The run blend fades out once idle
  world.Step(60);
  EXPECT_LT(world.playerAnimator().GetFloat("x"), 0.01f);
}

TEST_F(MovementTest, StepsSoundAtThePressAndEveryFourTenthsWhileHeld) {
  world.touch().Press({270, 300});
  world.Step(1);
  EXPECT_EQ(StepSounds(world), 1);
  world.StepSeconds(0.95);
  // Steps fall at 0, 0.4 and 0.8 seconds; the next would come at 1.2, after this wait ends.
  EXPECT_EQ(StepSounds(world), 3);
  world.touch().Release();
  world.Step(1);
  world.StepSeconds(2.0);
  EXPECT_EQ(StepSounds(world), 3);
}

// Both events arrive in the same frame, so the press must still give its one sound, and the
// release must end the step loop before a second one is due.
TEST_F(MovementTest, PressAndReleaseInOneFrameLeaveOneStepAndIdle) {
  world.touch().Press({270, 300});
  world.touch().Release();
  world.Step(1);
  world.StepSeconds(1.0);
  EXPECT_EQ(StepSounds(world), 1);
  EXPECT_FALSE(movement().MoveActive);
  EXPECT_FALSE(movement().AnalogBase->ActiveSelf());
}

// If the second press started another loop beside the first, a release that ended only one of them
// would leave steps sounding through the two seconds of waiting.
TEST_F(MovementTest, ASecondPressWithoutReleaseKeepsOneStepLoop) {
  world.touch().Press({270, 300});
  world.Step(10);
  world.touch().Press({300, 300});
  world.Step(1);
  world.touch().Release();
  world.Step(1);
  const int afterRelease = StepSounds(world);
  world.StepSeconds(2.0);
  EXPECT_EQ(StepSounds(world), afterRelease);
}

TEST_F(MovementTest, WithSteeringOffAPressDoesNothingButAReleaseStillStops) {
  movement().gameEnabled = false;
  world.touch().Press({270, 300});
  world.Step(1);
  world.touch().Move({270, 600});
  world.Step(20);
  EXPECT_FALSE(movement().MoveActive);
  EXPECT_FALSE(movement().AnalogBase->ActiveSelf());
  EXPECT_EQ(StepSounds(world), 0);
  EXPECT_LT(glm::length(Flat(world.player().transform.Position())), 1e-3f);

  // The ignored press left nothing to undo, so the test sets a velocity and shows the base by hand
  // to give the release something visible to stop and hide.
  world.body().SetVelocity(Vec3(1.0f, 0.0f, 0.0f));
  movement().AnalogBase->SetActive(true);
  world.touch().Release();
  world.Step(1);
  EXPECT_EQ(world.body().Velocity(), Vec3(0.0f));
  EXPECT_FALSE(movement().AnalogBase->ActiveSelf());
}

TEST_F(MovementTest, ADragStartedBeforeSteeringWasTurnedOffSteersNothing) {
  world.touch().Press({270, 300});
  world.Step(1);
  movement().gameEnabled = false;
  world.touch().Move({270, 600});
  world.Step(30);
  // Turning steering off does not end the drag: the stick stays on screen and only the movement is
  // withheld.
  EXPECT_TRUE(movement().MoveActive);
  EXPECT_TRUE(movement().AnalogBase->ActiveSelf());
  EXPECT_LT(glm::length(Flat(world.player().transform.Position())), 1e-3f);
}

TEST_F(MovementTest, FallingBelowTheIslandSendsThePlayerToTheSpawnWithAnEmptyBackpack) {
  world.mechanics().GetStockToBackPack(StockType::Wood, Vec3(0.0f, 1.0f, 0.0f));
  world.mechanics().GetStockToBackPack(StockType::Wood, Vec3(0.0f, 1.0f, 0.0f));
  ASSERT_EQ(world.Carried(), 2);
  world.touch().Press({270, 300});
  world.Step(1);
  // The height of -2.6 is past the limit, while -2.4 in the next test is not. The spot is also far
  // from the spawn at x 0 and z -10, so arriving there cannot be chance.
  world.player().transform.SetPosition(Vec3(40.0f, -2.6f, 40.0f));
  world.Step(1);
  const Vec3 at = world.player().transform.Position();
  EXPECT_NEAR(at.x, 0.0f, 0.05f);
  EXPECT_NEAR(at.z, -10.0f, 0.05f);
  EXPECT_EQ(world.Carried(), 0);
  // The drag goes on
  EXPECT_TRUE(movement().MoveActive);
}

TEST_F(MovementTest, JustAboveTheLimitNothingHappens) {
  // Without gravity the body keeps its height for the step instead of sinking towards the limit.
  world.body().SetUseGravity(false);
  world.player().transform.SetPosition(Vec3(40.0f, -2.4f, 40.0f));
  world.Step(1);
  EXPECT_NEAR(world.player().transform.Position().x, 40.0f, 0.05f);
}

// A phone turned a quarter to the left: what was at (x, y) on a w-wide portrait screen is at (y, w - x)
Vec2 TurnedLeft(Vec2 at, float portraitWidth) { return Vec2(at.y, portraitWidth - at.x); }
// And turned back: (x, y) on the landscape screen of height w is at (w - y, x) in portrait
Vec2 TurnedBack(Vec2 at, float portraitWidth) { return Vec2(portraitWidth - at.y, at.x); }

struct TurnStage {
  const char* stage;
  Vec2 screen;
  Vec2 finger;
};

TEST_F(MovementTest, TurningToLandscapeAndBackMidDragKeepsTheStickUnderTheFinger) {
  Input& input = world.engine().GetInput();
  // Near the lower left, where a thumb steers: after the turn the old place lies far off the finger
  const Vec2 press(120.0f, 200.0f);
  const Vec2 held(150.0f, 220.0f);
  const Vec2 landscape(960.0f, 540.0f);
  const Vec2 portrait(540.0f, 960.0f);
  const Vec2 turned = TurnedLeft(held, portrait.x);
  const Vec2 movedThere = turned + Vec2(20.0f, -10.0f);
  const TurnStage stages[] = {
      {"held in portrait", portrait, held},
      {"turned to landscape", landscape, turned},
      {"moved in landscape", landscape, movedThere},
      {"turned back to portrait", portrait, TurnedBack(movedThere, portrait.x)},
  };
  world.touch().Press(press);
  world.Step(1);
  for (const TurnStage& stage : stages) {
    const bool turn = input.ScreenSize() != stage.screen;
    if (turn) {
      input.SetScreenSize(stage.screen);
      // A frame on the new screen before the finger is reported there: the stick stays on the screen
      world.Step(1);
      const Vec2 waiting = Ui(movement().AnalogBase).ScreenPosition();
      EXPECT_TRUE(waiting.x >= 62.5f && waiting.x <= stage.screen.x - 62.5f && waiting.y >= 62.5f &&
                  waiting.y <= 0.7f * stage.screen.y)
          << stage.stage << ": base at " << waiting.x << "," << waiting.y;
    }
    const Vec3 dragBefore = movement().vectorBase - Vec3(input.PointerPosition(), 0.0f);
    world.touch().Move(stage.finger);
    world.Step(1);
    const Vec2 knob = Ui(movement().AnalogStick).ScreenPosition();
    EXPECT_NEAR(stage.finger.x, knob.x, 0.01f) << stage.stage;
    EXPECT_NEAR(stage.finger.y, knob.y, 0.01f) << stage.stage;
    EXPECT_EQ(stage.screen.x, movement().ScreenWidth) << stage.stage;
    if (turn) {
      // The turn itself is no drag: the push goes on as it was
      const Vec3 dragAfter = movement().vectorBase - Vec3(stage.finger, 0.0f);
      EXPECT_NEAR(dragBefore.x, dragAfter.x, 0.01f) << stage.stage;
      EXPECT_NEAR(dragBefore.y, dragAfter.y, 0.01f) << stage.stage;
    }
  }
  EXPECT_TRUE(movement().MoveActive);
  world.touch().Release();
  world.Step(1);
  EXPECT_FALSE(movement().AnalogBase->ActiveSelf());
}

TEST_F(MovementTest, TheSKeyAsksForAScreenshotNamedByANumberBelowAThousand) {
  world.touch().Key("S");
  world.Step(1);
  const std::string file = world.engine().GetDevice().TakeScreenshotRequest();
  // One digit and ".png" make five characters. A shorter name would make the subtractions below
  // wrap around or leave no number to parse, so the test ends here.
  ASSERT_GE(file.size(), 5u);
  EXPECT_EQ(file.substr(file.size() - 4), ".png");
  const std::string number = file.substr(0, file.size() - 4);
  EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << file;
  EXPECT_LT(std::stoi(number), 1000);
  world.Step(1);
  // Taking the request also clears it, so an empty answer a frame later shows that one key press
  // asks for one screenshot.
  EXPECT_TRUE(world.engine().GetDevice().TakeScreenshotRequest().empty());
}

}  // namespace
}  // namespace dw::test
