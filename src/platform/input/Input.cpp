#include "platform/input/Input.h"

#include "platform/base/CodeLocation.h"

#include <algorithm>
#include <stdexcept>

namespace dw {

bool Input::KeyDown(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

float Input::ReferencePointScale(Vec2 pixels) {
  const float shortSide = std::min(pixels.x, pixels.y);
  const float longSide = std::max(pixels.x, pixels.y);
  if (!(shortSide > 0.0f)) return 1.0f;
  return std::min(shortSide / 540.0f, longSide / 960.0f);
}

void Input::SetScreenSize(Vec2 size, float pointScale) {
  if (!(pointScale > 0.0f)) {
    Misuse("Input.SetScreenSize: pixels per point must be above 0; pass 1 for a plain screen");
  }
  screen_ = size;
  pointScale_ = pointScale;
}

void Input::SetSafeArea(ScreenInsets insets) {
  // A page that has no safe area yet reports nothing usable; that reads as no inset
  const auto usable = [](float inset) { return inset > 0.0f && inset < 1e6f ? inset : 0.0f; };
  safeArea_ = ScreenInsets{usable(insets.left), usable(insets.right), usable(insets.top), usable(insets.bottom)};
}

void Input::BeginFrame() {
  down_ = false;
  up_ = false;
  // The game never saw the hand leave the screen while it was covered: it sees it now
  if (!covered_ && releaseAfterCover_) up_ = true;
  if (!covered_) releaseAfterCover_ = false;
  consumedByUi_ = false;
  keys_.clear();
}

void Input::PressPointer(Vec2 position) {
  if (covered_) {
    if (uiPressHandler_) uiPressHandler_(position);
    return;
  }
  // Let go and pressed again within one frame (a quick re-tap, or a press right after a cover went): the
  // pointer is down, and a frame saying both would leave the game's stick let go under a held finger
  up_ = false;
  down_ = true;
  held_ = true;
  position_ = position;
  consumedByUi_ = uiPressHandler_ && uiPressHandler_(position);
}

void Input::MovePointer(Vec2 position) {
  if (!covered_) position_ = position;
}

void Input::SetCovered(bool covered) { covered_ = covered; }

void Input::ReleasePointer() {
  // A hand that held the stick when the cover came and let go under it lets go for the game once it is back
  if (covered_) {
    if (held_) releaseAfterCover_ = true;
    held_ = false;
    return;
  }
  if (held_) up_ = true;
  held_ = false;
}

void Input::PressKey(Key key) {
  if (!covered_ && key != Key::None) keys_.push_back(key);
}

void Input::Apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::PointerDown:
      PressPointer(event.position);
      break;
    case InputEvent::Kind::PointerMove:
      MovePointer(event.position);
      break;
    case InputEvent::Kind::PointerUp:
      if (event.hasPosition) MovePointer(event.position);
      ReleasePointer();
      break;
    case InputEvent::Kind::PointerCancel:
      ReleasePointer();
      break;
    case InputEvent::Kind::KeyDown:
      PressKey(event.key);
      break;
  }
}

}  // namespace dw
