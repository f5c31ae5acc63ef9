/*
 * Boots the game on bare levels and calls the HUD's entry points directly, then reads back what
 * the counters, icon, splash picture, black screen and island label show. Most checks read the
 * widgets right after the call; those on a running animation first step the host so the animator
 * can change state. The last test boots nothing: it walks the shipped scene and template JSON and
 * measures the texts and buttons laid out there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "core/TrackService.h"
#include "persistence/DataService.h"
#include "platform/base/JsonFile.h"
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

// SetUp boots a fresh host with an empty store before each test, so counters and labels never
// carry over from one test to the next.
class HudTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot({}); }
  // A fatal failure in here returns from Boot alone, but as SetUp does nothing else, the test body
  // is then skipped and never meets a half-loaded host.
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
  StockInterface& Counter(int index) { return *Ui().stockUIList.at(static_cast<size_t>(index)); }
  // Visibility is the object's own active flag and is separate from the counter's isActive mark;
  // the tests check the two independently.
  bool Shown(int index) { return Counter(index).Owner().ActiveSelf(); }
  std::string Text(int index) { return Counter(index).text->Text(); }

  std::unique_ptr<GameHost> host;
};

TEST_F(HudTest, AtStartTheCountersHaveTheirPicturesAndAreHidden) {
  const StockConfigurations& config = *host->hub().stockConfigurations;
  // The order matters: it pairs each kind with its place in stockUIList, so the indices used
  // throughout are 0 wood, 1 board, 2 rock and 3 iron.
  const StockType kinds[] = {StockType::Wood, StockType::Board, StockType::Rock, StockType::Iron};
  ASSERT_EQ(4u, Ui().stockUIList.size());
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(Shown(i)) << i;
    EXPECT_FALSE(Counter(i).isActive);
    // Without this check a missing picture on both sides would compare equal and pass below.
    ASSERT_NE(nullptr, Counter(i).image->GetSprite());
    EXPECT_EQ(config.GetStockSprite(kinds[i]), Counter(i).image->GetSprite()) << i;
  }
  EXPECT_FALSE(Ui().backpackIcon->ActiveSelf());
  EXPECT_TRUE(Ui().splashImage->ActiveSelf()) << "the bare level never fires SplashOff";
  // The key is known to the tracker, so the splash stays up because nothing fired it, not because
  // the key is absent.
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
  // Zero hides nothing once a counter has been shown, while the counters of kinds never picked up
  // stay hidden.
  Ui().StockPickedUI(StockType::Wood, 0);
  EXPECT_TRUE(Shown(0));
  EXPECT_EQ("0", Text(0));
  EXPECT_FALSE(Shown(1));
  EXPECT_FALSE(Shown(3));
}

TEST_F(HudTest, AKindOutsideTheFourChangesNoCounter) {
  // One value past each end of the four kinds; used unchecked as an index, either would reach
  // outside the list.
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
  // Marks a counter that was never shown, so the loop below proves that the mark is cleared as
  // well as the visibility and the number.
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
  // The trigger is read before any frame runs, the state only after two frames have let the
  // animator act on it.
  EXPECT_TRUE(black->IsTriggerSet("start"));
  host->Step(2);
  EXPECT_FALSE(black->IsInState("Hidden")) << "the transition plays";
  EXPECT_EQ(std::vector<std::string>(), host->ErrorLines());
}

TEST_F(HudTest, SplashOffHidesTheSplashAndAgainKeepsItHidden) {
  host->track().Fire("SplashOff");
  EXPECT_FALSE(Ui().splashImage->ActiveSelf());
  EXPECT_TRUE(host->log().Contains("void UIService::SplashArtOff() is triggered by SplashOff"));
  // A second firing must not toggle the picture back on; only ShowSplashArt does that.
  host->track().Fire("SplashOff");
  EXPECT_FALSE(Ui().splashImage->ActiveSelf());
  Ui().ShowSplashArt();
  EXPECT_TRUE(Ui().splashImage->ActiveSelf());
}

TEST_F(HudTest, TheIslandLabelPlaysWithItsNumeral) {
  struct Case {
    // Counted from zero, so the label shows level + 1: 3998 gives 3999, MMMCMXCIX, the last in
    // Roman numerals, and 3999 gives plain 4000.
    int level;
    const char* text;
  };
  // Roman all the way: the islands cycle, the count of islands played goes on
  for (const Case c : {Case{0, "Island I"},        Case{1, "Island II"},     Case{2, "Island III"},
                       Case{3, "Island IV"},       Case{4, "Island V"},      Case{5, "Island VI"},
                       Case{8, "Island IX"},       Case{9, "Island X"},      Case{10, "Island XI"},
                       Case{13, "Island XIV"},     Case{18, "Island XIX"},   Case{39, "Island XL"},
                       Case{41, "Island XLII"},    Case{48, "Island XLIX"},  Case{89, "Island XC"},
                       Case{398, "Island CCCXCIX"}, Case{443, "Island CDXLIV"}, Case{1993, "Island MCMXCIV"},
                       Case{3998, "Island MMMCMXCIX"}, Case{3999, "Island 4000"}, Case{1000000, "Island 1000001"}}) {
    // No frame runs between the cases, so a trigger left set by the previous one would satisfy the
    // check below.
    Ui().labelAnimator->ResetTrigger("play");
    host->data().currentLevel = c.level;
    Ui().ShowLabel();
    EXPECT_EQ(c.text, Ui().label->Text()) << c.level;
    EXPECT_TRUE(Ui().labelAnimator->IsTriggerSet("play")) << c.level;
  }
}

TEST(HudLabel, ArrivingOnAnIslandShowsItsLabel) {
  GameHostOptions options;
  options.scenes = {{"Level 0", dw::test::BareLevel("Island0")}, {"Level 1", dw::test::BareLevel("Island1")}};
  // The level has to be in the store before Start, which the fixture's SetUp would already have
  // called with an empty one. Level 2 also lies past the two scenes given here, yet the label
  // still counts on to III.
  options.storeInts = {{"currentLevel", 2}};
  GameHost host(options);
  host.Start();
  ASSERT_TRUE(host.StepUntilLogged("Scenes loaded"));
  host.Step(3);
  EXPECT_EQ("Island III", host.ui().label->Text());
  EXPECT_FALSE(host.ui().labelAnimator->IsInState("Hidden")) << "the label animation runs";
}

// Every text and button the game ships, wherever it is laid out: text of at least 14 points, buttons a
// fingertip's 44 points on each side (field defaults count where a file leaves them out)
TEST(HudPoints, EveryShippedTextIsAtLeast14PointsAndEveryButtonAtLeast44) {
  namespace fs = std::filesystem;
  const fs::path assets = dw::test::GameHost::SourceAssets();
  // Offenders are gathered rather than failed on the spot, so one run names them all.
  std::vector<std::string> small;
  int texts = 0;
  int buttons = 0;
  // A std::function because the lambda calls itself by name through the reference capture.
  std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& node,
                                                                            const std::string& file) {
    if (node.is_array()) {
      for (const auto& item : node) walk(item, file);
      return;
    }
    if (!node.is_object()) return;
    // Other nodes may hold a "type" that is not a string, on which get would throw.
    const std::string type = node.contains("type") && node["type"].is_string() ? node["type"].get<std::string>() : "";
    const nlohmann::json fields = node.contains("fields") ? node["fields"] : nlohmann::json::object();
    if (type == "UiText") {
      ++texts;
      const int size = fields.value("fontSize", 24);
      if (size < 14) small.push_back(file + ": text \"" + fields.value("text", "") + "\" of " + std::to_string(size) + " points");
    } else if (type == "UiButton") {
      ++buttons;
      const std::vector<float> size = fields.value("size", std::vector<float>{100.0f, 100.0f});
      // The count is tested first, so a malformed size is reported instead of being indexed; 100
      // by 40 fails on its height.
      if (size.size() != 2 || size[0] < 44.0f || size[1] < 44.0f) small.push_back(file + ": a button under 44 points");
    }
    // Descends into every value, fields included, so nested objects are measured too; plain values
    // end the recursion at the checks above.
    for (const auto& [key, value] : node.items()) walk(value, file);
  };
  for (const char* folder : {"scenes", "templates"}) {
    for (const auto& entry : fs::recursive_directory_iterator(assets / folder)) {
      if (entry.path().extension() != ".json") continue;
      walk(dw::ReadJsonFile(entry.path(), entry.path().filename().string(), dw::kSceneFiles), entry.path().filename().string());
    }
  }
  // With nothing found the list of offenders would be empty and the test would pass without having
  // measured anything.
  EXPECT_GT(texts, 5) << "the counters, the labels and the HUD's texts were found";
  EXPECT_GT(buttons, 0) << "the sound button was found";
  EXPECT_TRUE(small.empty()) << ::testing::PrintToString(small);
}

}  // namespace

}  // namespace dw::game
