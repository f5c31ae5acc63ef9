// The black screen at an island's end carries the island's summary (its title, what was built, the time it
// took, the next island) while it holds, and the level ends and the next one arrives on the same frames as
// with no summary at all.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "level/LevelChain.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "presentation/IslandSummary.h"
#include "presentation/UIService.h"
#include "support/GameHost.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

// The shipped splash scene with the summary taken out: the black screen as it was before it had one
std::string SplashWithoutSummary() {
  std::ifstream file(GameHost::SourceAssets() / "scenes" / "Splash.json");
  std::stringstream text;
  text << file.rdbuf();
  nlohmann::json splash = nlohmann::json::parse(text.str());
  for (nlohmann::json& object : splash["objects"]) {
    if (object.contains("components")) {
      for (nlohmann::json& component : object["components"]) {
        if (component["type"] == "UIService") component["fields"].erase("summary");
      }
    }
    if (object.value("name", "") != "Canvas") continue;
    nlohmann::json& children = object["children"];
    for (auto it = children.begin(); it != children.end(); ++it) {
      if (it->value("name", "") == "Summary") {
        children.erase(it);
        break;
      }
    }
  }
  return splash.dump();
}

struct Ending {
  int64_t finished = -1;     // the frame the last element was completed on
  int64_t unloaded = -1;     // the island's scene gone
  int64_t nextReady = -1;    // the next island's chain prepared
  std::vector<std::string> shown;  // the summary's lines while the screen was black
  float shownAlpha = 0.0f;
  bool upBefore = false;     // the summary showed before the island ended
  bool upAfter = true;       // still up once the black screen had cleared
  bool hasSummary = false;
};

Ending PlayToTheEnd(bool withSummary) {
  GameHostOptions options;
  options.testKeys = true;
  // No ad fills, so both runs take the same frames whatever sample of players each install falls in
  options.files["config/ads.json"] = R"({"fillRate": 0.0, "loadDelaySeconds": 1.0})";
  if (!withSummary) options.scenes["Splash"] = SplashWithoutSummary();
  GameHost game(options);
  Ending ending;
  const bool started = game.StartAndPlay();
  EXPECT_TRUE(started) << ::testing::PrintToString(game.ErrorLines());
  if (!started) return ending;
  auto& pad = static_cast<TouchPad&>(game.engine().AddModule(std::make_unique<TouchPad>()));
  const IslandSummary* summary = game.engine().FindObjectOfType<IslandSummary>();
  ending.hasSummary = summary != nullptr;
  // The hut beside the chain is opened on the way
  game.engine().FindObject("Hut Lock")->GetComponent<game::LevelChain>()->ChainCompleted();
  const int length = 6;
  for (int done = 1; done <= length; ++done) {
    game.Step(30);
    if (summary != nullptr && summary->Showing()) ending.upBefore = true;
    pad.Key("Z");
    const bool stepped = game.StepUntil(
        [&] { return game.data().levelProgress == done || game.data().currentLevel == 1; }, 600);
    EXPECT_TRUE(stepped) << "step " << done << ::testing::PrintToString(game.ErrorLines());
    if (!stepped) return ending;
  }
  ending.finished = game.engine().FrameCount();
  const UiImage& black = *game.ui().blackScreen;
  const int splashOffs = game.log().Count("SplashOff is Fired");
  for (int frame = 0; frame < 600 && ending.nextReady < 0; ++frame) {
    game.Step(1);
    if (ending.unloaded < 0 && game.log().Count("Level 0KAPATILDI") > 0) ending.unloaded = game.engine().FrameCount();
    if (game.log().Count("SplashOff is Fired") > splashOffs) ending.nextReady = game.engine().FrameCount();
    if (summary != nullptr && ending.shown.empty() && black.GetColor().a >= 1.0f && summary->Showing()) {
      for (const UiText* line : summary->panel->GetComponentsInChildren<UiText>(true)) {
        if (!line->Text().empty()) ending.shown.push_back(line->Text());
        ending.shownAlpha = line->GetColor().a;
      }
    }
  }
  game.Step(120);
  ending.upAfter = summary != nullptr && summary->Showing();
  EXPECT_FLOAT_EQ(0.0f, black.GetColor().a);
  return ending;
}

TEST(IslandSummary, TheFadeCarriesTheSummaryAndTheLevelEndsOnTheSameFrames) {
  const Ending with = PlayToTheEnd(true);
  const Ending without = PlayToTheEnd(false);
  ASSERT_TRUE(with.hasSummary);
  ASSERT_FALSE(without.hasSummary);
  ASSERT_GE(with.finished, 0);
  ASSERT_GE(with.nextReady, 0);

  // Same frames: the island's scene goes 1.9 s after its end and the next one is ready as before
  EXPECT_EQ(without.finished, with.finished);
  EXPECT_EQ(without.unloaded, with.unloaded);
  EXPECT_EQ(without.nextReady, with.nextReady);

  // Up only over the black screen, fully shown while it is black
  EXPECT_FALSE(with.upBefore);
  EXPECT_FALSE(with.upAfter);
  EXPECT_FLOAT_EQ(1.0f, with.shownAlpha);
  ASSERT_GE(with.shown.size(), 4u);
  EXPECT_EQ("Island I complete", with.shown.front());
  EXPECT_EQ("Next: Island II", with.shown.back());
  // "Time m:ss": the island took the frames the test played it for
  const std::string time = with.shown[with.shown.size() - 2];
  EXPECT_EQ(0u, time.rfind("Time 0:0", 0)) << time;
  std::string built;
  for (size_t i = 1; i + 2 < with.shown.size(); ++i) {
    EXPECT_LE(with.shown[i].size(), 30u) << with.shown[i];
    built += (built.empty() ? "" : " ") + with.shown[i];
  }
  // The chain in its order with like things counted, and the optional lock that was opened
  EXPECT_EQ("Built: 2 Docks, Sawmill, Sawmill upgrade, Axe, Bridge, Hut", built);
}

TEST(IslandSummary, LongListsWrapAndTimesReadAsMinutes) {
  EXPECT_EQ((std::vector<std::string>{"Built: a, b,", "cc"}), IslandSummary::Wrap("Built: ", {"a", "b", "cc"}, 12));
  EXPECT_EQ((std::vector<std::string>{}), IslandSummary::Wrap("Built: ", {}, 12));
  // A word longer than a line stands alone on its line
  EXPECT_EQ((std::vector<std::string>{"Built: longword,", "x"}), IslandSummary::Wrap("Built: ", {"longword", "x"}, 8));
  EXPECT_EQ("0:00", IslandSummary::Clock(0.4));
  EXPECT_EQ("1:05", IslandSummary::Clock(65.9));
  EXPECT_EQ("12:00", IslandSummary::Clock(720.0));
}

}  // namespace
}  // namespace dw::test
