#pragma once
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"

namespace dw {

/// Plays clips through the engine's audio device; one-shots overlap each other.
class AudioSource : public Component {
 public:
  /// Fields: "volume" (1.0, from 0 to 1).
  static void Describe(TypeBuilder<AudioSource>& type);

  /// Starts `clip` at `volume` times the source's volume, over whatever is playing. A source that is
  /// disabled or on an inactive object plays nothing (an error line says so); a null clip is a mistake.
  /// `pan` places it between the ears: -1 left, 0 middle, 1 right.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volume = 1.0f, float pan = 0.0f);
  /// The source's volume, 0..1.
  float Volume() const { return volume_; }
  /// Sets the source's volume, clamped to 0..1.
  void SetVolume(float volume);

 private:
  float volume_ = 1.0f;
};

}  // namespace dw
