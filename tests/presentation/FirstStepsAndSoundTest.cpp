// The first-steps hand shows on a game that has not begun, until the player walks, and never on a game
// under way; the HUD's sound switch flips the stored switch, which a second start keeps.
#include <gtest/gtest.h>

#include <string>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "presentation/FirstSteps.h"
#include "presentation/SoundButton.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

struct Start {
  const char* name;
  int64_t currentLevel;
  int64_t levelProgress;
  bool hint;
};

// Both stored numbers have to be zero for the hint: progress 2 on level 0 hides it, and so does
// level 1 with progress 0. Each row boots its own game, so nothing carries over from the row
// before.
TEST(FirstSteps, TheHandShowsOnlyOnAGameThatHasNotBegun) {
  const Start starts[] = {{"first start", 0, 0, true},
                          {"first island under way", 0, 2, false},
                          {"second island", 1, 0, false},
                          {"sixth island", 5, 0, false}};
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    GameHostOptions options;
    options.storeInts = {{"currentLevel", start.currentLevel}, {"levelProgress", start.levelProgress}};
    GameHost game(options);
    game.Start();
    game.Step(3);
    const FirstSteps* steps = game.engine().FindObjectOfType<FirstSteps>();
    ASSERT_NE(nullptr, steps);
    // Checked before the splash goes, because a fresh start would otherwise show the hand over the
    // picture; the row's own expectation holds only after the log line below.
    EXPECT_FALSE(steps->Showing()) << "not over the splash picture";
    ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 600));
    game.Step(30);
    EXPECT_EQ(start.hint, steps->Showing());
    // The hand's object is checked as well as the flag, so a hint that reports itself shown while
    // its picture is inactive fails.
    EXPECT_EQ(start.hint, steps->hand->Owner().ActiveInHierarchy());
  }
}

TEST(FirstSteps, TheHandMovesAlongTheDragAndGoesForGoodOnceThePlayerWalks) {
  GameHost game;
  ASSERT_TRUE(game.StartAndPlay());
  game.Step(5);
  const FirstSteps* steps = game.engine().FindObjectOfType<FirstSteps>();
  ASSERT_NE(nullptr, steps);
  ASSERT_TRUE(steps->Showing());
  // Sampled once, then compared 20 frames later: a hand that is visible but stands still would
  // fail.
  const float x = steps->hand->ScreenPosition().x;
  game.Step(20);
  EXPECT_NE(x, steps->hand->ScreenPosition().x) << "the hand drags";

  // A drag walks the character: the hint goes, and stays away when the player stands still again
  auto& pad = static_cast<TouchPad&>(game.engine().AddModule(std::make_unique<TouchPad>()));
  pad.Press(Vec2(270.0f, 300.0f));
  game.Step(2);
  // The finger goes down first and then moves 120 pixels up from where it pressed; holding it
  // there for 60 frames is what makes the character walk.
  pad.Move(Vec2(270.0f, 420.0f));
  game.Step(60);
  pad.Release();
  game.Step();
  EXPECT_FALSE(steps->Showing());
  // A long stand with no finger down: a hint tied only to whether the player is moving would come
  // back here.
  game.Step(120);
  EXPECT_FALSE(steps->Showing());
  EXPECT_FALSE(steps->hand->Owner().ActiveInHierarchy());
}

TEST(SoundButton, APressFlipsTheStoredSwitchAndASecondStartKeepsIt) {
  // Declared outside the block so that the copied save outlives the first game and can feed the
  // second.
  TempDir saved;
  {
    GameHost game;
    ASSERT_TRUE(game.StartAndPlay());
    SoundButton* sound = game.engine().FindObjectOfType<SoundButton>();
    ASSERT_NE(nullptr, sound);
    ASSERT_TRUE(game.data().SoundOn);
    EXPECT_EQ(sound->onSprite, sound->icon->GetSprite());

    // Pressed where it is drawn, as a finger would: the stick does not start under it
    auto& pad = static_cast<TouchPad&>(game.engine().AddModule(std::make_unique<TouchPad>()));
    pad.Press(sound->button->ScreenPosition());
    game.Step();
    // Read while the finger is still down, since it tells who owns the current press; the switch
    // itself is checked after the release.
    EXPECT_TRUE(game.engine().GetInput().PointerConsumedByUi());
    pad.Release();
    game.Step();
    EXPECT_FALSE(game.data().SoundOn);
    // The default of -1 tells a missing key from a stored 0, so this passes only if the switch was
    // really written.
    EXPECT_EQ(0, game.store().GetInt("soundOn", -1)) << "kept at once, before any save";
    EXPECT_EQ(sound->offSprite, sound->icon->GetSprite());
    // The engine is shut down before its data directory is copied, and the copy is made while the
    // first host still exists.
    game.engine().Shutdown();
    std::filesystem::copy(game.DataDir(), saved.Path(), std::filesystem::copy_options::recursive);
  }
  GameHostOptions again;
  again.dataFrom = saved.Path();
  GameHost restarted(again);
  ASSERT_TRUE(restarted.StartAndPlay());
  EXPECT_FALSE(restarted.data().SoundOn);
  SoundButton* sound = restarted.engine().FindObjectOfType<SoundButton>();
  ASSERT_NE(nullptr, sound);
  EXPECT_EQ(sound->offSprite, sound->icon->GetSprite());
  // Clicked directly this time, without a touch pad: the switch must also go back on, from the off
  // state that was loaded, and be stored as 1.
  sound->button->Click();
  EXPECT_TRUE(restarted.data().SoundOn);
  EXPECT_EQ(1, restarted.store().GetInt("soundOn", -1));
}

}  // namespace
}  // namespace dw::test
