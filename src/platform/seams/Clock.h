#pragma once
#include <cstdint>

namespace dw {

/// The game clock: frame time, delta time and the fixed physics step.
class Clock {
 public:
  /// Length of one physics step in seconds.
  static constexpr double kPhysicsStep = 0.02;

  /// Seconds since the first frame, at the start of this frame.
  double Time() const { return time_; }
  /// Clock step of this frame in seconds.
  float DeltaTime() const { return deltaTime_; }
  /// The same step at the precision the clock counts in (what a recorded session writes down).
  double Step() const { return step_; }
  /// Index of the current frame; the first frame is 0.
  int64_t Frame() const { return frame_; }
  /// Whether the first frame has begun.
  bool Started() const { return started_; }
  /// Number of physics steps run so far.
  int64_t PhysicsStep() const { return physicsStep_; }
  /// Clock of the physics steps run so far.
  double PhysicsTime() const { return physicsStep_ * kPhysicsStep; }

  /// Starts the next frame, `delta` seconds after the previous one.
  void BeginFrame(double delta) {
    if (started_) {
      ++frame_;
      time_ += delta;
    }
    started_ = true;
    step_ = delta;
    deltaTime_ = static_cast<float>(delta);
  }
  /// A frame in which no game time passes (the game is covered): time and frame index stay, the step is 0.
  void Hold() {
    deltaTime_ = 0.0f;
    step_ = 0.0;
  }
  /// Counts one physics step.
  void CountPhysicsStep() { ++physicsStep_; }

 private:
  double time_ = 0.0;
  float deltaTime_ = 0.0f;
  double step_ = 0.0;
  int64_t frame_ = 0;
  int64_t physicsStep_ = 0;
  bool started_ = false;
};

}  // namespace dw
