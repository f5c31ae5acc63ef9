#pragma once
#include <cstdint>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw {

/// A burst or stream of particles. A non-looping effect stops by itself once `duration` seconds of
/// game clock have passed since `Play`; with "destroyOnStop" its object is destroyed (at the end of
/// that frame) whenever the effect stops. Headless nothing is drawn but the timing is the same.
class ParticleEffect : public Component {
 public:
  /// Fields: "playOnStart" (false), "destroyOnStop" (false), "duration" (1.0 s), "looping" (false), "color",
  /// "size" (1.0: how far the puffs fly and how big they grow, as a multiple of the usual).
  static void Describe(TypeBuilder<ParticleEffect>& type);

  /// Starts the effect from its beginning (again, if it is playing).
  void Play();
  /// Stops the effect; with destroyOnStop its object is destroyed at the end of the frame.
  void Stop();
  /// Whether it is playing.
  bool IsPlaying() const { return playing_; }
  /// Seconds of game clock since `Play` while playing; 0 when stopped.
  double PlayingSeconds() const;

  /// Seconds a non-looping effect plays.
  float Duration() const { return duration_; }
  /// Changes the length; a playing non-looping effect stops once the new length has passed since `Play`.
  void SetDuration(float seconds);
  /// Whether it plays until stopped.
  bool Looping() const { return looping_; }
  /// Makes it play until stopped (true) or for its duration (false).
  void SetLooping(bool looping) { looping_ = looping; }
  /// Whether stopping destroys its object.
  bool DestroyOnStop() const { return destroyOnStop_; }
  /// Makes stopping destroy its object (or not).
  void SetDestroyOnStop(bool destroy) { destroyOnStop_ = destroy; }
  /// Colour of the particles.
  const Color& GetColor() const { return color_; }
  /// Recolours the particles.
  void SetColor(Color color) { color_ = color; }
  /// How far the puffs fly and how big they grow, as a multiple of the usual.
  float Size() const { return size_; }
  /// Seed of the puffs' directions and speeds, fixed at `Play` from the frame and the place it played
  /// at, so the same run draws the same puffs.
  uint32_t Seed() const { return seed_; }

  /// Plays now when "playOnStart" is set.
  void OnStart() override;
  /// Stops a non-looping effect once its duration has passed.
  void OnFrame(float deltaTime) override;

 private:
  bool playOnStart_ = false;
  bool destroyOnStop_ = false;
  float duration_ = 1.0f;
  bool looping_ = false;
  Color color_;
  float size_ = 1.0f;
  bool playing_ = false;
  double startTime_ = 0.0;
  int64_t startFrame_ = 0;
  uint32_t seed_ = 0;
};

}  // namespace dw
