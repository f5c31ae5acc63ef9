#pragma once
#include <cstdint>
#include <vector>

#include "platform/services/AndroidObject.h"
#include "platform/EngineModule.h"

namespace dw {

class Engine;

/// Desktop stand-in of the bridge to Android objects. The vibrator records every vibration (unless told
/// not to) and rumbles the platform's game controller (`Platform::Rumble`); headless it only records.
class AndroidBridge : public EngineModule {
 public:
  /// One vibration asked for.
  struct Vibration {
    /// How long the phone would vibrate.
    int64_t milliseconds = 0;
    /// Frame it was asked for on.
    int64_t frame = 0;
  };

  /// The running activity (the entry point to system services).
  static AndroidObject CurrentActivity(Engine& engine);
  /// Every vibration asked for so far, in order.
  static const std::vector<Vibration>& Vibrations(Engine& engine);
  /// The bridge of this engine; throws std::logic_error when `InstallPlatform` was not called.
  static AndroidBridge& Of(Engine& engine);

  /// Records a vibration on this frame and rumbles the platform's controller, as a phone's vibrator would.
  void Vibrate(Engine& engine, int64_t milliseconds);
  /// Whether vibrations from now on are recorded (they are by default); a program playing for hours keeps none.
  void KeepRecord(bool keep) { keepRecord_ = keep; }

 private:
  std::vector<Vibration> vibrations_;
  bool keepRecord_ = true;
};

}  // namespace dw
