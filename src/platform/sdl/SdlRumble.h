#pragma once
#include <cstdint>

namespace dw {

/// The first connected game controller rumbling, opened on first use and let go when it is
/// unplugged. It only rumbles once something has started SDL's game-controller support; it never
/// starts it itself.
class SdlRumble {
 public:
  SdlRumble() = default;
  ~SdlRumble() { Close(); }
  SdlRumble(const SdlRumble&) = delete;
  SdlRumble& operator=(const SdlRumble&) = delete;

  /// Rumbles both motors at `strength` (0..1) for a time; nothing without a controller.
  void Run(float strength, int64_t milliseconds);
  /// Lets go of the controller.
  void Close();

 private:
  void* controller_ = nullptr;
};

}  // namespace dw
