// The pause menu and the music, played as a player would: the buttons pressed where they are drawn, the
// music heard through the audio device's state, the switches read back from settings.json and from a
// second start on the same data folder.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/PlayerSettings.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "presentation/PauseMenu.h"
#include "presentation/SoundButton.h"
#include "presentation/Vibration1.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

// Reads in binary so that comparisons with the text a test wrote are byte for byte. A file that
// can't be opened gives an empty string, which json::parse then rejects with an exception.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// A started game with a finger on its screen.
class PausedGame {
 public:
  // Only builds the host; nothing runs until Start(). Tests use the gap to put a settings.json
  // into game.DataDir() before the game can read it.
  explicit PausedGame(GameHostOptions options = {}) : game(std::move(options)) {}

  // The pad and the menu stay null until this has succeeded, so callers assert the result before
  // they tap. The engine owns the pad; the pointer here is only borrowed.
  bool Start() {
    if (!game.StartAndPlay()) return false;
    pad = &static_cast<TouchPad&>(game.engine().AddModule(std::make_unique<TouchPad>()));
    menu = game.engine().FindObjectOfType<game::PauseMenu>();
    return menu != nullptr;
  }
  /// A tap where the button is drawn.
  void Tap(const Ref<UiButton>& button) {
    // The press and the release each get a step of their own, so the engine runs once with the
    // finger down before it is lifted. A tap therefore also moves the game forward, which matters
    // when a test counts frames.
    pad->Press(button->ScreenPosition());
    game.Step();
    pad->Release();
    game.Step();
  }
  AudioDevice& audio() { return Audio(game.engine()); }
  std::filesystem::path SettingsFile() const { return game.DataDir() / "settings.json"; }

  GameHost game;
  TouchPad* pad = nullptr;
  game::PauseMenu* menu = nullptr;
};

TEST(PauseMenu, OpeningPausesAndSavesAsAnAdDoesAndResumingGoesOnWithTheMusicWhereItWas) {
  PausedGame play;
  ASSERT_TRUE(play.Start());
  play.game.Step(5);
  // Music has to be heard first, or the silence checked after the pause would prove nothing.
  ASSERT_TRUE(play.audio().MusicSounding());
  EXPECT_EQ("sounds/music0.wav", play.audio().MusicClip());
  ASSERT_FALSE(play.menu->panel->ActiveInHierarchy());

  // Progress that only a pause writes: the worn colour changed in memory
  play.game.data().currentColor = 2;
  play.Tap(play.menu->pauseButton);
  ASSERT_TRUE(play.menu->IsOpen());
  EXPECT_TRUE(play.menu->panel->ActiveInHierarchy());
  EXPECT_TRUE(play.game.engine().Covered());
  // The colour was changed in memory only, so a 2 in the store can only have been written by the
  // tap that opened the panel.
  EXPECT_EQ(2, play.game.store().GetInt("currentColor", -1)) << "opening the panel saves";
  EXPECT_FALSE(play.audio().MusicSounding());
  EXPECT_EQ("sounds/music0.wav", play.audio().MusicClip()) << "held, not ended";

  // Game time stands still and the stick sees no drag under the panel
  const double time = play.game.engine().Time();
  const Vec3 at = play.game.mechanics().playerObject->transform.Position();
  play.pad->Press(Vec2(100.0f, 100.0f));
  play.game.Step();
  // The finger travels 200 units and is then held for 30 steps, so a stick that still listened
  // would have had time to move the player.
  play.pad->Move(Vec2(100.0f, 300.0f));
  play.game.Step(30);
  play.pad->Release();
  play.game.Step();
  // Compared exactly, with no tolerance: neither the clock nor the player may move at all during
  // the whole drag.
  EXPECT_EQ(time, play.game.engine().Time());
  EXPECT_EQ(at, play.game.mechanics().playerObject->transform.Position());
  EXPECT_TRUE(play.menu->IsOpen()) << "a tap on the shade beside the card does not close it";

  play.Tap(play.menu->resumeButton);
  EXPECT_FALSE(play.menu->IsOpen());
  EXPECT_FALSE(play.menu->panel->ActiveInHierarchy());
  EXPECT_FALSE(play.game.engine().Covered());
  // A few steps must pass before the clock is compared with the value taken during the pause,
  // since it only grows as frames run.
  play.game.Step(3);
  EXPECT_GT(play.game.engine().Time(), time);
  EXPECT_TRUE(play.audio().MusicSounding());
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(play.game.ErrorLines().empty()) << play.game.ErrorLines().front();
}

TEST(PauseMenu, TheMusicStopsAndStartsWithTheSoundSwitchAndTheMusicSwitch) {
  PausedGame play;
  ASSERT_TRUE(play.Start());
  play.game.Step(2);
  ASSERT_TRUE(play.audio().MusicSounding());
  auto* hudSound = play.game.engine().FindObjectOfType<game::SoundButton>();
  ASSERT_NE(nullptr, hudSound);

  // The HUD's sound switch silences the music with the effects, and brings it back
  play.Tap(hudSound->button);
  ASSERT_FALSE(play.game.data().SoundOn);
  EXPECT_FALSE(play.audio().MusicSounding());
  // The sound switch ends the track, so no clip is named any more. Opening the pause panel only
  // holds it: there MusicSounding() is false too, but MusicClip() keeps its name.
  EXPECT_EQ("", play.audio().MusicClip());
  play.Tap(hudSound->button);
  ASSERT_TRUE(play.game.data().SoundOn);
  EXPECT_TRUE(play.audio().MusicSounding());

  // The panel's switches, each turned off and on again; the music is held while the panel is open
  // and follows the switches once the game goes on
  struct Switch {
    const char* name;
    // A pointer to a member, so one loop can drive either button of the running game's menu. In
    // play.menu->*toggle.button the dot binds first, so no brackets are needed.
    Ref<UiButton> game::PauseMenu::*button;
  };
  // Each round turns its switch off and on again, so the second round starts with both on and the
  // music playing.
  for (const Switch& toggle : {Switch{"sound", &game::PauseMenu::soundButton}, Switch{"music", &game::PauseMenu::musicButton}}) {
    SCOPED_TRACE(toggle.name);
    play.Tap(play.menu->pauseButton);
    play.Tap(play.menu->*toggle.button);
    // The open panel already silences the music here. The check after resuming is the one that
    // shows the effect of the switch itself.
    EXPECT_FALSE(play.audio().MusicSounding());
    play.Tap(play.menu->resumeButton);
    play.game.Step(2);
    EXPECT_FALSE(play.audio().MusicSounding()) << "switched off";
    play.Tap(play.menu->pauseButton);
    play.Tap(play.menu->*toggle.button);
    play.Tap(play.menu->resumeButton);
    play.game.Step(2);
    EXPECT_TRUE(play.audio().MusicSounding()) << "switched on again";
  }
  EXPECT_TRUE(play.game.data().SoundOn);
  EXPECT_TRUE(PlayerSettings::Of(play.game.engine()).Music());
}

TEST(PauseMenu, TheSwitchesAreKeptInSettingsJsonBesideOtherSectionsAndASecondStartKeepsThem) {
  // Declared outside the block, so the copy of the data folder outlives the first game and can
  // feed the second.
  TempDir saved;
  int chosenQuality = -1;
  {
    GameHostOptions options;
    PausedGame play(options);
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before Start(). The ads and window sections are there to show that saving the game section
    // leaves its neighbours alone.
    std::ofstream(play.game.DataDir() / "settings.json") << R"({"ads": {"fillRate": 0.5}, "window": [800, 600]})";
    ASSERT_TRUE(play.Start());
    const int quality = play.game.engine().GetDevice().QualityLevel();
    play.Tap(play.menu->pauseButton);
    play.Tap(play.menu->soundButton);
    play.Tap(play.menu->musicButton);
    play.Tap(play.menu->vibrationButton);
    play.Tap(play.menu->qualityButton);
    chosenQuality = play.game.engine().GetDevice().QualityLevel();
    EXPECT_NE(quality, chosenQuality) << "the preset in use switches at once";
    EXPECT_EQ("Sound: Off", play.menu->soundLabel->Text());
    EXPECT_EQ("Music: Off", play.menu->musicLabel->Text());
    EXPECT_EQ("Vibration: Off", play.menu->vibrationLabel->Text());
    // The expected word is worked out from the level the tap chose (0 is low, otherwise high), so
    // the test holds whichever preset the game started with.
    EXPECT_EQ(chosenQuality == 0 ? "Graphics: Low" : "Graphics: High", play.menu->qualityLabel->Text());

    // Kept at once, while the panel is still open; the sound switch stays in the progress store
    const nlohmann::json kept = nlohmann::json::parse(ReadText(play.SettingsFile()));
    EXPECT_EQ(false, kept["game"]["music"]);
    EXPECT_EQ(false, kept["game"]["vibration"]);
    EXPECT_EQ(chosenQuality == 0 ? "low" : "high", kept["game"]["quality"]);
    EXPECT_FALSE(kept["game"].contains("sound"));
    EXPECT_EQ(0.5, kept["ads"]["fillRate"]);
    EXPECT_EQ(nlohmann::json::array({800, 600}), kept["window"]);
    EXPECT_EQ(0, play.game.store().GetInt("soundOn", -1));
    play.Tap(play.menu->resumeButton);
    // Shut down before copying, so the copy also holds whatever the game writes on its way out.
    play.game.engine().Shutdown();
    std::filesystem::copy(play.game.DataDir(), saved.Path(), std::filesystem::copy_options::recursive);
  }
  GameHostOptions again;
  again.dataFrom = saved.Path();
  PausedGame restarted(again);
  ASSERT_TRUE(restarted.Start());
  restarted.game.Step(3);
  EXPECT_FALSE(restarted.game.data().SoundOn);
  EXPECT_FALSE(restarted.audio().MusicSounding());
  EXPECT_EQ(chosenQuality, restarted.game.engine().GetDevice().QualityLevel()) << "the player's choice over the memory's";

  // Sound back on: the effects come back, the music stays off by its own switch
  restarted.Tap(restarted.menu->pauseButton);
  // The music needs both switches on. The first run turned both off, so bringing back the sound
  // alone must leave it silent.
  restarted.Tap(restarted.menu->soundButton);
  restarted.Tap(restarted.menu->resumeButton);
  restarted.game.Step(2);
  EXPECT_TRUE(restarted.game.data().SoundOn);
  EXPECT_FALSE(restarted.audio().MusicSounding());
  // The hand's buzz asks the vibrator nothing while vibration is off
  const size_t before = AndroidBridge::Vibrations(restarted.game.engine()).size();
  // Vibration was switched off in the first run and comes back off from the copied settings. Only
  // the growth of the list is checked, so earlier entries would not matter.
  game::Vibration1(restarted.game.engine()).Vibrate(70);
  EXPECT_EQ(before, AndroidBridge::Vibrations(restarted.game.engine()).size());
}

// One damaged settings.json: name becomes the ending of the test's name, text is the whole file,
// and field is what the error line must mention, quotes included.
struct BrokenSection {
  const char* name;
  const char* text;
  const char* field;
};

class BrokenSettingsTest : public ::testing::TestWithParam<BrokenSection> {};

TEST_P(BrokenSettingsTest, IsReportedOnceThePlayerGetsTheDefaultsAndTheFileWaitsForHisNextChange) {
  PausedGame play;
  const std::string text = GetParam().text;
  std::ofstream(play.game.DataDir() / "settings.json") << text;
  ASSERT_TRUE(play.Start());
  play.game.Step(5);
  const auto errors = play.game.ErrorLines();
  // An assertion rather than an expectation, because errors[0] is read right after it.
  ASSERT_EQ(1u, errors.size());
  EXPECT_NE(std::string::npos, errors[0].find("settings.json")) << errors[0];
  EXPECT_NE(std::string::npos, errors[0].find(GetParam().field)) << errors[0];
  EXPECT_TRUE(play.audio().MusicSounding()) << "the defaults play";
  // One bad field discards the whole section. In the music_not_a_switch case the file says
  // vibration is false, a valid value, yet the default true is expected.
  EXPECT_TRUE(PlayerSettings::Of(play.game.engine()).Vibration());

  // Pausing and quitting leave it as it was
  play.Tap(play.menu->pauseButton);
  play.Tap(play.menu->resumeButton);
  play.game.engine().Shutdown();
  // The exact text is compared, so even a rewrite with the same meaning but other spacing would
  // fail.
  EXPECT_EQ(text, ReadText(play.SettingsFile()));
}

TEST_P(BrokenSettingsTest, ThePlayersNextChangeWritesAWholeSectionAndKeepsTheOthers) {
  PausedGame play;
  std::ofstream(play.game.DataDir() / "settings.json") << GetParam().text;
  ASSERT_TRUE(play.Start());
  play.Tap(play.menu->pauseButton);
  play.Tap(play.menu->vibrationButton);
  const nlohmann::json kept = nlohmann::json::parse(ReadText(play.SettingsFile()));
  // The whole object is compared, so bad entries such as volume or the unknown quality must be
  // gone, and no quality appears because the player chose none. The tap starts from the default:
  // true becomes false, even where the file already had false.
  EXPECT_EQ(nlohmann::json({{"music", true}, {"vibration", false}}), kept["game"]);
  EXPECT_EQ(1.0, kept["ads"]["fillRate"]);
}

// The cases are a section that is no object, a value of the wrong type, an unknown value and an
// unknown key. Each file also carries a valid ads section, which the second test expects to
// survive.
INSTANTIATE_TEST_SUITE_P(
    Sections, BrokenSettingsTest,
    ::testing::Values(BrokenSection{"not_an_object", R"({"ads": {"fillRate": 1}, "game": 3})", "'game'"},
                      BrokenSection{"music_not_a_switch", R"({"ads": {"fillRate": 1}, "game": {"music": "no", "vibration": false}})", "'music'"},
                      BrokenSection{"unknown_quality", R"({"ads": {"fillRate": 1}, "game": {"quality": "ultra"}})", "'quality'"},
                      BrokenSection{"unknown_setting", R"({"ads": {"fillRate": 1}, "game": {"volume": 11}})", "'volume'"}),
    [](const ::testing::TestParamInfo<BrokenSection>& param) { return std::string(param.param.name); });

TEST(PlayerSettings, AFileThatIsNoJsonIsMovedAsideWhenThePlayerChangesASetting) {
  // Created before the settings, so it catches what they log while reading the file.
  LogCapture log;
  TempDir data;
  const std::string garbage = "{\"game\": {\"music\": fal";
  data.Write("settings.json", garbage);
  PlayerSettings settings(data.Path());
  EXPECT_TRUE(settings.Music());
  ASSERT_EQ(1u, log.Lines().size());
  EXPECT_TRUE(log.HasError("settings.json"));
  EXPECT_EQ(garbage, ReadText(data.Path() / "settings.json")) << "read, not touched";

  settings.SetMusic(false);
  EXPECT_TRUE(settings.Saved());
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
    // rfind with position 0 can match only at the start, which makes this a prefix test; whatever
    // follows the prefix in the name is left open.
    if (entry.path().filename().string().rfind("settings.json.unreadable-", 0) == 0) {
      ++aside;
      EXPECT_EQ(garbage, ReadText(entry.path()));
    }
  }
  EXPECT_EQ(1, aside);
  EXPECT_EQ(false, nlohmann::json::parse(ReadText(data.Path() / "settings.json"))["game"]["music"]);
  // A fresh object has only the file to go by, so this checks what was saved and not what the
  // first object remembers.
  EXPECT_FALSE(PlayerSettings(data.Path()).Music()) << "read back";
}

TEST(IslandMusic, EachIslandLoopsItsOwnTrackAndAnIslandPastTheTableTakesOneOfTheOthers) {
  // A table of two loops for five islands: island IV (scene "Level 3") takes the second
  nlohmann::json splash = nlohmann::json::parse(ReadText(GameHost::SourceAssets() / "scenes" / "Splash.json"));
  for (auto& component : splash["objects"][0]["components"]) {
    // Braces around two plain strings make a JSON array; nlohmann builds an object only when every
    // element is itself a pair that starts with a string.
    if (component["type"] == "SoundService") component["fields"]["music"] = {"sounds/music0.wav", "sounds/music1.wav"};
  }
  struct Island {
    int64_t level;
    const char* music;
  };
  // The expected tracks follow the level modulo the table's two entries: 3 gives 1, so music1, and
  // 4 gives 0, so music0. Each round starts a new game with the level already in its store.
  for (const Island island : {Island{0, "sounds/music0.wav"}, Island{1, "sounds/music1.wav"}, Island{3, "sounds/music1.wav"}, Island{4, "sounds/music0.wav"}}) {
    SCOPED_TRACE(island.level);
    GameHostOptions options;
    options.scenes["Splash"] = splash.dump();
    options.storeInts["currentLevel"] = island.level;
    PausedGame play(options);
    ASSERT_TRUE(play.Start());
    play.game.Step(2);
    EXPECT_EQ(island.music, play.audio().MusicClip());
    EXPECT_TRUE(play.audio().MusicSounding());
  }
}

}  // namespace
}  // namespace dw::test
