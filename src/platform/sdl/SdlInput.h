#pragma once
#include "platform/base/Math.h"

union SDL_Event;

namespace dw {

class ApplicationEvents;
class InputQueue;

/// Turns SDL's window events into raw input events: mouse buttons and motion, fingers and keys (as
/// `Key`; keys the game has no name for are dropped) into the input queue, in pixels from the
/// bottom-left corner; window resizes to the application as the screen's size. Which mouse button or
/// finger is the pointer is for the pointer rules (`PointerArbiter`) to say.
///
/// `SdlPlatform` polls SDL at the start of each frame and hands every event to `HandleEvent`. SDL's
/// synthetic mouse events made from touches (and touch events made from the mouse) are skipped, so each
/// press counts once.
class SdlInput {
 public:
  /// Handles one event; events of no interest are ignored.
  void HandleEvent(const SDL_Event& event, InputQueue& queue, ApplicationEvents& application);
  /// The window's size in SDL window units and in pixels (they differ on high-density screens), told to
  /// `application` as the screen's.
  void SetWindowSize(Vec2 windowSize, Vec2 pixelSize, ApplicationEvents& application);
  /// The pixel size last told.
  Vec2 PixelSize() const { return pixelSize_; }

 private:
  Vec2 ToPixels(float windowX, float windowY) const;

  /// Pixels per SDL window unit on each axis.
  Vec2 pixelScale_{1.0f, 1.0f};
  Vec2 pixelSize_{0.0f, 0.0f};
};

}  // namespace dw
