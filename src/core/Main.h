#pragma once

namespace dw {
class Engine;
}  // namespace dw

namespace dw::game {

/// The boot hook: tunes the device, makes sure the splash scene loads and installs the start-up listener.
class Main {
 public:
  /// Runs once after the game's code is loaded and before the first scene has finished loading.
  static void OnRuntimeMethodLoad(dw::Engine& engine);
};

}  // namespace dw::game
