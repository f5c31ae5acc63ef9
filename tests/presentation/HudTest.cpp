/*
 * Boots the whole game on two bare levels and checks what the HUD shows: stock counters, backpack
 * icon, splash art, black screen and island label. The fixture starts a host with an empty store
 * for each test, and its helpers read the counters by their index in stockUIList. Tests call
 * UIService directly or fire a track, then read object and text state at once. After the boot,
 * frames are stepped only where an animator has to run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HCService.h"
#include "core/TrackService.h"
#include "persistence/DataService.h"
#include "platform/animation/Animator.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "presentation/StockInterface.h"
#include "presentation/UIService.h"
#include "stock/StockConfigurations.h"
#include "support/GameHost.h"
#include "support/GameScenes.h"

namespace dw::game {

namespace {

using dw::test::GameHost;
using dw::test::GameHostOptions;

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot({}); }
  // The helpers below dereference the host and its UI service, so they can be used only after the
  // scenes have loaded. A failed ASSERT_TRUE returns from Boot and skips the three frames that
  // follow it.
  void Boot(std::map<std::string, int64_t> store) {
    GameHostOptions options;
    options.scenes = {{"Level 0", dw::test::BareLevel("Island0")}, {"Level 1", dw::test::BareLevel("Island1")}};
    options.storeInts = std::move(store);
    host = std::make_unique<GameHost>(options);
    host->Start();
    ASSERT_TRUE(host->StepUntilLogged("Scenes loaded"));
    host->Step(3);
  }
  UIService& Ui() { return host->ui(); }
  // at() throws on an index outside the list instead of reading past its end.
  StockInterface& Counter(int index) { return *Ui().stockUIList.at(static_cast<size_t>(index)); }
  bool Shown(int index) { return Counter(index).Owner().ActiveSelf(); }
  std::string Text(int index) { return Counter(index).text->Text(); }

  std::unique_ptr<GameHost> host;
};

TEST_F(HudTest, AtStartTheCountersHaveTheirPicturesAndAreHidden) {
  const StockConfigurations& config = *host->hub().stockConfigurations;
  // The position in this array is the counter index used throughout these tests: Wood 0, Board 1,
  // Rock 2, Iron 3.
  const StockType kinds[] = {StockType::Wood, StockType::Board, StockType::Rock, StockType::Iron};
  ASSERT_EQ(4u, Ui().stockUIList.size());
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(Shown(i)) << i;
    EXPECT_FALSE(Counter(i).isActive);
    // Checked first because two null sprites would compare equal in the next expectation.
    ASSERT_NE(nullptr, Counter(i).image->GetSprite());
    EXPECT_EQ(config.GetStockSprite(kinds[i]), Counter(i).image->GetSprite()) << i;
  }
  EXPECT_FALSE(Ui().backpackIcon->ActiveSelf());
  EXPECT_TRUE(Ui().splashImage->ActiveSelf()) << "the bare level never fires SplashOff";
  EXPECT_NE(nullptr, host->track().findWithKey("SplashOff"));
}

TEST_F(HudTest, ACounterShowsFromItsFirstItemAndStaysAtZero) {
  Ui().StockPickedUI(StockType::Wood, 1);
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ("1", Text(0));
  EXPECT_FALSE(Counter(0).isActive) << "showing does not change the online mark";
  Ui().StockPickedUI(StockType::Rock, 12);
  EXPECT_TRUE(Shown(2));
  EXPECT_EQ("12", Text(2));
  // A count of zero writes "0" and leaves the counter visible, while counters 1 and 3, which got
  // no call, stay hidden.
  Ui().StockPickedUI(StockType::Wood, 0);
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ("0", Text(0));
  EXPECT_FALSE(Shown(1));
  EXPECT_FALSE(Shown(3));
}

TEST_F(HudTest, AKindOutsideTheFourChangesNoCounter) {
  // 4 and -1 lie just past either end of the counter range 0 to 3.
  Ui().StockPickedUI(static_cast<StockType>(4), 3);
  Ui().StockPickedUI(static_cast<StockType>(-1), 3);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Shown(i));
  EXPECT_EQ(std::vector<std::string>(), host->ErrorLines());
}

TEST_F(HudTest, TheBackpackIconFollowsTheBackpack) {
  Ui().SetBackpack(true);
  EXPECT_TRUE(Ui().backpackIcon->ActiveSelf());
  Ui().SetBackpack(false);
  EXPECT_FALSE(Ui().backpackIcon->ActiveSelf());
}

TEST_F(HudTest, TheBlackScreenClearsTheCountersAndNothingElse) {
  Ui().StockPickedUI(StockType::Wood, 4);
  Ui().StockPickedUI(StockType::Iron, 2);
  // Counter 1 gets the online mark but no count, so the loop below covers the clearing of both.
  Counter(1).SetOnline(true);
  Ui().SetBackpack(true);
  Ui().BlackScreenPlay();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(Shown(i)) << i;
    EXPECT_FALSE(Counter(i).isActive) << i;
    EXPECT_EQ("0", Text(i)) << i;
  }
  EXPECT_TRUE(Ui().backpackIcon->ActiveSelf());
  dw::Animator* black = Ui().blackScreen->Owner().GetComponent<dw::Animator>();
  ASSERT_NE(nullptr, black);
  // Read before a frame runs, while the trigger still waits for the animator to take it.
  EXPECT_TRUE(black->IsTriggerSet("start"));
  host->Step(2);
  EXPECT_FALSE(black->IsInState("Hidden")) << "the transition plays";
  EXPECT_EQ(std::vector<std::string>(), host->ErrorLines());
}

TEST_F(HudTest, SplashOffHidesTheSplashAndAgainKeepsItHidden) {
  host->track().Fire("SplashOff");
  EXPECT_FALSE(Ui().splashImage->ActiveSelf());
  EXPECT_TRUE(host->log().Contains("void UIService::SplashArtOff() is triggered by SplashOff"));
  // A second firing must not toggle the splash back on.
  host->track().Fire("SplashOff");
  EXPECT_FALSE(Ui().splashImage->ActiveSelf());
  Ui().ShowSplashArt();
  EXPECT_TRUE(Ui().splashImage->ActiveSelf());
}

TEST_F(HudTest, TheIslandLabelPlaysWithItsNumeral) {
  struct Case {
    int level;
    const char* text;
  };
  // Levels count from 0 and labels from 1. Levels 0 to 4 get Roman numerals; the larger cases use
  // digits, so level 5 gives "Island 6".
  for (const Case c : {Case{0, "Island I"}, Case{1, "Island II"}, Case{2, "Island III"}, Case{3, "Island IV"},
                       Case{4, "Island V"}, Case{5, "Island 6"}, Case{9, "Island 10"}, Case{41, "Island 42"}}) {
    // Without the reset, a trigger left by the previous case would satisfy the check below even if
    // ShowLabel set nothing.
    Ui().labelAnimator->ResetTrigger("play");
    host->data().currentLevel = c.level;
    Ui().ShowLabel();
    EXPECT_EQ(c.text, Ui().label->Text()) << c.level;
    EXPECT_TRUE(Ui().labelAnimator->IsTriggerSet("play")) << c.level;
  }
}

// Uses a host of its own because the fixture's SetUp has already booted an empty store, and the
// level must be stored before the start. The stored 2 gives "Island III".
TEST(HudLabel, ArrivingOnAnIslandShowsItsLabel) {
  GameHostOptions options;
  options.scenes = {{"Level 0", dw::test::BareLevel("Island0")}, {"Level 1", dw::test::BareLevel("Island1")}};
  options.storeInts = {{"currentLevel", 2}};
  GameHost host(options);
  host.Start();
  ASSERT_TRUE(host.StepUntilLogged("Scenes loaded"));
  host.Step(3);
  EXPECT_EQ("Island III", host.ui().label->Text());
  EXPECT_FALSE(host.ui().labelAnimator->IsInState("Hidden")) << "the label animation runs";
}

}  // namespace

}  // namespace dw::game
