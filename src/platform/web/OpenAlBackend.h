#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace dw {

/// Sound in the browser through emscripten's OpenAL (Web Audio underneath): each WAV clip is read
/// once into a buffer, and plays on a free one of a few sources (else the one started longest ago),
/// placed left or right by its pan; the music loops on a source of its own, and a limiter in front of
/// the speakers keeps the sum under full scale.
/// Browsers keep audio silent until the player touches the page; the page resumes it then.
class OpenAlBackend : public AudioBackend {
 public:
  /// Opens the default device; nullptr with the reason in `error` when there is none.
  static std::unique_ptr<OpenAlBackend> Open(std::string& error);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  /// Starts the clip over what is already playing.
  void Play(const AudioClip& clip, float volume, float pan) override;
  /// Loops the clip on the music's source.
  void PlayMusic(const AudioClip& clip, float volume) override;
  /// Pauses or resumes the music's source.
  void PauseMusic(bool paused) override;
  /// Stops the music's source.
  void StopMusic() override;
  /// Stops every source and closes the device.
  void Close() override;

 private:
  OpenAlBackend();
  /// The buffer of a clip's file, read on first use; nothing when it cannot be read (reported once).
  std::optional<unsigned int> Buffer(const AudioClip& clip);
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dw
