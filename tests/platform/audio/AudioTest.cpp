/*
 * Tests one-shot playback and WAV loading on the silent backend, without a sound device. A
 * scripted component in a JSON scene plays clips on set frames, and the device's record of clip,
 * volume and frame is compared with the expected one. WAV files are built in memory, whole or with
 * a part spoiled, and written as assets before the scene or the loader asks for them. A refused
 * file is checked by the part its error names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioBackend.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// Least significant byte first, the order WAV files use.
void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

/// The parts of a 16-bit PCM WAV file, each of which a case may spoil.
struct Wav {
  uint16_t channels = 1;
  uint32_t sampleRate = 22050;
  // Counted per channel, so the default lasts 11025 / 22050 = 0.5 s whatever the number of
  // channels.
  uint32_t samples = 11025;
  bool withFormat = true;
  bool withData = true;
  uint32_t extraDataClaim = 0;  // claimed bytes beyond those present
  std::string riff = "RIFF";

  std::string Bytes() const {
    std::string body = "WAVE";
    // An unrelated chunk first, of odd length, as real files have them
    body += "LIST";
    // The length leaves out the padding byte added below. A reader that does not skip that byte
    // looks for the next chunk one byte too early.
    Put32(body, 3);
    body += "abc";
    body.push_back('\0');
    if (withFormat) {
      body += "fmt ";
      Put32(body, 16);
      Put16(body, 1);
      Put16(body, channels);
      Put32(body, sampleRate);
      Put32(body, sampleRate * channels * 2);
      Put16(body, static_cast<uint16_t>(channels * 2));
      Put16(body, 16);
    }
    if (withData) {
      const uint32_t bytes = samples * channels * 2;
      body += "data";
      // With a claim of 1000 the default file announces 23050 bytes and holds 22050.
      Put32(body, bytes + extraDataClaim);
      body += std::string(bytes, '\0');
    }
    std::string file = riff;
    // Taken from the finished body, so leaving out a chunk does not make this size wrong.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
  }
};

/// Plays the clips of its fields on chosen frames, as the game's sound service would.
class Jukebox : public Component {
 public:
  Ref<AudioSource> source;
  std::shared_ptr<AudioClip> chop;
  std::shared_ptr<AudioClip> coin;
  // Ties the field names in the scene's JSON to the members, so that loading a scene can fill them
  // in.
  static void Describe(TypeBuilder<Jukebox>& type) {
    type.Field("source", &Jukebox::source).Field("chop", &Jukebox::chop).Field("coin", &Jukebox::coin);
  }
  void OnFrame(float) override {
    const int64_t frame = GetEngine().FrameCount();
    if (frame == 3) {
      // Two plays in one frame, without waiting for the first to end; their order here is the
      // order expected in the record.
      source->PlayOneShot(chop);
      source->PlayOneShot(coin, 0.5f);
    }
    if (frame == 5) source->PlayOneShot(chop, 0.8f);
  }
};

class AudioTest : public ::testing::Test {
 protected:
  // The scenes name Jukebox as a component type, so it is registered through the host's setup
  // function, ahead of the scene.
  TestHost host{[](Engine& e) { e.GetRegistry().AddComponent<Jukebox>("Jukebox"); }};
};

TEST_F(AudioTest, RecorderLogsClipVolumeAndFrameOfOverlappingOneShots) {
  host.WriteAsset("sounds/chop.wav", Wav{}.Bytes());
  Wav stereo;
  stereo.channels = 2;
  stereo.sampleRate = 44100;
  stereo.samples = 4410;
  host.WriteAsset("sounds/coin.wav", stereo.Bytes());
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Sound", "components": [
    {"type": "AudioSource", "fields": {"volume": 0.5}},
    {"type": "Jukebox", "fields": {"source": "Sound", "chop": "sounds/chop.wav", "coin": "sounds/coin.wav"}}]}]})"}});
  host.Start();
  // Enough steps to go past frame 5, the last on which Jukebox plays.
  host.Step(8);

  using Played = AudioDevice::PlayedClip;
  // A reference to the device's own list, so the size checks further down see later plays.
  const std::vector<Played>& played = Audio(host.engine()).Played();
  ASSERT_EQ(3u, played.size());
  // Exact comparison works because the source's volume of 0.5 only halves the play's: 0.5 gives
  // 0.25 and 0.8 gives 0.4, with no new rounding.
  auto same = [](const Played& a, const Played& b) { return a.clip == b.clip && a.volume == b.volume && a.frame == b.frame; };
  EXPECT_TRUE(same(Played{"sounds/chop.wav", 0.5f, 3}, played[0]));
  EXPECT_TRUE(same(Played{"sounds/coin.wav", 0.25f, 3}, played[1])) << "overlaps the first, scaled by the source";
  EXPECT_TRUE(same(Played{"sounds/chop.wav", 0.4f, 5}, played[2]));
  EXPECT_EQ(3, dynamic_cast<SilentAudioBackend&>(Audio(host.engine()).Backend()).PlayCount());

  auto& jukebox = *host.engine().FindObjectOfType<Jukebox>();
  EXPECT_DOUBLE_EQ(0.5, jukebox.chop->LengthSeconds());
  // 4410 samples per channel at 44100 Hz; counting both channels would wrongly give 0.2.
  EXPECT_DOUBLE_EQ(0.1, jukebox.coin->LengthSeconds());
  EXPECT_EQ(2, jukebox.coin->Channels());

  // A switched-off source stays silent and says so; the step goes on
  jukebox.source->SetEnabled(false);
  jukebox.source->PlayOneShot(jukebox.coin);
  EXPECT_EQ(3u, played.size());
  EXPECT_TRUE(host.log().HasError("'sounds/coin.wav' was not played"));
  // A null clip is a caller's error and throws, even while the source is switched off.
  EXPECT_THROW(jukebox.source->PlayOneShot(nullptr), std::logic_error);

  // The program keeps no record: hours of play must not grow it, while the sound itself still plays
  Audio(host.engine()).KeepRecord(false);
  jukebox.source->SetEnabled(true);
  jukebox.source->PlayOneShot(jukebox.coin);
  EXPECT_EQ(3u, played.size());
  // Three plays from the frames and this one: the two refused above did not reach the backend.
  EXPECT_EQ(4, dynamic_cast<SilentAudioBackend&>(Audio(host.engine()).Backend()).PlayCount());
}

TEST_F(AudioTest, SceneNamingAMissingClipIsRefused) {
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Sound", "components": [
    {"type": "Jukebox", "fields": {"chop": "sounds/none.wav"}}]}]})"}});
  host.Start();
  host.Step(1);
  EXPECT_TRUE(host.engine().HadRefusedAsset());
  EXPECT_TRUE(host.log().HasError("no asset file 'sounds/none.wav'"));
}

struct BadWav {
  std::string name;
  std::string bytes;
  // The part of the file that the loader's error has to name.
  std::string field;
};

// With zero channels the data chunk comes out empty as well, yet the format is the part to be
// blamed. The cut at 30 bytes falls inside the length of the "fmt " chunk, which starts at byte 24
// and has its length at bytes 28 to 31.
std::vector<BadWav> BadWavs() {
  Wav notRiff;
  notRiff.riff = "RIFX";
  Wav noFormat;
  noFormat.withFormat = false;
  Wav noData;
  noData.withData = false;
  Wav silentRate;
  silentRate.sampleRate = 0;
  Wav cutShort;
  cutShort.extraDataClaim = 1000;
  Wav zeroChannels;
  zeroChannels.channels = 0;
  return {{"empty", "", "RIFF"},
          {"text", "not a sound at all", "RIFF"},
          {"big-endian", notRiff.Bytes(), "RIFF"},
          {"no-format", noFormat.Bytes(), "fmt"},
          {"no-data", noData.Bytes(), "data"},
          {"zero-rate", silentRate.Bytes(), "fmt"},
          {"zero-channels", zeroChannels.Bytes(), "fmt"},
          {"truncated", cutShort.Bytes(), "data"},
          {"cut-in-format", Wav{}.Bytes().substr(0, 30), "fmt"}};
}

TEST(AudioClipTest, BadWavFilesAreRefusedNamingThePartAtFault) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  for (const BadWav& bad : BadWavs()) {
    // Each case has its own path, so the cache cannot answer with the result of an earlier one.
    const std::string path = "sounds/" + bad.name + ".wav";
    host.WriteAsset(path, bad.bytes);
    try {
      host.engine().Assets().Load<AudioClip>(path, LoadContext{});
      // Reached only if Load returned, which means a bad file got through.
      ADD_FAILURE() << bad.name << " was accepted";
    } catch (const LoadError& error) {
      EXPECT_EQ(path, error.File());
      EXPECT_EQ(bad.field, error.Field()) << bad.name << ": " << error.what();
    }
  }
}

}  // namespace
}  // namespace dw::test
