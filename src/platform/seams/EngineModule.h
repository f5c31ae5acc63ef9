#pragma once
#include <chrono>

namespace dw {

class Engine;

/// A host subsystem the engine steps each frame (input sources, physics, camera and rendering).
/// Modules run in the order they were added.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  /// Frame step 1: poll input.
  virtual void BeginFrame(Engine& engine) { (void)engine; }
  /// Frame step 2, once the frame's input is in: run what the presses of step 1 asked of the UI (a
  /// button's click, the ad's close), in the order pressed.
  virtual void DeliverUiPresses(Engine& engine) { (void)engine; }
  /// Frame step 3, once per fixed step, after the components' physics ticks: simulate and report contacts.
  virtual void PhysicsStep(Engine& engine, float fixedDeltaTime) {
    (void)engine;
    (void)fixedDeltaTime;
  }
  /// Frame step 7: late camera update and drawing.
  virtual void LateFrame(Engine& engine) { (void)engine; }
  /// Frame step 8, after deferred destroys and scene operations.
  virtual void EndFrame(Engine& engine) { (void)engine; }
  /// Between frames, while the next one is being prepared in pieces (`Engine::PrepareNextFrame`): no game
  /// time passes and nothing of the game runs; a renderer shows its loading picture.
  virtual void LoadingFrame(Engine& engine) { (void)engine; }
  /// Before a frame, with a window: makes, until `until`, something the next drawn frame would otherwise
  /// make all at once (pictures, meshes, programs); true while some is left.
  virtual bool Prepare(Engine& engine, std::chrono::steady_clock::time_point until) {
    (void)engine;
    (void)until;
    return false;
  }
  /// The engine is shutting down; components are already disabled and destroyed.
  virtual void Shutdown(Engine& engine) { (void)engine; }
};

}  // namespace dw
