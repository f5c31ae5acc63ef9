#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace dw {

/// What the player's hands did this frame: the primary pointer (mouse or first finger) and keys.
/// Input sources fill it at the start of each frame; the game only reads it.
class Input {
 public:
  /// The pointer went down this frame.
  bool PointerDown() const { return down_; }
  /// The pointer went up this frame.
  bool PointerUp() const { return up_; }
  /// The pointer is held (it went down and has not gone up).
  bool PointerHeld() const { return held_; }
  /// Pointer position in screen pixels, origin at the bottom left.
  Vec2 PointerPosition() const { return position_; }
  /// The key (a name such as "R", "Z", "Space") went down this frame.
  bool KeyDown(std::string_view key) const;
  /// Screen size in pixels.
  Vec2 ScreenSize() const { return screen_; }

  /// Clears the this-frame flags; called once at the start of every frame.
  void BeginFrame();
  /// A source reports the pointer going down at a position.
  void PressPointer(Vec2 position);
  /// A source reports the pointer moving.
  void MovePointer(Vec2 position);
  /// A source reports the pointer going up.
  void ReleasePointer();
  /// A source reports a key going down.
  void PressKey(std::string key);
  /// The screen size in pixels.
  void SetScreenSize(Vec2 size) { screen_ = size; }

 private:
  bool down_ = false;
  bool up_ = false;
  bool held_ = false;
  Vec2 position_{0.0f, 0.0f};
  Vec2 screen_{540.0f, 960.0f};
  std::vector<std::string> keys_;
};

}  // namespace dw
