// The vibrator reaching a hand: a game controller made with SDL's virtual joystick API stands in for the
// pad in the player's hands, and its rumble callback says what the game sent it, frame by frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/AndroidObject.h"
#include "presentation/Vibration1.h"
#include "support/GameHost.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

/// What the pad felt: the frame it came on and whether the motors turned (both run at one strength).
struct Felt {
  int64_t frame = 0;
  bool on = false;
  bool operator==(const Felt& other) const { return frame == other.frame && on == other.on; }
};

std::ostream& operator<<(std::ostream& out, const Felt& felt) {
  return out << (felt.on ? "on@" : "off@") << felt.frame;
}

/// A virtual game controller plugged in for the test's length (or until pulled out).
class VirtualPad {
 public:
  explicit VirtualPad(Engine& engine) : engine_(&engine) {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Driftwood test pad";
    desc.userdata = this;
    desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
      auto* pad = static_cast<VirtualPad*>(self);
      pad->felt.push_back(Felt{pad->engine_->FrameCount(), low > 0 || high > 0});
      if (low > 0) pad->strength = low;
      return 0;
    };
    index_ = started_ ? SDL_JoystickAttachVirtualEx(&desc) : -1;
  }
  ~VirtualPad() {
    Unplug();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return index_ >= 0; }
  void Unplug() {
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    index_ = -1;
  }

  std::vector<Felt> felt;
  Uint16 strength = 0;

 private:
  Engine* engine_;
  bool started_ = false;
  int index_ = -1;
};

/// The desktop platform without a window: its controller support and rumble, on the fixed test clock.
void UseDesktopPlatform(Engine& engine) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine.SetPlatform(std::make_unique<SdlPlatform>());
}

class HapticsHost : public ::testing::Test {
 protected:
  void Boot(bool editor = false) {
    EngineOptions options;
    options.editor = editor;
    host = std::make_unique<TestHost>(nullptr, options);
    host->WriteScenes({{"Main", R"({"objects": []})"}});
    host->Start();
    UseDesktopPlatform(host->engine());
    host->Step();
  }
  Engine& engine() { return host->engine(); }

  std::unique_ptr<TestHost> host;
};

TEST(HapticsOnAPad, EveryHitWhileGatheringForTheFirstDockRumblesThePadForItsSeventyMilliseconds) {
  GameHost game;
  game.Start();
  VirtualPad pad(game.engine());
  ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
  UseDesktopPlatform(game.engine());
  game.engine().AddModule(ScriptedInput::Load(std::string(DRIFTWOOD_TEST_DATA) + "/level0-first-dock.jsonl"));
  ASSERT_TRUE(game.StepUntilLogged("insAd is Fired", 1200)) << "the first dock is repaired";
  game.Step(10);

  const auto& vibrations = AndroidBridge::Vibrations(game.engine());
  ASSERT_GE(vibrations.size(), 5u) << "one for each hit on the tree";
  // 70 ms is past 4 frames at 60 per second: the rumble stops on the fifth, unless the next hit came first;
  // the dock's filled stand ends the list with its short tick
  std::vector<Felt> expected;
  for (size_t i = 0; i < vibrations.size(); ++i) {
    EXPECT_EQ(i + 1 == vibrations.size() ? 30 : 70, vibrations[i].milliseconds) << "vibration " << i;
    expected.push_back(Felt{vibrations[i].frame, true});
    const int64_t end = vibrations[i].frame + vibrations[i].milliseconds * 60 / 1000 + 1;
    if (i + 1 == vibrations.size() || vibrations[i + 1].frame > end) expected.push_back(Felt{end, false});
  }
  EXPECT_EQ(expected, pad.felt);
  EXPECT_EQ(49152, pad.strength) << "three quarters of full strength";
  EXPECT_EQ(std::vector<std::string>(), game.ErrorLines());
}

TEST_F(HapticsHost, APatternPlaysItsOffAndOnStepsOnTheFramesTheyFallDueAndLoopsFromItsRepeatIndex) {
  // Steps are milliseconds; a frame is 16.67 ms, so a step that ends at 90 ms is felt from frame 6
  struct Case {
    const char* name;
    std::vector<int64_t> pattern;
    int repeat;
    std::vector<Felt> felt;  // frames after the call
  };
  const std::vector<Case> cases = {
      {"once", {90, 200, 140, 310}, -1, {{6, true}, {18, false}, {26, true}, {45, false}}},
      {"on at once", {0, 60, 200, 45}, -1, {{0, true}, {4, false}, {16, true}, {19, false}}},
      {"looped from index 2",
       {90, 200, 140, 310},
       2,
       {{6, true}, {18, false}, {26, true}, {45, false}, {53, true}, {72, false}, {80, true}, {99, false}, {107, true}}},
      {"looped whole", {110, 160}, 0, {{7, true}, {17, false}, {23, true}, {33, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boot();
    VirtualPad pad(engine());
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    host->Step();
    const int64_t start = engine().FrameCount();
    game::Vibration1 vibration(engine());
    vibration.Vibrate(c.pattern, c.repeat);
    const int64_t last = start + c.felt.back().frame;
    while (engine().FrameCount() < last + 2) host->Step();
    std::vector<Felt> expected;
    for (const Felt& felt : c.felt) expected.push_back(Felt{start + felt.frame, felt.on});
    EXPECT_EQ(expected, pad.felt);
    ASSERT_EQ(1u, AndroidBridge::Vibrations(engine()).size());
    EXPECT_EQ(c.pattern, AndroidBridge::Vibrations(engine())[0].pattern);
    EXPECT_EQ(c.repeat, AndroidBridge::Vibrations(engine())[0].repeat);
    EXPECT_EQ(c.repeat >= 0, AndroidBridge::Of(engine()).Playing());

    // A new vibration ends the loop: its own buzz, then nothing more
    pad.felt.clear();
    vibration.Vibrate(40);
    host->Step(60);
    const int64_t now = engine().FrameCount() - 60;
    std::vector<Felt> after;
    // A pad in the middle of an on step is stopped first
    if (c.felt.back().on) after.push_back(Felt{now, false});
    after.push_back(Felt{now, true});
    after.push_back(Felt{now + 3, false});
    EXPECT_EQ(after, pad.felt);
    EXPECT_FALSE(AndroidBridge::Of(engine()).Playing());
    // The pad goes before the engine, whose controller lets go of it
    pad.Unplug();
    host.reset();
  }
}

TEST_F(HapticsHost, PadsPluggedInOrPulledOutWhileTheGameRunsAreFoundAndWithoutOneNothingHappensOrIsSaid) {
  Boot();
  const AndroidObject vibrator = AndroidBridge::CurrentActivity(engine()).CallObject("getSystemService", "vibrator");
  const size_t lines = host->log().Lines().size();
  vibrator.Call("vibrate", 70);
  vibrator.Call("vibrate", {0, 30, 30, 30}, -1);
  host->Step(20);

  auto pad = std::make_unique<VirtualPad>(engine());
  ASSERT_TRUE(pad->Plugged()) << SDL_GetError();
  host->Step();
  const int64_t plugged = engine().FrameCount();
  vibrator.Call("vibrate", 70);
  host->Step(10);
  EXPECT_EQ((std::vector<Felt>{{plugged, true}, {plugged + 5, false}}), pad->felt) << "the pad plugged in is found";

  pad->Unplug();
  host->Step();
  vibrator.Call("vibrate", 70);
  host->Step(10);
  pad.reset();
  VirtualPad second(engine());
  ASSERT_TRUE(second.Plugged()) << SDL_GetError();
  host->Step();
  vibrator.Call("vibrate", 70);
  const int64_t again = engine().FrameCount();
  host->Step(10);
  EXPECT_EQ((std::vector<Felt>{{again, true}, {again + 5, false}}), second.felt) << "a pad plugged in again is found";
  EXPECT_EQ(5u, AndroidBridge::Vibrations(engine()).size()) << "every vibration is recorded, pad or not";
  EXPECT_EQ(lines, host->log().Lines().size()) << "nothing is said about a missing pad";
}

TEST_F(HapticsHost, InsideTheEditorTheFirstVibratorOfARunBuzzesTheDeviceOnce) {
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "editor" : "phone");
    Boot(editor);
    VirtualPad pad(engine());
    ASSERT_TRUE(pad.Plugged()) << SDL_GetError();
    host->Step();
    const int64_t frame = engine().FrameCount();
    game::Vibration1 first(engine());
    game::Vibration1 second(engine());
    host->Step(40);
    const auto& vibrations = AndroidBridge::Vibrations(engine());
    if (editor) {
      ASSERT_EQ(1u, vibrations.size());
      EXPECT_EQ(400, vibrations[0].milliseconds);
      // 400 ms is exactly 24 frames: the clock's sum of sixtieths decides between the 24th and the 25th
      ASSERT_EQ(2u, pad.felt.size());
      EXPECT_EQ((Felt{frame, true}), pad.felt[0]);
      EXPECT_FALSE(pad.felt[1].on);
      EXPECT_NEAR(static_cast<double>(frame + 24), static_cast<double>(pad.felt[1].frame), 1.0);
    } else {
      EXPECT_TRUE(vibrations.empty());
      EXPECT_TRUE(pad.felt.empty());
    }
    pad.Unplug();
    host.reset();
  }
}

TEST_F(HapticsHost, APatternTheVibratorCannotPlayIsRefusedSayingHowToFixIt) {
  struct Case {
    const char* name;
    std::vector<int64_t> pattern;
    int repeat;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"negative duration", {0, -5}, -1, "0 milliseconds or more"},
      {"repeat past the end", {0, 100}, 2, "outside the pattern"},
      {"repeat below -1", {0, 100}, -2, "outside the pattern"},
      {"empty pattern looped", {}, 0, "outside the pattern"},
      {"looped part of no time", {100, 0, 0}, 1, "lasts 0 milliseconds"},
  };
  Boot();
  game::Vibration1 vibration(engine());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      vibration.Vibrate(c.pattern, c.repeat);
      ADD_FAILURE() << "accepted";
    } catch (const std::logic_error& refused) {
      EXPECT_NE(std::string::npos, std::string(refused.what()).find(c.says)) << refused.what();
    }
  }
  EXPECT_TRUE(AndroidBridge::Vibrations(engine()).empty());
  EXPECT_FALSE(AndroidBridge::Of(engine()).Playing());
}

}  // namespace
}  // namespace dw::test
