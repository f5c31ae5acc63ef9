/*
 * Boots a small scene from inline JSON and checks where UI elements land, how large they are, and
 * how they respond to presses and bad field values. Each test passes its objects to the fixture's
 * boot helper, looks components up by root object name, then changes the screen through the
 * engine's input and reads the result back in pixels. Screen size, point scale and safe area live
 * in that one input object, so a change there moves elements already placed. Positions are
 * centres, with y growing upwards from the bottom edge.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "platform/input/Input.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPass.h"
#include "platform/ui/UiText.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// GoogleTest builds a new fixture for each test, so screen settings and logged errors do not carry
// over from one to the next.
class UiTest : public ::testing::Test {
 protected:
  // `objects` is the inside of a JSON array: one object, or several separated by commas, without
  // the brackets. It has to be called before Find, which searches the active scene.
  void Boot(const std::string& objects) {
    host.WriteAsset("sprites/Wood.json", R"({"icon": "wood", "color": "#c08040"})");
    host.WriteScenes({{"Main", R"({"objects": [)" + objects + "]}"}});
    host.Start();
    host.Step(1);
    // At 540 x 960 one point is one pixel, so tests that leave the screen alone can state points
    // and pixels as the same numbers.
    host.engine().GetInput().SetScreenSize(Vec2(540.0f, 960.0f));
  }
  // Looks at root objects only, inactive ones included, and the named object must carry a T. A
  // misspelt name throws, which fails the test with that name in the message.
  template <class T>
  T& Find(const std::string& name) {
    for (SceneObject* root : host.engine().Scenes().ActiveScene()->RootObjects()) {
      if (root->Name() == name) return *root->GetComponent<T>();
    }
    throw std::logic_error("no root object " + name);
  }

  TestHost host;
};

// One row of the placement tables. For example, anchor (1, 1) with offset (-60, -50) gives 540 -
// 60 = 480 and 960 - 50 = 910.
struct Placement {
  Vec2 anchor;
  Vec2 offset;
  Vec2 centre;  // on a 540 x 960 screen
};

TEST_F(UiTest, CentreIsAnchorTimesScreenPlusOffsetAndPlacingMovesTheCentre) {
  Boot(R"({"name": "Panel", "components": [{"type": "UiElement", "fields": {"size": [200, 80]}}]})");
  auto& panel = Find<UiElement>("Panel");
  for (const Placement& c : {Placement{{0.5f, 0.5f}, {0.0f, 0.0f}, {270.0f, 480.0f}},
                             Placement{{1.0f, 1.0f}, {-60.0f, -50.0f}, {480.0f, 910.0f}},
                             Placement{{0.0f, 0.0f}, {10.0f, 20.0f}, {10.0f, 20.0f}},
                             Placement{{0.5f, 1.0f}, {0.0f, -100.0f}, {270.0f, 860.0f}}}) {
    panel.SetAnchor(c.anchor);
    panel.SetOffset(c.offset);
    EXPECT_EQ(c.centre, panel.ScreenPosition()) << "anchor " << c.anchor.x << "," << c.anchor.y;
  }

  // Placed at a point with a top-right anchor: it stays as many points from the corner on a bigger
  // screen, where a point is two pixels
  panel.SetAnchor(Vec2(1.0f, 1.0f));
  // Placing rewrites the offset and keeps the anchor: 500 - 540 = -40 and 900 - 960 = -60. At two
  // pixels a point that becomes 1080 - 80 = 1000 and 1920 - 120 = 1800.
  panel.SetScreenPosition(Vec2(500.0f, 900.0f));
  EXPECT_EQ(Vec2(500.0f, 900.0f), panel.ScreenPosition());
  EXPECT_EQ(Vec2(1.0f, 1.0f), panel.Anchor());
  host.engine().GetInput().SetScreenSize(Vec2(1080.0f, 1920.0f));
  EXPECT_EQ(Vec2(1000.0f, 1800.0f), panel.ScreenPosition());
}

struct ScreenCase {
  const char* screen;
  Vec2 pixels;
  float pointScale;  // 0: the reference's own
  float expected;
};

// Layouts are in points: a HUD chip keeps its size for the hand whatever the screen's pixels

// A phone with a notch (60 px at the top) and a rounded bottom (40 px), 20 px each side
TEST_F(UiTest, AnchorsSpanTheSafeAreaSoTheHudAndTheAdButtonsKeepClearOfTheNotch) {
  Boot(R"({"name": "Panel", "components": [{"type": "UiElement", "fields": {"size": [200, 80]}}]})");
  host.engine().GetInput().SetSafeArea(ScreenInsets{20.0f, 20.0f, 60.0f, 40.0f});
  auto& panel = Find<UiElement>("Panel");
  // The safe area runs from 20 to 520 across and from 40 to 900 up. Anchor (1, 1) therefore starts
  // at (520, 900), and the middle is (270, 470), not the screen's 480.
  for (const Placement& c : {Placement{{1.0f, 1.0f}, {-60.0f, -50.0f}, {460.0f, 850.0f}},
                             Placement{{0.0f, 0.0f}, {10.0f, 20.0f}, {30.0f, 60.0f}},
                             Placement{{0.5f, 0.5f}, {0.0f, 0.0f}, {270.0f, 470.0f}}}) {
    panel.SetAnchor(c.anchor);
    panel.SetOffset(c.offset);
    EXPECT_EQ(c.centre, panel.ScreenPosition()) << "anchor " << c.anchor.x << "," << c.anchor.y;
    // Placing is the same sum the other way round
    panel.SetScreenPosition(c.centre + Vec2(5.0f));
    // The point scale is 1 here, so five pixels of movement add exactly five points to the offset.
    EXPECT_EQ(c.offset + Vec2(5.0f), panel.Offset());
  }
  const ScreenInsets safe = host.engine().GetInput().SafeArea();
  const auto [closeLow, closeHigh] = UiPass::AdCloseButton(Vec2(540.0f, 960.0f), 1.0f, safe);
  EXPECT_LE(closeHigh.x, 520.0f);
  EXPECT_LE(closeHigh.y, 900.0f);
  // The banner's strip reaches the screen's edge, and the banner in it stands clear of the unsafe edge
  const auto [bottomLow, bottomHigh] = UiPass::BannerStrip(Vec2(540.0f, 960.0f), false, 1.0f, safe);
  EXPECT_EQ(0.0f, bottomLow.y);
  // The strip grows by the 40 px bottom inset while its lower edge stays at 0. The top strip
  // mirrors this, reaching 60 px further down from 960.
  EXPECT_EQ(40.0f + UiPass::BannerStrip(Vec2(540.0f, 960.0f), false).second.y, bottomHigh.y);
  const auto [topLow, topHigh] = UiPass::BannerStrip(Vec2(540.0f, 960.0f), true, 1.0f, safe);
  EXPECT_EQ(960.0f, topHigh.y);
  EXPECT_EQ(UiPass::BannerStrip(Vec2(540.0f, 960.0f), true).first.y - 60.0f, topLow.y);
}

TEST_F(UiTest, SizesAndOffsetsArePointsThatFollowTheScreensPointScale) {
  Boot(R"({"name": "Sound", "components": [{"type": "UiButton", "fields": {"anchor": [1, 1], "offset": [-52, -92], "size": [72, 72]}}]})");
  auto& button = Find<UiButton>("Sound");
  Input& input = host.engine().GetInput();
  // Without a given scale, the shorter side over 540 decides: 1920 x 600 gives 600 / 540, about
  // 1.11. An empty window falls back to 1, which keeps later divisions finite. A given scale wins
  // outright, so 1080 x 1920 yields 3 where the size alone would yield 2.
  const ScreenCase cases[] = {
      {"reference portrait", {540.0f, 960.0f}, 0.0f, 1.0f},
      {"desktop at twice the reference", {1080.0f, 1920.0f}, 0.0f, 2.0f},
      {"the reference turned to landscape", {960.0f, 540.0f}, 0.0f, 1.0f},
      {"a wide window: its height decides", {1920.0f, 600.0f}, 0.0f, 600.0f / 540.0f},
      {"a tall window: its width decides", {540.0f, 1920.0f}, 0.0f, 1.0f},
      {"an empty window", {0.0f, 0.0f}, 0.0f, 1.0f},
      {"a phone's browser at pixel ratio 3", {1170.0f, 2532.0f}, 3.0f, 3.0f},
      {"a browser at pixel ratio 1", {390.0f, 844.0f}, 1.0f, 1.0f},
      {"a small phone's browser at pixel ratio 3", {1080.0f, 1920.0f}, 3.0f, 3.0f},
      {"a phone's browser turned to landscape", {2532.0f, 1170.0f}, 3.0f, 3.0f},
  };
  for (const ScreenCase& c : cases) {
    // Zero only marks the one-argument call. Passed on as a scale it would throw, as checked at
    // the end of this test.
    if (c.pointScale > 0.0f) {
      input.SetScreenSize(c.pixels, c.pointScale);
    } else {
      input.SetScreenSize(c.pixels);
    }
    const float k = c.expected;
    EXPECT_FLOAT_EQ(k, input.PointScale()) << c.screen;
    EXPECT_EQ(c.pixels / k, input.ScreenPoints()) << c.screen;
    EXPECT_EQ(Vec2(72.0f * k), button.PixelSize()) << c.screen;
    // At scale 3 on 1170 x 2532 this is 1170 - 156 = 1014 and 2532 - 276 = 2256. The comparison
    // allows a small tolerance because scales such as 600 / 540 are not exact in floating point.
    const Vec2 centre = c.pixels - Vec2(52.0f, 92.0f) * k;
    EXPECT_NEAR(centre.x, button.ScreenPosition().x, 1e-3f) << c.screen;
    EXPECT_NEAR(centre.y, button.ScreenPosition().y, 1e-3f) << c.screen;
    // The press lands on the rectangle as large as drawn, not on one of the points' number of pixels
    EXPECT_TRUE(button.Contains(centre + Vec2(35.0f * k))) << c.screen;
    // Half of 72 points is 36, so 35 is inside and 37 outside, one point clear of the edge where
    // rounding could decide.
    EXPECT_FALSE(button.Contains(centre + Vec2(37.0f * k))) << c.screen;
    // The ad's close button is scaled to the screen, and never under a fingertip
    const auto [low, high] = UiPass::AdCloseButton(c.pixels, input.PointScale());
    EXPECT_GE((high.x - low.x) / k, 44.0f - 1e-3f) << c.screen;
    const auto [stripLow, stripHigh] = UiPass::BannerStrip(c.pixels, false, input.PointScale());
    EXPECT_GE((stripHigh.y - stripLow.y) / k, 50.0f - 1e-3f) << c.screen << ": the banner is a phone's 50 points high";
  }
  // Sets a known size and scale first, so the checks after the throw can show that neither was
  // partly overwritten.
  input.SetScreenSize(Vec2(1170.0f, 2532.0f), 3.0f);
  EXPECT_THROW(input.SetScreenSize(Vec2(100.0f), 0.0f), std::logic_error);
  EXPECT_FLOAT_EQ(3.0f, input.PointScale()) << "a refused scale changes nothing";
  EXPECT_EQ(Vec2(1170.0f, 2532.0f), input.ScreenSize());
}

TEST_F(UiTest, ButtonHitTestCoversItsRectangleAndClickRunsEveryListener) {
  Boot(R"({"name": "Play", "components": [{"type": "UiButton", "fields": {"anchor": [0.5, 0], "offset": [0, 100], "size": [100, 40], "layer": 2}}]})");
  auto& button = Find<UiButton>("Play");
  // The hit points below are worked out from this centre, so the test stops here if it is wrong.
  ASSERT_EQ(Vec2(270.0f, 100.0f), button.ScreenPosition());
  EXPECT_EQ(2, button.Layer());
  struct Hit {
    Vec2 point;
    bool inside;
  };
  // The rectangle spans 220 to 320 across and 80 to 120 up. Low edges belong to it and high edges
  // do not, so (220, 80) hits while (320, 100) misses.
  for (const Hit& hit : {Hit{{270.0f, 100.0f}, true}, Hit{{220.0f, 80.0f}, true}, Hit{{319.9f, 119.9f}, true},
                         Hit{{320.0f, 100.0f}, false}, Hit{{270.0f, 120.0f}, false}, Hit{{219.9f, 100.0f}, false},
                         Hit{{270.0f, 79.9f}, false}}) {
    EXPECT_EQ(hit.inside, button.Contains(hit.point)) << hit.point.x << "," << hit.point.y;
  }

  std::vector<std::string> calls;
  button.onClick = [&] { calls.push_back("onClick"); };
  button.AddListener([&] {
    calls.push_back("failing");
    throw std::runtime_error("listener broke");
  });
  button.AddListener([&] { calls.push_back("second"); });
  button.Click();
  // Also fixes the order: onClick runs first, then added listeners in the order they were added.
  // The exception stays inside Click and reaches the log.
  EXPECT_EQ((std::vector<std::string>{"onClick", "failing", "second"}), calls) << "a failing listener stops no other";
  EXPECT_TRUE(host.log().HasError("listener broke"));
  button.RemoveAllListeners();
  button.Click();
  // The count stays at three, so removing the listeners silences onClick as well as the added
  // ones.
  EXPECT_EQ(3u, calls.size());
}

TEST_F(UiTest, ImageAndTextReadTheirOwnAndTheElementFields) {
  Boot(R"({"name": "Bar", "components": [{"type": "UiImage", "fields": {"sprite": "sprites/Wood.json", "fillAmount": 0.25, "anchor": [0, 1], "color": "#ff0000"}}]},
          {"name": "Label", "active": false, "components": [{"type": "UiText", "fields": {"text": "12/20", "fontSize": 32, "size": [120, 40]}}]})");
  auto& bar = Find<UiImage>("Bar");
  EXPECT_EQ("wood", bar.GetSprite()->Icon());
  EXPECT_EQ(Vec2(0.0f, 960.0f), bar.ScreenPosition());
  EXPECT_FLOAT_EQ(0.25f, bar.FillAmount());
  bar.SetFillAmount(1.5f);
  EXPECT_FLOAT_EQ(1.0f, bar.FillAmount());
  // NaN needs its own handling, since it compares false with both bounds and an ordinary clamp
  // would let it through.
  bar.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(0.0f, bar.FillAmount()) << "a ratio of nothing shows empty";

  auto& label = Find<UiText>("Label");
  EXPECT_EQ("12/20", label.Text());
  EXPECT_EQ(32, label.FontSize());
  EXPECT_FALSE(label.Visible()) << "its object is inactive";
  // Visibility needs both an active owner and an enabled component, so each is switched
  // separately.
  label.Owner().SetActive(true);
  EXPECT_TRUE(label.Visible());
  label.SetEnabled(false);
  EXPECT_FALSE(label.Visible());
}

TEST_F(UiTest, OutOfRangeFieldRefusesTheScene) {
  Boot(R"({"name": "Label", "components": [{"type": "UiText", "fields": {"fontSize": 0}}]})");
  // The refusal is reported through this flag and the log, and Boot still returns normally.
  EXPECT_TRUE(host.engine().HadRefusedAsset());
  EXPECT_TRUE(host.log().HasError("fontSize")) << host.log().Lines().back().text;
}

}  // namespace
}  // namespace dw::test
