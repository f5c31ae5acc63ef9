#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/input/Input.h"
#include "platform/base/LoadError.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdl/SdlInput.h"
#include "support/Program.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// ---- scripted input ----

class ScriptedInputTest : public ::testing::Test {
 protected:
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
  struct Expected {
    bool down;
    bool held;
    bool up;
    Vec2 position;
    bool keyR;
  };
  const std::vector<Expected> frames = {
      {false, false, false, {0.0f, 0.0f}, false},      {false, false, false, {0.0f, 0.0f}, false},
      {true, true, false, {270.0f, 300.0f}, false},    {false, true, false, {300.0f, 420.0f}, false},
      {false, true, false, {300.0f, 420.0f}, false},   {false, false, true, {300.0f, 420.0f}, false},
      {false, false, false, {300.0f, 420.0f}, true},   {false, false, false, {300.0f, 420.0f}, false},
  };
  for (size_t frame = 0; frame < frames.size(); ++frame) {
    host.Step(1);
    SCOPED_TRACE("frame " + std::to_string(frame));
    ASSERT_EQ(static_cast<int64_t>(frame), host.engine().FrameCount());
    EXPECT_EQ(frames[frame].down, input().PointerDown());
    EXPECT_EQ(frames[frame].held, input().PointerHeld());
    EXPECT_EQ(frames[frame].up, input().PointerUp());
    EXPECT_EQ(frames[frame].position, input().PointerPosition());
    EXPECT_EQ(frames[frame].keyR, input().KeyDown("R"));
    EXPECT_EQ(frames[frame].keyR, input().KeyDown("Space")) << "both keys of frame 6 arrive";
  }
}

TEST_F(ScriptedInputTest, ATapWithinOneFrameReportsDownAndUpTogether) {
  Play(R"({"frame": 1, "pointer": "down", "x": 10, "y": 20}
{"frame": 1, "pointer": "up", "x": 15, "y": 25}
)");
  host.Step(2);
  EXPECT_TRUE(input().PointerDown());
  EXPECT_TRUE(input().PointerUp());
  EXPECT_FALSE(input().PointerHeld());
  EXPECT_EQ(Vec2(15.0f, 25.0f), input().PointerPosition()) << "an up with a position moves there first";
  host.Step(1);
  EXPECT_FALSE(input().PointerDown());
  EXPECT_FALSE(input().PointerUp());
}

// The order of a press and a release within one frame decides what the frame says: a finger that is
// down again at the end of the frame must not read as let go, or the stick stops under it
TEST(InputOrder, APressAndAReleaseInOneFrameReportWhatTheHandLastDid) {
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
    if (c.heldBefore) input.PressPointer(Vec2(10.0f, 10.0f));
    input.BeginFrame();
    for (bool press : c.steps) {
      if (press) {
        input.PressPointer(Vec2(20.0f, 20.0f));
      } else {
        input.ReleasePointer();
      }
    }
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
  input.BeginFrame();
  input.ReleasePointer();
  input.SetCovered(false);
  input.BeginFrame();
  ASSERT_TRUE(input.PointerUp()) << "the release under the cover arrives now";
  input.PressPointer(Vec2(30.0f, 40.0f));
  EXPECT_TRUE(input.PointerDown());
  EXPECT_FALSE(input.PointerUp());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(Vec2(30.0f, 40.0f), input.PointerPosition());
}

TEST(ScriptedInputFile, LastFrameIsTheLastEventsFrame) {
  EXPECT_EQ(40, ScriptedInput::Parse("{\"frame\": 3, \"key\": \"Z\"}\n{\"frame\": 40, \"pointer\": \"up\"}\n\n", "p")
                    ->LastFrame());
  EXPECT_EQ(-1, ScriptedInput::Parse("\n  \n", "p")->LastFrame());
}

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
    EXPECT_NE(std::string::npos, std::string(error.what()).find("'play.jsonl', object 'line 3'")) << error.what();
  }
}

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
                      BadLine{R"({"frame": 4, "key": "R", "x": 1, "y": 1})", "x"},
                      BadLine{R"({"frame": 4, "key": "R", "pointer": "up"})", ""},
                      BadLine{R"({"frame": 4})", ""}));

TEST(ScriptedInputFile, AMissingFileIsRefusedNamingIt) {
  TempDir dir;
  try {
    ScriptedInput::Load(dir.Path() / "nothing.jsonl");
    FAIL() << "a missing file was accepted";
  } catch (const LoadError& error) {
    EXPECT_NE(std::string::npos, error.File().find("nothing.jsonl"));
  }
}

// Runs the built program; returns its exit code and fills `errors` with what it wrote to standard error
int RunProgram(const std::string& arguments, std::string& errors) {
  const ProgramRun run = dw::test::RunProgram(arguments);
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
  dir.Write("assets/scenes/build.json", R"({"scenes": ["Splash"]})");
  dir.Write("assets/scenes/Splash.json", R"({"objects": []})");
  const auto script = dir.Write("good.jsonl", "{\"frame\": 1, \"pointer\": \"down\", \"x\": 5, \"y\": 5}\n");
  std::string errors;
  const int code = RunProgram("--headless --frames 5 --input '" + script.string() + "' --data-dir '" +
                                  (dir.Path() / "data").string() + "' --assets '" + (dir.Path() / "assets").string() +
                                  "'", errors);
  EXPECT_EQ(0, code) << errors;
}

// ---- SDL events ----

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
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

SDL_Event KeyDown(SDL_Keycode key, Uint8 repeat = 0) {
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  return event;
}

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

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override { input.SetScreenSize(Vec2(540.0f, 960.0f)); }
  void Feed(const SDL_Event& event) { sdl.HandleEvent(&event); }

  Input input;
  SdlInput sdl{input};
};

TEST_F(SdlInputTest, TheLeftMouseButtonIsThePointerWithYFromTheBottom) {
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  EXPECT_TRUE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(Vec2(100.0f, 760.0f), input.PointerPosition());

  input.BeginFrame();
  Feed(MouseMotion(150, 300));
  EXPECT_FALSE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(Vec2(150.0f, 660.0f), input.PointerPosition());

  input.BeginFrame();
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
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 3, 3, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(input.PointerDown());
  EXPECT_EQ(Vec2(270.0f, 720.0f), input.PointerPosition());

  input.BeginFrame();
  Feed(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f));
  Feed(MouseMotion(3, 3, SDL_TOUCH_MOUSEID));
  Feed(MouseButton(SDL_MOUSEBUTTONUP, 3, 3, SDL_TOUCH_MOUSEID));
  EXPECT_FALSE(input.PointerDown());
  EXPECT_TRUE(input.PointerHeld()) << "the synthetic mouse up must not end the touch";
  EXPECT_EQ(Vec2(405.0f, 480.0f), input.PointerPosition());

  // A second finger neither moves nor ends the pointer
  input.BeginFrame();
  Feed(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));
  Feed(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f));
  Feed(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f));
  EXPECT_FALSE(input.PointerDown());
  EXPECT_FALSE(input.PointerUp());
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(Vec2(405.0f, 480.0f), input.PointerPosition());

  input.BeginFrame();
  Feed(Finger(SDL_FINGERUP, 7, 1.0f, 1.0f));
  EXPECT_TRUE(input.PointerUp());
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_EQ(Vec2(540.0f, 0.0f), input.PointerPosition());
}

TEST_F(SdlInputTest, KeysArriveByNameOncePerPress) {
  Feed(KeyDown(SDLK_r));
  Feed(KeyDown(SDLK_SPACE));
  Feed(KeyDown(SDLK_ESCAPE));
  EXPECT_TRUE(input.KeyDown("R"));
  EXPECT_TRUE(input.KeyDown("Space"));
  EXPECT_TRUE(input.KeyDown("Escape"));
  input.BeginFrame();
  Feed(KeyDown(SDLK_r, 1));
  EXPECT_FALSE(input.KeyDown("R")) << "held keys repeat; only the press counts";
}

TEST_F(SdlInputTest, AResizeSetsTheScreenSizeThatFlipsY) {
  Feed(Resized(1080, 1920));
  EXPECT_EQ(Vec2(1080.0f, 1920.0f), input.ScreenSize());
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 20));
  EXPECT_EQ(Vec2(0.0f, 1900.0f), input.PointerPosition());
}

TEST_F(SdlInputTest, HighDensityWindowsScaleMousePositionsToPixels) {
  sdl.SetWindowSize(Vec2(540.0f, 960.0f), Vec2(1080.0f, 1920.0f));
  Feed(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
  EXPECT_EQ(Vec2(200.0f, 1520.0f), input.PointerPosition());
  Feed(Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f));
  EXPECT_EQ(Vec2(200.0f, 1520.0f), input.PointerPosition()) << "a finger that never went down is ignored";
}

}  // namespace
}  // namespace dw::test
