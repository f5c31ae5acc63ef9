#pragma once
#include <cstdint>

#include "platform/base/Math.h"

namespace dw {

class Input;

/// Turns SDL window events into the game's input: the left mouse button or the first finger is the
/// primary pointer, key presses become key names ("R", "Space", "Escape"), window resizes set the screen
/// size. Positions come out in pixels from the bottom-left corner.
///
/// `SdlPlatform` polls SDL at the start of each frame (after the engine has cleared the this-frame
/// flags) and hands every event to `HandleEvent`. SDL's synthetic mouse events made from touches (and
/// touch events made from the mouse) are skipped, so each press counts once.
class SdlInput {
 public:
  /// Feeds `input`, which must outlive this object.
  explicit SdlInput(Input& input) : input_(&input) {}

  /// Handles one event; `sdlEvent` points at an `SDL_Event`. Events of no interest are ignored.
  void HandleEvent(const void* sdlEvent);
  /// The window's size in SDL window units and in pixels (they differ on high-density screens).
  void SetWindowSize(Vec2 windowSize, Vec2 pixelSize);

 private:
  Vec2 ToPixels(float windowX, float windowY) const;

  Input* input_ = nullptr;
  /// Pixels per SDL window unit on each axis.
  Vec2 pixelScale_{1.0f, 1.0f};
  bool mouseHeld_ = false;
  bool fingerHeld_ = false;
  int64_t fingerId_ = 0;
};

}  // namespace dw
