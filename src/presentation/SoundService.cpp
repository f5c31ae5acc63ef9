/*
 * Plays sound effects by index and keeps the background loop in step with the active scene. Play
 * drops a request while SoundOn is false, puts indices 0 and 1 into soundToPlay and hands other
 * indices straight to the audio source. OnFrame takes one queued index at a time, and PlayDelay
 * gives the turn back through sourceReady. UpdateMusic works out the wanted music state afresh on
 * each call, so the frame and pause callbacks can share it. OnStart has to run before a direct
 * sound, because it sets audioSource.
 */
#include "presentation/SoundService.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/CameraRig.h"
#include "platform/services/PlayerSettings.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"

namespace dw::game {

void SoundService::Describe(dw::TypeBuilder<SoundService>& type) {
  type.Field("sounds", &SoundService::sounds).Check([](const SoundService& service, dw::LoadContext& context) {
    if (service.sounds.size() < static_cast<size_t>(kClipCount)) {
      context.FailAt("sounds", "the clip table needs at least " + std::to_string(kClipCount) + " clips (sound indices 0 to " +
                                   std::to_string(kClipCount - 1) + "), it has " + std::to_string(service.sounds.size()));
    }
    for (size_t i = 0; i < service.sounds.size(); ++i) {
      if (!service.sounds[i]) context.FailAt("sounds[" + std::to_string(i) + "]", "every sound index needs a clip");
    }
  });
  type.Field("music", &SoundService::music).Check([](const SoundService& service, dw::LoadContext& context) {
    for (size_t i = 0; i < service.music.size(); ++i) {
      if (!service.music[i]) context.FailAt("music[" + std::to_string(i) + "]", "every loop of the table needs a clip");
    }
  });
  type.Field("musicVolume", &SoundService::musicVolume).Check([](const SoundService& service, dw::LoadContext& context) {
    // The negated range test also rejects NaN, for which both comparisons are false; testing for
    // below 0 or above 1 would let it through.
    if (!(service.musicVolume >= 0.0f && service.musicVolume <= 1.0f)) context.FailAt("musicVolume", "must lie in 0..1");
  });
}

void SoundService::OnCreate() { soundToPlay.clear(); }

void SoundService::OnStart() {
  audioSource = Owner().GetComponent<dw::AudioSource>();
  sourceReady = true;
}

void SoundService::OnFrame(float deltaTime) {
  (void)deltaTime;
  // Runs ahead of the early return below, so the music follows the switches even on frames with no
  // queued sound.
  UpdateMusic();
  if (soundToPlay.empty() || !sourceReady) return;
  // Blocks the queue until PlayDelay sets it again, so two queued sounds cannot start together.
  sourceReady = false;
  const int clip = soundToPlay.front();
  soundToPlay.pop_front();
  StartRoutine(PlayDelay(clip), "PlayDelay");
}

void SoundService::PlaySound(int index) { PlaySound(index, 1.0f); }

void SoundService::PlaySound(int index, float volume) { Play(index, volume, 0.0f); }

void SoundService::PlaySoundAt(int index, float volume, dw::Vec3 position) { Play(index, volume, PanOf(position)); }

void SoundService::Play(int index, float volume, float pan) {
  if (!HCService::instance->dataService->SoundOn) return;
  // Item sounds come in bursts: they are paced through the queue instead of piling up in one frame
  if (index == 0 || index == 1) {
    // Only the index is kept, so volume and pan are dropped here and PlayDelay uses volume 1.
    soundToPlay.push_back(index);
    return;
  }
  audioSource->PlayOneShot(Clip(index), volume, pan);
}

float SoundService::PanOf(dw::Vec3 position) const {
  const dw::CameraRig* rig = GetEngine().FindModule<dw::CameraRig>();
  if (rig == nullptr) return 0.0f;
  const dw::CameraPose pose = rig->CurrentPose();
  // The camera's +x is the right of the picture; what lies that way sounds from the right
  const dw::Vec3 right = pose.rotation * dw::Vec3(1.0f, 0.0f, 0.0f);
  const float side = glm::dot(position - pose.position, right);
  // A place 4 m to the right gives 4 / 8 = 0.5 and a pan of 0.4; at 20 m the clamp holds it at
  // 0.8.
  return std::clamp(side / kPanReach, -1.0f, 1.0f) * kMaxPan;
}

void SoundService::OnApplicationPause(bool paused) {
  paused_ = paused;
  UpdateMusic();
}

std::shared_ptr<dw::AudioClip> SoundService::IslandMusic() const {
  if (music.empty()) return nullptr;
  const auto active = GetEngine().Scenes().ActiveScene();
  if (!active) return nullptr;
  const std::string& name = active->Name();
  const std::string prefix = "Level ";
  if (name.rfind(prefix, 0) != 0) return nullptr;
  int number = 0;
  const char* first = name.data() + prefix.size();
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(first, last, number);
  // The digits must reach the end of the name: "Level 7" gives 7, while "Level 7b", "Level " and a
  // number too big for int give no music. from_chars accepts a minus sign, hence the test for
  // negatives.
  if (error != std::errc() || end != last || number < 0) return nullptr;
  // With 3 loops, island 7 plays music[1]. An empty table was ruled out above, so the remainder is
  // defined.
  return music[static_cast<size_t>(number) % music.size()];
}

void SoundService::UpdateMusic() {
  dw::Engine& engine = GetEngine();
  dw::AudioDevice& audio = dw::Audio(engine);
  const std::shared_ptr<dw::AudioClip> track = IslandMusic();
  if (!track) {
    audio.StopMusic();
    return;
  }
  const bool on = HCService::instance->dataService->SoundOn && dw::PlayerSettings::Of(engine).Music() && !paused_ &&
                  !engine.Covered();
  // A pause holds the loop where it is; a switch turned off ends it, so it starts afresh when turned on
  if (!on) {
    // The pause is tested first: with a switch off during a pause the loop is only held, and the
    // first update after the pause stops it.
    if (paused_ || engine.Covered()) {
      audio.PauseMusic(true);
    } else {
      audio.StopMusic();
    }
    return;
  }
  audio.PlayMusic(track, musicVolume);
  audio.PauseMusic(false);
}

dw::Routine SoundService::PlayDelay(int clip) {
  audioSource->PlayOneShot(Clip(clip), 1.0f);
  co_await dw::WaitSeconds{kQueuePause};
  sourceReady = true;
}

const std::shared_ptr<dw::AudioClip>& SoundService::Clip(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= sounds.size() || !sounds[static_cast<size_t>(index)]) {
    throw std::logic_error("SoundService has no clip for sound index " + std::to_string(index) + " (the table holds " +
                           std::to_string(sounds.size()) + "); play an index of the sound table");
  }
  // The result refers to the table's own entry, so it is valid only while sounds is left
  // unchanged.
  return sounds[static_cast<size_t>(index)];
}

}  // namespace dw::game
