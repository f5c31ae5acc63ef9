/*
 * Holds at most one open game controller and sends rumble to it. The constructor and device events
 * choose the controller through OpenFirst, and Run does nothing while there is none.
 */
#include "platform/sdl/SdlRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace dw {
namespace {

SDL_GameController* AsController(void* controller) { return static_cast<SDL_GameController*>(controller); }

}  // namespace

SdlRumble::SdlRumble() {
  // A pad in the hand rumbles whether or not the window has the focus (and the offscreen driver never has it)
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (started_) OpenFirst();
}

// The controller is closed before its subsystem, which is quit only if starting it succeeded.
SdlRumble::~SdlRumble() {
  Close();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Stops at the first controller that opens; one that fails leaves controller_ null and the search
// goes on.
void SdlRumble::OpenFirst() {
  for (int index = 0; controller_ == nullptr && index < SDL_NumJoysticks(); ++index) {
    if (SDL_IsGameController(index) == SDL_TRUE) controller_ = SDL_GameControllerOpen(index);
  }
}

void SdlRumble::HandleEvent(const SDL_Event& event) {
  if (!started_) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    if (controller_ == nullptr) OpenFirst();
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    // The pad in play went: take the next one there is
    SDL_Joystick* joystick = controller_ != nullptr ? SDL_GameControllerGetJoystick(AsController(controller_)) : nullptr;
    // The removal event carries an instance id, not a device index, so unplugging another pad
    // leaves this one in play.
    if (joystick != nullptr && SDL_JoystickInstanceID(joystick) == event.cdevice.which) {
      Close();
      OpenFirst();
    }
  }
}

void SdlRumble::Run(float strength, int64_t milliseconds) {
  if (controller_ == nullptr) return;
  if (strength <= 0.0f || milliseconds <= 0) {
    SDL_GameControllerRumble(AsController(controller_), 0, 0, 0);
    return;
  }
  const Uint32 duration = static_cast<Uint32>(std::min<int64_t>(milliseconds, 0xFFFFFFFF));
  // Strength 0.5 gives 32768; full strength gives 65536, one above what 16 bits hold, so the next
  // line caps it at 65535.
  const long level = std::lround(std::clamp(strength, 0.0f, 1.0f) * 65536.0f);
  const Uint16 motor = static_cast<Uint16>(std::min(level, 0xFFFFL));
  SDL_GameControllerRumble(AsController(controller_), motor, motor, duration);
}

void SdlRumble::Close() {
  if (controller_ != nullptr) SDL_GameControllerClose(AsController(controller_));
  // Clearing the pointer makes a second Close do nothing and lets OpenFirst search again.
  controller_ = nullptr;
}

}  // namespace dw
