/*
 * Browser callbacks registered on the canvas and the document translate touches, mouse actions and
 * key presses into `InputEvent`s and append them to `arrived_`. The free functions cast the `self`
 * pointer back to the `WebInput` that registered them and pass on a phase or a `Key`. Positions
 * stay in CSS pixels until `Deliver` converts them, pushes the events to the queue in order of
 * arrival and empties the list. `CancelPress` adds to the same list, so a cancel follows the
 * presses that came before it.
 */
#include "platform/web/WebInput.h"

#include <emscripten/html5.h>

#include <string>

#include "platform/input/InputQueue.h"

namespace dw {
namespace {

constexpr const char* kCanvas = "#canvas";
// Phases of a touch or a mouse press
constexpr int kDown = 0;
constexpr int kMove = 1;
constexpr int kUp = 2;

// Start and move have their own event types; end and cancel both fall through to `kUp`, so a touch
// the browser cancels arrives as a release.
EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* event, void* self) {
  const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? kDown : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMove : kUp;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The event also lists fingers that rest unchanged. Without this skip, a second finger landing
    // would send another down for the first.
    if (!touch.isChanged) continue;
    static_cast<WebInput*>(self)->OnTouch(phase, touch.identifier,
                                           Vec2(static_cast<float>(touch.targetX), static_cast<float>(touch.targetY)));
  }
  // Handled here: the browser must neither scroll nor make mouse events of it as well
  return EM_TRUE;
}

EM_BOOL OnMouseEvent(int type, const EmscriptenMouseEvent* event, void* self) {
  const int phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? kDown : type == EMSCRIPTEN_EVENT_MOUSEMOVE ? kMove : kUp;
  static_cast<WebInput*>(self)->OnMouse(phase, event->button,
                                         Vec2(static_cast<float>(event->targetX), static_cast<float>(event->targetY)));
  return EM_TRUE;
}

// Our key for the browser's key value (the character typed, or the key's name); `Key::None` for one the
// game has no name for
Key ToKey(const EmscriptenKeyboardEvent& event) {
  const std::string key = event.key;
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (key[0] - 'a'));
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (key[0] - 'A'));
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
    return static_cast<Key>(static_cast<int>(Key::Digit0) + (key[0] - '0'));
  }
  if (key == " ") return Key::Space;
  if (key == "Enter") return Key::Return;
  if (key == "Escape") return Key::Escape;
  if (key == "Tab") return Key::Tab;
  if (key == "Backspace") return Key::Backspace;
  if (key == "ArrowLeft") return Key::Left;
  if (key == "ArrowRight") return Key::Right;
  if (key == "ArrowUp") return Key::Up;
  if (key == "ArrowDown") return Key::Down;
  return Key::None;
}

EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* event, void* self) {
  (void)type;
  // A held key makes the browser send keydown again and again; only the first one counts as a
  // press.
  if (event->repeat) return EM_FALSE;
  static_cast<WebInput*>(self)->OnKey(ToKey(*event));
  // False leaves the key's default action to the browser, unlike the touch and mouse callbacks,
  // which suppress it.
  return EM_FALSE;
}

}  // namespace

// The browser side keeps the raw `this`, so the object must stay at its address until the
// destructor runs.
WebInput::WebInput() {
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouchEvent);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouchEvent);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouchEvent);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouchEvent);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouseEvent);
  // Moves and the release are followed over the whole page, so a drag that leaves the canvas still ends
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouseEvent);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouseEvent);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnKeyEvent);
}

// A null callback removes the listener. Each target and event type must match a registration in
// the constructor, or a late event would call into a destroyed object.
WebInput::~WebInput() {
  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
}

void WebInput::OnTouch(int phase, int64_t identifier, Vec2 position) {
  const InputEvent::Kind kind = phase == kDown   ? InputEvent::Kind::PointerDown
                                : phase == kMove ? InputEvent::Kind::PointerMove
                                                 : InputEvent::Kind::PointerUp;
  arrived_.push_back(InputEvent::Pointer(kind, InputEvent::Device::Touch, identifier, position));
}

void WebInput::OnMouse(int phase, int button, Vec2 position) {
  const InputEvent::Kind kind = phase == kDown   ? InputEvent::Kind::PointerDown
                                : phase == kMove ? InputEvent::Kind::PointerMove
                                                 : InputEvent::Kind::PointerUp;
  // A move carries button 0 whatever the browser reported; presses and releases keep their own
  // button.
  arrived_.push_back(InputEvent::Pointer(kind, InputEvent::Device::Mouse, phase == kMove ? 0 : button, position));
}

void WebInput::OnKey(Key key) {
  if (key != Key::None) arrived_.push_back(InputEvent::KeyPress(key, InputEvent::Device::Mouse));
}

void WebInput::CancelPress() {
  // This event is made without a position, and `Deliver` converts only events that have one.
  arrived_.push_back(InputEvent::Pointer(InputEvent::Kind::PointerCancel, InputEvent::Device::Touch, 0));
}

void WebInput::Deliver(InputQueue& queue, float screenHeight, float pixelRatio) {
  // Each event is copied, then scaled and flipped. With `screenHeight` 1200 and `pixelRatio` 2,
  // CSS (100, 50) becomes (200, 1100).
  for (InputEvent event : arrived_) {
    // The page counts from the top-left corner in CSS pixels, the game from the bottom-left in pixels
    if (event.hasPosition) event.position = Vec2(event.position.x * pixelRatio, screenHeight - event.position.y * pixelRatio);
    queue.Push(event);
  }
  // Without this the same presses would be delivered again next frame.
  arrived_.clear();
}

}  // namespace dw
