/*
 * Turns trigger contacts of colliders tagged "Player" into step-on and step-off calls on the
 * demand and ignores other colliders; `demand` is used without a check, so it must be set before
 * the first contact.
 */
#include "production/StandArea.h"

#include "platform/physics/Collider.h"
#include "platform/object/Registry.h"
#include "platform/object/SceneObject.h"
#include "production/Demand.h"

namespace dw::game {

void StandArea::Describe(dw::TypeBuilder<StandArea>& type) { type.Field("demand", &StandArea::demand); }

void StandArea::OnTriggerEnter(dw::Collider& other) {
  if (other.Owner().CompareTag("Player")) demand->StandTrigger(true);
}

void StandArea::OnTriggerExit(dw::Collider& other) {
  if (other.Owner().CompareTag("Player")) demand->StandTrigger(false);
}

void StandArea::SetDemand(dw::Ref<Demand> d) { demand = d; }

}  // namespace dw::game
