/*
 * Shows a swinging hand as a hint until the player has walked a short way. OnStart notes the
 * picture's resting offset and hides it; OnFrame then moves one way through the stages, from
 * Waiting to Hinting or straight to Done. The stage says whether the hint is still due, while
 * showing_ also drops for a time when the splash image or an ad is up.
 */
#include "presentation/FirstSteps.h"

#include <cmath>

#include "core/HCService.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/ui/UiImage.h"
#include "presentation/UIService.h"
#include "stock/MechanicManager.h"

namespace dw::game {

void FirstSteps::Describe(dw::TypeBuilder<FirstSteps>& type) {
  type.Field("hand", &FirstSteps::hand)
      .Field("travel", &FirstSteps::travel)
      .Field("period", &FirstSteps::period)
      .Field("moveDistance", &FirstSteps::moveDistance);
}

void FirstSteps::OnStart() {
  // Taken once before any swing, so each frame's offset is counted from the same place and cannot
  // drift.
  home_ = hand->Offset();
  hand->Owner().SetActive(false);
}

void FirstSteps::OnFrame(float deltaTime) {
  // A hub, manager or UI that is not there yet only makes ready false: the hand stays hidden and
  // the stage waits.
  const HCService* hub = HCService::instance.Get();
  const MechanicManager* mechanics = hub != nullptr ? hub->mechanicManager.Get() : nullptr;
  const UIService* ui = hub != nullptr ? hub->uiService.Get() : nullptr;
  const bool ready = mechanics != nullptr && mechanics->playerObject && mechanics->levelManager && ui != nullptr &&
                     !(ui->splashImage && ui->splashImage->ActiveInHierarchy());
  // The decision is taken once, on the first island that is ready: only a game that has not begun gets the hint
  if (stage_ == Stage::Waiting && ready) {
    const DataService& data = *hub->dataService;
    stage_ = data.currentLevel == 0 && data.levelProgress == 0 ? Stage::Hinting : Stage::Done;
    start_ = mechanics->playerObject->transform.Position();
  }
  if (stage_ == Stage::Hinting && ready) {
    const dw::Vec3 at = mechanics->playerObject->transform.Position();
    // Height is ignored, so falling or being lifted is not walking: 0.3 along x and 0.4 along z
    // make exactly 0.5.
    if (std::hypot(at.x - start_.x, at.z - start_.z) >= moveDistance) stage_ = Stage::Done;
  }
  const LocalAdNetwork* ads = GetEngine().FindModule<LocalAdNetwork>();
  showing_ = stage_ == Stage::Hinting && ready && !(ads != nullptr && ads->IsShowing());
  if (hand->Owner().ActiveSelf() != showing_) hand->Owner().SetActive(showing_);
  if (!showing_) return;
  // Counts shown time only, so the swing resumes where it was interrupted. With a period of 1.6
  // and a travel of 90, the hand is at +90 after 0.4 s and at -90 after 1.2 s.
  time_ += deltaTime;
  // A finger pressed and dragged sideways and back, the way the stick is pushed
  const float swing = std::sin(time_ * 2.0f * dw::math::kPi / period);
  hand->SetOffset(home_ + dw::Vec2(travel * swing, 0.0f));
}

}  // namespace dw::game
