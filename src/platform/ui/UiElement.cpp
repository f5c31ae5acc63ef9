/*
 * Places a UI rectangle from an anchor fraction, a pixel offset and the input system's current
 * screen size. The position is computed on each call rather than stored, so it follows a resize.
 */
#include "platform/ui/UiElement.h"

#include "platform/Engine.h"
#include "platform/object/FieldCodec.h"

namespace dw {

void UiElement::Describe(TypeBuilder<UiElement>& type) {
  type.Field("anchor", &UiElement::anchor_)
      .Field("offset", &UiElement::offset_)
      .Field("size", &UiElement::size_)
      .Field("layer", &UiElement::layer_)
      .Field("worldAnchor", &UiElement::worldAnchor_)
      .Field("worldOffset", &UiElement::worldOffset_)
      .Check([](const UiElement& element, LoadContext& context) {
        if (element.size_.x < 0.0f || element.size_.y < 0.0f) context.FailAt("size", "must not be negative");
      });
}

Vec2 UiElement::ScreenSize() const { return GetEngine().GetInput().ScreenSize(); }

// For example, anchor (1, 0) with offset (-60, 40) on a 1920 by 1080 screen gives the centre
// (1860, 40).
Vec2 UiElement::ScreenPosition() const { return anchor_ * ScreenSize() + offset_; }

// Inverts ScreenPosition for the current screen size only; after a resize the centre moves with
// the anchor.
void UiElement::SetScreenPosition(Vec2 centre) { offset_ = centre - anchor_ * ScreenSize(); }

// Half-open edges keep two rectangles that share an edge from both claiming a point on it; a zero
// size contains nothing.
bool UiElement::Contains(Vec2 screenPoint) const {
  const Vec2 low = ScreenPosition() - size_ * 0.5f;
  const Vec2 high = low + size_;
  return screenPoint.x >= low.x && screenPoint.x < high.x && screenPoint.y >= low.y && screenPoint.y < high.y;
}

void UiElement::SetWorldAnchor(SceneObject* anchor, Vec3 worldOffset) {
  worldAnchor_ = Ref<SceneObject>(anchor);
  worldOffset_ = worldOffset;
}

}  // namespace dw
