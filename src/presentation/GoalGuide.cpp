#include "presentation/GoalGuide.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/HCService.h"
#include "harvest/Seed.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/services/LocalAdNetwork.h"
#include "presentation/UIService.h"
#include "production/Converter.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"
#include "stock/Stockpile.h"

namespace dw::game {

namespace {

// A stand's square is 2 m across: the player stands on it within 1 m of its middle on both axes
constexpr float kStandHalf = 1.0f;
// Close enough to a tree or rock for the tool to reach it, or to a pile to pick from it
constexpr float kNodeReach = 1.6f;
constexpr float kPileReach = 1.4f;
// Metres above a stand's count kept in the picture for the count's letters
constexpr float kLabelRoom = 0.5f;

// One item of the kind is enough, however many the demand still lacks. Empty references in the
// list are passed over.
bool Carries(const Backpack& backpack, StockType kind) {
  for (const dw::Ref<Stock>& stock : backpack.stockList) {
    if (stock && stock->stockType == kind) return true;
  }
  return false;
}

// Decides where FindSource looks: raw kinds come from seeds, the others from a converter's pile.
bool IsRaw(StockType kind) { return kind == StockType::Wood || kind == StockType::Rock; }

bool PileHolds(const Stockpile& pile) {
  for (const dw::Ref<dw::SceneObject>& item : pile.stockObjects) {
    if (item) return true;
  }
  return false;
}

}  // namespace

void GoalGuide::Describe(dw::TypeBuilder<GoalGuide>& type) {
  type.Field("arrow", &GoalGuide::arrow)
      .Field("marker", &GoalGuide::marker)
      .Field("arrowDistance", &GoalGuide::arrowDistance)
      .Field("markerHeight", &GoalGuide::markerHeight)
      .Field("bounceHeight", &GoalGuide::bounceHeight)
      .Field("bounceRate", &GoalGuide::bounceRate)
      .Field("edgeArrow", &GoalGuide::edgeArrow)
      .Method("Follow", &GoalGuide::Follow);
}

void GoalGuide::OnStart() {
  arrow->SetActive(false);
  marker->SetActive(false);
  if (edgeArrow) edgeArrow->Owner().SetActive(false);
  Invoke("Follow", 0.0);
}

dw::SceneObject* GoalGuide::DueStand() const {
  const Demand* demand = due_.Get();
  return demand != nullptr && demand->standArea ? &demand->standArea->Owner() : nullptr;
}

dw::SceneObject* GoalGuide::NamedGoal() const {
  switch (aim_) {
    case Target::Stand:
      return dueElement_.Get();
    case Target::Pile:
    case Target::Input:
      return maker_ ? &maker_->Owner() : nullptr;
    case Target::None:
    case Target::Node:
      break;
  }
  return nullptr;
}

void GoalGuide::OnFrame(float deltaTime) { time_ += deltaTime; }

void GoalGuide::Follow() {
  // Asked first, so that a failing pass still leaves the next frame's
  Invoke("Follow", 0.0);
  const bool covered = ScreenCovered();
  showing_ = FindGoal() && !covered;
  FrameDueStand(covered);
  const dw::Vec3 player = showing_ ? HCService::instance->mechanicManager->playerObject->transform.Position() : dw::Vec3(0.0f);
  // Standing on the goal: nothing to point at until the goal changes
  if (showing_) {
    const float dx = std::abs(goal_.x - player.x);
    const float dz = std::abs(goal_.z - player.z);
    const bool square = aim_ == Target::Stand || aim_ == Target::Input;
    showing_ = square ? (dx > kStandHalf || dz > kStandHalf) : std::hypot(dx, dz) > reach_;
  }
  if (arrow->ActiveSelf() != showing_) arrow->SetActive(showing_);
  if (marker->ActiveSelf() != showing_) marker->SetActive(showing_);
  if (showing_) Place(player);
}

// A missing ad module, hub or UI counts as not covered; FindGoal deals with a missing hub itself.
bool GoalGuide::ScreenCovered() const {
  const LocalAdNetwork* ads = GetEngine().FindModule<LocalAdNetwork>();
  if (ads != nullptr && ads->IsShowing()) return true;
  const UIService* ui = HCService::instance ? HCService::instance->uiService.Get() : nullptr;
  return ui != nullptr && ui->splashImage && ui->splashImage->ActiveInHierarchy();
}

bool GoalGuide::FindGoal() {
  due_ = dw::Ref<Demand>();
  dueElement_ = dw::Ref<dw::SceneObject>();
  maker_ = dw::Ref<Converter>();
  aim_ = Target::None;
  const HCService* hub = HCService::instance.Get();
  if (hub == nullptr || !hub->mechanicManager || !hub->dataService) return false;
  const MechanicManager& mechanics = *hub->mechanicManager;
  if (!mechanics.levelManager || !mechanics.playerObject || !mechanics.backpack) return false;
  const int progress = hub->dataService->levelProgress;
  const auto& chain = mechanics.levelManager->levelChainObjects;
  if (progress < 0 || progress >= static_cast<int>(chain.size()) || !chain[static_cast<size_t>(progress)]) return false;
  // The element's own demand that still waits for items (a converter's build demand, a dock's, a lock's)
  Demand* wanted = nullptr;
  for (Demand* demand : chain[static_cast<size_t>(progress)]->GetComponentsInChildren<Demand>()) {
    if (demand->IsActiveAndEnabled() && !demand->isDepositDemand && demand->standArea &&
        demand->filledStock < demand->requiredStock) {
      wanted = demand;
      break;
    }
  }
  due_ = dw::Ref<Demand>(wanted);
  if (wanted == nullptr) return false;
  dueElement_ = chain[static_cast<size_t>(progress)];
  goal_ = wanted->standArea->GetTransform().Position();
  aim_ = Target::Stand;
  if (Carries(*mechanics.backpack, wanted->stockType)) return true;
  FindSource(wanted->stockType, mechanics.playerObject->transform.Position());
  return true;
}

bool GoalGuide::FindSource(StockType kind, const dw::Vec3& from) {
  if (IsRaw(kind)) return FindNode(kind, from);
  // A made item: the next step of the machine that makes it
  Converter* maker = nullptr;
  for (Converter* converter : GetEngine().FindObjectsOfType<Converter>()) {
    if (converter->output_stock == kind && converter->ConverterLevel > 0 && converter->stockpile) {
      maker = converter;
      break;
    }
  }
  if (maker == nullptr) return false;
  maker_ = dw::Ref<Converter>(maker);
  const Demand* input = maker->depositDemand.Get();
  const bool inputOpen = input != nullptr && input->standArea && input->IsActiveAndEnabled() &&
                         input->filledStock < input->requiredStock;
  const Backpack& backpack = *HCService::instance->mechanicManager->backpack;
  // What lies ready first, then feeding the machine, then what feeds it; with no tree or rock left
  // standing, the pile, where the deposited items will come out
  if (!PileHolds(*maker->stockpile) && inputOpen) {
    if (Carries(backpack, maker->input_stock)) {
      goal_ = input->standArea->GetTransform().Position();
      aim_ = Target::Input;
      return true;
    }
    if (FindNode(maker->input_stock, from)) return true;
  }
  goal_ = maker->stockpile->GetTransform().Position();
  aim_ = Target::Pile;
  reach_ = kPileReach;
  return true;
}

bool GoalGuide::FindNode(StockType kind, const dw::Vec3& from) {
  float best = std::numeric_limits<float>::max();
  for (const Seed* seed : GetEngine().FindObjectsOfType<Seed>()) {
    if (seed->stockSourceType != kind || seed->health <= 0) continue;
    const dw::Vec3 at = seed->GetTransform().Position();
    const float distance = std::hypot(at.x - from.x, at.z - from.z);
    if (distance < best) {
      best = distance;
      goal_ = at;
    }
  }
  if (best == std::numeric_limits<float>::max()) return false;
  aim_ = Target::Node;
  reach_ = kNodeReach;
  return true;
}

void GoalGuide::FrameDueStand(bool covered) {
  const HCService* hub = HCService::instance.Get();
  const MechanicManager* mechanics = hub != nullptr ? hub->mechanicManager.Get() : nullptr;
  dw::VirtualCamera* camera = mechanics != nullptr ? mechanics->vcam.Get() : nullptr;
  dw::SceneObject* stand = DueStand();
  // The camera's turn to a new element follows that element, not the player: no framing then
  const bool following = camera != nullptr && mechanics->playerObject && camera->Follow().Get() == mechanics->playerObject.Get();
  if (camera != nullptr) {
    std::vector<dw::Vec3> points;
    if (stand != nullptr && following) {
      const dw::Vec3 at = stand->transform.Position();
      for (const float x : {-kStandHalf, kStandHalf}) {
        for (const float z : {-kStandHalf, kStandHalf}) points.push_back(at + dw::Vec3(x, 0.0f, z));
      }
      // The count above the stand, and room for its letters over that point
      if (const dw::UiText* label = due_->text.Get(); label != nullptr && label->WorldAnchor()) {
        const dw::Vec3 shown = label->WorldAnchor()->transform.Position() + label->WorldOffset();
        points.push_back(shown);
        points.push_back(shown + dw::Vec3(0.0f, kLabelRoom, 0.0f));
      }
    }
    camera->SetFramePoints(std::move(points));
  }
  if (!edgeArrow) return;
  // Framed, the stand comes into view as the camera settles; the arrow is for a stand too far to frame
  const bool framed = following && camera->FrameFits();
  const bool pointing = stand != nullptr && !covered && !framed;
  if (pointing) edgeArrow->SetWorldAnchor(stand, dw::Vec3(0.0f));
  if (edgeArrow->Owner().ActiveSelf() != pointing) edgeArrow->Owner().SetActive(pointing);
}

void GoalGuide::Place(const dw::Vec3& player) {
  dw::Vec3 toGoal(goal_.x - player.x, 0.0f, goal_.z - player.z);
  const float distance = glm::length(toGoal);
  // Dividing by a length near zero would give no usable direction, so a fixed one stands in for
  // it.
  toGoal = distance > 1e-3f ? toGoal / distance : dw::Vec3(0.0f, 0.0f, -1.0f);
  // The arrow lies slightly above the player's own height, arrowDistance away towards the goal,
  // and is turned to face it.
  arrow->transform.SetPositionAndRotation(dw::Vec3(player.x, player.y + 0.06f, player.z) + toGoal * arrowDistance,
                                          dw::math::LookRotation(toGoal));
  // The absolute value turns the sine into hops that never dip below markerHeight; a bounceRate of
  // 2 gives two hops a second.
  const float bounce = bounceHeight * std::abs(std::sin(time_ * bounceRate * dw::math::kPi));
  // The marker turns 90 degrees a second, a full round in 4 s; the remainder keeps the angle below
  // 360.
  marker->transform.SetPositionAndRotation(goal_ + dw::Vec3(0.0f, markerHeight + bounce, 0.0f),
                                           dw::math::Euler(dw::Vec3(0.0f, std::fmod(time_ * 90.0f, 360.0f), 0.0f)));
}

}  // namespace dw::game
