/*
 * Places a UI rectangle on the screen and tests points against it. Layout is stored as an anchor
 * fraction plus an offset and size in points, and pixels are worked out from the engine's `Input`
 * on each call, so nothing has to be refreshed when the screen changes.
 */
#include "platform/ui/UiElement.h"

#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/object/FieldCodec.h"

namespace dw {

void UiElement::Describe(TypeBuilder<UiElement>& type) {
  type.Field("anchor", &UiElement::anchor_)
      .Field("offset", &UiElement::offset_)
      .Field("size", &UiElement::size_)
      .Field("layer", &UiElement::layer_)
      .Field("worldAnchor", &UiElement::worldAnchor_)
      .Field("worldOffset", &UiElement::worldOffset_)
      .Field("edgePin", &UiElement::edgePin_)
      .Field("hud", &UiElement::hud_)
      .Check([](const UiElement& element, LoadContext& context) {
        if (element.size_.x < 0.0f || element.size_.y < 0.0f) context.FailAt("size", "must not be negative");
      });
}

const Input& UiElement::ScreenInput() const { return GetEngine().GetInput(); }

namespace {

/// The point an anchor names, in pixels: anchors span the safe area, so a corner's HUD keeps clear of a
/// notch and the rounded corners.
Vec2 AnchorPoint(Vec2 anchor, const Input& screen) {
  const ScreenInsets safe = screen.SafeArea();
  const Vec2 low(safe.left, safe.bottom);
  const Vec2 size = screen.ScreenSize() - Vec2(safe.left + safe.right, safe.bottom + safe.top);
  // On a 1000x2000 screen with insets of 100 at the top and 50 at the bottom, anchor (1, 1) gives
  // (1000, 1900).
  return low + anchor * size;
}

}  // namespace

Vec2 UiElement::ScreenPosition() const {
  const Input& screen = ScreenInput();
  return AnchorPoint(anchor_, screen) + screen.ToPixels(offset_);
}

void UiElement::SetScreenPosition(Vec2 centre) {
  const Input& screen = ScreenInput();
  // Inverse of `ScreenPosition`: the offset is kept in points, so it must be converted back from
  // pixels.
  offset_ = screen.ToPoints(centre - AnchorPoint(anchor_, screen));
}

Vec2 UiElement::PixelSize() const { return ScreenInput().ToPixels(size_); }

bool UiElement::Contains(Vec2 screenPoint) const {
  const Vec2 size = PixelSize();
  const Vec2 low = ScreenPosition() - size * 0.5f;
  const Vec2 high = low + size;
  // Half-open edges keep two touching rectangles from both claiming a point on their shared
  // border; a zero size contains nothing.
  return screenPoint.x >= low.x && screenPoint.x < high.x && screenPoint.y >= low.y && screenPoint.y < high.y;
}

void UiElement::SetWorldAnchor(SceneObject* anchor, Vec3 worldOffset) {
  worldAnchor_ = Ref<SceneObject>(anchor);
  worldOffset_ = worldOffset;
}

}  // namespace dw
