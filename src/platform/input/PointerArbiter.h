#pragma once
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/input/InputEvent.h"

namespace dw {

class Input;
class InputQueue;

/// Picks the one pointer the game has out of every port's mice and fingers, by the same rules on the
/// desktop, in the browser and headless: the first finger down is the pointer, followed by its id while
/// it stays down (other fingers are ignored meanwhile); the primary mouse button is the pointer while no
/// finger holds it, and a finger is ignored while the mouse holds it; the mouse moves the pointer while no
/// finger holds it. A cancel ends whatever press is held. A scripted hand is the pointer as it says.
/// What comes out is the pointer's own event (device `Script`, as an input script would write it).
class PointerArbiter {
 public:
  /// The pointer's event for `event`, or nothing when the rules drop it. An up that comes out always
  /// carries the hand's last position when the port gave one.
  std::optional<InputEvent> Resolve(const InputEvent& event);
  /// Hands every event of `queue` through the rules to `input`, in order, telling `tap` (when set) of each
  /// one delivered, and empties the queue.
  void Deliver(InputQueue& queue, Input& input, const std::function<void(const InputEvent&)>& tap = {});
  /// Whether a mouse button or a finger holds the pointer now.
  bool Held() const { return mouseHeld_ || fingerHeld_; }

 private:
  std::optional<InputEvent> Mouse(const InputEvent& event);
  std::optional<InputEvent> Touch(const InputEvent& event);

  bool mouseHeld_ = false;
  bool fingerHeld_ = false;
  int64_t fingerId_ = 0;
};

}  // namespace dw
