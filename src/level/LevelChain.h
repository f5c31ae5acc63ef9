#pragma once

namespace dw::game {

/// What every element of an island's chain can do; the level manager drives elements only through it.
/// Components implement it beside `dw::Component`, so `dw::Ref<LevelChain>` and `GetComponent<LevelChain>()`
/// find them on their scene objects.
class LevelChain {
 public:
  virtual ~LevelChain() = default;

  /// Opens the element to the player: its demand goes online and it shows its not-yet-done look.
  virtual void ChainAvailable() = 0;
  /// Its demand was filled: done look, effect, demand offline, report to the level manager.
  virtual void ChainCompleted() = 0;
  /// Restores the done state silently: no sound, no particles, no report, no effect applied again.
  virtual void LoadCompletedChain() = 0;
  /// Not reachable yet: demand offline, not-yet-done look.
  virtual void LockChain() = 0;
};

}  // namespace dw::game
