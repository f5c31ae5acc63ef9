#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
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

// A press is taken in the event pump but clicked at the frame's UI presses step: after the whole frame's
// input is in, before the frame's ticks, and not for a button that an earlier click of the frame took away
TEST_F(UiPointerTest, AClickRunsAtTheUiStepAfterTheFramesInputAndBeforeItsTicks) {
  PressInTurn({});
  Engine& engine = host.engine();
  UiButton* low = nullptr;
  UiButton* twin1 = nullptr;
  for (SceneObject* root : engine.Scenes().ActiveScene()->RootObjects()) {
    if (root->Name() == "Low") low = root->GetComponent<UiButton>();
    if (root->Name() == "Twin1") twin1 = root->GetComponent<UiButton>();
  }
  ASSERT_TRUE(low != nullptr && twin1 != nullptr);
  bool keySeenByClick = false;
  bool upSeenByClick = false;
  size_t ticksBeforeClick = 0;
  low->AddListener([&] {
    keySeenByClick = engine.GetInput().KeyDown(Key::Z);
    upSeenByClick = engine.GetInput().PointerUp();
    ticksBeforeClick = Watcher().takenByUi.size();
    // The twin pressed later in the same frame goes away with this click
    twin1->Owner().SetActive(false);
  });
  const std::string frame = std::to_string(engine.FrameCount() + 1);
  engine.AddModule(ScriptedInput::Parse(
      "{\"frame\": " + frame + ", \"pointer\": \"down\", \"x\": 200, \"y\": 480}\n"
      "{\"frame\": " + frame + ", \"pointer\": \"up\"}\n"
      "{\"frame\": " + frame + ", \"key\": \"Z\"}\n"
      "{\"frame\": " + frame + ", \"pointer\": \"down\", \"x\": 60, \"y\": 100}\n"
      "{\"frame\": " + frame + ", \"pointer\": \"up\"}\n",
      "presses"));
  host.Step(1);
  EXPECT_EQ(1, clicks["Low"]);
  EXPECT_TRUE(keySeenByClick) << "a key that came after the press in the same frame is in before the click";
  EXPECT_TRUE(upSeenByClick) << "so is the release";
  EXPECT_EQ(0u, ticksBeforeClick) << "the click runs before the frame's ticks";
  ASSERT_EQ(1u, Watcher().takenByUi.size()) << "the frame's ticks see the press";
  EXPECT_TRUE(Watcher().takenByUi[0]);
  EXPECT_EQ(0, clicks["Twin1"]) << "a button hidden by an earlier click of the same frame gets nothing";
  EXPECT_EQ(1, engine.FindModule<UiPointer>()->Clicks());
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


// World-anchored elements on a 540 x 960 screen whose safe area is 30 px in from the right and 60 px
// down from the top (so its middle is at 255, 450), with a HUD chip at its top left (x 20..180, y 760..840);
// the default camera stands at the origin looking along +z, where 10 m ahead the picture spans about
// 3.25 m either side and 5.77 m up and down.
struct WorldLabelCase {
  const char* what;
  Vec3 point;
  /// Drawn (false: left out for being out of the picture).
  bool shown;
};

class WorldLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteScenes({{"Main", R"({"objects": [
        {"name": "Chip", "components": [{"type": "UiImage", "fields": {"anchor": [0, 1], "offset": [100, -100],
          "size": [160, 80], "hud": true}}]},
        {"name": "Target"},
        {"name": "Label", "components": [{"type": "UiButton", "fields": {"size": [100, 40], "worldAnchor": "Target"}}]},
        {"name": "Pin", "components": [{"type": "UiImage", "fields": {"size": [64, 64], "worldAnchor": "Target",
          "edgePin": true}}]}]})"}});
    host.Start();
    host.Step(1);
    host.engine().GetInput().SetSafeArea(ScreenInsets{0.0f, 30.0f, 60.0f, 0.0f});
    target = host.engine().FindObject("Target");
    label = host.engine().FindObjectOfType<UiButton>();
    for (UiImage* image : host.engine().FindObjectsOfType<UiImage>()) {
      if (image->EdgePin()) pin = image;
    }
    ASSERT_NE(nullptr, target);
    ASSERT_NE(nullptr, label);
    ASSERT_NE(nullptr, pin);
  }

  static bool InsideSafeArea(const UiElement& element) {
    const Vec2 low = element.ScreenPosition() - element.PixelSize() * 0.5f;
    const Vec2 high = element.ScreenPosition() + element.PixelSize() * 0.5f;
    return low.x >= -0.01f && low.y >= -0.01f && high.x <= 510.01f && high.y <= 900.01f;
  }

  TestHost host;
  SceneObject* target = nullptr;
  UiButton* label = nullptr;
  UiImage* pin = nullptr;
};

TEST_F(WorldLabelTest, ALabelIsHeldWholeInsideTheSafeAreaAndOffTheHudOrLeftOutOfThePicture) {
  const std::vector<WorldLabelCase> cases = {
      {"in the middle", Vec3(0.0f, 0.0f, 10.0f), true},
      {"at the right edge, half cut off", Vec3(3.2f, 0.0f, 10.0f), true},
      {"under the notch at the top", Vec3(0.0f, 5.7f, 10.0f), true},
      {"under the HUD chip", Vec3(-2.05f, 3.67f, 10.0f), true},
      {"far off to the left", Vec3(-30.0f, 0.0f, 10.0f), false},
      {"behind the camera", Vec3(0.0f, 0.0f, -10.0f), false},
  };
  for (const WorldLabelCase& c : cases) {
    SCOPED_TRACE(c.what);
    target->transform.SetPosition(c.point);
    host.Step(1);
    EXPECT_EQ(c.shown, label->Visible());
    EXPECT_EQ(!c.shown, label->OutOfPicture());
    if (!c.shown) {
      // A label left out takes no press either
      EXPECT_EQ(nullptr, host.engine().FindModule<UiPointer>()->ButtonAt(label->ScreenPosition()));
      continue;
    }
    EXPECT_TRUE(InsideSafeArea(*label)) << label->ScreenPosition().x << ", " << label->ScreenPosition().y;
    const Vec2 low = label->ScreenPosition() - label->PixelSize() * 0.5f;
    const Vec2 high = label->ScreenPosition() + label->PixelSize() * 0.5f;
    EXPECT_TRUE(high.x <= 20.01f || low.x >= 179.99f || high.y <= 760.01f || low.y >= 839.99f)
        << "over the HUD chip at " << label->ScreenPosition().x << ", " << label->ScreenPosition().y;
  }
  // Pushed off the chip the shortest way (it shows a little below the chip's middle): down below it
  target->transform.SetPosition(Vec3(-2.05f, 3.67f, 10.0f));
  host.Step(1);
  EXPECT_NEAR(740.0f, label->ScreenPosition().y, 2.0f);
  EXPECT_LT(label->ScreenPosition().x, 140.0f);
}

TEST_F(WorldLabelTest, AnEdgePinShowsOnlyWhileItsPointIsOutOfThePictureAndPointsAtIt) {
  struct PinCase {
    const char* what;
    Vec3 point;
    bool shown;
    /// Where the pin's middle must be, and the way it must face, in degrees anticlockwise from the right.
    Vec2 at;
    float facing;
  };
  const std::vector<PinCase> cases = {
      {"in the middle of the picture", Vec3(0.0f, 0.0f, 10.0f), false, Vec2(0.0f), 0.0f},
      {"far to the right", Vec3(30.0f, -0.36f, 10.0f), true, Vec2(478.0f, 450.0f), 0.0f},
      {"far to the left", Vec3(-30.0f, -0.36f, 10.0f), true, Vec2(32.0f, 450.0f), 180.0f},
      {"high above, clear of the notch", Vec3(-0.18f, 60.0f, 10.0f), true, Vec2(255.0f, 868.0f), 90.0f},
      {"at the right edge, still in the picture", Vec3(3.2f, -0.36f, 10.0f), true, Vec2(478.0f, 450.0f), 0.0f},
      {"behind the camera, to the right", Vec3(3.0f, 0.0f, -10.0f), true, Vec2(478.0f, 450.0f), 0.0f},
  };
  for (const PinCase& c : cases) {
    SCOPED_TRACE(c.what);
    target->transform.SetPosition(c.point);
    host.Step(1);
    EXPECT_EQ(c.shown, pin->Visible());
    if (!c.shown) continue;
    EXPECT_TRUE(InsideSafeArea(*pin));
    EXPECT_NEAR(c.at.x, pin->ScreenPosition().x, 1.0f);
    EXPECT_NEAR(c.at.y, pin->ScreenPosition().y, 1.0f);
    const float off = std::remainder(pin->ScreenTurn() - c.facing, 360.0f);
    EXPECT_NEAR(0.0f, off, 2.0f) << pin->ScreenTurn();
  }
}

}  // namespace
}  // namespace dw::test
