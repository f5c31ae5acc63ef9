/*
 * Collects the browser's touch, mouse and key events and replays them into the engine's input. The
 * static callbacks reduce each event to a phase and position or a key name and pass it to OnTouch,
 * OnMouse or OnKey, which append to one queue that Deliver empties in order of arrival. The two
 * held flags are never set together, so a single finger or the left button owns the pointer at a
 * time.
 */
#include "platform/web/WebInput.h"

#include <emscripten/html5.h>

#include "platform/input/Input.h"

namespace dw {
namespace {

constexpr const char* kCanvas = "#canvas";
// Phases of a touch or a mouse press
constexpr int kDown = 0;
constexpr int kMove = 1;
constexpr int kUp = 2;

EM_BOOL OnTouchEvent(int type, const EmscriptenTouchEvent* event, void* self) {
  // A cancelled touch also ends up as kUp, so a finger the system takes away still releases the
  // pointer.
  const int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? kDown : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMove : kUp;
  for (int i = 0; i < event->numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event->touches[i];
    // The list also names fingers that did not cause this event; passing them on would report
    // presses and moves that did not happen.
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

// The desktop's key names for the keys the game and its tools look at; letters and digits as they are
std::string KeyName(const EmscriptenKeyboardEvent& event) {
  const std::string key = event.key;
  if (key == " ") return "Space";
  // Letters become upper case, so "r" and "R" both arrive as "R" whether or not Shift is down.
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return std::string(1, static_cast<char>(key[0] - 'a' + 'A'));
  if (key == "Enter") return "Return";
  if (key == "ArrowLeft") return "Left";
  if (key == "ArrowRight") return "Right";
  if (key == "ArrowUp") return "Up";
  if (key == "ArrowDown") return "Down";
  return key;
}

EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* event, void* self) {
  (void)type;
  // Auto-repeat is dropped, so a key held down is queued once.
  if (event->repeat) return EM_FALSE;
  static_cast<WebInput*>(self)->OnKey(KeyName(*event));
  // Unlike touches and mouse events, keys are left to the browser as well, so its own shortcuts
  // keep working.
  return EM_FALSE;
}

}  // namespace

// Each registration keeps this object's address as user data, so the object must stay where it is
// until the destructor removes them.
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

// A null callback removes the handler. The targets must match the constructor's one for one, or a
// later event would reach a destroyed object.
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
  if (phase == kDown) {
    // Later fingers are ignored while the first one is down, as is a finger while the mouse holds
    if (fingerHeld_ || mouseHeld_) return;
    fingerHeld_ = true;
    fingerId_ = identifier;
    queue_.push_back(Event{Event::Kind::Press, position, {}});
    return;
  }
  // Only the finger that made the press may move or release the pointer.
  if (!fingerHeld_ || identifier != fingerId_) return;
  // A lift queues a move too, because Release is delivered without a position and the game would
  // otherwise keep the previous one.
  queue_.push_back(Event{Event::Kind::Move, position, {}});
  if (phase == kUp) {
    fingerHeld_ = false;
    queue_.push_back(Event{Event::Kind::Release, position, {}});
  }
}

void WebInput::OnMouse(int phase, int button, Vec2 position) {
  // While a finger owns the pointer, mouse events would pull it elsewhere.
  if (fingerHeld_) return;
  if (phase == kDown) {
    if (button != 0 || mouseHeld_) return;
    mouseHeld_ = true;
    queue_.push_back(Event{Event::Kind::Press, position, {}});
  } else if (phase == kMove) {
    // Moves are queued with no button held too, so the pointer follows a hovering mouse.
    queue_.push_back(Event{Event::Kind::Move, position, {}});
  } else if (button == 0 && mouseHeld_) {
    // Reached only after a press that was taken, so a release of the button without one adds
    // nothing.
    mouseHeld_ = false;
    queue_.push_back(Event{Event::Kind::Move, position, {}});
    queue_.push_back(Event{Event::Kind::Release, position, {}});
  }
}

void WebInput::OnKey(const std::string& key) {
  if (!key.empty()) queue_.push_back(Event{Event::Kind::Key, Vec2(0.0f), key});
}

// Ends a held press with a Release of its own. With the flags cleared, the real lift, should it
// still come, finds nothing held and adds no second Release.
void WebInput::CancelPress() {
  if (!fingerHeld_ && !mouseHeld_) return;
  fingerHeld_ = false;
  mouseHeld_ = false;
  // The position is a filler, since Deliver passes none on for a release.
  queue_.push_back(Event{Event::Kind::Release, Vec2(-1.0f), {}});
}

void WebInput::Deliver(Input& input, float pixelRatio) {
  // On a screen 600 pixels high with a ratio of 2, a touch at (10, 20) arrives as (20, 600 - 40) =
  // (20, 560).
  const float height = input.ScreenSize().y;
  for (const Event& event : queue_) {
    // The page counts from the top-left corner in CSS pixels, the game from the bottom-left in pixels
    const Vec2 at(event.position.x * pixelRatio, height - event.position.y * pixelRatio);
    switch (event.kind) {
      case Event::Kind::Press:
        input.PressPointer(at);
        break;
      case Event::Kind::Move:
        input.MovePointer(at);
        break;
      case Event::Kind::Release:
        input.ReleasePointer();
        break;
      case Event::Kind::Key:
        input.PressKey(event.key);
        break;
    }
  }
  // Without this the same events would be delivered again on the next call.
  queue_.clear();
}

}  // namespace dw
