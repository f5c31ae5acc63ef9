#pragma once
#include <cstdint>

#include "platform/base/Math.h"
#include "platform/input/Key.h"

namespace dw {

/// One thing a hand did, as a port or a script reports it, before the pointer rules pick the pointer
/// out of it. Positions are screen pixels from the bottom-left corner (ports turn their own units and
/// corner into these).
struct InputEvent {
  /// What happened.
  enum class Kind {
    /// A button or a finger went down at `position`.
    PointerDown,
    /// The mouse or a finger moved to `position`.
    PointerMove,
    /// A button or a finger went up (at `position` when `hasPosition`).
    PointerUp,
    /// The port lost track of the hand (focus gone, the page hidden): whatever press is held ends where it is.
    PointerCancel,
    /// A key went down (repeats of a held key are not reported).
    KeyDown,
  };
  /// Whose pointer it is.
  enum class Device {
    /// The mouse; `id` is the button, 0 the primary (left) one, 1 the middle, 2 the right.
    Mouse,
    /// A finger on a touch screen; `id` tells the fingers apart while they are down.
    Touch,
    /// A scripted hand (`--input`, the play bot, a test): it is the pointer itself, taken as it says.
    Script,
  };

  Kind kind = Kind::PointerMove;
  Device device = Device::Script;
  /// The mouse button or the finger, as `device` says.
  int64_t id = 0;
  /// Set for down and move, and for up when the port or the script gives one.
  bool hasPosition = false;
  /// Screen pixels from the bottom-left corner.
  Vec2 position{0.0f, 0.0f};
  /// The key, for `KeyDown`.
  Key key = Key::None;

  /// A pointer event of `device` at a position.
  static InputEvent Pointer(Kind kind, Device device, int64_t id, Vec2 position) {
    InputEvent event;
    event.kind = kind;
    event.device = device;
    event.id = id;
    event.hasPosition = true;
    event.position = position;
    return event;
  }
  /// A pointer event of `device` with no position (an up where the hand was, a cancel).
  static InputEvent Pointer(Kind kind, Device device, int64_t id) {
    InputEvent event;
    event.kind = kind;
    event.device = device;
    event.id = id;
    return event;
  }
  /// A key going down.
  static InputEvent KeyPress(Key key, Device device = Device::Script) {
    InputEvent event;
    event.kind = Kind::KeyDown;
    event.device = device;
    event.key = key;
    return event;
  }
};

}  // namespace dw
