/*
 * Runs the SDL mixer backend and the audio device against SDL's dummy and disk drivers, so no
 * sound hardware is needed. The driver is picked through environment variables, which have to be
 * set before a mixer is opened and are put back when the test ends. Clips come either from the
 * shipped assets or from small WAV files built in memory and written as assets. The tests judge
 * the result by the mixer's counters, the device's record of plays and the captured log, and the
 * last one also reads back the samples written to disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>
#include <optional>
#include <string>

#include "platform/object/AssetCache.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Limiter.h"
#include "platform/base/Log.h"
#include "platform/object/Registry.h"
#include "platform/sdl/SdlMixerBackend.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/audio/SilentAudioBackend.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

/// Sets an environment variable for the life of a test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // no longer hold once the variable changes.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  // A copy would restore the variable a second time, perhaps over a value set since.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  // Empty means the variable was not set at all, so the destructor removes it; a variable set to
  // an empty string is put back as such.
  std::optional<std::string> old_;
};

/// A short mono WAV file whose format code can be one the mixer does not know.
std::string WavBytes(uint16_t formatCode) {
  // Writes the low bytes of v, least significant first, as WAV wants: 22050 is 0x5622 and goes out
  // in four bytes as 22 56 00 00.
  auto put = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  // A tenth of a second at the 22050 Hz written below.
  const uint32_t samples = 2205;
  std::string body = "WAVEfmt ";
  put(body, 16, 4);
  put(body, formatCode, 2);
  put(body, 1, 2);
  put(body, 22050, 4);
  // Bytes per second: 22050 frames of one 2-byte sample.
  put(body, 44100, 4);
  put(body, 2, 2);
  put(body, 16, 2);
  body += "data";
  put(body, samples * 2, 4);
  // A square wave of 50 samples a cycle, so 441 Hz. The cast of -8000 gives 0xFFFFE0C0, whose low
  // two bytes, C0 E0, are -8000 again as a 16-bit sample.
  for (uint32_t i = 0; i < samples; ++i) put(body, (i % 50) < 25 ? 8000u : static_cast<uint32_t>(-8000), 2);
  std::string file = "RIFF";
  // The RIFF size counts what follows it, from WAVE on: 36 bytes of headers and 4410 of samples
  // make 4446.
  put(file, static_cast<uint32_t>(body.size()), 4);
  return file + body;
}

/// Clips read the way the game reads them, so they carry their asset paths.
class ClipFiles {
 public:
  explicit ClipFiles(const std::filesystem::path& root) : assets_(root, registry_) { AudioClip::InstallLoader(assets_); }
  std::shared_ptr<AudioClip> Load(const std::string& path) { return assets_.Load<AudioClip>(path, LoadContext{}); }

 private:
  // Declared ahead of assets_ because members are built in declaration order and the cache is
  // constructed from the registry.
  Registry registry_;
  AssetCache assets_;
};

// The static cache is built on the first call and kept for the rest of the run, so the tests here
// share one loader for the shipped sounds.
std::shared_ptr<AudioClip> ShippedClip(const std::string& name) {
  static ClipFiles shipped(DRIFTWOOD_SOURCE_ASSETS);
  return shipped.Load("sounds/" + name);
}

// The driver member is set when the fixture is built, before a test body can open a mixer. A test
// that needs another driver declares its own ScopedEnv, whose destructor puts back "dummy" before
// this one restores the original value.
class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(false); }
  LogCapture log;
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(AudioMixerTest, ShippedClipsLoadOnceAndOverlapOnTheMixer) {
  std::string error;
  std::unique_ptr<SdlMixerBackend> mixer = SdlMixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  EXPECT_EQ("dummy", mixer->DriverName());
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DRIFTWOOD_SOURCE_ASSETS) / "sounds")) {
    if (entry.path().extension() != ".wav") continue;
    ++files;
    const std::shared_ptr<AudioClip> clip = ShippedClip(entry.path().filename().string());
    mixer->Play(*clip, 1.0f, 0.0f);
    mixer->Play(*clip, 0.3f, 0.0f);
  }
  ASSERT_GT(files, 0);
  EXPECT_EQ(files, mixer->ClipsLoaded()) << "a clip played twice is read once";
  // More one-shots than channels: the oldest give way and nothing fails
  const std::shared_ptr<AudioClip> build = ShippedClip("build.wav");
  for (int i = 0; i < SdlMixerBackend::kChannels + 4; ++i) mixer->Play(*build, 2.0f, 0.0f);
  EXPECT_LE(mixer->ChannelsPlaying(), SdlMixerBackend::kChannels);
  // The longest clip, just started, is still sounding
  EXPECT_GT(mixer->ChannelsPlaying(), 0);
  EXPECT_FALSE(log.HasError()) << (log.Lines().empty() ? "" : log.Lines()[0].text);
  mixer->Close();
  EXPECT_EQ(0, mixer->ChannelsPlaying());
  // A play after Close has to be harmless: it reads no clip, and the count of those loaded earlier
  // is back at zero.
  mixer->Play(*build, 1.0f, 0.0f);
  EXPECT_EQ(0, mixer->ClipsLoaded());
}

TEST_F(AudioMixerTest, ClipTheMixerCannotReadIsReportedOnceAndOthersStillPlay) {
  TempDir folder;
  // The asset loader has to accept this format code, since the refusal under test comes later,
  // from the mixer at Play.
  folder.Write("sounds/odd.wav", WavBytes(0x1234));
  folder.Write("sounds/plain.wav", WavBytes(1));
  ClipFiles files(folder.Path());
  const std::shared_ptr<AudioClip> odd = files.Load("sounds/odd.wav");
  const std::shared_ptr<AudioClip> plain = files.Load("sounds/plain.wav");
  std::string error;
  std::unique_ptr<SdlMixerBackend> mixer = SdlMixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  mixer->Play(*odd, 1.0f, 0.0f);
  mixer->Play(*odd, 1.0f, 0.0f);
  mixer->Play(*plain, 1.0f, 0.0f);
  EXPECT_EQ(1, log.Count("'sounds/odd.wav'"));
  // One line in total: the second play of the odd clip and the play of the plain one add nothing.
  EXPECT_EQ(1u, log.Lines().size());
  // The unreadable clip is counted too: three plays, two distinct clips.
  EXPECT_EQ(2, mixer->ClipsLoaded());
}

TEST_F(AudioMixerTest, DeviceOnSpeakersKeepsRecordingAndFallsBackToSilenceWithoutADevice) {
  const std::shared_ptr<AudioClip> chop = ShippedClip("chop1.wav");
  SdlPlatform desktop;
  {
    // The block ends this device's life before the driver variable changes for the second one.
    AudioDevice speakers;
    ASSERT_TRUE(speakers.OpenSpeakers(desktop));
    EXPECT_NE(nullptr, dynamic_cast<SdlMixerBackend*>(&speakers.Backend()));
    speakers.Play(*chop, 0.5f);
    ASSERT_EQ(1u, speakers.Played().size());
    EXPECT_EQ("sounds/chop1.wav", speakers.Played()[0].clip);
    EXPECT_FALSE(log.HasError());
  }

  ScopedEnv noDevice("SDL_AUDIODRIVER", "no-such-driver");
  AudioDevice silent;
  // False reports the missing speakers, yet the device stays usable: the play below is counted by
  // the silent backend and still recorded.
  EXPECT_FALSE(silent.OpenSpeakers(desktop));
  // Counts the lines of the whole test, so the half with speakers must have logged nothing either.
  EXPECT_EQ(1u, log.Lines().size());
  EXPECT_TRUE(log.HasError("playing silently"));
  auto* backend = dynamic_cast<SilentAudioBackend*>(&silent.Backend());
  ASSERT_NE(nullptr, backend);
  silent.Play(*chop, 1.0f);
  EXPECT_EQ(1, backend->PlayCount());
  EXPECT_EQ(1u, silent.Played().size());
}

TEST_F(AudioMixerTest, GameOnSpeakersPlaysItsOneShotsAndRecordsThem) {
  SdlPlatform desktop;
  TestHost host;
  host.WriteAsset("sounds/plain.wav", WavBytes(1));
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Sound", "components": [{"type": "AudioSource"}]}]})"}});
  Engine& engine = host.Start();
  // Opened before the one-shot is played, so that the clip goes to the mixer.
  ASSERT_TRUE(Audio(engine).OpenSpeakers(desktop));
  host.Step(2);
  auto clip = engine.Assets().Load<AudioClip>("sounds/plain.wav", LoadContext{});
  engine.FindObjectOfType<AudioSource>()->PlayOneShot(clip, 0.5f);
  host.Step(2);
  // The cast to a reference throws if the engine fell back to another backend, so the test cannot
  // pass on silence.
  auto& mixer = dynamic_cast<SdlMixerBackend&>(Audio(engine).Backend());
  EXPECT_EQ(1, mixer.ClipsLoaded());
  ASSERT_EQ(1u, Audio(engine).Played().size());
  EXPECT_FALSE(host.log().HasError());
}

TEST_F(AudioMixerTest, TheMusicLoopsOnItsOwnChannelThatNoPileOfEffectsTakes) {
  std::string error;
  std::unique_ptr<SdlMixerBackend> mixer = SdlMixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  const std::shared_ptr<AudioClip> music = ShippedClip("music0.wav");
  const std::shared_ptr<AudioClip> build = ShippedClip("build.wav");
  mixer->PlayMusic(*music, 0.35f);
  EXPECT_TRUE(mixer->MusicPlaying());
  // More effects than channels, so some must take over a busy channel; the music's must not be
  // among them.
  for (int i = 0; i < SdlMixerBackend::kChannels + 4; ++i) mixer->Play(*build, 1.0f, 0.0f);
  EXPECT_TRUE(mixer->MusicPlaying());
  // Exactly kChannels while the music plays as well: the count leaves the music's own channel out.
  EXPECT_EQ(SdlMixerBackend::kChannels, mixer->ChannelsPlaying());
  mixer->PauseMusic(true);
  EXPECT_FALSE(mixer->MusicPlaying());
  // The same loop asked for again while paused stays paused (a volume change, not a restart)
  mixer->PlayMusic(*music, 0.2f);
  EXPECT_FALSE(mixer->MusicPlaying());
  mixer->PauseMusic(false);
  EXPECT_TRUE(mixer->MusicPlaying());
  mixer->StopMusic();
  EXPECT_FALSE(mixer->MusicPlaying());
  EXPECT_FALSE(log.HasError());
}

/// Interleaved stereo floats the disk driver wrote.
std::vector<float> ReadRawStereo(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Whole floats only: the division drops trailing bytes, so 10 bytes give 2 samples. A file that
  // cannot be opened gives an empty vector.
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

TEST_F(AudioMixerTest, OnTheDiskDriverAPannedEffectKeepsToItsSideAndAPileOfEffectsNeverClips) {
  // Declared first, so the folder outlives the mixer that writes into it.
  TempDir folder;
  const std::filesystem::path raw = folder.Path() / "mix.raw";
  ScopedEnv disk("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", raw.c_str());
  std::string error;
  std::unique_ptr<SdlMixerBackend> mixer = SdlMixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  // Stops here under another driver, since the checks below rest on the raw file that the disk
  // driver writes.
  ASSERT_EQ("disk", mixer->DriverName());
  // The disk driver takes the mix in real time: a chop hard left, then, once it has rung out, every
  // channel started at once with the loudest clips
  mixer->Play(*ShippedClip("chop1.wav"), 1.0f, -1.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  // Even turns play gift.wav and odd ones build.wav, all centred, so that their sum gives the
  // limiter something to hold down.
  for (int i = 0; i < SdlMixerBackend::kChannels; ++i) mixer->Play(*ShippedClip(i % 2 ? "build.wav" : "gift.wav"), 1.0f, 0.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  // Closing ends the writing, so the file is complete before it is read.
  mixer->Close();

  const std::vector<float> mix = ReadRawStereo(raw);
  ASSERT_GT(mix.size(), 44100u);
  // Index of the first audible left sample. Steps of two keep it even, so mix[i] is left and mix[i
  // + 1] right in the sums below.
  size_t first = 0;
  while (first < mix.size() && std::abs(mix[first]) < 1e-3f) first += 2;
  ASSERT_LT(first, mix.size()) << "nothing was heard";
  double left = 0.0;
  double right = 0.0;
  // Adds up 3000 frames, which at 44100 Hz is about 68 ms, well inside the 400 ms before the
  // centred effects start.
  for (size_t i = first; i < std::min(mix.size(), first + 2 * 3000); i += 2) {
    left += std::abs(mix[i]);
    right += std::abs(mix[i + 1]);
  }
  // Rules out near silence, with which the ratio below would say little.
  EXPECT_GT(left, 1.0);
  // With a left sum of 50, the right one must stay under 0.05.
  EXPECT_LT(right, 0.001 * left) << "the chop was panned hard left";

  float peak = 0.0f;
  int fullScale = 0;
  for (float sample : mix) {
    peak = std::max(peak, std::abs(sample));
    fullScale += std::abs(sample) >= 1.0f ? 1 : 0;
  }
  EXPECT_EQ(0, fullScale);
  EXPECT_LE(peak, Limiter::kCeiling + 1e-5f);
  EXPECT_GT(peak, 0.6f) << "the pile came through loud, held by the limiter";
  EXPECT_FALSE(log.HasError());
}

}  // namespace
}  // namespace dw::test
