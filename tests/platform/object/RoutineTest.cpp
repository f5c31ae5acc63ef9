/*
 * Checks on which frame coroutine routines resume and what ends them. The fixture boots one scene
 * with two objects, each carrying a component whose routines record a name and the current frame
 * at every mark. A test starts routines, steps the host a known number of frames and compares the
 * recorded frames with the frame of the start. The later tests turn to stopping, failing and
 * delayed calls by name.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/TestHost.h"

namespace dw::test {
namespace {

// Starts routines on request and records when each one resumes
class Runner : public Component {
 public:
  std::vector<std::pair<std::string, int64_t>> events;
  bool flag = false;

  void Mark(const std::string& what) { events.emplace_back(what, GetEngine().FrameCount()); }
  // Gives the earliest mark of that name, since a looping routine records the same one again and
  // again; -1 means it was never recorded.
  int64_t FrameOf(const std::string& what) const {
    for (const auto& [name, frame] : events) {
      if (name == what) return frame;
    }
    return -1;
  }

  // The name is taken by value so that it lives in the coroutine's frame; a reference to the
  // caller's temporary string would dangle after the starting call.
  Routine WaitThenMark(double seconds, std::string what) {
    Mark(what + ":begin");
    co_await WaitSeconds(seconds);
    Mark(what);
  }
  Routine FramesThenMark(int frames, std::string what) {
    for (int i = 0; i < frames; ++i) co_await WaitFrame{};
    Mark(what);
  }
  Routine UntilFlag() {
    // Captures the component and not the flag's value, so a change made after the start is seen.
    co_await WaitUntil([this] { return flag; });
    Mark("flag");
  }
  Routine PhysicsThenMark() {
    co_await WaitPhysicsStep{};
    Mark("physics:" + std::to_string(GetEngine().GetClock().PhysicsStep()));
  }
  Routine Throws() {
    co_await WaitFrame{};
    // Comes after a wait, so the exception leaves a resume during a frame step, not the
    // StartRoutine call.
    throw std::runtime_error("the routine broke");
  }
  Routine Forever(std::string what) {
    for (;;) {
      co_await WaitFrame{};
      Mark(what);
    }
  }
  void Later() { Mark("Later"); }
  static void Describe(TypeBuilder<Runner>& type) { type.Method("Later", &Runner::Later); }
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteScenes({{"Main", R"({"objects": [{"name": "R", "components": [{"type": "Runner"}]},
                                               {"name": "S", "components": [{"type": "Runner"}]}]})"}});
    host.Start();
    host.Step(2);
    runner = host.engine().FindObjectOfType<Runner>();
    // Relies on the look-up listing both objects in file order: R first, then S.
    other = host.engine().FindObjectsOfType<Runner>()[1];
  }

  TestHost host{[](Engine& e) { e.GetRegistry().AddComponent<Runner>("Runner"); }};
  Runner* runner = nullptr;
  Runner* other = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
  runner->StartRoutine(runner->WaitThenMark(1.0, "w"));
  EXPECT_EQ(host.engine().FrameCount(), runner->FrameOf("w:begin"));
}

TEST_F(RoutineTest, SecondsWaitResumesOnTheFirstFrameAtOrPastTheDueTime) {
  // 60 frames per second: the clock passes 0.1 s after 6 frames, 0.11 s after 7
  const int64_t start = host.engine().FrameCount();
  runner->StartRoutine(runner->WaitThenMark(0.1, "tenth"));
  runner->StartRoutine(runner->WaitThenMark(0.11, "later"));
  runner->StartRoutine(runner->WaitThenMark(0.0, "zero"));
  host.Step(10);
  EXPECT_EQ(start + 6, runner->FrameOf("tenth"));
  EXPECT_EQ(start + 7, runner->FrameOf("later"));
  // A wait of zero still suspends: it resumes one frame on, not inside the starting call.
  EXPECT_EQ(start + 1, runner->FrameOf("zero"));
}

TEST_F(RoutineTest, FrameAndConditionWaits) {
  const int64_t start = host.engine().FrameCount();
  runner->StartRoutine(runner->FramesThenMark(3, "three"));
  runner->StartRoutine(runner->UntilFlag());
  host.Step(5);
  EXPECT_EQ(start + 3, runner->FrameOf("three"));
  EXPECT_EQ(-1, runner->FrameOf("flag"));
  runner->flag = true;
  host.Step(1);
  // Five frames passed with the flag unset; it is set between frames, so the sixth is the first
  // that can see it.
  EXPECT_EQ(start + 6, runner->FrameOf("flag"));
}

TEST_F(RoutineTest, PhysicsStepWaitResumesAfterTheNextStep) {
  const int64_t steps = host.engine().GetClock().PhysicsStep();
  runner->StartRoutine(runner->PhysicsThenMark());
  host.Step(3);
  // However many physics steps three frames hold, the routine marks once, and the name it records
  // carries the step count at its resume.
  EXPECT_EQ(1u, runner->events.size());
  EXPECT_EQ("physics:" + std::to_string(steps + 1), runner->events[0].first);
}

TEST_F(RoutineTest, StoppedRoutineNeverResumes) {
  RoutineHandle handle = runner->StartRoutine(runner->WaitThenMark(0.05, "stopped"));
  EXPECT_TRUE(host.engine().GetScheduler().IsRunning(handle));
  runner->StopRoutine(handle);
  EXPECT_FALSE(host.engine().GetScheduler().IsRunning(handle));
  // 0.05 s is 3 frames at 60 per second, so 20 frames go well past the due time.
  host.Step(20);
  EXPECT_EQ(-1, runner->FrameOf("stopped"));
  runner->StopRoutine(handle);  // stopping twice is harmless
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  runner->StartRoutine(runner->Forever("r"));
  other->StartRoutine(other->Forever("s"));
  host.Step(2);
  runner->Owner().SetActive(false);
  host.engine().Destroy(other->Owner());
  const size_t seen = runner->events.size();
  host.Step(5);
  EXPECT_EQ(seen, runner->events.size());
  runner->Owner().SetActive(true);
  host.Step(3);
  EXPECT_EQ(seen, runner->events.size()) << "reactivation does not restart stopped routines";
  // Covers both owners: the destroyed one can no longer be asked, so the scheduler's count shows
  // that its routine is gone too.
  EXPECT_EQ(0u, host.engine().GetScheduler().RoutineCount());
}

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEndsWhileOthersGoOn) {
  runner->StartRoutine(runner->Throws(), "Throws");
  runner->StartRoutine(runner->Forever("alive"));
  host.Step(4);
  EXPECT_TRUE(host.log().HasError("Runner.Throws on 'R': the routine broke"));
  EXPECT_EQ(1, host.log().Count("the routine broke"));
  EXPECT_GE(runner->events.size(), 3u);
}

TEST_F(RoutineTest, DelayedCallByNameSurvivesDeactivationAndEndsWithTheObject) {
  const int64_t start = host.engine().FrameCount();
  runner->Invoke("Later", 0.05);
  runner->Owner().SetActive(false);
  host.Step(5);
  // Three frames are 0.05 s at 60 per second. Unlike a routine, the delayed call keeps its due
  // time though its object was deactivated meanwhile.
  EXPECT_EQ(start + 3, runner->FrameOf("Later"));

  other->Invoke("Later", 0.05);
  EXPECT_TRUE(other->IsInvoking("Later"));
  host.engine().Destroy(other->Owner());
  host.Step(5);
  // The call dies with its object: nothing runs on freed memory, nothing is logged
  EXPECT_FALSE(host.log().HasError());
}

TEST_F(RoutineTest, DelayedCallOfAnUnknownOperationIsLoggedWithAFix) {
  runner->Invoke("Missing", 0.0);
  host.Step(2);
  EXPECT_TRUE(host.log().HasError("no operation 'Missing'"));
}

}  // namespace
}  // namespace dw::test
