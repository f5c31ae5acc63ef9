/*
 * Drops each request it gets; one-shots are counted, while music calls leave no trace here.
 */
#include "platform/audio/SilentAudioBackend.h"

namespace dw {

void SilentAudioBackend::Play(const AudioClip& clip, float volume, float pan) {
  (void)clip;
  (void)volume;
  (void)pan;
  ++playCount_;
}

void SilentAudioBackend::PlayMusic(const AudioClip& clip, float volume) {
  (void)clip;
  (void)volume;
}

}  // namespace dw
