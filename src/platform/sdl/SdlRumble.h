#pragma once
#include <cstdint>

union SDL_Event;

namespace dw {

/// The game controller in play rumbling, over SDL's game-controller subsystem, which it starts for itself
/// (with or without a window) and stops when it goes. The first pad connected is used; pads plugged in
/// or pulled out while the game runs are found through the platform's event pump. Without a pad every
/// call does nothing and says nothing.
class SdlRumble {
 public:
  /// Starts SDL's game-controller subsystem; without it (no joystick support here) it never rumbles.
  SdlRumble();
  ~SdlRumble();
  SdlRumble(const SdlRumble&) = delete;
  SdlRumble& operator=(const SdlRumble&) = delete;

  /// Rumbles both motors at `strength` (0..1) for a time; a strength or time of 0 stops the rumble.
  void Run(float strength, int64_t milliseconds);
  /// Takes a controller plugged in or pulled out (SDL_CONTROLLERDEVICEADDED / REMOVED); ignores other events.
  void HandleEvent(const SDL_Event& event);
  /// Whether a controller is open to rumble.
  bool HasController() const { return controller_ != nullptr; }
  /// Lets go of the controller.
  void Close();

 private:
  void OpenFirst();

  void* controller_ = nullptr;
  bool started_ = false;
};

}  // namespace dw
