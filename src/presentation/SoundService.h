#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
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
/// Effects that come from a place in the world (`PlaySoundAt`) sound from its side of the picture.
///
/// The background music: island scene "Level N" loops `music[N % music.size()]` (so an island added
/// without a loop of its own gets one of the others) at `musicVolume`, under the effects. It sounds while
/// the sound switch and the settings' music switch are both on and the game is not paused (the app in
/// the background, an ad or the pause menu over it); it holds where it is during a pause and goes on
/// from there, and starts from the top when a switch turns it back on or the next island comes.
///
/// Sound indices: 0 item handed over at a demand, 1 flying item lands, 2 unused, 3 and 4 footsteps,
/// 5 build or upgrade done, 6 converter made a board, 7 and 8 unused, 9 to 11 tree hit,
/// 12 to 14 rock hit, 15 converter made another product, 16 gift collected, 17 a stand filled (the cheer).
class SoundService : public dw::Component {
 public:
  /// Number of clips the table must hold (indices 0 to 17 are played).
  static constexpr int kClipCount = 18;
  /// Pause after a queued sound before the next one may start.
  static constexpr float kQueuePause = 0.006f;

  /// The audio source on the service's own object; found when the component starts.
  dw::Ref<dw::AudioSource> audioSource;
  /// The clip table, indexed by sound index.
  std::vector<std::shared_ptr<dw::AudioClip>> sounds;
  /// Background loops by island scene number, repeating when there are fewer loops than islands.
  std::vector<std::shared_ptr<dw::AudioClip>> music;
  /// Volume of the music, 0..1.
  float musicVolume = 0.3f;
  /// Pending queued sound indices (0 and 1), oldest first.
  std::deque<int> soundToPlay;
  /// True while the queue may start its next sound.
  bool sourceReady = false;

  /// Fields a scene sets: "sounds" (at least 18 clips, none missing), "music" (loops, none missing; may be
  /// empty), "musicVolume" (0.3, from 0 to 1).
  static void Describe(dw::TypeBuilder<SoundService>& type);

  void OnCreate() override;
  /// Finds the audio source and opens the queue.
  void OnStart() override;
  /// Starts the oldest queued sound when the queue is ready, and keeps the music in step with the island
  /// and the switches.
  void OnFrame(float deltaTime) override;
  /// Holds the music while the game is paused, lets it go on after.
  void OnApplicationPause(bool paused) override;

  /// Plays a sound at full volume (queued for indices 0 and 1).
  void PlaySound(int index);
  /// Plays a sound at `volume` (0..1); queued indices always play at full volume.
  void PlaySound(int index, float volume);
  /// Plays a direct sound at `volume` from `position` in the world: panned towards its side of the picture.
  void PlaySoundAt(int index, float volume, dw::Vec3 position);
  /// The pan of a sound at `position` as the camera now sees it: -1 far left .. 1 far right.
  float PanOf(dw::Vec3 position) const;
  /// Brings the music in line with the island in play, the switches and the pause; called each frame and
  /// whenever one of them changes while frames stand still.
  void UpdateMusic();
  /// Metres to the side of the picture's middle at which a sound is panned fully.
  static constexpr float kPanReach = 8.0f;
  /// How far to one side a sound is panned at most (1 would be one ear only).
  static constexpr float kMaxPan = 0.8f;

 private:
  /// Queues an item sound or plays a direct one at `volume` and `pan`, unless sound is off.
  void Play(int index, float volume, float pan);
  /// Plays one queued sound, then pauses the queue briefly.
  dw::Routine PlayDelay(int clip);
  /// The clip of a sound index; a bad index is a programming error.
  const std::shared_ptr<dw::AudioClip>& Clip(int index) const;
  /// The loop of the island in play, or null (no island, or no loops).
  std::shared_ptr<dw::AudioClip> IslandMusic() const;
  bool paused_ = false;
};

}  // namespace dw::game
