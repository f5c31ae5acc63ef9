#pragma once
#include <functional>
#include <vector>

#include "platform/ui/UiElement.h"

namespace dw {

/// A pressable rectangle on the canvas. The renderer's pointer hit test calls `Click` for the
/// topmost visible button that `Contains` the pointer; tests and the play bot may call it directly.
class UiButton : public UiElement {
 public:
  /// Fields of `UiElement` (game code sets the listeners).
  static void Describe(TypeBuilder<UiButton>& type);

  /// Runs first on each click, when set.
  std::function<void()> onClick;

  /// Adds a listener run on each click, after `onClick` and earlier listeners.
  void AddListener(std::function<void()> listener);
  /// Removes every listener added with `AddListener` (and clears `onClick`).
  void RemoveAllListeners();
  /// Runs `onClick` and the listeners; one that throws is logged and the others still run.
  void Click();

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace dw
