/*
 * Follows pointer and key input from its sources to the flags the game reads each frame. Raw SDL
 * events become queue entries, the arbiter reduces mice and fingers to one pointer, and the input
 * object keeps down, up, held and position until the next BeginFrame clears what belongs to one
 * frame. Scripted input is checked for its timing, its refusal of bad lines and its round trip
 * through text. The program tests then run the built game, record a session and replay it,
 * comparing the saved stores byte for byte.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/seams/ApplicationEvents.h"
#include "platform/input/Input.h"
#include "platform/base/LoadError.h"
#include "platform/input/InputQueue.h"
#include "platform/input/PointerArbiter.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdl/SdlInput.h"
#include "support/Program.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// ---- scripted input ----

class ScriptedInputTest : public ::testing::Test {
 protected:
  // Starts the host but steps no frame, so the first Step after it is frame 0 and the script's
  // frame numbers match FrameCount. The script is parsed here, so a bad one throws before any
  // frame.
  void Play(const std::string& script) {
    const auto file = files.Write("play.jsonl", script);
    host.WriteScenes({{"Main", R"({"objects": []})"}});
    host.Start();
    host.engine().AddModule(ScriptedInput::Load(file));
  }
  Input& input() { return host.engine().GetInput(); }

  TempDir files;
  TestHost host;
};

TEST_F(ScriptedInputTest, EventsArriveOnTheirFramesWithThisFrameFlagsForThatFrameOnly) {
  Play(R"({"frame": 2, "pointer": "down", "x": 270, "y": 300}
{"frame": 3, "pointer": "move", "x": 300, "y": 420}

{"frame": 5, "pointer": "up"}
{"frame": 6, "key": "R"}
{"frame": 6, "key": "Space"}
)");
  // What the input must report after one frame; the row's index in the table is the frame number.
  struct Expected {
    bool down;
    bool held;
    bool up;
    Vec2 position;
    bool keyR;
  };
  // Frame 3 has lost the down flag but keeps the hold. Frame 4 has no event and changes nothing.
  // The up on frame 5 carries no position, so the pointer stays at (300, 420) from the move.
  const std::vector<Expected> frames = {
      {false, false, false, {0.0f, 0.0f}, false},      {false, false, false, {0.0f, 0.0f}, false},
      {true, true, false, {270.0f, 300.0f}, false},    {false, true, false, {300.0f, 420.0f}, false},
      {false, true, false, {300.0f, 420.0f}, false},   {false, false, true, {300.0f, 420.0f}, false},
      {false, false, false, {300.0f, 420.0f}, true},   {false, false, false, {300.0f, 420.0f}, false},
  };
  for (size_t frame = 0; frame < frames.size(); ++frame) {
    host.Step(1);
    SCOPED_TRACE("frame " + std::to_string(frame));
    // Stops at once if rows and frames drift apart, since each later comparison would be against
    // the wrong row.
    ASSERT_EQ(static_cast<int64_t>(frame), host.engine().FrameCount());
    EXPECT_EQ(frames[frame].down, input().PointerDown());
    EXPECT_EQ(frames[frame].held, input().PointerHeld());
    EXPECT_EQ(frames[frame].up, input().PointerUp());
    EXPECT_EQ(frames[frame].position, input().PointerPosition());
    EXPECT_EQ(frames[frame].keyR, input().KeyDown(Key::R));
    EXPECT_EQ(frames[frame].keyR, input().KeyDown(Key::Space)) << "both keys of frame 6 arrive";
  }
}

TEST_F(ScriptedInputTest, ATapWithinOneFrameReportsDownAndUpTogether) {
  Play(R"({"frame": 1, "pointer": "down", "x": 10, "y": 20}
{"frame": 1, "pointer": "up", "x": 15, "y": 25}
)");
  // Runs frames 0 and 1, leaving the flags of frame 1 to be read.
  host.Step(2);
  EXPECT_TRUE(input().PointerDown());
  EXPECT_TRUE(input().PointerUp());
  EXPECT_FALSE(input().PointerHeld());
  EXPECT_EQ(Vec2(15.0f, 25.0f), input().PointerPosition()) << "an up with a position moves there first";
  // A frame without events drops both flags; neither may linger into a second frame.
  host.Step(1);
  EXPECT_FALSE(input().PointerDown());
  EXPECT_FALSE(input().PointerUp());
}

// The order of a press and a release within one frame decides what the frame says: a finger that is
// down again at the end of the frame must not read as let go, or the stick stops under it
TEST(InputOrder, APressAndAReleaseInOneFrameReportWhatTheHandLastDid) {
  // The expected flags describe the end of the frame, after the steps have been applied in order.
  struct Case {
    const char* name;
    std::vector<bool> steps;  // in order: true a press, false a release
    bool heldBefore;
    bool down;
    bool up;
    bool held;
  };
  const std::vector<Case> cases = {
      {"tap within the frame", {true, false}, false, true, true, false},
      {"lift and press again", {false, true}, true, true, false, true},
      {"press, lift, press", {true, false, true}, false, true, false, true},
      {"lift only", {false}, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    // Pressed before BeginFrame, so its down flag is cleared there and only the hold carries into
    // the frame under test.
    if (c.heldBefore) input.PressPointer(Vec2(10.0f, 10.0f));
    input.BeginFrame();
    for (bool press : c.steps) {
      if (press) {
        input.PressPointer(Vec2(20.0f, 20.0f));
      } else {
        input.ReleasePointer();
      }
    }
    // A release keeps an earlier press's down flag, so a tap reports both. A press takes back an
    // earlier up: for "lift and press again" the frame says down and held, not up.
    EXPECT_EQ(c.down, input.PointerDown());
    EXPECT_EQ(c.up, input.PointerUp());
    EXPECT_EQ(c.held, input.PointerHeld());
  }
}

// The stick held when a full-screen ad came and let go under it: a press on the first frame after the ad
// is a new push of the stick, not the late release
TEST(InputOrder, APressOnTheFirstFrameAfterACoverIsHeldAndTheLateReleaseGivesWay) {
  Input input;
  input.PressPointer(Vec2(10.0f, 10.0f));
  input.SetCovered(true);
  // Clears the down flag of the press above, so the one checked at the end can only come from the
  // new press.
  input.BeginFrame();
  // Made while covered, this release is held back; the BeginFrame after the cover is lifted hands
  // it out as an up.
  input.ReleasePointer();
  input.SetCovered(false);
  input.BeginFrame();
  ASSERT_TRUE(input.PointerUp()) << "the release under the cover arrives now";
  // Same rule as within a plain frame: the later press withdraws the up already reported and moves
  // the pointer to its own position.
  input.PressPointer(Vec2(30.0f, 40.0f));
  EXPECT_TRUE(input.PointerDown());
  EXPECT_FALSE(input.PointerUp());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(Vec2(30.0f, 40.0f), input.PointerPosition());
}

TEST(ScriptedInputFile, LastFrameIsTheLastEventsFrame) {
  EXPECT_EQ(40, ScriptedInput::Parse("{\"frame\": 3, \"key\": \"Z\"}\n{\"frame\": 40, \"pointer\": \"up\"}\n\n", "p")
                    ->LastFrame());
  // Lines of nothing but whitespace count as blank, and a script without events answers -1, a
  // value no event's frame can have because negative frames are refused.
  EXPECT_EQ(-1, ScriptedInput::Parse("\n  \n", "p")->LastFrame());
}

// One faulty script line and the field the error must name. The field is empty when no single one
// is at fault, as with broken JSON, an array, or a line that mixes two kinds of event.
struct BadLine {
  const char* line;
  const char* field;
};

class ScriptedInputBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptedInputBadLine, IsRefusedWithItsLineNumber) {
  // Two good lines (one blank) come first, so the bad one is line 3
  const std::string script = std::string("{\"frame\": 1, \"pointer\": \"down\", \"x\": 1, \"y\": 2}\n\n") +
                             GetParam().line + "\n{\"frame\": 9, \"key\": \"R\"}\n";
  try {
    ScriptedInput::Parse(script, "play.jsonl");
    FAIL() << "accepted: " << GetParam().line;
  } catch (const LoadError& error) {
    EXPECT_EQ("play.jsonl", error.File());
    EXPECT_EQ("line 3", error.ObjectPath());
    EXPECT_EQ(GetParam().field, error.Field()) << error.what();
    // Checks the assembled message too, as that is the text a user gets to see.
    EXPECT_NE(std::string::npos, std::string(error.what()).find("'play.jsonl', object 'line 3'")) << error.what();
  }
}

// Among the frame cases, 4.5 must not be cut to 4, 18446744073709551615 is 2^64 - 1 and does not
// fit a signed 64-bit count, and frame 0 follows a line for frame 1, so it would go back in time.
// A step of 0.02 is acceptable in itself: the lines using it are refused for the extra position or
// key. Key names are case-sensitive, so "r" fails where "R" is good.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptedInputBadLine,
    ::testing::Values(BadLine{"not json", ""}, BadLine{"[1, 2]", ""}, BadLine{"{\"frame\": 4, \"pointer\": \"up\"", ""},
                      BadLine{R"({"frame": 4, "pointer": "down", "x": 1, "y": 2, "z": 3})", "z"},
                      BadLine{R"({"frame": 4, "pointer": "down", "x": 1})", "y"},
                      BadLine{R"({"frame": 4, "pointer": "move"})", "x"},
                      BadLine{R"({"frame": 4, "pointer": "down", "x": "1", "y": 2})", "x"},
                      BadLine{R"({"frame": 4.5, "pointer": "up"})", "frame"},
                      BadLine{R"({"frame": "4", "pointer": "up"})", "frame"},
                      BadLine{R"({"frame": -1, "pointer": "up"})", "frame"},
                      BadLine{R"({"frame": 18446744073709551615, "pointer": "up"})", "frame"},
                      BadLine{R"({"pointer": "up"})", "frame"},
                      BadLine{R"({"frame": 0, "pointer": "up"})", "frame"},
                      BadLine{R"({"frame": 4, "pointer": "hover", "x": 1, "y": 1})", "pointer"},
                      BadLine{R"({"frame": 4, "pointer": {"down": true}})", ""},
                      BadLine{R"({"frame": 4, "key": ""})", "key"}, BadLine{R"({"frame": 4, "key": 7})", "key"},
                      BadLine{R"({"frame": 4, "key": "Hyper"})", "key"}, BadLine{R"({"frame": 4, "key": "r"})", "key"},
                      BadLine{R"({"frame": 4, "step": 0})", "step"}, BadLine{R"({"frame": 4, "step": 0.3})", "step"},
                      BadLine{R"({"frame": 4, "step": "0.02"})", "step"},
                      BadLine{R"({"frame": 4, "step": 0.02, "x": 1, "y": 1})", "x"},
                      BadLine{R"({"frame": 4, "step": 0.02, "key": "R"})", ""},
                      BadLine{R"({"frame": 4, "key": "R", "x": 1, "y": 1})", "x"},
                      BadLine{R"({"frame": 4, "key": "R", "pointer": "up"})", ""},
                      BadLine{R"({"frame": 4})", ""}));

TEST(KeyNames, EveryKeyReadsBackFromItsNameAndOtherNamesAreNoKey) {
  // Walks the enum by number, which relies on the keys from A to Down having consecutive values; a
  // key added outside that range is not covered.
  for (int k = static_cast<int>(Key::A); k <= static_cast<int>(Key::Down); ++k) {
    const Key key = static_cast<Key>(k);
    SCOPED_TRACE(std::string(KeyName(key)));
    // An empty name reads back as Key::None, so a key missing from the name table is caught here
    // with a clearer failure.
    ASSERT_FALSE(KeyName(key).empty());
    EXPECT_EQ(key, KeyFromName(KeyName(key)));
  }
  EXPECT_EQ("Space", KeyName(Key::Space));
  EXPECT_EQ("7", KeyName(Key::Digit7));
  for (const char* name : {"", "r", "space", "F13", "Shift"}) EXPECT_EQ(Key::None, KeyFromName(name)) << name;
}

TEST(ScriptedInputFile, WhatFormatLineWritesReadsBackTheSame) {
  using Event = ScriptedInput::Event;
  // The values are picked to expose rounding: 300.0078125 is 300 + 1/128 and exact in binary,
  // while 0.1 and 959.9 are not, so they need enough digits in the text. Two events share frame 3,
  // as several may, and a pointer up appears both with and without a position.
  std::vector<Event> events(6);
  events[0] = Event{3, Event::Kind::Step, false, Vec2(0.0f), Key::None, 0.016683125};
  events[1] = Event{3, Event::Kind::PointerDown, true, Vec2(270.25f, 300.0078125f), Key::None, 0.0};
  events[2] = Event{4, Event::Kind::PointerMove, true, Vec2(0.1f, 959.9f), Key::None, 0.0};
  events[3] = Event{5, Event::Kind::PointerUp, true, Vec2(12.0f, 13.0f), Key::None, 0.0};
  events[4] = Event{6, Event::Kind::PointerUp, false, Vec2(0.0f), Key::None, 0.0};
  events[5] = Event{7, Event::Kind::Key, false, Vec2(0.0f), Key::Escape, 0.0};
  std::string script;
  for (const Event& event : events) script += ScriptedInput::FormatLine(event) + "\n";
  // Pins the written spelling as well, since a round trip alone would pass if writer and reader
  // changed together.
  EXPECT_NE(std::string::npos, script.find(R"({"frame": 7, "key": "Escape"})")) << script;
  const auto read = ScriptedInput::Parse(script, "written");
  // Must stop on a mismatch, because the loop below indexes the read events by the written count.
  ASSERT_EQ(events.size(), read->Events().size());
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(ScriptedInput::FormatLine(events[i]));
    const Event& back = read->Events()[i];
    EXPECT_EQ(events[i].frame, back.frame);
    EXPECT_EQ(events[i].kind, back.kind);
    EXPECT_EQ(events[i].hasPosition, back.hasPosition);
    // Without a position the line carries no coordinates, so there is nothing to compare.
    if (events[i].hasPosition) {
      EXPECT_EQ(events[i].position, back.position) << "positions come back to the bit";
    }
    EXPECT_EQ(events[i].key, back.key);
    EXPECT_EQ(events[i].step, back.step) << "clock steps come back to the bit";
  }
}

// ---- the pointer rules every port shares ----

// A hand's raw events, in order, and what the game's pointer says after each frame of them
struct RawStep {
  InputEvent::Kind kind;
  InputEvent::Device device;
  // A button number for the mouse, where 0 is the primary one, and the finger's own id for a
  // touch.
  int64_t id;
  Vec2 at;
};

// The flags and position expected once the whole list of steps has been delivered as a single
// frame.
struct ArbiterCase {
  const char* name;
  std::vector<RawStep> steps;
  bool down;
  bool up;
  bool held;
  Vec2 position;
};

TEST(PointerArbiter, OnePointerOutOfMiceAndFingersByTheSameRulesForEveryPort) {
  using K = InputEvent::Kind;
  constexpr InputEvent::Device mouse = InputEvent::Device::Mouse;
  constexpr InputEvent::Device touch = InputEvent::Device::Touch;
  const Vec2 a(10.0f, 20.0f);
  const Vec2 b(30.0f, 40.0f);
  const Vec2 c(50.0f, 60.0f);
  // Whichever device presses first owns the pointer until it lets go or is cancelled; until then
  // moves and releases from the others are dropped. An unpressed mouse may still move the pointer.
  // A cancel need not carry the id of the finger it ends: finger 1 is ended by a cancel with id 0.
  const std::vector<ArbiterCase> cases = {
      {"the primary button presses", {{K::PointerDown, mouse, 0, a}}, true, false, true, a},
      {"other buttons do not", {{K::PointerDown, mouse, 2, a}, {K::PointerUp, mouse, 2, b}}, false, false, false, {0, 0}},
      {"the mouse moves the pointer unpressed", {{K::PointerMove, mouse, 0, b}}, false, false, false, b},
      {"a mouse release moves there first", {{K::PointerDown, mouse, 0, a}, {K::PointerUp, mouse, 0, b}}, true, true, false, b},
      {"a release of a button never pressed is nothing", {{K::PointerUp, mouse, 0, b}}, false, false, false, {0, 0}},
      {"the first finger presses", {{K::PointerDown, touch, 7, a}, {K::PointerMove, touch, 7, b}}, true, false, true, b},
      {"a second finger is ignored",
       {{K::PointerDown, touch, 7, a}, {K::PointerDown, touch, 8, b}, {K::PointerMove, touch, 8, c}, {K::PointerUp, touch, 8, c}},
       true, false, true, a},
      {"the first finger's release ends it", {{K::PointerDown, touch, 7, a}, {K::PointerUp, touch, 7, c}}, true, true, false, c},
      {"a finger while the mouse holds is ignored",
       {{K::PointerDown, mouse, 0, a}, {K::PointerDown, touch, 1, b}, {K::PointerUp, touch, 1, b}}, true, false, true, a},
      {"the mouse while a finger holds is ignored",
       {{K::PointerDown, touch, 1, a}, {K::PointerMove, mouse, 0, b}, {K::PointerDown, mouse, 0, c}, {K::PointerUp, mouse, 0, c}},
       true, false, true, a},
      {"a cancel ends a finger where it is", {{K::PointerDown, touch, 1, a}, {K::PointerCancel, touch, 0, c}}, true, true, false, a},
      {"a cancel ends the mouse's press", {{K::PointerDown, mouse, 0, a}, {K::PointerCancel, mouse, 0, c}}, true, true, false, a},
      {"after a cancel a new finger presses",
       {{K::PointerDown, touch, 1, a}, {K::PointerCancel, touch, 0, a}, {K::PointerDown, touch, 2, b}}, true, false, true, b},
      {"a cancel with nothing held is nothing", {{K::PointerCancel, mouse, 0, a}}, false, false, false, {0, 0}},
  };
  for (const ArbiterCase& c0 : cases) {
    SCOPED_TRACE(c0.name);
    // New objects for each case, because the arbiter has to remember which device holds the
    // pointer and that would leak into the next one.
    Input input;
    InputQueue queue;
    PointerArbiter arbiter;
    for (const RawStep& step : c0.steps) {
      // A cancel is built without a position, so the point listed in its row is not passed on; the
      // pointer must stay where it was, at a and not at c.
      queue.Push(step.kind == K::PointerCancel ? InputEvent::Pointer(step.kind, step.device, step.id)
                                               : InputEvent::Pointer(step.kind, step.device, step.id, step.at));
    }
    // No BeginFrame runs here, so a press and its release in one list leave both down and up set.
    arbiter.Deliver(queue, input);
    // Delivery must empty the queue, or the next frame would apply the same events again.
    EXPECT_TRUE(queue.Events().empty());
    EXPECT_EQ(c0.down, input.PointerDown());
    EXPECT_EQ(c0.up, input.PointerUp());
    EXPECT_EQ(c0.held, input.PointerHeld());
    EXPECT_EQ(c0.position, input.PointerPosition());
  }
}

TEST(ScriptedInputFile, AMissingFileIsRefusedNamingIt) {
  TempDir dir;
  try {
    ScriptedInput::Load(dir.Path() / "nothing.jsonl");
    FAIL() << "a missing file was accepted";
  } catch (const LoadError& error) {
    // Searches for the name only, leaving open how much of the path the error gives.
    EXPECT_NE(std::string::npos, error.File().find("nothing.jsonl"));
  }
}

// Runs the built program (under `environment`, such as "SDL_VIDEODRIVER=offscreen"); returns its exit code
// and fills `errors` with what it wrote to standard error
int RunProgram(const std::string& arguments, std::string& errors, const std::string& environment = "") {
  // The qualified name reaches the shared helper; unqualified, lookup would stop at this function
  // in the inner namespace.
  const ProgramRun run = dw::test::RunProgram(arguments, environment);
  errors = run.errText;
  return run.exitCode;
}

TEST(ScriptedInputProgram, ABadInputFileEndsTheProgramWithCode2BeforeAnyFrame) {
  TempDir dir;
  const auto script = dir.Write("bad.jsonl", "{\"frame\": 1, \"key\": \"R\"}\n{\"frame\": 2, \"pointer\": \"move\"}\n");
  std::string errors;
  const int code = RunProgram("--headless --frames 5 --input '" + script.string() + "' --data-dir '" +
                                  (dir.Path() / "data").string() + "'", errors);
  EXPECT_EQ(2, code);
  EXPECT_NE(std::string::npos, errors.find("bad.jsonl")) << errors;
  EXPECT_NE(std::string::npos, errors.find("line 2")) << errors;
}

TEST(ScriptedInputProgram, AGoodInputFilePlaysThrough) {
  TempDir dir;
  // A single empty scene in its own assets folder keeps the run independent of the game's content.
  dir.Write("assets/scenes/build.json", R"({"scenes": ["Splash"]})");
  dir.Write("assets/scenes/Splash.json", R"({"objects": []})");
  // The last event is on frame 1 of a 5-frame run, so the program must also carry on after the
  // script has ended, here with the pointer still down.
  const auto script = dir.Write("good.jsonl", "{\"frame\": 1, \"pointer\": \"down\", \"x\": 5, \"y\": 5}\n");
  std::string errors;
  const int code = RunProgram("--headless --frames 5 --input '" + script.string() + "' --data-dir '" +
                                  (dir.Path() / "data").string() + "' --assets '" + (dir.Path() / "assets").string() +
                                  "'", errors);
  EXPECT_EQ(0, code) << errors;
}

// ---- a session written out and played again ----

std::string FileBytes(const std::filesystem::path& file) {
  // Binary mode keeps the bytes as stored. A file that cannot be opened yields an empty string and
  // no error, so callers have to rule that out themselves.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// Plays a session into `data` (its input written to `recording`), then the recording on its own into a
/// fresh folder headless; the two stores must hold the same bytes.
void ExpectReplayToTheSameStore(const TempDir& dir, const std::string& session, const std::string& environment,
                                int64_t frames) {
  const auto recording = dir.Path() / "session.jsonl";
  // Both runs get the same frame count; a longer or shorter replay could save a different state.
  const std::string length = " --frames " + std::to_string(frames);
  std::string errors;
  // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
  // checks still run afterwards.
  ASSERT_EQ(0, RunProgram(session + length + " --record " + Quote(recording) + " --data-dir " + Quote(dir.Path() / "played"),
                          errors, environment))
      << errors;
  // The replay gets neither the session's arguments nor its environment: whatever the bot or
  // script did must come from the recording alone.
  ASSERT_EQ(0, RunProgram("--headless --input " + Quote(recording) + length + " --data-dir " + Quote(dir.Path() / "replayed"),
                          errors))
      << errors;
  const std::string played = FileBytes(dir.Path() / "played" / "progress.db");
  // Needed before the comparison, since two missing stores would both read as empty and count as
  // equal.
  ASSERT_FALSE(played.empty()) << "the session saved its progress";
  // Compared inside EXPECT_TRUE so that a difference does not print two binary databases.
  EXPECT_TRUE(played == FileBytes(dir.Path() / "replayed" / "progress.db")) << "the replay ends with the same store";
}

TEST(SessionRecording, TheBotsHeadlessSessionReplaysToTheSameStore) {
  TempDir dir;
  // Three elements of the first island's chain
  ExpectReplayToTheSameStore(dir, "--headless --autoplay", "", 3000);
  // The helper leaves its recording in the test's folder, where its contents can be checked as
  // well.
  const std::string script = FileBytes(dir.Path() / "session.jsonl");
  EXPECT_EQ(std::string::npos, script.find("\"step\"")) << "a fixed clock needs no steps written down";
  // Shows that the bot plays through the pointer and that its presses reach the recording; a
  // replay of nothing could not prove much.
  EXPECT_NE(std::string::npos, script.find("\"pointer\": \"down\"")) << script.substr(0, 400);
}

// The offscreen driver gives a window without a display and the dummy driver needs no sound
// device. Frame times vary here, so the replay can match only if it takes each frame's step from
// the recording and not from its own clock.
TEST(SessionRecording, AWindowedSessionOnARealClockReplaysHeadlessToTheSameStore) {
  TempDir dir;
  // Scripted pointer input into a real window, whose frames take what time they take
  ExpectReplayToTheSameStore(dir, "--input '" + std::string(DRIFTWOOD_TEST_DATA) + "/level0-playthrough.jsonl'",
                             "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0", 700);
  EXPECT_NE(std::string::npos, FileBytes(dir.Path() / "session.jsonl").find("\"step\""))
      << "a real clock's frame steps are written down";
}

// The path given to --record is the folder itself, which exists but cannot be opened for writing
// as a file.
TEST(SessionRecording, ARecordingThatCannotBeWrittenEndsTheProgramWithCode2) {
  TempDir dir;
  std::string errors;
  EXPECT_EQ(2, RunProgram("--headless --frames 5 --record '" + dir.Path().string() + "' --data-dir '" +
                              (dir.Path() / "data").string() + "'",
                          errors));
  EXPECT_NE(std::string::npos, errors.find("--record")) << errors;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data" / "progress.db")) << "refused before any frame";
}

// ---- SDL events ----

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
  // `which` is the mouse's id: 0 stands for a real mouse here, and SDL_TOUCH_MOUSEID marks an
  // event SDL made from a touch. Positions are in window units from the top left.
  SDL_Event event;
  SDL_zero(event);
  event.type = type;
  event.button.which = which;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_MOUSEMOTION;
  event.motion.which = which;
  event.motion.x = x;
  event.motion.y = y;
  return event;
}

// Unlike the mouse, a finger's position is a fraction of the window from 0 to 1, with y still
// running down from the top.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
  SDL_Event event;
  SDL_zero(event);
  event.type = type;
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = finger;
  event.tfinger.x = x;
  event.tfinger.y = y;
  return event;
}

// A nonzero `repeat` marks the events SDL sends while a key is kept down.
SDL_Event KeyDown(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  return event;
}

// These tests open no window, so the id belongs to none and the size has to be taken from data1
// and data2.
SDL_Event Resized(int width, int height) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  event.window.windowID = 12345;
  event.window.data1 = width;
  event.window.data2 = height;
  return event;
}

/// What the engine does with a platform's news of the screen: it sets the input's.
class ScreenEvents : public ApplicationEvents {
 public:
  // Keeps a reference, so the input must outlive this object.
  explicit ScreenEvents(Input& input) : input_(input) {}
  void RequestQuit(int) override {}
  void SetApplicationPaused(bool) override {}
  void SetScreen(Vec2 pixels, float pointScale) override { input_.SetScreenSize(pixels, pointScale); }
  void SetSafeArea(const ScreenInsets& safeArea) override { input_.SetSafeArea(safeArea); }

 private:
  Input& input_;
};

// SDL's events through the port into the queue and through the pointer rules into the input, as a frame does
class SdlInputTest : public ::testing::Test {
 protected:
  // Window units and pixels start out equal, so mouse positions are only flipped and not scaled: y
  // becomes 960 - y.
  void SetUp() override { sdl.SetWindowSize(Vec2(540.0f, 960.0f), Vec2(540.0f, 960.0f), screen); }
  // Delivers each event at once but starts no frame; tests call BeginFrame themselves where the
  // flags of the last frame must go.
  void Feed(const SDL_Event& event) {
    sdl.HandleEvent(event, queue, screen);
    arbiter.Deliver(queue, input);
  }

  Input input;
  InputQueue queue;
  PointerArbiter arbiter;
  // Bound to the input declared above; members are built in declaration order, so that one has to
  // stay first.
  ScreenEvents screen{input};
  SdlInput sdl;
};

TEST_F(SdlInputTest, TheLeftMouseButtonIsThePointerWithYFromTheBottom) {
  // SDL counts y from the top and the game from the bottom: 960 - 200 = 760.
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  EXPECT_TRUE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(Vec2(100.0f, 760.0f), input.PointerPosition());

  // The new frame drops the down flag, while the hold lasts until the button is released.
  input.BeginFrame();
  Feed(MouseMotion(150, 300));
  EXPECT_FALSE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(Vec2(150.0f, 660.0f), input.PointerPosition());

  input.BeginFrame();
  // The release moves the pointer to its own place first, 960 - 310 = 650, and then lets go.
  Feed(MouseButton(SDL_MOUSEBUTTONUP, 160, 310));
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_EQ(Vec2(160.0f, 650.0f), input.PointerPosition());
}

TEST_F(SdlInputTest, OtherMouseButtonsAreNotThePointer) {
  SDL_Event right = MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200);
  right.button.button = SDL_BUTTON_RIGHT;
  Feed(right);
  EXPECT_FALSE(input.PointerDown());
  EXPECT_FALSE(input.PointerHeld());
}

TEST_F(SdlInputTest, TheFirstFingerIsThePointerAndTheMouseEventsMadeFromItAreSkipped) {
  // SDL sends each touch twice: as a finger and as a synthetic mouse event in window units
  Feed(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  // If this copy were taken for a real mouse, the pointer could land at (3, 957) instead of the
  // finger's 0.5 * 540 = 270 and 960 - 0.25 * 960 = 720.
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 3, 3, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(input.PointerDown());
  EXPECT_EQ(Vec2(270.0f, 720.0f), input.PointerPosition());

  input.BeginFrame();
  // 0.75 * 540 = 405 and 960 - 0.5 * 960 = 480; the synthetic motion that follows must not replace
  // it.
  Feed(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f));
  Feed(MouseMotion(3, 3, SDL_TOUCH_MOUSEID));
  Feed(MouseButton(SDL_MOUSEBUTTONUP, 3, 3, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld()) << "the synthetic mouse up must not end the touch";
  EXPECT_EQ(Vec2(405.0f, 480.0f), input.PointerPosition());

  // A second finger neither moves nor ends the pointer
  input.BeginFrame();
  // A whole second touch, down to up, runs while finger 7 is held, so neither its position nor its
  // release may show.
  Feed(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));
  Feed(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
  Feed(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
  EXPECT_FALSE(input.PointerDown());
  EXPECT_FALSE(input.PointerUp());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(Vec2(405.0f, 480.0f), input.PointerPosition());

  input.BeginFrame();
  // The far corner in SDL's fractions is the bottom right, which is y = 0 in the game's
  // coordinates.
  Feed(Finger(SDL_FINGERUP, 7, 1.0f, 1.0f));
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_EQ(Vec2(540.0f, 0.0f), input.PointerPosition());
}

TEST_F(SdlInputTest, KeysArriveByNameOncePerPress) {
  Feed(KeyDown(SDLK_r));
  Feed(KeyDown(SDLK_SPACE));
  Feed(KeyDown(SDLK_ESCAPE));
  EXPECT_TRUE(input.KeyDown(Key::R));
  EXPECT_TRUE(input.KeyDown(Key::Space));
  EXPECT_TRUE(input.KeyDown(Key::Escape));
  // Clears the first press, so only the repeat that follows could set the flag again.
  input.BeginFrame();
  Feed(KeyDown(SDLK_r, 1));
  EXPECT_FALSE(input.KeyDown(Key::R)) << "held keys repeat; only the press counts";
}

TEST_F(SdlInputTest, AResizeSetsTheScreenSizeThatFlipsY) {
  Feed(Resized(1080, 1920));
  EXPECT_EQ(Vec2(1080.0f, 1920.0f), input.ScreenSize());
  // 1920 - 20 = 1900; the height from SetUp would give 940, so this proves the flip uses the new
  // size.
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 20));
  EXPECT_EQ(Vec2(0.0f, 1900.0f), input.PointerPosition());
}

TEST_F(SdlInputTest, HighDensityWindowsScaleMousePositionsToPixels) {
  // Twice as many pixels as window units each way, so (100, 200) becomes (200, 400) from the top,
  // and 1920 - 400 = 1520 from the bottom.
  sdl.SetWindowSize(Vec2(540.0f, 960.0f), Vec2(1080.0f, 1920.0f), screen);
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  EXPECT_EQ(Vec2(200.0f, 1520.0f), input.PointerPosition());
  // An accepted motion would have moved the pointer to (540, 960), so the unchanged position shows
  // it was dropped.
  Feed(Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f));
  EXPECT_EQ(Vec2(200.0f, 1520.0f), input.PointerPosition()) << "a finger that never went down is ignored";
}

}  // namespace
}  // namespace dw::test
