#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dw::test {
namespace {

/// The samples of one shipped 16-bit mono clip, in -1..1.
struct Samples {
  int rate = 0;
  std::vector<float> values;

  float Peak() const {
    float peak = 0.0f;
    for (float v : values) peak = std::max(peak, std::abs(v));
    return peak;
  }
  float Seconds() const { return static_cast<float>(values.size()) / static_cast<float>(rate); }
  /// Seconds from the start to the loudest sample.
  float PeakTime() const {
    size_t at = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      if (std::abs(values[i]) > std::abs(values[at])) at = i;
    }
    return static_cast<float>(at) / static_cast<float>(rate);
  }
  /// Sign changes per second: higher for a brighter sound.
  float Crossings() const {
    int count = 0;
    for (size_t i = 1; i < values.size(); ++i) count += (values[i - 1] < 0.0f) != (values[i] < 0.0f);
    return static_cast<float>(count) / Seconds();
  }
};

Samples Read(const std::string& name) {
  std::ifstream in(std::string(DRIFTWOOD_SOURCE_ASSETS) + "/sounds/" + name + ".wav", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto le32 = [&bytes](size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  Samples clip;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.data() + at, 4);
    const uint32_t size = le32(at + 4);
    if (id == "fmt ") clip.rate = static_cast<int>(le32(at + 12));
    if (id == "data") {
      for (size_t i = 0; i + 1 < size && at + 9 + i < bytes.size(); i += 2) {
        int16_t v = 0;
        std::memcpy(&v, bytes.data() + at + 8 + i, 2);
        clip.values.push_back(static_cast<float>(v) / 32768.0f);
      }
    }
    at += 8 + size + (size & 1u);
  }
  return clip;
}

// The clips are made by tools/make_sounds.py; these are the traits that make each one fit its use.
TEST(AudioShippedClipsTest, EveryClipStartsAtOnceAndEndsInSilence) {
  for (const char* name : {"handover", "land", "spare2", "step1", "step2", "build", "board", "spare7", "spare8", "chop1",
                           "chop2", "chop3", "rock1", "rock2", "rock3", "product", "gift", "cheer"}) {
    SCOPED_TRACE(name);
    const Samples clip = Read(name);
    ASSERT_GT(clip.rate, 0);
    ASSERT_FALSE(clip.values.empty());
    // A cut-off tail clicks on every play
    EXPECT_LT(std::abs(clip.values.back()), 0.01f);
    EXPECT_LT(std::abs(clip.values.front()), 0.05f);
    EXPECT_GT(clip.Peak(), 0.2f);
  }
}

TEST(AudioShippedClipsTest, HitsAreShortAndPunchyAndRewardsRingLonger) {
  for (const char* name : {"chop1", "chop2", "chop3", "rock1", "rock2", "rock3", "land", "handover"}) {
    SCOPED_TRACE(name);
    const Samples clip = Read(name);
    EXPECT_LT(clip.Seconds(), 0.15f);
    EXPECT_LT(clip.PeakTime(), 0.02f);
  }
  for (const char* name : {"build", "gift", "cheer"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(Read(name).Seconds(), 0.3f);
  }
}

TEST(AudioShippedClipsTest, StepsAreShortSoftAndDarkSoMinutesOfThemDoNotTire) {
  float darkestHit = 1e9f;
  for (const char* name : {"chop1", "chop2", "chop3", "rock1", "rock2", "rock3"}) darkestHit = std::min(darkestHit, Read(name).Crossings());
  for (const char* name : {"step1", "step2"}) {
    SCOPED_TRACE(name);
    const Samples clip = Read(name);
    EXPECT_LT(clip.Seconds(), 0.15f);
    // A step that is loud at once clicks: it swells in over several milliseconds
    float start = 0.0f;
    for (size_t i = 0; i < static_cast<size_t>(clip.rate * 0.003f); ++i) start = std::max(start, std::abs(clip.values[i]));
    EXPECT_LT(start, 0.3f * clip.Peak());
    EXPECT_GT(clip.PeakTime(), 0.005f);
    // Broadband noise crosses zero thousands of times a second; a dull shuffle far less than any hit
    EXPECT_LT(clip.Crossings(), 0.5f * darkestHit);
    EXPECT_LT(clip.Peak(), 0.35f);
  }
}

TEST(AudioShippedClipsTest, MusicLoopsAreGentleAndJoinWithoutASeam) {
  for (const char* name : {"music0", "music1", "music2", "music3", "music4"}) {
    SCOPED_TRACE(name);
    const Samples loop = Read(name);
    ASSERT_GT(loop.values.size(), 1000u);
    EXPECT_GT(loop.Seconds(), 8.0f);
    EXPECT_LT(loop.Seconds(), 14.0f);
    EXPECT_LT(loop.Peak(), 0.7f);
    // The step from the last sample back to the first is no bigger than the loop's ordinary steps
    float largestStep = 0.0f;
    for (size_t i = 1; i < loop.values.size(); ++i) largestStep = std::max(largestStep, std::abs(loop.values[i] - loop.values[i - 1]));
    EXPECT_LE(std::abs(loop.values.front() - loop.values.back()), 0.5f * largestStep);
    // Music under the effects: its average level well below its peaks, never a wall of sound
    double energy = 0.0;
    for (float v : loop.values) energy += static_cast<double>(v) * v;
    const double rms = std::sqrt(energy / static_cast<double>(loop.values.size()));
    EXPECT_GT(rms, 0.02);
    EXPECT_LT(rms, 0.25);
  }
}

TEST(AudioShippedClipsTest, StoneRingsBrighterThanWoodAndRepeatedSoundsSitBelowOneOffs) {
  float brightestWood = 0.0f;
  for (const char* name : {"chop1", "chop2", "chop3"}) brightestWood = std::max(brightestWood, Read(name).Crossings());
  for (const char* name : {"rock1", "rock2", "rock3"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(Read(name).Crossings(), brightestWood);
  }
  // Steps sound every 0.4 s of a drag, the item blips once per item: all quieter than a chop or a chime
  const float oneOff = std::min({Read("chop1").Peak(), Read("build").Peak(), Read("gift").Peak()});
  for (const char* name : {"step1", "step2", "handover", "land"}) {
    SCOPED_TRACE(name);
    EXPECT_LT(Read(name).Peak(), oneOff * 0.8f);
  }
}

}  // namespace
}  // namespace dw::test
