/*
 * Decides on each frame whether a stand's label shows and what it says. OnStart finds the demand
 * and the element once, and OnFrame then asks Guided first and falls back to the player's
 * distance. Name supplies the text, and an empty name keeps the label hidden.
 */
#include "presentation/StandName.h"

#include <cmath>

#include "core/HCService.h"
#include "platform/Engine.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiText.h"
#include "presentation/ElementName.h"
#include "presentation/GoalGuide.h"
#include "production/Converter.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/MechanicManager.h"

namespace dw::game {

void StandName::Describe(dw::TypeBuilder<StandName>& type) {
  type.Field("label", &StandName::label).Field("nearDistance", &StandName::nearDistance);
}

void StandName::OnStart() {
  demand_ = Owner().GetComponent<Demand>();
  element_ = ElementName::ElementOf(Owner());
  if (label) label->Owner().SetActive(false);
}

std::string StandName::Name() const {
  const dw::SceneObject* element = element_.Get();
  if (element == nullptr) return {};
  std::string name = ElementName::Of(*element);
  // A built machine's own stand raises its level
  const Converter* converter = element->GetComponent<Converter>();
  // For an element named "Sawmill" at level 1, the stand that is its upgradeDemand reads "Sawmill
  // upgrade"; at level 0 the same stand reads plain "Sawmill".
  if (converter != nullptr && converter->ConverterLevel > 0 && converter->upgradeDemand == demand_) name += " upgrade";
  return name;
}

bool StandName::Showing() const { return label && label->Owner().ActiveSelf(); }

bool StandName::Guided(const GoalGuide& guide) const {
  // The null test on the element keeps a guide that names nothing from matching a stand without an
  // element.
  if (!guide.Showing() || element_.Get() == nullptr || guide.NamedGoal() != element_.Get()) return false;
  const Demand* demand = demand_.Get();
  switch (guide.Aim()) {
    case GoalGuide::Target::Stand:
      return demand != nullptr && demand->standArea && guide.DueStand() == &demand->standArea->Owner();
    case GoalGuide::Target::Input:
    case GoalGuide::Target::Pile:
      // The machine's name sits over its input stand, beside the pile
      return demand != nullptr && demand->isDepositDemand;
    case GoalGuide::Target::None:
    case GoalGuide::Target::Node:
      break;
  }
  return false;
}

void StandName::OnFrame(float deltaTime) {
  (void)deltaTime;
  if (!label || !demand_ || !demand_->standArea) return;
  // Looked up here and retried on later frames until a guide exists.
  if (!guide_) guide_ = GetEngine().FindObjectOfType<GoalGuide>();
  const HCService* hub = HCService::instance.Get();
  const MechanicManager* mechanics = hub != nullptr ? hub->mechanicManager.Get() : nullptr;
  bool show = guide_ && Guided(*guide_);
  if (!show && mechanics != nullptr && mechanics->playerObject) {
    const dw::Vec3 player = mechanics->playerObject->transform.Position();
    const dw::Vec3 stand = demand_->standArea->GetTransform().Position();
    // Height is left out: 3 m along x and 4 m along z make 5 m, which the default nearDistance
    // still includes.
    show = std::hypot(player.x - stand.x, player.z - stand.z) <= nearDistance;
  }
  const std::string name = show ? Name() : std::string();
  show = show && !name.empty();
  // The text is set before the label is switched on, so it does not appear with an old name.
  if (show && label->Text() != name) label->SetText(name);
  if (label->Owner().ActiveSelf() != show) label->Owner().SetActive(show);
}

}  // namespace dw::game
