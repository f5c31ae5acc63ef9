#include "platform/services/AndroidBridge.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "platform/Engine.h"

namespace dw {

/// The game controller that rumbles in place of the phone's vibrator, opened on first use.
struct AndroidBridge::Rumble {
  SDL_GameController* controller = nullptr;

  /// Whether a window brought up SDL's controller support; the bridge never starts it itself.
  static bool Available() { return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0; }

  void Run(int64_t milliseconds) {
    if (!Available()) {
      // SDL was shut down under us: its controllers are gone with it
      controller = nullptr;
      return;
    }
    if (controller != nullptr && SDL_GameControllerGetAttached(controller) != SDL_TRUE) Close();
    for (int index = 0; controller == nullptr && index < SDL_NumJoysticks(); ++index) {
      if (SDL_IsGameController(index) == SDL_TRUE) controller = SDL_GameControllerOpen(index);
    }
    if (controller == nullptr) return;
    const Uint32 duration = static_cast<Uint32>(std::min<int64_t>(milliseconds, 0xFFFFFFFF));
    SDL_GameControllerRumble(controller, 0xC000, 0xC000, duration);
  }

  void Close() {
    if (controller != nullptr && Available()) SDL_GameControllerClose(controller);
    controller = nullptr;
  }
};

AndroidBridge::AndroidBridge() : rumble_(std::make_unique<Rumble>()) {}

AndroidBridge::~AndroidBridge() { rumble_->Close(); }

AndroidBridge& AndroidBridge::Of(Engine& engine) {
  AndroidBridge* bridge = engine.FindModule<AndroidBridge>();
  if (bridge == nullptr) {
    throw std::logic_error("dw::AndroidBridge: this engine has no Android bridge; call dw::InstallPlatform(engine) after creating it");
  }
  return *bridge;
}

AndroidObject AndroidBridge::CurrentActivity(Engine& engine) {
  Of(engine);
  return AndroidObject(&engine, AndroidObject::Kind::Activity);
}

const std::vector<AndroidBridge::Vibration>& AndroidBridge::Vibrations(Engine& engine) { return Of(engine).vibrations_; }

void AndroidBridge::Vibrate(int64_t milliseconds, int64_t frame) {
  vibrations_.push_back(Vibration{milliseconds, frame});
  if (milliseconds > 0) rumble_->Run(milliseconds);
}

void AndroidBridge::Shutdown(Engine& engine) {
  (void)engine;
  rumble_->Close();
}

}  // namespace dw
