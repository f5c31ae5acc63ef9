#include "platform/input/PointerArbiter.h"

#include "platform/input/Input.h"
#include "platform/input/InputQueue.h"

namespace dw {
namespace {

// The event as the pointer's own: what a script would say for it
InputEvent AsPointer(InputEvent event) {
  event.device = InputEvent::Device::Script;
  event.id = 0;
  return event;
}

}  // namespace

std::optional<InputEvent> PointerArbiter::Resolve(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::KeyDown) {
    if (event.key == Key::None) return std::nullopt;
    return AsPointer(event);
  }
  if (event.kind == InputEvent::Kind::PointerCancel) {
    // The port lost the hand (focus gone, the page hidden): its release may never come
    if (event.device == InputEvent::Device::Script) return AsPointer(event);
    if (!Held()) return std::nullopt;
    mouseHeld_ = false;
    fingerHeld_ = false;
    return AsPointer(event);
  }
  switch (event.device) {
    case InputEvent::Device::Mouse: return Mouse(event);
    case InputEvent::Device::Touch: return Touch(event);
    case InputEvent::Device::Script: break;
  }
  return AsPointer(event);
}

void PointerArbiter::Deliver(InputQueue& queue, Input& input, const std::function<void(const InputEvent&)>& tap) {
  for (const InputEvent& event : queue.Events()) {
    const std::optional<InputEvent> pointer = Resolve(event);
    if (!pointer) continue;
    if (tap) tap(*pointer);
    input.Apply(*pointer);
  }
  queue.Clear();
}

std::optional<InputEvent> PointerArbiter::Mouse(const InputEvent& event) {
  // A finger holds the pointer: the mouse waits until it lets go
  if (fingerHeld_) return std::nullopt;
  switch (event.kind) {
    case InputEvent::Kind::PointerDown:
      if (event.id != 0 || mouseHeld_) return std::nullopt;
      mouseHeld_ = true;
      return AsPointer(event);
    case InputEvent::Kind::PointerMove:
      return AsPointer(event);
    case InputEvent::Kind::PointerUp:
      if (event.id != 0 || !mouseHeld_) return std::nullopt;
      mouseHeld_ = false;
      return AsPointer(event);
    default:
      return std::nullopt;
  }
}

std::optional<InputEvent> PointerArbiter::Touch(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::PointerDown) {
    // Later fingers are ignored while the first one is down, as is a finger while the mouse holds
    if (fingerHeld_ || mouseHeld_) return std::nullopt;
    fingerHeld_ = true;
    fingerId_ = event.id;
    return AsPointer(event);
  }
  if (!fingerHeld_ || event.id != fingerId_) return std::nullopt;
  if (event.kind == InputEvent::Kind::PointerUp) fingerHeld_ = false;
  return AsPointer(event);
}

}  // namespace dw
