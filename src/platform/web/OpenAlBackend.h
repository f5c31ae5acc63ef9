#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace dw {

/// Sound in the browser through emscripten's OpenAL (Web Audio underneath): each WAV clip is read
/// once into a buffer, and plays on a free one of a few sources (else the one started longest ago).
/// Browsers keep audio silent until the player touches the page; the page resumes it then.
class OpenAlBackend : public AudioBackend {
 public:
  /// Opens the default device; nullptr with the reason in `error` when there is none.
  static std::unique_ptr<OpenAlBackend> Open(std::string& error);
  ~OpenAlBackend() override;
  OpenAlBackend(const OpenAlBackend&) = delete;
  OpenAlBackend& operator=(const OpenAlBackend&) = delete;

  /// Starts the clip over what is already playing.
  void Play(const AudioClip& clip, float volume) override;
  /// Stops every source and closes the device.
  void Close() override;

 private:
  OpenAlBackend();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace dw
