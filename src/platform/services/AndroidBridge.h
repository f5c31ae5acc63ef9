#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/services/AndroidObject.h"
#include "platform/EngineModule.h"

namespace dw {

class Engine;

/// Desktop stand-in of the bridge to Android objects. The vibrator records every vibration and,
/// when a window has started SDL's game controller support, rumbles the first connected game
/// controller; headless it only records.
class AndroidBridge : public EngineModule {
 public:
  /// One vibration asked for.
  struct Vibration {
    /// How long the phone would vibrate.
    int64_t milliseconds = 0;
    /// Frame it was asked for on.
    int64_t frame = 0;
  };

  /// A bridge with no vibrations yet.
  AndroidBridge();
  ~AndroidBridge() override;

  /// The running activity (the entry point to system services).
  static AndroidObject CurrentActivity(Engine& engine);
  /// Every vibration asked for so far, in order.
  static const std::vector<Vibration>& Vibrations(Engine& engine);
  /// The bridge of this engine; throws std::logic_error when `InstallPlatform` was not called.
  static AndroidBridge& Of(Engine& engine);

  /// Records a vibration and rumbles a controller if one can.
  void Vibrate(int64_t milliseconds, int64_t frame);

  /// Lets go of the rumbling controller.
  void Shutdown(Engine& engine) override;

 private:
  struct Rumble;

  std::vector<Vibration> vibrations_;
  std::unique_ptr<Rumble> rumble_;
};

}  // namespace dw
