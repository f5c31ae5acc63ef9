// The island's progress bar under the HUD counts the elements of the chain that are done, step by step to
// the island's end, and every filled stand cheers (a burst over it, the chime, a haptic tick, the count's
// punch); the steps a store restores count without cheering.
#include <gtest/gtest.h>

#include <string>

#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/object/SceneObject.h"
#include "platform/render/ParticleEffect.h"
#include "platform/services/AndroidBridge.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "level/LevelManager.h"
#include "presentation/IslandProgress.h"
#include "presentation/StandCheer.h"
#include "presentation/UiPunch.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

int Played(Engine& engine, const std::string& clip) {
  int count = 0;
  for (const AudioDevice::PlayedClip& played : Audio(engine).Played()) count += played.clip == clip ? 1 : 0;
  return count;
}

int Ticks(Engine& engine, int64_t milliseconds) {
  int count = 0;
  for (const AndroidBridge::Vibration& vibration : AndroidBridge::Vibrations(engine)) {
    count += vibration.milliseconds == milliseconds ? 1 : 0;
  }
  return count;
}

struct Island {
  explicit Island(std::map<std::string, int64_t> stored = {}) : game([&] {
    GameHostOptions options;
    options.testKeys = true;
    options.storeInts = std::move(stored);
    return options;
  }()) {}

  void Boot() {
    ASSERT_TRUE(game.StartAndPlay());
    game.Step(3);
    pad = &static_cast<TouchPad&>(game.engine().AddModule(std::make_unique<TouchPad>()));
    progress = game.engine().FindObjectOfType<IslandProgress>();
    ASSERT_NE(nullptr, progress);
    cheer = progress->cheer.Get();
    ASSERT_NE(nullptr, cheer);
  }

  std::string Count() const { return progress->count->Text(); }

  GameHost game;
  TouchPad* pad = nullptr;
  IslandProgress* progress = nullptr;
  StandCheer* cheer = nullptr;
};

TEST(IslandProgress, CountsTheChainToTheEndAndEveryFilledStandCheers) {
  Island island;
  island.Boot();
  Engine& engine = island.game.engine();
  const auto& chain = island.game.mechanics().levelManager->levelChainObjects;
  const int length = static_cast<int>(chain.size());
  ASSERT_EQ(6, length);
  EXPECT_TRUE(island.progress->Showing());
  EXPECT_EQ("0/6", island.Count());
  EXPECT_FLOAT_EQ(0.0f, island.progress->fill->FillAmount());
  const UiPunch* punch = island.progress->count->Owner().GetComponent<UiPunch>();
  ASSERT_NE(nullptr, punch);

  // Each step of the chain, the last one (which ends the island at once) included
  for (int done = 1; done <= length; ++done) {
    SCOPED_TRACE("step " + std::to_string(done));
    const Vec3 stand = IslandProgress::StandOf(*chain[static_cast<size_t>(done - 1)]);
    const int chimes = Played(engine, "sounds/cheer.wav");
    const int ticks = Ticks(engine, island.cheer->tickMilliseconds);
    island.pad->Key("Z");
    ASSERT_TRUE(island.game.StepUntil([&] { return island.cheer->Cheers() == done; }, 600));
    // The count's punch starts on the frame its text changes, or the next
    island.game.Step(1);
    EXPECT_EQ(std::to_string(done) + "/6", island.Count());
    EXPECT_FLOAT_EQ(static_cast<float>(done) / 6.0f, island.progress->fill->FillAmount());
    EXPECT_TRUE(punch->Punching());
    const ParticleEffect& burst = *island.cheer->burst;
    EXPECT_TRUE(burst.IsPlaying());
    EXPECT_NEAR(stand.x, burst.GetTransform().Position().x, 0.01f);
    EXPECT_NEAR(stand.z, burst.GetTransform().Position().z, 0.01f);
    EXPECT_EQ(chimes + 1, Played(engine, "sounds/cheer.wav"));
    EXPECT_EQ(ticks + 1, Ticks(engine, island.cheer->tickMilliseconds));
  }
  // The island is done: the bar stays full until the next island takes over
  EXPECT_EQ(1, island.game.data().currentLevel);
  island.game.Step(30);
  EXPECT_EQ("6/6", island.Count());
  ASSERT_TRUE(island.game.StepUntilLogged("Level 0KAPATILDI", 300));
  ASSERT_TRUE(island.game.StepUntil([&] { return island.Count() != "6/6"; }, 300));
  EXPECT_EQ("0/" + std::to_string(island.game.mechanics().levelManager->levelChainObjects.size()), island.Count());
  EXPECT_EQ(length, island.cheer->Cheers());
}

TEST(IslandProgress, AnOptionalLockCheersWithoutCountingAndRestoredStepsCountSilently) {
  Island island({{"levelProgress", 3}});
  island.Boot();
  EXPECT_EQ("3/6", island.Count());
  EXPECT_EQ(0, island.cheer->Cheers());
  EXPECT_EQ(0, Played(island.game.engine(), "sounds/cheer.wav"));

  // The hut, beside the chain: it cheers at its own stand and the count stays
  SceneObject* hut = island.game.engine().FindObject("Hut Lock");
  ASSERT_NE(nullptr, hut);
  hut->GetComponent<LevelChain>()->ChainCompleted();
  island.game.Step(2);
  EXPECT_EQ(1, island.cheer->Cheers());
  EXPECT_EQ("3/6", island.Count());
  const Vec3 stand = IslandProgress::StandOf(*hut);
  EXPECT_NEAR(stand.x, island.cheer->burst->GetTransform().Position().x, 0.01f);
  island.game.Step(10);
  EXPECT_EQ(1, island.cheer->Cheers());
}

}  // namespace
}  // namespace dw::test
