#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPass.h"
#include "platform/ui/UiPointer.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

/// Notes, on every frame tick, whether this frame's press was taken by the user interface.
class PressWatcher : public Component {
 public:
  std::vector<bool> takenByUi;
  void OnFrame(float) override {
    const Input& input = GetEngine().GetInput();
    if (input.PointerDown()) takenByUi.push_back(input.PointerConsumedByUi());
  }
};

// On the default 540 x 960 screen: Low spans x 170..370, High x 220..420 over it, both y 380..580;
// Twin1 and Twin2 share a layer at the bottom left; Hidden's object is inactive, Off is switched off.
const char* const kButtons = R"(
  {"name": "Low", "components": [{"type": "UiButton", "fields": {"size": [200, 200], "layer": 1}}]},
  {"name": "High", "components": [{"type": "UiButton", "fields": {"size": [200, 200], "offset": [50, 0], "layer": 5}}]},
  {"name": "Twin1", "components": [{"type": "UiButton", "fields": {"anchor": [0, 0], "offset": [100, 100], "layer": 2}}]},
  {"name": "Twin2", "components": [{"type": "UiButton", "fields": {"anchor": [0, 0], "offset": [120, 100], "layer": 2}}]},
  {"name": "Hidden", "active": false, "components": [{"type": "UiButton", "fields": {"anchor": [1, 0], "offset": [-100, 100], "layer": 9}}]},
  {"name": "Off", "components": [{"type": "UiButton", "fields": {"anchor": [1, 1], "offset": [-100, -100], "layer": 9}}]},
  {"name": "Watcher", "components": [{"type": "PressWatcher"}]})";

struct PressCase {
  const char* where;
  Vec2 point;
  /// The button clicked, or "" when the press lands on none.
  std::string clicked;
};

class UiPointerTest : public ::testing::Test {
 protected:
  TestHost host{[](Engine& e) { e.GetRegistry().AddComponent<PressWatcher>("PressWatcher"); }};
  std::map<std::string, int> clicks;

  /// Boots the buttons and plays a press and a release, two frames apart, at each point in turn.
  void PressInTurn(const std::vector<PressCase>& cases) {
    host.WriteScenes({{"Main", std::string(R"({"objects": [)") + kButtons + "]}"}});
    Engine& engine = host.Start();
    // The scene's objects exist once its load has completed
    host.Step(1);
    for (SceneObject* root : engine.Scenes().ActiveScene()->RootObjects()) {
      auto* button = root->GetComponent<UiButton>();
      if (button == nullptr) continue;
      const std::string name = root->Name();
      button->AddListener([this, name] { ++clicks[name]; });
      if (name == "Off") button->SetEnabled(false);
    }
    std::string script;
    int64_t frame = engine.FrameCount() + 1;
    for (const PressCase& c : cases) {
      script += R"({"frame": )" + std::to_string(frame) + R"(, "pointer": "down", "x": )" + std::to_string(c.point.x) +
                R"(, "y": )" + std::to_string(c.point.y) + "}\n";
      script += R"({"frame": )" + std::to_string(frame + 1) + R"(, "pointer": "up"})" + "\n";
      frame += 2;
    }
    engine.AddModule(ScriptedInput::Parse(script, "presses"));
  }
  /// A press at `point` on the next frame, released the frame after.
  void PressAt(Vec2 point) {
    Engine& engine = host.engine();
    const std::string down = std::to_string(engine.FrameCount() + 1);
    const std::string up = std::to_string(engine.FrameCount() + 2);
    engine.AddModule(ScriptedInput::Parse(R"({"frame": )" + down + R"(, "pointer": "down", "x": )" +
                                              std::to_string(point.x) + R"(, "y": )" + std::to_string(point.y) +
                                              "}\n" + R"({"frame": )" + up + R"(, "pointer": "up"})" + "\n",
                                          "press"));
  }
  PressWatcher& Watcher() { return *host.engine().FindObjectOfType<PressWatcher>(); }
};

TEST_F(UiPointerTest, APressClicksTheTopmostVisibleButtonUnderItOnceAndTellsTheGame) {
  const std::vector<PressCase> cases = {
      {"on the lower button only", {200.0f, 480.0f}, "Low"},
      {"where both overlap", {300.0f, 480.0f}, "High"},
      {"on the upper button only", {400.0f, 480.0f}, "High"},
      {"twins of one layer: the later one lies on top", {115.0f, 100.0f}, "Twin2"},
      {"on the first twin only", {60.0f, 100.0f}, "Twin1"},
      {"on no button", {270.0f, 800.0f}, ""},
      {"on the button of an inactive object", {440.0f, 100.0f}, ""},
      {"on a switched-off button", {440.0f, 860.0f}, ""},
  };
  PressInTurn(cases);
  for (size_t i = 0; i < cases.size(); ++i) {
    const PressCase& c = cases[i];
    SCOPED_TRACE(c.where);
    clicks.clear();
    host.Step(2);
    std::map<std::string, int> expected;
    if (!c.clicked.empty()) expected[c.clicked] = 1;
    EXPECT_EQ(expected, clicks);
    ASSERT_EQ(i + 1, Watcher().takenByUi.size());
    EXPECT_EQ(!c.clicked.empty(), Watcher().takenByUi[i]) << "the game sees whether the press was taken";
  }
  EXPECT_EQ(5, host.engine().FindModule<UiPointer>()->Clicks());
  // Holding and releasing clicks nothing more; the next frame's press is no longer marked as taken
  clicks.clear();
  host.Step(5);
  EXPECT_TRUE(clicks.empty());
  EXPECT_FALSE(host.engine().GetInput().PointerConsumedByUi());
}

TEST_F(UiPointerTest, AButtonSwitchedOnAgainOrActivatedTakesPressesAgain) {
  PressInTurn({{"on Off", {440.0f, 860.0f}, ""}, {"on Hidden", {440.0f, 100.0f}, ""}});
  Engine& engine = host.engine();
  for (SceneObject* root : engine.Scenes().ActiveScene()->RootObjects()) {
    if (root->Name() == "Off") root->GetComponent<UiButton>()->SetEnabled(true);
    if (root->Name() == "Hidden") root->SetActive(true);
  }
  host.Step(4);
  EXPECT_EQ(1, clicks["Off"]);
  EXPECT_EQ(1, clicks["Hidden"]);
}

TEST_F(UiPointerTest, AScaledButtonTakesPressesWhereItIsDrawnAndOneScaledToNothingTakesNone) {
  // Low (200 x 200 at the centre) shrunk to half is 100 x 100: x 220..320, where High lies over it
  PressInTurn({{"inside the shrunk button", {240.0f, 520.0f}, "Low"},
               {"where it was before shrinking", {180.0f, 400.0f}, ""},
               {"on Twin1 scaled to nothing", {60.0f, 100.0f}, ""}});
  for (SceneObject* root : host.engine().Scenes().ActiveScene()->RootObjects()) {
    if (root->Name() == "Low") root->transform.SetLocalScale(Vec3(0.5f, 0.5f, 1.0f));
    if (root->Name() == "High") root->SetActive(false);
    if (root->Name() == "Twin1") root->transform.SetLocalScale(Vec3(0.0f));
  }
  host.Step(6);
  EXPECT_EQ((std::map<std::string, int>{{"Low", 1}}), clicks);
}

TEST_F(UiPointerTest, AListenerThatThrowsIsLoggedAndThePressIsStillTaken) {
  PressInTurn({{"on Low", {200.0f, 480.0f}, "Low"}});
  for (UiButton* button : host.engine().FindObjectsOfType<UiButton>()) {
    if (button->Owner().Name() == "Low") button->onClick = [] { throw std::runtime_error("the shop is shut"); };
  }
  host.Step(2);
  EXPECT_EQ(1, clicks["Low"]);
  EXPECT_TRUE(host.log().HasError("the shop is shut"));
  ASSERT_EQ(1u, Watcher().takenByUi.size());
  EXPECT_TRUE(Watcher().takenByUi[0]);
}

TEST_F(UiPointerTest, WhileAnAdCoversTheScreenOnlyItsCloseButtonTakesAPressAndClosesIt) {
  PressInTurn({});
  auto* ads = host.engine().FindModule<LocalAdNetwork>();
  ads->SetClosesByItself(false);
  ads->Initialise();
  ads->LoadInterstitial(ads->Settings().interstitialAdUnit);
  ASSERT_TRUE(host.StepUntil([&] { return ads->IsInterstitialReady(ads->Settings().interstitialAdUnit); }));
  ads->ShowInterstitial(ads->Settings().interstitialAdUnit);
  // The close button's rectangle on the default 540 x 960 screen, as the ad overlay draws it
  const auto [min, max] = UiPass::AdCloseButton(Vec2(540.0f, 960.0f));
  const Vec2 close = (min + max) * 0.5f;
  struct AdPress {
    const char* where;
    Vec2 point;
    bool closes;
  };
  const std::vector<AdPress> cases = {
      {"on Low beneath the ad", {200.0f, 480.0f}, false},
      {"just left of the close button", {min.x - 2.0f, close.y}, false},
      {"just below the close button", {close.x, min.y - 2.0f}, false},
      {"on the close button", close, true},
  };
  // The ad covers the game from the end of the frame it opened in; the game's frames (and a script keyed
  // to them) wait, so the hand presses through the input as the window's events do
  host.Step(1);
  ASSERT_TRUE(host.engine().Covered());
  Input& input = host.engine().GetInput();
  for (const AdPress& c : cases) {
    SCOPED_TRACE(c.where);
    const size_t before = Watcher().takenByUi.size();
    input.PressPointer(c.point);
    host.Step(1);
    input.ReleasePointer();
    host.Step(1);
    EXPECT_TRUE(clicks.empty()) << "buttons beneath the ad get nothing";
    EXPECT_EQ(!c.closes, ads->IsShowing());
    // The ad covers the game: not even the press that closes it reaches the game's input
    EXPECT_EQ(before, Watcher().takenByUi.size()) << "the game sees no press under the ad";
  }
}

TEST_F(UiPointerTest, AWorldAnchoredButtonIsPlacedHeadlessWhereItsObjectShowsAndTakesPressesThere) {
  PressInTurn({});
  Engine& engine = host.engine();
  // The default camera stands at the origin looking along +z; an object 10 m ahead shows at the centre
  SceneObject& target = engine.CreateObject("Target");
  target.transform.SetPosition(Vec3(0.0f, 0.0f, 10.0f));
  SceneObject& label = engine.CreateObject("Label");
  auto& button = label.AddComponent<UiButton>();
  button.SetSize(Vec2(40.0f, 40.0f));
  button.SetLayer(20);
  button.SetWorldAnchor(&target, Vec3(0.0f));
  button.AddListener([this] { ++clicks["Label"]; });
  host.Step(1);
  EXPECT_NEAR(270.0f, button.ScreenPosition().x, 0.5f);
  EXPECT_NEAR(480.0f, button.ScreenPosition().y, 0.5f);
  // Left-handed world: +x shows to the right; the button follows in the same frame's late step
  target.transform.SetPosition(Vec3(3.0f, 0.0f, 10.0f));
  host.Step(1);
  const Vec2 at = button.ScreenPosition();
  EXPECT_GT(at.x, 320.0f);
  EXPECT_NEAR(480.0f, at.y, 0.5f);
  PressAt(at);
  host.Step(2);
  EXPECT_EQ((std::map<std::string, int>{{"Label", 1}}), clicks);
}

}  // namespace
}  // namespace dw::test
