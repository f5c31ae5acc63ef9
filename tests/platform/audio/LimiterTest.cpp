// The limiter at the end of the mix: whatever piles up leaves under the ceiling, and a mix that never
// reaches it leaves exactly as it came.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Limiter.h"

namespace dw::test {
namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

/// `voices` sines of a few hundred hertz, each at `level`, summed into interleaved stereo.
std::vector<float> Pile(int voices, float level, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 0.0f);
  for (int v = 0; v < voices; ++v) {
    const float hz = 220.0f + 37.0f * static_cast<float>(v);
    for (int i = 0; i < frames; ++i) {
      const float s = level * std::sin(2.0f * kPi * hz * static_cast<float>(i) / kRate);
      out[static_cast<size_t>(i) * 2] += s;
      out[static_cast<size_t>(i) * 2 + 1] += 0.5f * s;
    }
  }
  return out;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST(Limiter, NothingLeavesAboveTheCeilingHoweverManyVoicesPileUp) {
  struct Case {
    int voices;
    float level;
  };
  for (const Case c : {Case{1, 1.2f}, Case{4, 0.9f}, Case{16, 1.0f}, Case{64, 1.0f}}) {
    SCOPED_TRACE(c.voices);
    std::vector<float> mix = Pile(c.voices, c.level, kRate / 4);
    ASSERT_GT(Peak(mix), 1.0f) << "the case must overload";
    Limiter limiter(kRate);
    // In the audio callback's blocks, as SDL hands them over
    for (size_t at = 0; at < mix.size(); at += 2048) limiter.Process(mix.data() + at, std::min<size_t>(1024, (mix.size() - at) / 2), 2);
    EXPECT_LE(Peak(mix), Limiter::kCeiling + 1e-6f);
    EXPECT_LT(limiter.Gain(), 1.0f);
  }
}

TEST(Limiter, AQuietMixPassesUntouchedAndTheGainComesBackAfterALoudOne) {
  const std::vector<float> quiet = Pile(3, 0.25f, kRate / 4);
  ASSERT_LT(Peak(quiet), Limiter::kCeiling);
  std::vector<float> through = quiet;
  Limiter limiter(kRate);
  limiter.Process(through.data(), through.size() / 2, 2);
  EXPECT_EQ(quiet, through);

  // A burst, then a second of the quiet mix: by its end the quiet mix comes through whole again
  std::vector<float> loud = Pile(16, 1.0f, kRate / 10);
  limiter.Process(loud.data(), loud.size() / 2, 2);
  std::vector<float> after = Pile(3, 0.25f, kRate);
  limiter.Process(after.data(), after.size() / 2, 2);
  EXPECT_GT(limiter.Gain(), 0.999f);
  EXPECT_NEAR(Peak(Pile(3, 0.25f, kRate)), Peak(std::vector<float>(after.end() - kRate / 2, after.end())), 0.01f);
}

}  // namespace
}  // namespace dw::test
