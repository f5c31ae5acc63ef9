#include "platform/ui/UiPointer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

/// A rectangle of the screen in pixels.
struct Box {
  Vec2 low{0.0f};
  Vec2 high{0.0f};
};

/// Slides a rectangle of half size `half` centred at `centre` inside `area` (centred where it cannot fit).
Vec2 KeepInside(Vec2 centre, Vec2 half, const Box& area) {
  for (int axis = 0; axis < 2; ++axis) {
    const float low = area.low[axis] + half[axis];
    const float high = area.high[axis] - half[axis];
    centre[axis] = low <= high ? std::clamp(centre[axis], low, high) : (area.low[axis] + area.high[axis]) * 0.5f;
  }
  return centre;
}

/// Moves a rectangle off every HUD rectangle it overlaps, each time the shortest way that stays in `area`.
Vec2 KeepOff(Vec2 centre, Vec2 half, const std::vector<Box>& hud, const Box& area) {
  // Two passes settle a rectangle pushed from one HUD piece onto a neighbouring one
  for (int pass = 0; pass < 2; ++pass) {
    for (const Box& piece : hud) {
      const Vec2 low = centre - half;
      const Vec2 high = centre + half;
      if (high.x <= piece.low.x || low.x >= piece.high.x || high.y <= piece.low.y || low.y >= piece.high.y) continue;
      const Vec2 moves[4] = {Vec2(piece.low.x - high.x, 0.0f), Vec2(piece.high.x - low.x, 0.0f),
                             Vec2(0.0f, piece.low.y - high.y), Vec2(0.0f, piece.high.y - low.y)};
      float best = std::numeric_limits<float>::max();
      Vec2 chosen = centre;
      for (const Vec2& move : moves) {
        const Vec2 moved = centre + move;
        const bool fits = KeepInside(moved, half, area) == moved;
        const float length = glm::length(move) + (fits ? 0.0f : 1e6f);
        if (length < best) {
          best = length;
          chosen = moved;
        }
      }
      centre = KeepInside(chosen, half, area);
    }
  }
  return centre;
}

/// The screen less its unsafe edges.
Box KeepInsideScreen(Vec2 screen, const ScreenInsets& insets) {
  return Box{Vec2(insets.left, insets.bottom), Vec2(screen.x - insets.right, screen.y - insets.top)};
}

/// Where an edge pin goes: on the safe area's edge (its own half size in) along the way from the safe
/// area's middle towards `direction`.
Vec2 PinToEdge(Vec2 direction, Vec2 half, const Box& area) {
  const Vec2 middle = (area.low + area.high) * 0.5f;
  const Vec2 reach = glm::max((area.high - area.low) * 0.5f - half, Vec2(0.0f));
  const Vec2 size = glm::abs(direction);
  // The way leaves the inner box through the side whose reach it uses up first
  const float along = std::min(size.x > 1e-6f ? reach.x / size.x : std::numeric_limits<float>::max(),
                               size.y > 1e-6f ? reach.y / size.y : std::numeric_limits<float>::max());
  return middle + direction * (along == std::numeric_limits<float>::max() ? 0.0f : along);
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
    // What follows the world is drawn beneath the screen's own elements, so those take the press first
    const bool world = static_cast<bool>(button->WorldAnchor());
    const bool topWorld = top != nullptr && static_cast<bool>(top->WorldAnchor());
    if (top == nullptr || (topWorld && !world) || (topWorld == world && button->Layer() >= top->Layer())) top = button;
  }
  return top;
}

bool UiPointer::Press(Vec2 screenPoint) {
  LocalAdNetwork* ads = engine_->FindModule<LocalAdNetwork>();
  if (ads != nullptr && ads->IsShowing()) {
    const Input& input = engine_->GetInput();
    const auto [min, max] = UiPass::AdCloseButton(input.ScreenSize(), input.PointScale(), input.SafeArea());
    const bool onClose = screenPoint.x >= min.x && screenPoint.y >= min.y && screenPoint.x < max.x && screenPoint.y < max.y;
    if (onClose) pending_.push_back(PendingPress{nullptr, true});
    return onClose;
  }
  // The banner is a strip of its own on top of the game: a press on it is the banner's
  if (ads != nullptr && ads->BannerShowing()) {
    const auto [low, high] = UiPass::BannerStrip(engine_->GetInput().ScreenSize(),
                                                 ads->GetBannerPosition() == BannerPosition::TopCenter,
                                                 engine_->GetInput().PointScale(), engine_->GetInput().SafeArea());
    if (screenPoint.x >= low.x && screenPoint.y >= low.y && screenPoint.x < high.x && screenPoint.y < high.y) {
      return true;
    }
  }
  UiButton* button = ButtonAt(screenPoint);
  if (button == nullptr) return false;
  pending_.push_back(PendingPress{button, false});
  return true;
}

void UiPointer::DeliverUiPresses(Engine& engine) {
  // A click may press nothing further, but it may show or hide things: take the list as it stands
  std::vector<PendingPress> presses;
  presses.swap(pending_);
  for (const PendingPress& press : presses) {
    if (press.closesAd) {
      if (LocalAdNetwork* ads = engine.FindModule<LocalAdNetwork>(); ads != nullptr && ads->IsShowing()) ads->Close();
      continue;
    }
    UiButton* button = press.button.Get();
    if (button == nullptr || !button->Visible()) continue;
    ++clicks_;
    button->Click();
  }
}

void UiPointer::LateFrame(Engine& engine) {
  const Input& input = engine.GetInput();
  const Vec2 screen = input.ScreenSize();
  const ScreenInsets insets = input.SafeArea();
  const Box safe = KeepInsideScreen(screen, insets);
  CameraPose pose;
  if (const CameraRig* rig = engine.FindModule<CameraRig>()) pose = rig->CurrentPose();
  const Mat4 viewProjection = pose.ViewProjection(screen.x / std::max(screen.y, 1.0f));
  const auto& elements = engine.GetWorld().LiveOfType<UiElement>();
  std::vector<Box> hud;
  for (UiElement* element : elements) {
    if (!element->Hud() || element->WorldAnchor() || !element->IsActiveAndEnabled()) continue;
    const Vec3 scale = element->Owner().transform.LossyScale();
    const Vec2 half = element->PixelSize() * Vec2(std::abs(scale.x), std::abs(scale.y)) * 0.5f;
    if (half.x < 1e-3f || half.y < 1e-3f) continue;
    hud.push_back(Box{element->ScreenPosition() - half, element->ScreenPosition() + half});
  }
  // The banner is a strip of the HUD too
  if (const LocalAdNetwork* ads = engine.FindModule<LocalAdNetwork>(); ads != nullptr && ads->BannerShowing()) {
    const auto [low, high] =
        UiPass::BannerStrip(screen, ads->GetBannerPosition() == BannerPosition::TopCenter, input.PointScale(), insets);
    hud.push_back(Box{low, high});
  }
  for (UiElement* element : elements) {
    SceneObject* anchor = element->WorldAnchor().Get();
    if (anchor == nullptr) continue;
    const glm::vec4 clip = viewProjection * glm::vec4(anchor->transform.Position() + element->WorldOffset(), 1.0f);
    const Vec2 half = element->PixelSize() * 0.5f;
    const bool ahead = clip.w > 1e-4f;
    const Vec2 at = ahead ? (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * screen : Vec2(0.0f);
    if (element->EdgePin()) {
      // A point the pin would not have to sit on to point at is in the picture and needs no pointer
      const Box inner{safe.low + half, safe.high - half};
      const bool inView = ahead && at.x >= inner.low.x && at.x <= inner.high.x && at.y >= inner.low.y && at.y <= inner.high.y;
      element->SetOutOfPicture(inView);
      if (inView) continue;
      // Behind the camera the projection folds through the middle; its unfolded side is the way
      Vec2 way = Vec2(clip.x, clip.y) * screen * 0.5f;
      if (ahead) way = at - (safe.low + safe.high) * 0.5f;
      if (glm::length(way) < 1e-4f) way = Vec2(0.0f, -1.0f);
      way = glm::normalize(way);
      element->SetScreenTurn(glm::degrees(std::atan2(way.y, way.x)));
      element->SetScreenPosition(KeepOff(PinToEdge(way, half, safe), half, hud, safe));
      continue;
    }
    // Out of the picture (by more than half the element) it is left out; near the edge it is held inside
    const bool nearView = ahead && at.x >= -half.x && at.x <= screen.x + half.x && at.y >= -half.y && at.y <= screen.y + half.y;
    element->SetOutOfPicture(!nearView);
    if (!nearView) continue;
    element->SetScreenPosition(KeepOff(KeepInside(at, half, safe), half, hud, safe));
  }
}

void UiPointer::Shutdown(Engine& engine) { engine.GetInput().SetUiPressHandler({}); }

}  // namespace dw
