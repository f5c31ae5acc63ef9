/*
 * Plays one-shots through the engine's AudioDevice, scaled by the source's own volume. That volume
 * stays within 0..1: the field check reports a value outside it, while SetVolume clamps.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <stdexcept>

#include "platform/audio/AudioDevice.h"
#include "platform/Engine.h"
#include "platform/base/CodeLocation.h"
#include "platform/object/FieldCodec.h"

namespace dw {

void AudioSource::Describe(TypeBuilder<AudioSource>& type) {
  type.Field("volume", &AudioSource::volume_).Check([](const AudioSource& source, LoadContext& context) {
    // Written as a negated range so that NaN, which fails both comparisons, is reported too.
    if (!(source.volume_ >= 0.0f && source.volume_ <= 1.0f)) context.FailAt("volume", "must lie in 0..1");
  });
}

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volume, float pan) {
  if (!clip) {
    Misuse("AudioSource.PlayOneShot: the clip is null; set the clip field to a file like \"sounds/pickup.wav\"");
  }
  // A silent source does not end the game's step; the line tells why there was no sound
  if (!IsActiveAndEnabled()) {
    Log::Error("AudioSource on '" + Owner().Path() + "' is disabled or inactive; '" + clip->Path() + "' was not played");
    return;
  }
  // The product is fixed at the start: 0.5 on a source at 0.8 plays at 0.4.
  Audio(GetEngine()).Play(*clip, volume * volume_, pan);
}

}  // namespace dw
