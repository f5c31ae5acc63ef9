/*
 * Drives an Animator frame by frame through two small JSON controllers and checks its states,
 * parameters and the poses it writes to scene objects. Tests set a parameter, step the host so
 * that the transitions are evaluated, then read the state or a transform; a value set without a
 * step has not moved the state yet. The fixture plays the door controller, the blend test builds
 * its own host for cross-fades, and the remaining tests feed broken controllers and odd sample
 * times straight to AnimatorController or through a scene.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/base/LoadError.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// A door: a trigger opens it once (the lid rises over 1 s, then it closes again by exit time), a bool
// locks it, a float lifts the lid from any state, a looping spin counts its loops.
constexpr const char* kDoor = R"({
  "parameters": {"Open": "trigger", "Locked": false, "Lift": 0.0, "SpinSpeed": 1.0},
  "clips": {
    "Rise": {"length": 1.0, "tracks": {"Lid": {"position": [[0.0, [0, 0, 0]], [1.0, [0, 2, 0]]]}}},
    "Spin": {"length": 0.5, "tracks": {"": {"rotation": [[0.0, [0, 0, 0]], [0.5, [0, 360, 0]]]}}}
  },
  "defaultState": "Closed",
  "states": {
    "Closed": {},
    "Opening": {"clip": "Rise"},
    "Lifted": {"clip": "Rise"},
    "Spinning": {"clip": "Spin", "loop": true, "speedParameter": "SpinSpeed"}
  },
  "transitions": [
    {"from": "Closed", "to": "Opening", "conditions": [{"trigger": "Open"}, {"bool": "Locked", "is": false}]},
    {"from": "Opening", "to": "Closed", "exitTime": 1.0, "duration": 0.25},
    {"from": "any", "to": "Lifted", "conditions": [{"float": "Lift", "greater": 0.5}]},
    {"from": "Lifted", "to": "Spinning", "conditions": [{"float": "Lift", "less": 0.1}]}
  ]
})";

// The length of one host step in game time. Run divides by it, and the tests rely on it when they
// count frames.
constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public ::testing::Test {
 protected:
  // The files must be written before Start, and the scene's objects can be looked up after the
  // first step. The child is called Lid because the Rise clip addresses its track by that name;
  // the empty track name in Spin stands for the Animator's own object.
  void SetUp() override {
    host.WriteAsset("animations/Door.json", kDoor);
    host.WriteScenes({{"Main", R"({"objects": [{"name": "Door", "components": [
        {"type": "Animator", "fields": {"controller": "animations/Door.json"}}],
        "children": [{"name": "Lid"}]}]})"}});
    host.Start();
    host.Step(1);
    door = host.engine().FindObjectOfType<Animator>();
    ASSERT_NE(nullptr, door);
    lid = door->Owner().Find("Lid");
  }
  // Seconds of game clock, as whole frames
  void Run(float seconds) { host.Step(static_cast<int>(std::lround(seconds / kFrame))); }

  TestHost host;
  // Both point into the loaded scene, which the host owns; they are set once by SetUp and must not
  // outlive the host.
  Animator* door = nullptr;
  SceneObject* lid = nullptr;
};

TEST_F(AnimatorTest, ATriggerTakesItsTransitionOnceAndIsConsumed) {
  EXPECT_TRUE(door->IsInState("Closed"));
  door->SetTrigger("Open");
  host.Step(1);
  EXPECT_TRUE(door->IsInState("Opening"));
  EXPECT_FALSE(door->IsTriggerSet("Open")) << "the transition consumes its trigger";
  // 1.5 s is 90 frames: Rise takes about 60 and the fade back 15, which leaves some 15 frames in
  // which a second opening would show.
  Run(1.5f);
  EXPECT_EQ("Closed", door->CurrentStateName()) << "a trigger left set would have opened the door again";
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionTakesItOrItIsReset) {
  // The transition needs both of its conditions, so the lock holds the door shut while the trigger
  // waits.
  door->SetBool("Locked", true);
  door->SetTrigger("Open");
  Run(0.5f);
  EXPECT_TRUE(door->IsInState("Closed"));
  EXPECT_TRUE(door->IsTriggerSet("Open"));
  door->SetBool("Locked", false);
  host.Step(1);
  EXPECT_TRUE(door->IsInState("Opening")) << "the waiting trigger fires once the bool allows it";

  Run(1.5f);
  ASSERT_TRUE(door->IsInState("Closed"));
  // No frame runs between setting and resetting the trigger, so no transition can have used it up;
  // if the door stays shut after unlocking, the reset removed it.
  door->SetBool("Locked", true);
  door->SetTrigger("Open");
  door->ResetTrigger("Open");
  door->SetBool("Locked", false);
  Run(0.5f);
  EXPECT_TRUE(door->IsInState("Closed")) << "a reset trigger is gone";
}

TEST_F(AnimatorTest, AnExitTimeTransitionWaitsForTheStateToReachIt) {
  door->SetTrigger("Open");
  host.Step(1);
  // 54 frames bring the one-second clip to about 0.9, and the 9 frames below carry it past 1.0.
  // The state already reads Closed then, although the 0.25 s fade is still running. The tolerance
  // of 0.02 is slightly more than one frame.
  Run(0.9f);
  EXPECT_TRUE(door->IsInState("Opening"));
  EXPECT_NEAR(0.9f, door->GetCurrentStateNormalizedTime(), 0.02f);
  Run(0.15f);
  EXPECT_TRUE(door->IsInState("Closed"));
}

TEST_F(AnimatorTest, NormalizedTimeCountsLoopsAndKeepsGrowingInAStateThatDoesNotLoop) {
  door->SetFloat("Lift", 1.0f);
  host.Step(1);
  ASSERT_TRUE(door->IsInState("Lifted")) << "a float condition from any state";
  // The clip lasts 1 s, so 2.5 s give a normalized time of 2.5 even though the state does not
  // loop.
  Run(2.5f);
  EXPECT_NEAR(2.5f, door->GetCurrentStateNormalizedTime(), 0.02f);
  EXPECT_EQ(Vec3(0.0f, 2.0f, 0.0f), lid->transform.LocalPosition()) << "past its end the pose holds";
  EXPECT_TRUE(door->IsInState("Lifted")) << "from any state never re-enters the current state";

  // 0 meets the "less than 0.1" condition that leads out of Lifted and no longer meets the
  // "greater than 0.5" one, which would otherwise pull the door back to Lifted from any state.
  door->SetFloat("Lift", 0.0f);
  host.Step(1);
  ASSERT_TRUE(door->IsInState("Spinning"));
  // Changed while the state is already playing: the speed parameter must act on the running clip,
  // not just on entry.
  door->SetFloat("SpinSpeed", 2.0f);
  Run(1.3f);
  // 1.3 s at twice the speed of a 0.5 s clip is 5.2 loops
  EXPECT_NEAR(5.2f, door->GetCurrentStateNormalizedTime(), 0.05f);
  // The whole part is the number of finished loops, 5 out of 5.2.
  EXPECT_EQ(5, static_cast<int>(door->GetCurrentStateNormalizedTime()));
  EXPECT_THROW(door->GetCurrentStateNormalizedTime(1), std::logic_error);
}

TEST_F(AnimatorTest, ClipKeysMoveAChildAndTurnTheAnimatorsOwnObject) {
  door->SetFloat("Lift", 1.0f);
  host.Step(1);
  Run(0.5f);
  // Half a second into Rise the lid is half way from 0 to 2. One frame moves it by about 0.033, so
  // the tolerance of 0.05 forgives a frame more or less.
  EXPECT_NEAR(1.0f, lid->transform.LocalPosition().y, 0.05f);
  EXPECT_EQ(0.0f, lid->transform.LocalPosition().x);

  door->SetFloat("Lift", 0.0f);
  host.Step(1);
  ASSERT_TRUE(door->IsInState("Spinning"));
  // 15 frames are 0.25 s, half of the 0.5 s clip at the default speed of 1.
  host.Step(15);
  // Half the spin: each Euler angle blends on its own, so 0 to 360 passes 180 and faces backwards
  const Vec3 forward = door->GetTransform().Forward();
  EXPECT_NEAR(0.0f, forward.x, 0.01f);
  EXPECT_NEAR(-1.0f, forward.z, 0.01f);
}

TEST_F(AnimatorTest, ADampedFloatApproachesItsTargetWithoutOvershooting) {
  float previous = door->GetFloat("SpinSpeed");
  ASSERT_EQ(1.0f, previous) << "parameters start at their defaults";
  for (int frame = 0; frame < 120; ++frame) {
    // The damped form moves the value by one frame's share towards the target, so it has to be
    // called each frame, with the damp time and the time passed.
    door->SetFloat("SpinSpeed", 3.0f, 0.3f, kFrame);
    const float now = door->GetFloat("SpinSpeed");
    ASSERT_GE(now, previous) << "frame " << frame;
    ASSERT_LE(now, 3.0f) << "frame " << frame;
    // After six calls, 0.1 s have passed against a damp time of 0.3 s, so the value must still be
    // short of 2, the middle between 1 and 3.
    if (frame == 5) {
      EXPECT_LT(now, 2.0f) << "damped, not set at once";
    }
    previous = now;
  }
  EXPECT_NEAR(3.0f, previous, 0.01f);
  door->SetFloat("SpinSpeed", 0.0f, 0.0f, kFrame);
  EXPECT_EQ(0.0f, door->GetFloat("SpinSpeed")) << "no damp time sets it at once";
}

TEST_F(AnimatorTest, UnknownParametersAreReportedOnceAndIgnored) {
  door->SetTrigger("Nope");
  door->SetTrigger("Nope");
  // Lift is a float, so this call must be refused without writing. A stored 1 would pass the 0.5
  // limit and send the door to Lifted, which the step at the end would reveal.
  door->SetBool("Lift", true);
  // Reading a parameter of the wrong kind gives 0 and an error instead of a converted value.
  EXPECT_EQ(0.0f, door->GetFloat("Locked"));
  EXPECT_EQ(1, host.log().Count("no parameter 'Nope'"));
  EXPECT_TRUE(host.log().HasError("parameter 'Lift' of 'animations/Door.json' is a float, not a bool"));
  EXPECT_TRUE(host.log().HasError("parameter 'Locked' of 'animations/Door.json' is a bool, not a float"));
  EXPECT_EQ(0.0f, door->GetFloat("Lift"));
  host.Step(1);
  EXPECT_TRUE(door->IsInState("Closed"));
}

TEST_F(AnimatorTest, ReenablingStartsOverFromTheDefaultState) {
  door->SetFloat("Lift", 1.0f);
  host.Step(1);
  ASSERT_TRUE(door->IsInState("Lifted"));
  // No step lies between switching off and on, so the reset has to happen in SetActive itself. The
  // parameters go back to their defaults too; a Lift still at 1 would send the door to Lifted
  // again on the next frame.
  door->Owner().SetActive(false);
  door->Owner().SetActive(true);
  EXPECT_TRUE(door->IsInState("Closed"));
  EXPECT_EQ(0.0f, door->GetFloat("Lift"));
}

// ---- refused files ----

// Two poses a bool switches between with a cross-fade: the arm swings out and the flag fades, a bob only
// the first state moves eases back to where it rested.
constexpr const char* kFade = R"({
  "parameters": {"Out": false},
  "clips": {
    "Rest": {"length": 1.0, "tracks": {"Arm": {"position": [[0.0, [0, 0, 0]]], "rotation": [[0.0, [0, 350, 0]]]},
                                       "Bob": {"position": [[0.0, [0, 1, 0]]]},
                                       "Flag": {"alpha": [[0.0, 1.0]]}}},
    "Out": {"length": 1.0, "tracks": {"Arm": {"position": [[0.0, [10, 0, 0]]], "rotation": [[0.0, [0, 10, 0]]]},
                                      "Flag": {"alpha": [[0.0, 0.0]]}}}
  },
  "defaultState": "In",
  "states": {"In": {"clip": "Rest", "loop": true}, "Swung": {"clip": "Out", "loop": true}},
  "transitions": [
    {"from": "In", "to": "Swung", "conditions": [{"bool": "Out", "is": true}], "duration": 0.5},
    {"from": "Swung", "to": "In", "conditions": [{"bool": "Out", "is": false}]}
  ]
})";

TEST(AnimatorBlendTest, ATransitionWithADurationCrossFadesThePoses) {
  LogCapture log;
  TestHost host;
  host.WriteAsset("animations/Fade.json", kFade);
  // Bob stands at height 5 in the scene, while the Rest clip holds it at 1. The Out clip has no
  // track for it, so after the switch it has to return to 5.
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Rig", "components": [
      {"type": "Animator", "fields": {"controller": "animations/Fade.json"}}],
      "children": [{"name": "Arm"}, {"name": "Bob", "position": [0, 5, 0]},
                   {"name": "Flag", "components": [{"type": "UiImage", "fields": {"size": [10, 10]}}]}]}]})"}});
  host.Start();
  host.Step(2);
  Animator* rig = host.engine().FindObjectOfType<Animator>();
  ASSERT_NE(nullptr, rig);
  SceneObject* arm = rig->Owner().Find("Arm");
  SceneObject* bob = rig->Owner().Find("Bob");
  UiImage* flag = rig->Owner().Find("Flag")->GetComponent<UiImage>();
  EXPECT_EQ(1.0f, bob->transform.LocalPosition().y);

  rig->SetBool("Out", true);
  host.Step(1);
  EXPECT_TRUE(rig->IsInState("Swung")) << "the state changes at the start of the fade";
  host.Step(15);
  // One step started the fade, and 15 more are 0.25 s of its 0.5 s. At half weight the arm is
  // between 0 and 10 at 5, the flag between 1 and 0 at 0.5, and Bob between 1 and 5 at 3. A frame
  // moves the arm by about 0.33, hence the tolerance of 0.4.
  EXPECT_NEAR(5.0f, arm->transform.LocalPosition().x, 0.4f) << "half way through the fade";
  EXPECT_NEAR(0.5f, flag->GetColor().a, 0.05f);
  EXPECT_NEAR(3.0f, bob->transform.LocalPosition().y, 0.2f) << "on its way back to where it stood";
  // 350 to 10 degrees goes through 0, never through 180
  const float yaw = arm->transform.LocalEulerAngles().y;
  // The middle of the turn is 0 degrees, which may be read as slightly above 0 or slightly below
  // 360.
  EXPECT_TRUE(yaw < 1.0f || yaw > 359.0f) << yaw;
  // With the 15 before, this makes 35 frames, more than the 30 the fade needs, so the end values
  // can be compared exactly.
  host.Step(20);
  EXPECT_EQ(10.0f, arm->transform.LocalPosition().x);
  EXPECT_EQ(0.0f, flag->GetColor().a);
  EXPECT_EQ(5.0f, bob->transform.LocalPosition().y);

  rig->SetBool("Out", false);
  host.Step(1);
  EXPECT_EQ(0.0f, arm->transform.LocalPosition().x) << "without a duration the switch is a cut";
  EXPECT_EQ(1.0f, flag->GetColor().a);
  EXPECT_FALSE(log.HasError());
}

// One edit to the door controller: the text to find, its replacement, and the field path the error
// has to name.
struct BadController {
  const char* what;
  const char* from;
  const char* to;
  const char* field;
};

class AnimatorControllerRefused : public ::testing::TestWithParam<BadController> {};

TEST_P(AnimatorControllerRefused, NamesTheField) {
  std::string text = kDoor;
  const size_t at = text.find(GetParam().from);
  // Stops a case whose text is no longer found in kDoor, since replacing at npos would throw
  // std::out_of_range.
  ASSERT_NE(std::string::npos, at) << GetParam().from;
  // Changes the first match and no other, so a case must pick text whose first occurrence in kDoor
  // is the one it means to break.
  text.replace(at, std::string(GetParam().from).size(), GetParam().to);
  try {
    AnimatorController::FromJson(nlohmann::json::parse(text), "animations/Door.json");
    FAIL() << "accepted a controller with " << GetParam().what;
  } catch (const LoadError& error) {
    // The path must lead the author of a controller to the faulty entry, so both the file and the
    // exact field are compared. An exception of another type is not caught here and fails the test
    // as well.
    EXPECT_EQ("animations/Door.json", error.File());
    EXPECT_EQ(GetParam().field, error.Field()) << error.what();
  }
}

// Indices in the paths count from 0, so transitions[1] is the way from Opening to Closed. The two
// dots in clips.Spin.tracks..rotation[1] enclose the empty track name. 1e300 and 3.5e38 are valid
// doubles but lie above the largest float, about 3.4e38. The name "any" is refused as a state
// because transitions use it to mean every state.
INSTANTIATE_TEST_SUITE_P(
    Files, AnimatorControllerRefused,
    ::testing::Values(
        BadController{"an unknown state in a transition", R"("to": "Closed", "exitTime")", R"("to": "Shut", "exitTime")",
                      "transitions[1].to"},
        BadController{"an unknown transition source", R"("from": "Lifted")", R"("from": "Raised")", "transitions[3].from"},
        BadController{"an unknown parameter in a condition", R"({"trigger": "Open"})", R"({"trigger": "Opem"})",
                      "transitions[0].conditions[0].trigger"},
        BadController{"a condition on a parameter of another kind", R"({"bool": "Locked")", R"({"bool": "Lift")",
                      "transitions[0].conditions[1].bool"},
        BadController{"a float condition without a comparison", R"("greater": 0.5)", R"("more": 0.5)",
                      "transitions[2].conditions[0].more"},
        BadController{"a transition with neither conditions nor exit time", R"("exitTime": 1.0, "duration": 0.25)",
                      R"("duration": 0.25)", "transitions[1]"},
        BadController{"a negative clip length", R"("length": 0.5)", R"("length": -0.5)", "clips.Spin.length"},
        BadController{"an unknown clip", R"("clip": "Spin")", R"("clip": "Twirl")", "states.Spinning.clip"},
        BadController{"an unknown default state", R"("defaultState": "Closed")", R"("defaultState": "Ajar")",
                      "defaultState"},
        BadController{"an unknown state key", R"("loop": true)", R"("looping": true)", "states.Spinning.looping"},
        BadController{"a bool speed parameter", R"("speedParameter": "SpinSpeed")", R"("speedParameter": "Locked")",
                      "states.Spinning.speedParameter"},
        BadController{"key times that do not rise", R"([1.0, [0, 2, 0]])", R"([0.0, [0, 2, 0]])",
                      "clips.Rise.tracks.Lid.position[1]"},
        BadController{"a key past the clip's end", R"([0.5, [0, 360, 0]])", R"([0.7, [0, 360, 0]])",
                      "clips.Spin.tracks..rotation[1]"},
        BadController{"an unknown track property", R"("position": [[0.0)", R"("place": [[0.0)", "clips.Rise.tracks.Lid.place"},
        BadController{"a bad parameter default", R"("Lift": 0.0)", R"("Lift": "zero")", "parameters.Lift"},
        BadController{"the reserved state name", R"("Closed": {},)", R"("any": {}, "Closed": {},)", "states.any"},
        BadController{"a clip length past a float", R"("length": 0.5)", R"("length": 1e300)", "clips.Spin.length"},
        BadController{"a key value past a float", R"([0.5, [0, 360, 0]])", R"([0.5, [0, 3.5e38, 0]])",
                      "clips.Spin.tracks..rotation[1]"}));

// A clip time that overflowed on the way (a huge speed, a huge length) must not read past the keys
TEST(AnimatorControllerSample, ATimeThatIsNotANumberOrInfiniteStaysWithinTheKeys) {
  const std::vector<AnimatorController::Key> keys = {{0.0f, Vec3(1.0f)}, {0.5f, Vec3(2.0f)}, {1.0f, Vec3(3.0f)}};
  // Comparisons with NaN are false, so a search by time alone could run through the keys without
  // finding a place; the first key is the agreed answer.
  EXPECT_EQ(Vec3(1.0f), AnimatorController::Sample(keys, std::nanf("")));
  EXPECT_EQ(Vec3(3.0f), AnimatorController::Sample(keys, INFINITY));
  EXPECT_EQ(Vec3(1.0f), AnimatorController::Sample(keys, -INFINITY));
  // 0.75 lies half way between the keys at 0.5 and 1.0, so the result is half way between 2 and 3.
  EXPECT_EQ(Vec3(2.5f), AnimatorController::Sample(keys, 0.75f));
}

TEST(AnimatorControllerFile, ASceneNamingABadControllerIsRefusedWhole) {
  TestHost host;
  // State B is the default but is not among the states, so the controller fails on loading, before
  // any frame could use it.
  host.WriteAsset("animations/Bad.json", R"({"states": {"A": {}}, "defaultState": "B"})");
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Door", "components": [
      {"type": "Animator", "fields": {"controller": "animations/Bad.json"}}]}]})"}});
  host.Start();
  host.Step(2);
  EXPECT_TRUE(host.log().HasError("'animations/Bad.json', field 'defaultState'"));
  // The refusal must be visible to the engine as well as in the log, and no Animator may be left
  // in the scene without a working controller.
  EXPECT_TRUE(host.engine().HadRefusedAsset());
  EXPECT_EQ(nullptr, host.engine().FindObjectOfType<Animator>());
}

}  // namespace
}  // namespace dw::test
