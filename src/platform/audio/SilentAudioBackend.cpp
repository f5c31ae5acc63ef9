/*
 * Each Play call only raises a counter; nothing is ever sounded.
 */
#include "platform/audio/SilentAudioBackend.h"

namespace dw {

void SilentAudioBackend::Play(const AudioClip& clip, float volume) {
  (void)clip;
  (void)volume;
  ++playCount_;
}

}  // namespace dw
