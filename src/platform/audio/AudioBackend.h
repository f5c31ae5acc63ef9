#pragma once

namespace dw {

class AudioClip;

/// Where the audio device sends sound: silent headless, a mixer on a real device.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts a clip at a volume (0..1 and up), over whatever is already playing.
  virtual void Play(const AudioClip& clip, float volume) = 0;
  /// Releases the output; called once when the engine shuts down.
  virtual void Close() = 0;
};

}  // namespace dw
