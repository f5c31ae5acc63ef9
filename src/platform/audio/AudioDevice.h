#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/seams/EngineModule.h"

namespace dw {

class AudioClip;
class Engine;
class Platform;

/// The sound output of a run. Every clip started is recorded (clip path, volume, frame; unless told not to) whatever the
/// backend, so tests and the play bot can hear the game headless; the backend makes the sound
/// (silent by default; a mixer backend replaces it with `SetBackend`).
class AudioDevice : public EngineModule {
 public:
  /// One clip started.
  struct PlayedClip {
    /// Asset path of the clip.
    std::string clip;
    /// Volume it was started at.
    float volume = 0.0f;
    /// Frame it was started on.
    int64_t frame = 0;
    /// Where it sounds between the ears: -1 left, 0 middle, 1 right.
    float pan = 0.0f;
  };

  /// A device with the silent backend.
  AudioDevice();
  /// A device sending sound to `backend`.
  explicit AudioDevice(std::unique_ptr<AudioBackend> backend);
  ~AudioDevice() override;

  /// Starts a clip over whatever is playing, at a volume (negative counts as 0) and a pan (-1 left .. 1 right).
  void Play(const AudioClip& clip, float volume, float pan = 0.0f);
  /// Loops `clip` as the background music at `volume`; the loop already playing goes on where it is (at the
  /// new volume, and paused if it was), another one replaces it from its start.
  void PlayMusic(const std::shared_ptr<AudioClip>& clip, float volume);
  /// Holds the music where it is, or lets it go on.
  void PauseMusic(bool paused);
  /// Ends the music.
  void StopMusic();
  /// Asset path of the music loop set, empty when there is none.
  std::string MusicClip() const;
  /// Whether a music loop is set and not held: what the player hears.
  bool MusicSounding() const { return music_ != nullptr && !musicPaused_; }
  /// Every clip started so far, in order.
  const std::vector<PlayedClip>& Played() const { return played_; }
  /// Forgets the record of started clips.
  void ClearPlayed() { played_.clear(); }
  /// Whether clips started from now on are recorded (they are by default); a program playing for hours keeps none.
  void KeepRecord(bool keep) { keepRecord_ = keep; }
  /// Replaces the backend (the old one is closed).
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  /// Sends sound to the audio device `platform` opens from now on; when no device opens, logs one
  /// error line, stays silent and returns false. The record of started clips goes on.
  bool OpenSpeakers(Platform& platform);
  /// The backend in use.
  AudioBackend& Backend() const { return *backend_; }

  /// Notes the frame number for the record.
  void BeginFrame(Engine& engine) override;
  /// Closes the backend, unless it is left to the system (`LeaveOpenAtShutdown`).
  void Shutdown(Engine& engine) override;
  /// For a process that ends right after the engine's shutdown: the shutdown plays nothing more but
  /// leaves the device to the system, since closing it waits up to a sound buffer on the mixer's thread.
  void LeaveOpenAtShutdown() { leaveOpen_ = true; }

 private:
  std::unique_ptr<AudioBackend> backend_;
  std::vector<PlayedClip> played_;
  std::shared_ptr<AudioClip> music_;
  float musicVolume_ = 0.0f;
  bool musicPaused_ = false;
  int64_t frame_ = 0;
  bool keepRecord_ = true;
  bool closed_ = false;
  bool leaveOpen_ = false;
};

/// The audio device of this engine; throws std::logic_error when `InstallPlatform` was not called.
AudioDevice& Audio(Engine& engine);

}  // namespace dw
