#include "platform/input/Input.h"

#include <algorithm>

namespace dw {

bool Input::KeyDown(std::string_view key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void Input::BeginFrame() {
  down_ = false;
  up_ = false;
  consumedByUi_ = false;
  keys_.clear();
}

void Input::PressPointer(Vec2 position) {
  down_ = true;
  held_ = true;
  position_ = position;
  consumedByUi_ = uiPressHandler_ && uiPressHandler_(position);
}

void Input::MovePointer(Vec2 position) { position_ = position; }

void Input::ReleasePointer() {
  if (held_) up_ = true;
  held_ = false;
}

void Input::PressKey(std::string key) { keys_.push_back(std::move(key)); }

}  // namespace dw
