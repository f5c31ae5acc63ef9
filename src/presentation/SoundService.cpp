/*
 * Plays clips from a table by index, along two paths. Indices 0 and 1 go into soundToPlay, from
 * which OnFrame takes at most one per frame; other indices go straight to the audio source. The
 * flag sourceReady is the queue's gate: OnStart opens it, OnFrame closes it when it takes a sound,
 * and PlayDelay opens it again after its pause.
 */
#include "presentation/SoundService.h"

#include <stdexcept>
#include <string>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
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
}

void SoundService::OnCreate() { soundToPlay.clear(); }

void SoundService::OnStart() {
  audioSource = Owner().GetComponent<dw::AudioSource>();
  sourceReady = true;
}

void SoundService::OnFrame(float deltaTime) {
  (void)deltaTime;
  // Indices queued before OnStart has found the audio source stay in the queue, since the gate is
  // still shut.
  if (soundToPlay.empty() || !sourceReady) return;
  // The gate closes before the routine starts, so PlayDelay is the only one to reopen it. Three
  // queued sounds therefore need at least three frames.
  sourceReady = false;
  const int clip = soundToPlay.front();
  soundToPlay.pop_front();
  StartRoutine(PlayDelay(clip), "PlayDelay");
}

void SoundService::PlaySound(int index) { PlaySound(index, 1.0f); }

void SoundService::PlaySound(int index, float volume) {
  // The switch is read when a sound is requested, so a request made while it is off is dropped,
  // not kept for later.
  if (!HCService::instance->dataService->SoundOn) return;
  // Item sounds come in bursts: they are paced through the queue instead of piling up in one frame
  if (index == 0 || index == 1) {
    soundToPlay.push_back(index);
    return;
  }
  audioSource->PlayOneShot(Clip(index), volume);
}

dw::Routine SoundService::PlayDelay(int clip) {
  audioSource->PlayOneShot(Clip(clip), 1.0f);
  co_await dw::WaitSeconds{kQueuePause};
  sourceReady = true;
}

const std::shared_ptr<dw::AudioClip>& SoundService::Clip(int index) const {
  // The order of the tests matters: the null test reads the vector, which is allowed only once
  // both bounds hold.
  if (index < 0 || static_cast<size_t>(index) >= sounds.size() || !sounds[static_cast<size_t>(index)]) {
    throw std::logic_error("SoundService has no clip for sound index " + std::to_string(index) + " (the table holds " +
                           std::to_string(sounds.size()) + "); play an index of the sound table");
  }
  return sounds[static_cast<size_t>(index)];
}

}  // namespace dw::game
