#include "platform/ui/UiPointer.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/camera/CameraRig.h"
#include "platform/input/Input.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiPass.h"

namespace dw {
namespace {

/// Whether a press lands on the button as drawn: the object's scale grows or shrinks it around its
/// centre (pop-ups animate that way), and one scaled to nothing is not drawn and takes nothing.
bool Hits(const UiButton& button, Vec2 point) {
  const Vec3 scale = button.Owner().transform.LossyScale();
  if (std::abs(scale.x) < 1e-4f || std::abs(scale.y) < 1e-4f) return false;
  if (scale.x == 1.0f && scale.y == 1.0f) return button.Contains(point);
  const Vec2 size = button.PixelSize() * Vec2(std::abs(scale.x), std::abs(scale.y));
  const Vec2 low = button.ScreenPosition() - size * 0.5f;
  const Vec2 high = low + size;
  return point.x >= low.x && point.x < high.x && point.y >= low.y && point.y < high.y;
}

}  // namespace

UiPointer::UiPointer(Engine& engine) : engine_(&engine) {
  engine.GetInput().SetUiPressHandler([this](Vec2 point) { return Press(point); });
}

UiButton* UiPointer::ButtonAt(Vec2 screenPoint) const {
  const LocalAdNetwork* ads = engine_->FindModule<LocalAdNetwork>();
  if (ads != nullptr && ads->IsShowing()) return nullptr;
  UiButton* top = nullptr;
  // Found buttons are enabled ones on active objects, in drawing order: a later one of the same layer lies on top
  for (UiButton* button : engine_->FindObjectsOfType<UiButton>()) {
    if (!button->Visible() || !Hits(*button, screenPoint)) continue;
    if (top == nullptr || button->Layer() >= top->Layer()) top = button;
  }
  return top;
}

bool UiPointer::Press(Vec2 screenPoint) {
  LocalAdNetwork* ads = engine_->FindModule<LocalAdNetwork>();
  if (ads != nullptr && ads->IsShowing()) {
    const auto [min, max] = UiPass::AdCloseButton(engine_->GetInput().ScreenSize(), engine_->GetInput().PointScale());
    const bool onClose = screenPoint.x >= min.x && screenPoint.y >= min.y && screenPoint.x < max.x && screenPoint.y < max.y;
    if (onClose) ads->Close();
    return onClose;
  }
  // The banner is a strip of its own on top of the game: a press on it is the banner's
  if (ads != nullptr && ads->BannerShowing()) {
    const auto [low, high] = UiPass::BannerStrip(engine_->GetInput().ScreenSize(),
                                                 ads->GetBannerPosition() == BannerPosition::TopCenter,
                                                 engine_->GetInput().PointScale());
    if (screenPoint.x >= low.x && screenPoint.y >= low.y && screenPoint.x < high.x && screenPoint.y < high.y) {
      return true;
    }
  }
  UiButton* button = ButtonAt(screenPoint);
  if (button == nullptr) return false;
  ++clicks_;
  button->Click();
  return true;
}

void UiPointer::LateFrame(Engine& engine) {
  const Vec2 screen = engine.GetInput().ScreenSize();
  CameraPose pose;
  if (const CameraRig* rig = engine.FindModule<CameraRig>()) pose = rig->CurrentPose();
  const Mat4 viewProjection = pose.ViewProjection(screen.x / std::max(screen.y, 1.0f));
  for (UiElement* element : engine.GetWorld().LiveOfType<UiElement>()) {
    SceneObject* anchor = element->WorldAnchor().Get();
    if (anchor == nullptr) continue;
    const glm::vec4 clip = viewProjection * glm::vec4(anchor->transform.Position() + element->WorldOffset(), 1.0f);
    // Behind the camera the projection folds over; leave the element where it was
    if (clip.w <= 1e-4f) continue;
    const Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
    element->SetScreenPosition((ndc * 0.5f + 0.5f) * screen);
  }
}

void UiPointer::Shutdown(Engine& engine) { engine.GetInput().SetUiPressHandler({}); }

}  // namespace dw
