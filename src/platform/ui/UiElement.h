#pragma once

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"

namespace dw {

class Input;
class SceneObject;

/// A rectangle on the screen-space canvas, laid out in points (`Input::PointScale` pixels each), origin at
/// the bottom-left corner. Its centre is `anchor * screen size + offset`, so an element anchored to a
/// corner stays there on any screen, as large for the hand on a phone as on a desktop window.
/// Placing it "at a screen position" puts its centre there. Anchors are always relative to the screen's
/// safe area (the whole screen where it has no notch or rounded corners), whatever the object's parents. Visible while its object is active and the component enabled.
/// With a "worldAnchor" the UI pointer moves it each frame to that object's projected position plus
/// "worldOffset" (headless too), keeps it whole inside the screen's safe area and off the HUD, and
/// leaves it out while that point is out of the picture. An "edgePin" is the other way round: it shows
/// only while its point is out of the picture (or so near its edge that the pin would cover it), pinned to the safe area's edge on
/// the way from the middle of the screen to the point, and turned to face it. World-anchored elements
/// are drawn beneath the screen's own ones, whatever their layers; "hud" marks a screen element that
/// they keep off.
class UiElement : public Component {
 public:
  /// Fields: "anchor" ([0.5, 0.5]), "offset" ([0, 0] points), "size" ([100, 100] points), "layer" (0, higher draws on top),
  /// "worldAnchor" (object path or null), "worldOffset" ([0, 0, 0] m), "edgePin" (false), "hud" (false).
  static void Describe(TypeBuilder<UiElement>& type);

  /// Centre in pixels for the current screen size.
  Vec2 ScreenPosition() const;
  /// Moves the element so that its centre is at `centre` in pixels (keeps the anchor, changes the offset).
  void SetScreenPosition(Vec2 centre);
  /// Whether a screen point in pixels lies inside the rectangle (left and bottom edges included, right and
  /// top not).
  bool Contains(Vec2 screenPoint) const;
  /// Width and height in pixels on the current screen.
  Vec2 PixelSize() const;
  /// Active in the hierarchy and enabled, and not left out for being off the picture.
  bool Visible() const { return IsActiveAndEnabled() && !outOfPicture_; }
  /// A world-anchored element whose point is out of the picture (an edge pin: in it) is left out.
  bool OutOfPicture() const { return outOfPicture_; }
  /// The UI pointer leaves the element out, or brings it back.
  void SetOutOfPicture(bool out) { outOfPicture_ = out; }
  /// Degrees the picture is turned on screen, anticlockwise (an edge pin faces its point this way).
  float ScreenTurn() const { return screenTurn_; }
  /// Turns the picture on screen.
  void SetScreenTurn(float degrees) { screenTurn_ = degrees; }
  /// Pinned to the screen's edge while its world point is out of the picture.
  bool EdgePin() const { return edgePin_; }
  /// Part of the HUD: world-anchored elements keep off it.
  bool Hud() const { return hud_; }

  /// Width and height in points.
  Vec2 Size() const { return size_; }
  /// Resizes the rectangle around its centre.
  void SetSize(Vec2 size) { size_ = size; }
  /// Point of the screen the element is pinned to, 0..1 on each axis.
  Vec2 Anchor() const { return anchor_; }
  /// Pins the element to another point of the screen (its offset stays).
  void SetAnchor(Vec2 anchor) { anchor_ = anchor; }
  /// Points from the anchor point to the centre.
  Vec2 Offset() const { return offset_; }
  /// Moves the centre relative to the anchor point.
  void SetOffset(Vec2 offset) { offset_ = offset; }
  /// Draw order: higher layers are drawn over lower ones and take the pointer first.
  int Layer() const { return layer_; }
  /// Changes the draw order.
  void SetLayer(int layer) { layer_ = layer; }
  /// The object this element follows on screen, or an empty reference.
  const Ref<SceneObject>& WorldAnchor() const { return worldAnchor_; }
  /// Makes the element follow an object on screen (nullptr: stop following).
  void SetWorldAnchor(SceneObject* anchor, Vec3 worldOffset);
  /// Metres from the followed object to the point shown.
  Vec3 WorldOffset() const { return worldOffset_; }

 private:
  const Input& ScreenInput() const;

  Vec2 anchor_{0.5f, 0.5f};
  Vec2 offset_{0.0f, 0.0f};
  Vec2 size_{100.0f, 100.0f};
  int layer_ = 0;
  Ref<SceneObject> worldAnchor_;
  Vec3 worldOffset_{0.0f};
  bool edgePin_ = false;
  bool hud_ = false;
  bool outOfPicture_ = false;
  float screenTurn_ = 0.0f;
};

}  // namespace dw
