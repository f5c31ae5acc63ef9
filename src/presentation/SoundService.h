#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {
class AudioClip;
class AudioSource;
}  // namespace dw

namespace dw::game {

/// Every sound effect of the game, chosen by its sound index. Item sounds (0 and 1) are queued and
/// started one per frame; the others play at once and overlap. The stored sound switch silences all.
///
/// Sound indices: 0 item handed over at a demand, 1 flying item lands, 2 unused, 3 and 4 footsteps,
/// 5 build or upgrade done, 6 converter made a board, 7 and 8 unused, 9 to 11 tree hit,
/// 12 to 14 rock hit, 15 converter made another product, 16 gift collected.
class SoundService : public dw::Component {
 public:
  /// Number of clips the table must hold (indices 0 to 16 are played).
  static constexpr int kClipCount = 17;
  /// Pause after a queued sound before the next one may start.
  static constexpr float kQueuePause = 0.006f;

  /// The audio source on the service's own object; found when the component starts.
  dw::Ref<dw::AudioSource> audioSource;
  /// The clip table, indexed by sound index.
  std::vector<std::shared_ptr<dw::AudioClip>> sounds;
  /// Pending queued sound indices (0 and 1), oldest first.
  std::deque<int> soundToPlay;
  /// True while the queue may start its next sound.
  bool sourceReady = false;

  /// Fields a scene sets: "sounds" (at least 17 clips, none missing).
  static void Describe(dw::TypeBuilder<SoundService>& type);

  void OnCreate() override;
  /// Finds the audio source and opens the queue.
  void OnStart() override;
  /// Starts the oldest queued sound when the queue is ready.
  void OnFrame(float deltaTime) override;

  /// Plays a sound at full volume (queued for indices 0 and 1).
  void PlaySound(int index);
  /// Plays a sound at `volume` (0..1); queued indices always play at full volume.
  void PlaySound(int index, float volume);

 private:
  /// Plays one queued sound, then pauses the queue briefly.
  dw::Routine PlayDelay(int clip);
  /// The clip of a sound index; a bad index is a programming error.
  const std::shared_ptr<dw::AudioClip>& Clip(int index) const;
};

}  // namespace dw::game
