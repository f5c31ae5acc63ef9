#pragma once

namespace dw {

class AudioClip;

/// Where the audio device sends sound: silent headless, a mixer on a real device.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts a clip at a volume (0..1) and a place between the ears (-1 left, 0 middle, 1 right), over
  /// whatever is already playing.
  virtual void Play(const AudioClip& clip, float volume, float pan) = 0;
  /// Loops `clip` as the background music at `volume`: the loop already playing goes on where it is at the
  /// new volume (paused if it was), another replaces it from its start.
  virtual void PlayMusic(const AudioClip& clip, float volume) = 0;
  /// Holds the music where it is (true) or lets it go on from there (false).
  virtual void PauseMusic(bool paused) = 0;
  /// Ends the music.
  virtual void StopMusic() = 0;
  /// Releases the output; called once when the engine shuts down.
  virtual void Close() = 0;
};

}  // namespace dw
