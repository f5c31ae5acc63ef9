#pragma once
#include <cstdint>

#include "platform/audio/AudioBackend.h"

namespace dw {

/// The backend of headless runs and machines without sound: plays nothing, counts what it was given.
class SilentAudioBackend : public AudioBackend {
 public:
  /// Counts the clip and plays nothing.
  void Play(const AudioClip& clip, float volume, float pan) override;
  /// Plays nothing; the audio device keeps the music's state.
  void PlayMusic(const AudioClip& clip, float volume) override;
  /// Nothing to hold.
  void PauseMusic(bool paused) override { (void)paused; }
  /// Nothing to end.
  void StopMusic() override {}
  /// Nothing to release.
  void Close() override {}
  /// Clips it was asked to play.
  int64_t PlayCount() const { return playCount_; }

 private:
  int64_t playCount_ = 0;
};

}  // namespace dw
