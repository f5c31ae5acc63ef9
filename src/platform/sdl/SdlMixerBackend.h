#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace dw {

/// Sound on the machine's audio device through SDL2_mixer: each clip file is loaded once and kept,
/// one-shots overlap on their own mixer channels, the oldest giving way when all are busy, each panned
/// by its place; the music loops on a channel of its own. The mix is summed in floats and a limiter
/// keeps it under full scale however many sounds overlap. Engines in one process share the one mixer
/// (SDL_mixer counts the opens).
class SdlMixerBackend : public AudioBackend {
 public:
  /// Mixer channels, so this many one-shots can sound at once.
  static constexpr int kChannels = 16;

  /// Opens the default audio device; nothing, with the reason in `error`, when there is none. A failed
  /// open given `subsystemHeld` leaves SDL's audio subsystem up and says so: `ReleaseSubsystem` takes it down.
  static std::unique_ptr<SdlMixerBackend> Open(std::string& error, bool* subsystemHeld = nullptr);
  /// Takes down the audio subsystem a failed `Open` left up.
  static void ReleaseSubsystem();
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  /// Starts the clip on a free channel at the volume (1 is full; louder is capped), panned.
  void Play(const AudioClip& clip, float volume, float pan) override;
  /// Loops the clip on the music's channel.
  void PlayMusic(const AudioClip& clip, float volume) override;
  /// Pauses or resumes the music's channel.
  void PauseMusic(bool paused) override;
  /// Halts the music's channel.
  void StopMusic() override;
  /// Stops every sound, frees the clips and closes the device.
  void Close() override;

  /// Clip files read so far (a file that could not be read counts once too).
  int ClipsLoaded() const;
  /// Effects' channels sounding right now.
  int ChannelsPlaying() const;
  /// Whether the music loops and is not paused.
  bool MusicPlaying() const;
  /// Name of the SDL audio driver in use ("dummy", "pulseaudio", ...).
  std::string DriverName() const;

 private:
  SdlMixerBackend();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dw
