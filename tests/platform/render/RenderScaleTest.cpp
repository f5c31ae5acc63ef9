// The render scale: where it starts for a screen, and how measured frame times move it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/RenderScale.h"

namespace {

using dw::RenderScale;

TEST(RenderScale, StartsFromThePresetTheDrawablesSizeAndThePixelsPerPointCap) {
  struct Case {
    const char* name;
    float preset;
    dw::Vec2 drawable;
    float pixelsPerPoint;
    float cap;
    float start;
  };
  const Case cases[] = {
      {"a desktop window keeps the preset", 1.0f, {1280.0f, 720.0f}, 1.33f, 0.0f, 1.0f},
      {"a low preset keeps its own", 0.7f, {540.0f, 960.0f}, 1.0f, 0.0f, 0.7f},
      {"a 4K window starts at about 1080p's pixels", 1.0f, {3840.0f, 2160.0f}, 4.0f, 0.0f, 0.5f},
      {"a phone page at 3 pixels per point starts at 2", 1.0f, {1170.0f, 2532.0f}, 3.0f, 2.0f, 2.0f / 3.0f},
      {"a page at 2 pixels per point is not cut", 1.0f, {780.0f, 1688.0f}, 2.0f, 2.0f, 1.0f},
      {"never under the least adapting reaches", 1.0f, {1440.0f, 3200.0f}, 5.0f, 2.0f, 0.5f},
      {"unless the preset itself asks for less", 0.4f, {1170.0f, 2532.0f}, 3.0f, 2.0f, 0.4f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.start, RenderScale::StartFor(c.preset, c.drawable, c.pixelsPerPoint, c.cap), 1.0e-3f) << c.name;
  }
}

// Frames fed one measurement (a second of 60 frames) at a time
struct Fed {
  RenderScale scale;
  std::vector<float> seen;
  explicit Fed(float start, bool adaptive = true) {
    scale.Reset(start);
    scale.SetAdaptive(adaptive);
  }
  void Seconds(int count, double frameMs, double budgetMs = 1000.0 / 60.0) {
    for (int s = 0; s < count; ++s) {
      for (int i = 0; i < RenderScale::kWindowFrames; ++i) scale.AddFrame(frameMs, budgetMs);
      seen.push_back(scale.Current());
    }
  }
};

TEST(RenderScale, SlowFramesBringItDownSoonAndFarEnoughAtOnce) {
  Fed fed(1.0f);
  // Twice the budget: the pixels must halve, about 0.7 of the size, in the first measurement
  fed.Seconds(1, 33.3);
  EXPECT_NEAR(0.70f, fed.scale.Current(), 1.0e-4f);
  // The next second still pays for the new buffers and is not counted
  fed.Seconds(1, 33.3);
  EXPECT_NEAR(0.70f, fed.scale.Current(), 1.0e-4f);
  // Frames a little long: one step at a time, and never under the least
  for (int i = 0; i < 20; ++i) fed.Seconds(1, 21.0);
  EXPECT_NEAR(RenderScale::kLowest, fed.scale.Current(), 1.0e-4f);
  EXPECT_GT(fed.scale.LastMeasure(), 20.0);
}

TEST(RenderScale, ItGoesUpOnlyAfterALongQuietSpellAndNeverPastWhereItStarted) {
  Fed fed(0.8f);
  fed.Seconds(1, 33.3);
  const float low = fed.scale.Current();
  ASSERT_LT(low, 0.8f);
  fed.Seconds(1, 5.0);  // settling after the change
  fed.Seconds(RenderScale::kQuietWindows - 1, 5.0);
  EXPECT_EQ(low, fed.scale.Current()) << "a short quiet spell moves nothing";
  fed.Seconds(1, 5.0);
  EXPECT_NEAR(low + RenderScale::kStep, fed.scale.Current(), 1.0e-4f) << "one step up after the spell";
  for (int i = 0; i < 40; ++i) fed.Seconds(1, 5.0);
  EXPECT_NEAR(0.8f, fed.scale.Current(), 1.0e-4f) << "the preset's own scale is the most";
}

TEST(RenderScale, FramesThatJustFitOrComeInSpikesMoveNothing) {
  struct Case {
    const char* name;
    std::vector<double> frames;  // repeated over the measurement
  };
  const Case cases[] = {
      {"on budget", {16.7}},
      {"a little under", {13.0}},
      {"a little over", {19.0}},
      {"a long frame in ten", {12.0, 12.0, 12.0, 12.0, 12.0, 12.0, 12.0, 12.0, 12.0, 60.0}},
      {"loads and pauses are left out", {12.0, 900.0}},
  };
  for (const Case& c : cases) {
    Fed fed(0.75f);
    for (int s = 0; s < 30; ++s) {
      for (int i = 0; i < RenderScale::kWindowFrames * 2; ++i) fed.scale.AddFrame(c.frames[i % c.frames.size()], 16.7);
    }
    EXPECT_EQ(0, fed.scale.Changes()) << c.name;
    EXPECT_EQ(0.75f, fed.scale.Current()) << c.name;
  }
}

TEST(RenderScale, AlternatingLoadSettlesWithoutFlickering) {
  // A scene that costs 30 ms at full size: the frame time follows the pixels
  Fed fed(1.0f);
  for (int s = 0; s < 120; ++s) {
    const float k = fed.scale.Current();
    fed.Seconds(1, 30.0 * k * k);
  }
  // Settled where the frame fits, and it stays there for the last minute
  const float settled = fed.seen.back();
  EXPECT_LE(30.0 * settled * settled, 16.7 * RenderScale::kSlowShare);
  EXPECT_GE(30.0 * settled * settled, 16.7 * RenderScale::kFastShare);
  for (size_t i = fed.seen.size() - 60; i < fed.seen.size(); ++i) EXPECT_EQ(settled, fed.seen[i]) << "second " << i;
  EXPECT_LE(fed.scale.Changes(), 3);
}

TEST(RenderScale, ALoadSlowOnlyAboveSomeSizeIsNotRetriedEveryFewSeconds) {
  // Too slow above 0.75 (a GPU that falls off a cliff), quick at 0.75 and below
  Fed fed(1.0f);
  for (int s = 0; s < 120; ++s) fed.Seconds(1, fed.scale.Current() > 0.76f ? 40.0 : 8.0);
  int ups = 0;
  for (size_t i = 1; i < fed.seen.size(); ++i) ups += fed.seen[i] > fed.seen[i - 1] ? 1 : 0;
  // Up to 0.75 once, then 0.8 tried again at most once every half minute
  EXPECT_LE(fed.scale.Changes(), 12);
  EXPECT_LE(ups, 8);
  EXPECT_LE(fed.seen.back(), 0.8f);
}

TEST(RenderScale, WithoutAdaptingOrABudgetTheScaleHolds) {
  Fed fixed(0.9f, false);
  fixed.Seconds(10, 100.0);
  fixed.Seconds(10, 1.0);
  EXPECT_EQ(0.9f, fixed.scale.Current());
  Fed noBudget(0.9f);
  noBudget.Seconds(10, 100.0, 0.0);
  EXPECT_EQ(0.9f, noBudget.scale.Current());
}

}  // namespace
