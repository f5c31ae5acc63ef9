#pragma once
#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/input/InputEvent.h"

namespace dw {

class InputQueue;

/// Turns the page's touches, mouse and keys into raw input events: each changed finger with its
/// identifier, the mouse's buttons (0 the primary one, as the browser numbers them) and moves, and keys as
/// `Key` (keys the game has no name for are dropped). Which finger or button is the pointer is for the
/// pointer rules (`PointerArbiter`) to say, as on the desktop.
///
/// The browser calls in between frames; what arrives waits until `Deliver`, at the start of the next
/// frame, so a press counts once.
class WebInput {
 public:
  /// Listens on the canvas `#canvas` and the page's keys.
  WebInput();
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  /// Hands what arrived to `queue`; positions in CSS pixels from the top-left become pixels from the
  /// bottom-left of a screen `screenHeight` pixels high at `pixelRatio` pixels per CSS pixel.
  void Deliver(InputQueue& queue, float screenHeight, float pixelRatio);

  /// Called from the browser's touch callbacks: one changed finger (phase 0 down, 1 move, 2 up).
  void OnTouch(int phase, int64_t identifier, Vec2 position);
  /// Called from the browser's mouse callbacks (phase 0 down, 1 move, 2 up).
  void OnMouse(int phase, int button, Vec2 position);
  /// Called from the browser's key callback.
  void OnKey(Key key);
  /// The page went out of sight: a press held now may never see its release.
  void CancelPress();

 private:
  /// Events as they came, positions in CSS pixels from the canvas's top-left corner.
  std::vector<InputEvent> arrived_;
};

}  // namespace dw
