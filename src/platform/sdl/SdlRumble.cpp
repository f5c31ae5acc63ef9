#include "platform/sdl/SdlRumble.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace dw {
namespace {

SDL_GameController* AsController(void* controller) { return static_cast<SDL_GameController*>(controller); }

/// Whether SDL's controller support is up (a window or the game started it).
bool Available() { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }

}  // namespace

void SdlRumble::Run(float strength, int64_t milliseconds) {
  if (milliseconds <= 0) return;
  if (!Available()) {
    // SDL was shut down under us: its controllers are gone with it
    controller_ = nullptr;
    return;
  }
  if (controller_ != nullptr && SDL_GameControllerGetAttached(AsController(controller_)) != SDL_TRUE) Close();
  for (int index = 0; controller_ == nullptr && index < SDL_NumJoysticks(); ++index) {
    if (SDL_IsGameController(index) == SDL_TRUE) controller_ = SDL_GameControllerOpen(index);
  }
  if (controller_ == nullptr) return;
  const Uint32 duration = static_cast<Uint32>(std::min<int64_t>(milliseconds, 0xFFFFFFFF));
  const long level = std::lround(std::clamp(strength, 0.0f, 1.0f) * 65536.0f);
  const Uint16 motor = static_cast<Uint16>(std::min(level, 0xFFFFL));
  SDL_GameControllerRumble(AsController(controller_), motor, motor, duration);
}

void SdlRumble::Close() {
  if (controller_ != nullptr && Available()) SDL_GameControllerClose(AsController(controller_));
  controller_ = nullptr;
}

}  // namespace dw
