#pragma once
#include <cstdint>
#include <vector>

#include "platform/services/AndroidObject.h"
#include "platform/seams/EngineModule.h"

namespace dw {

class Engine;

/// Desktop stand-in of the bridge to Android objects. The vibrator records every vibration (unless told
/// not to) and plays it on the platform's game controller (`Platform::Rumble`) as a phone's vibrator
/// would: a one-shot for its length, a pattern step by step (off, on, off, ... in milliseconds), looping
/// from its repeat index or once. Steps follow the engine's host clock, which runs under covering ads too and is fixed headless, so
/// a run plays its vibrations on the same frames every time. A new vibration ends the one playing.
/// Headless (no controller) the vibrations are only recorded. A platform with a vibrator of its own (a
/// phone's browser) is handed each vibration whole (`Platform::Vibrate`).
class AndroidBridge : public EngineModule {
 public:
  /// One vibration asked for.
  struct Vibration {
    /// How long the phone would vibrate (a one-shot); 0 for a pattern.
    int64_t milliseconds = 0;
    /// Frame it was asked for on.
    int64_t frame = 0;
    /// The off/on durations of a patterned vibration; empty for a one-shot.
    std::vector<int64_t> pattern;
    /// The pattern index it loops from, -1 for none.
    int repeat = -1;
  };

  /// The running activity (the entry point to system services).
  static AndroidObject CurrentActivity(Engine& engine);
  /// Every vibration asked for so far, in order.
  static const std::vector<Vibration>& Vibrations(Engine& engine);
  /// The bridge of this engine; throws std::logic_error when `InstallPlatform` was not called.
  static AndroidBridge& Of(Engine& engine);

  /// Records a vibration on this frame and rumbles the platform's controller for that long.
  void Vibrate(Engine& engine, int64_t milliseconds);
  /// Records a patterned vibration and plays it; throws std::logic_error on a negative duration, a repeat
  /// index outside the pattern, or a looped part that lasts no time.
  void Vibrate(Engine& engine, const std::vector<int64_t>& pattern, int repeat);
  /// The host's generic device vibration (what the editor offers): one buzz of the phone's default length.
  void VibrateDevice(Engine& engine);
  /// Whether vibrations from now on are recorded (they are by default); a program playing for hours keeps none.
  void KeepRecord(bool keep) { keepRecord_ = keep; }
  /// Whether a vibration is still playing (an on or off step of it is due).
  bool Playing() const { return !playing_.empty(); }

  /// Moves the playing vibration on to the step the host clock has reached.
  void BeginFrame(Engine& engine) override;
  /// Stops the controller of a vibration still playing.
  void Shutdown(Engine& engine) override;

 private:
  void Play(Engine& engine, std::vector<int64_t> pattern, int repeat);
  /// Moves to the step the host clock has reached and sends its state to the controller when it changed.
  void Advance(Engine& engine);
  /// Rumbles for an on step (`milliseconds` left of it) or stops the rumble for an off step.
  void Apply(Engine& engine, bool on, int64_t milliseconds);
  /// A rumble the controller ends by itself after `milliseconds`.
  void Pulse(Engine& engine, int64_t milliseconds);

  std::vector<Vibration> vibrations_;
  /// The vibration playing (off/on durations) and where it loops from.
  std::vector<int64_t> playing_;
  int repeat_ = -1;
  /// The step playing, when it began (ms since the vibration began), and steps taken so far.
  size_t step_ = 0;
  double stepStartMs_ = 0.0;
  int64_t stepsTaken_ = 0;
  /// `stepsTaken_` when the controller was last told the state; -1 before.
  int64_t appliedAt_ = -1;
  double startTime_ = 0.0;
  bool rumbling_ = false;
  /// A vibration went to the platform's own vibrator, which is stopped at the end.
  bool handedOver_ = false;
  bool keepRecord_ = true;
};

}  // namespace dw
