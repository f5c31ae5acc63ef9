#pragma once
#include <functional>
#include <vector>

#include "platform/base/Math.h"
#include "platform/input/InputEvent.h"
#include "platform/input/Key.h"
#include "platform/input/ScreenInsets.h"

namespace dw {

/// What the player's hands did this frame: the primary pointer (mouse or first finger) and keys.
/// The engine fills it at the start of each frame from the frame's `InputQueue`, through the pointer
/// rules (`PointerArbiter`); the game only reads it.
class Input {
 public:
  /// The pointer went down this frame.
  bool PointerDown() const { return down_; }
  /// The pointer went up this frame.
  bool PointerUp() const { return up_; }
  /// The pointer is held (it went down and has not gone up).
  bool PointerHeld() const { return held_; }
  /// This frame's press landed on a UI button, which took it: the game must not also act on it.
  bool PointerConsumedByUi() const { return consumedByUi_; }
  /// Pointer position in screen pixels, origin at the bottom left.
  Vec2 PointerPosition() const { return position_; }
  /// The key went down this frame.
  bool KeyDown(Key key) const;
  /// Screen size in pixels.
  Vec2 ScreenSize() const { return screen_; }
  /// Pixels per point. The 2D screen is laid out in points, so a HUD chip or a button keeps its size
  /// for the hand on any screen: a point is one CSS pixel in the browser, and on the desktop it follows
  /// the window against the 540 x 960 reference (`ReferencePointScale`).
  float PointScale() const { return pointScale_; }
  /// Screen size in points.
  Vec2 ScreenPoints() const { return screen_ / pointScale_; }
  /// A length or a position in points as pixels.
  Vec2 ToPixels(Vec2 points) const { return points * pointScale_; }
  /// A length or a position in pixels as points.
  Vec2 ToPoints(Vec2 pixels) const { return pixels / pointScale_; }
  /// Pixels per point of a screen measured against the 540 x 960 reference in its own orientation (the
  /// short side against 540, the long against 960, the tighter fit wins), so a turn to landscape keeps
  /// the point's size; 1 for an empty screen.
  static float ReferencePointScale(Vec2 pixels);
  /// The screen's safe area as insets from its edges, in pixels.
  ScreenInsets SafeArea() const { return safeArea_; }

  /// Clears the this-frame flags; called once at the start of every frame.
  void BeginFrame();
  /// Applies one event of the pointer (as `PointerArbiter` resolved it) or a key: down, move, up (moving
  /// first when it has a position), cancel (an up where the pointer is), key.
  void Apply(const InputEvent& event);
  /// A source reports the pointer going down at a position; after a release in the same frame the frame
  /// reports the press alone (the pointer is down again).
  void PressPointer(Vec2 position);
  /// A source reports the pointer moving.
  void MovePointer(Vec2 position);
  /// A source reports the pointer going up.
  void ReleasePointer();
  /// A source reports a key going down (`Key::None` is dropped).
  void PressKey(Key key);
  /// Installs what a press goes through first (the UI pointer module's button hit test); it
  /// returns true when the UI took the press. An empty function takes none.
  void SetUiPressHandler(std::function<bool(Vec2)> handler) { uiPressHandler_ = std::move(handler); }
  /// The screen size in pixels; a point follows it against the reference (`ReferencePointScale`).
  void SetScreenSize(Vec2 size) { SetScreenSize(size, ReferencePointScale(size)); }
  /// The screen size in pixels and the platform's own pixels per point (the browser's device pixel ratio).
  void SetScreenSize(Vec2 size, float pointScale);
  /// The platform reports the safe area (pixels in from each edge; negative insets count as 0).
  void SetSafeArea(ScreenInsets insets);
  /// While covered, presses go to the UI handler only (the cover's own buttons), moves and keys are
  /// dropped; a press held when the cover came and released under it ends on the first frame after it.
  void SetCovered(bool covered);

 private:
  bool down_ = false;
  bool up_ = false;
  bool held_ = false;
  bool consumedByUi_ = false;
  bool covered_ = false;
  bool releaseAfterCover_ = false;
  std::function<bool(Vec2)> uiPressHandler_;
  Vec2 position_{0.0f, 0.0f};
  Vec2 screen_{540.0f, 960.0f};
  float pointScale_ = 1.0f;
  ScreenInsets safeArea_;
  std::vector<Key> keys_;
};

}  // namespace dw
