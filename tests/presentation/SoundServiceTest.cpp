// The sound service on a small hub: the clip table, the queue of item sounds, the sound switch;
// and the vibrator behind the tool's haptics.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/services/AndroidBridge.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/object/Registry.h"
#include "presentation/SoundService.h"
#include "presentation/Vibration1.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// The position is the index given to PlaySound: 0 is handover, 1 is land, 9 is chop1, 16 is gift.
// Tests rely on this order, so moving an entry changes what they expect.
const std::vector<std::string> kClips = {"handover", "land",  "spare2", "step1", "step2", "build",
                                         "board",    "spare7", "spare8", "chop1", "chop2", "chop3",
                                         "rock1",    "rock2", "rock3",  "product", "gift",  "cheer"};

/// Asks for an item sound while it is created, before the sound service has started.
class EarlyCaller : public Component {
 public:
  // Uses HCService::instance without a check, so the hub has to exist first; HubScene lists this
  // object after it.
  void OnCreate() override { HCService::instance->soundService->PlaySound(1); }
};

// The first count clips in table order, starting over past the end. A count of 16 leaves out
// product's followers gift and cheer.
nlohmann::json SoundTable(size_t count) {
  nlohmann::json sounds = nlohmann::json::array();
  for (size_t i = 0; i < count; ++i) sounds.push_back("sounds/" + kClips[i % kClips.size()] + ".wav");
  return sounds;
}

// One object carries all the hub's components, so both service references name the hub itself. The
// early flag adds a second object that asks for a sound during its creation.
std::string HubScene(size_t clips = kClips.size(), bool early = false) {
  nlohmann::json objects = nlohmann::json::array();
  objects.push_back({{"name", "Hub"},
                     {"components", {{{"type", "HCService"}, {"fields", {{"dataService", "Hub"}, {"soundService", "Hub"}}}},
                                     {{"type", "DataService"}},
                                     {{"type", "AudioSource"}},
                                     {{"type", "SoundService"}, {"fields", {{"sounds", SoundTable(clips)}}}}}}});
  if (early) objects.push_back({{"name", "Early"}, {"components", {{{"type", "EarlyCaller"}}}}});
  return nlohmann::json{{"objects", objects}}.dump();
}

class SoundServiceTest : public ::testing::Test {
 protected:
  // Called by each test instead of a SetUp, because the table's size and the early caller differ.
  // The names registered here must match the type strings in HubScene. The wait looks at
  // HCService::instance before it calls sound(), which dereferences it.
  void Boot(size_t clips = kClips.size(), bool early = false) {
    host_ = std::make_unique<TestHost>([](Engine& engine) {
      Registry& registry = engine.GetRegistry();
      registry.AddComponent<HCService>("HCService");
      registry.AddComponent<DataService>("DataService");
      registry.AddComponent<SoundService>("SoundService");
      registry.AddComponent<EarlyCaller>("EarlyCaller");
    });
    // The game's own clips, as the Splash scene names them
    std::filesystem::copy(std::filesystem::path(DRIFTWOOD_SOURCE_ASSETS) / "sounds", host_->AssetsDir() / "sounds");
    // The clips and the scene must both be in place before Start().
    host_->WriteScenes({{"Main", HubScene(clips, early)}});
    host_->Start();
    // The scene's objects arrive at the end of the first frame and start on the next
    host_->StepUntil([&] { return HCService::instance && (early || sound().HasStarted()); }, 10);
  }
  SoundService& sound() { return *HCService::instance->soundService; }
  DataService& data() { return *HCService::instance->dataService; }
  const std::vector<AudioDevice::PlayedClip>& played() { return Audio(host_->engine()).Played(); }

  std::unique_ptr<TestHost> host_;
};

TEST_F(SoundServiceTest, EachIndexPlaysItsClipOfTheTable) {
  Boot();
  for (int index = 0; index < SoundService::kClipCount; ++index) {
    // Cleared each round, so the size of 1 counts this index alone.
    Audio(host_->engine()).ClearPlayed();
    sound().PlaySound(index);
    // Indexes 0 and 1 wait in the queue and need a step to be heard, while the others play inside
    // the call. Stepping for both lets one loop cover the table.
    host_->Step(2);
    ASSERT_EQ(played().size(), 1u) << "index " << index;
    EXPECT_EQ(played()[0].clip, "sounds/" + kClips[static_cast<size_t>(index)] + ".wav") << "index " << index;
  }
}

TEST_F(SoundServiceTest, DirectSoundsPlayAtOnceAndOverlap) {
  Boot();
  const int64_t frame = host_->engine().FrameCount();
  sound().PlaySound(9);
  sound().PlaySound(10);
  sound().PlaySound(5);
  ASSERT_EQ(played().size(), 3u);
  // No step was made since the frame number was taken, so equal numbers show that all three
  // started within their calls.
  for (const auto& clip : played()) EXPECT_EQ(clip.frame, frame);
}

TEST_F(SoundServiceTest, ASoundFromThePictureSideComesFromThatSideAndNeverFromOneEarOnly) {
  Boot();
  // The camera of a bare host stands at the origin looking along +z, +x to the right of the picture
  struct Place {
    float x;
    float pan;
  };
  // At a depth of 6, an x of 4 gives a pan of 0.4, while 20 would go further and is held at
  // kMaxPan. The places are mirrored to check the sign as well.
  for (const Place place : {Place{-20.0f, -SoundService::kMaxPan}, Place{-4.0f, -0.4f}, Place{0.0f, 0.0f}, Place{4.0f, 0.4f},
                            Place{20.0f, SoundService::kMaxPan}}) {
    SCOPED_TRACE(place.x);
    Audio(host_->engine()).ClearPlayed();
    sound().PlaySoundAt(9, 0.5f, Vec3(place.x, 0.0f, 6.0f));
    ASSERT_EQ(played().size(), 1u);
    EXPECT_NEAR(place.pan, played()[0].pan, 1e-4f);
    EXPECT_FLOAT_EQ(0.5f, played()[0].volume);
  }
  // Item sounds keep to their queue, in the middle
  Audio(host_->engine()).ClearPlayed();
  // Index 1 is an item sound: it is asked for far to the right at volume 0.2, and both are
  // dropped, so it plays with pan 0 and volume 1.
  sound().PlaySoundAt(1, 0.2f, Vec3(20.0f, 0.0f, 6.0f));
  host_->Step(2);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(0.0f, played()[0].pan);
  EXPECT_EQ(1.0f, played()[0].volume);
}

TEST_F(SoundServiceTest, ItemSoundsOfOneFrameStartOnSeparateFrames) {
  Boot();
  // Alternates handover and land, so the clip names reveal any change of order.
  for (int i = 0; i < 10; ++i) sound().PlaySound(i % 2);
  EXPECT_TRUE(played().empty()) << "item sounds wait for the frame tick";
  EXPECT_EQ(sound().soundToPlay.size(), 10u);
  host_->Step(30);

  ASSERT_EQ(played().size(), 10u);
  for (size_t i = 0; i < played().size(); ++i) {
    EXPECT_EQ(played()[i].clip, i % 2 == 0 ? "sounds/handover.wav" : "sounds/land.wav") << "in request order";
    if (i > 0) {
      EXPECT_GT(played()[i].frame, played()[i - 1].frame) << "two item sounds started in one frame";
    }
  }
  EXPECT_TRUE(sound().soundToPlay.empty());
}

TEST_F(SoundServiceTest, QueueWaitsItsPauseEvenWhenFramesAreShort) {
  Boot();
  // At 500 frames per second a frame is shorter than the pause after an item sound
  host_->engine().GetDevice().SetTargetFrameRate(500);
  for (int i = 0; i < 4; ++i) sound().PlaySound(1);
  std::vector<double> startedAt;
  size_t seen = 0;
  for (int frame = 0; frame < 40; ++frame) {
    host_->Step();
    // Notes one time per frame in which the list grew. Two sounds starting in the same frame would
    // leave fewer than four times and fail the count below.
    if (played().size() != seen) {
      seen = played().size();
      startedAt.push_back(host_->engine().Time());
    }
  }
  ASSERT_EQ(startedAt.size(), 4u);
  for (size_t i = 1; i < startedAt.size(); ++i) {
    // The small allowance covers rounding in the clock, not a shorter pause.
    EXPECT_GE(startedAt[i] - startedAt[i - 1], SoundService::kQueuePause - 1e-6) << "sound " << i;
  }
}

TEST_F(SoundServiceTest, VolumeAppliesToDirectSoundsOnly) {
  Boot();
  sound().PlaySound(1, 0.2f);
  // Lets the queued sound out first, so it is entry 0 and the direct one, which plays at once, is
  // entry 1.
  host_->Step(2);
  sound().PlaySound(6, 0.2f);
  ASSERT_EQ(played().size(), 2u);
  EXPECT_EQ(played()[0].clip, "sounds/land.wav");
  EXPECT_FLOAT_EQ(played()[0].volume, 1.0f);
  EXPECT_EQ(played()[1].clip, "sounds/board.wav");
  EXPECT_FLOAT_EQ(played()[1].volume, 0.2f);
}

TEST_F(SoundServiceTest, SoundOffPlaysAndQueuesNothingAndForgetsWhatWasAsked) {
  Boot();
  data().SoundOn = false;
  sound().PlaySound(0);
  sound().PlaySound(1);
  sound().PlaySound(5);
  // The form with a volume must obey the switch too. The requests cover both paths: 0 and 1 would
  // queue, 5 and 16 would play directly.
  sound().PlaySound(16, 0.5f);
  EXPECT_TRUE(sound().soundToPlay.empty());
  host_->Step(5);
  EXPECT_TRUE(played().empty());

  data().SoundOn = true;
  host_->Step(5);
  EXPECT_TRUE(played().empty()) << "missed requests are not replayed";
  sound().PlaySound(5);
  EXPECT_EQ(played().size(), 1u);
}

TEST_F(SoundServiceTest, ItemSoundsQueuedBeforeSoundOffStillPlay) {
  Boot();
  sound().PlaySound(0);
  sound().PlaySound(1);
  // The switch is looked at when a sound is asked for, not when the queue plays it, so these two
  // are still heard.
  data().SoundOn = false;
  host_->Step(5);
  EXPECT_EQ(played().size(), 2u);
}

TEST_F(SoundServiceTest, ARequestBeforeTheServiceStartsWaitsForIt) {
  Boot(kClips.size(), true);
  // With early set, Boot stops stepping as soon as the hub exists, which is one step before the
  // service starts. The rest of the test depends on catching this moment.
  ASSERT_FALSE(sound().HasStarted());
  EXPECT_EQ(sound().soundToPlay.size(), 1u);
  EXPECT_FALSE(sound().sourceReady);
  EXPECT_TRUE(played().empty());
  host_->Step();
  ASSERT_TRUE(sound().HasStarted());
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].clip, "sounds/land.wav");
  EXPECT_EQ(played()[0].frame, host_->engine().FrameCount()) << "played on the service's first frame";
}

TEST_F(SoundServiceTest, AnIndexOutsideTheTableIsAMistake) {
  Boot();
  // kClipCount is one past the last valid index. After these calls the queue is still empty, so a
  // refused index leaves nothing behind.
  EXPECT_THROW(sound().PlaySound(SoundService::kClipCount), std::logic_error);
  EXPECT_THROW(sound().PlaySound(-1), std::logic_error);
  EXPECT_THROW(sound().PlaySound(-1, 0.5f), std::logic_error);
  EXPECT_TRUE(sound().soundToPlay.empty());
  EXPECT_TRUE(played().empty());
}

TEST_F(SoundServiceTest, AShortClipTableIsRefusedWithTheField) {
  // Two clips short of the 18 needed. The log has to name both the field and the required number;
  // sound() is not used, as the service may not be there.
  Boot(16);
  EXPECT_TRUE(host_->engine().HadRefusedAsset());
  EXPECT_TRUE(host_->log().HasError("sounds"));
  EXPECT_TRUE(host_->log().HasError("18"));
}

TEST_F(SoundServiceTest, TheShippedClipsAreDistinctAndReadable) {
  Boot();
  ASSERT_EQ(sound().sounds.size(), kClips.size());
  for (size_t i = 0; i < sound().sounds.size(); ++i) {
    EXPECT_GT(sound().sounds[i]->LengthSeconds(), 0.0) << kClips[i];
    EXPECT_LT(sound().sounds[i]->LengthSeconds(), 1.0) << kClips[i] << " is no short effect";
    // Comparing each clip with those before it covers every pair once.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(sound().sounds[i], sound().sounds[j]);
  }
}

TEST(Vibration1Test, VibrateAsksTheVibratorOnceWithItsMilliseconds) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  host.Step();
  Vibration1 first(host.engine());
  first.Vibrate(70);
  // A reference to the live list, so the second vibration below shows up in it without asking
  // again.
  const auto& vibrations = AndroidBridge::Vibrations(host.engine());
  ASSERT_EQ(vibrations.size(), 1u);
  EXPECT_EQ(vibrations[0].milliseconds, 70);
  EXPECT_EQ(vibrations[0].frame, host.engine().FrameCount());

  // Every instance of the run shares the one vibrator
  Vibration1 second(host.engine());
  // 2 to the power of 40 does not fit in 32 bits, so a narrowing on the way would show. The shift
  // starts from an int64_t because shifting a plain int that far is undefined.
  second.Vibrate(int64_t{1} << 40);
  ASSERT_EQ(vibrations.size(), 2u);
  EXPECT_EQ(vibrations[1].milliseconds, int64_t{1} << 40);
}

TEST(Vibration1Test, EachRunUsesItsOwnVibrator) {
  for (int run = 0; run < 2; ++run) {
    TestHost host;
    host.WriteScenes({{"Main", R"({"objects": []})"}});
    host.Start();
    Vibration1 vibration(host.engine());
    vibration.Vibrate(30 + run);
    const auto& vibrations = AndroidBridge::Vibrations(host.engine());
    // The second run must again see one entry; a list shared between runs would hold two. The
    // lengths, 30 and then 31, also tell the runs apart.
    ASSERT_EQ(vibrations.size(), 1u) << "run " << run;
    EXPECT_EQ(vibrations[0].milliseconds, 30 + run);
  }
}

TEST(Vibration1Test, APatternedVibrationReachesTheVibratorOnceWithItsPatternAndRepeatUnchanged) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  host.Step();
  Vibration1 vibration(host.engine());
  // The braced list selects the form that takes a pattern. The two calls differ in length and in
  // repeat, -1 and 1, so a fixed or swapped value would be noticed.
  vibration.Vibrate({0, 100, 50, 100}, -1);
  vibration.Vibrate({20, 60}, 1);
  const auto& vibrations = AndroidBridge::Vibrations(host.engine());
  ASSERT_EQ(2u, vibrations.size());
  EXPECT_EQ((std::vector<int64_t>{0, 100, 50, 100}), vibrations[0].pattern);
  EXPECT_EQ(-1, vibrations[0].repeat);
  EXPECT_EQ((std::vector<int64_t>{20, 60}), vibrations[1].pattern);
  EXPECT_EQ(1, vibrations[1].repeat);
  EXPECT_EQ(host.engine().FrameCount(), vibrations[1].frame);
}

}  // namespace
}  // namespace dw::test
