#include "production/StandArea.h"

#include "platform/Collider.h"
#include "platform/Registry.h"
#include "platform/SceneObject.h"
#include "production/Demand.h"

void StandArea::Describe(dw::TypeBuilder<StandArea>& type) { type.Field("demand", &StandArea::demand); }

void StandArea::OnTriggerEnter(dw::Collider& other) {
  if (other.Owner().CompareTag("Player")) demand->StandTrigger(true);
}

void StandArea::OnTriggerExit(dw::Collider& other) {
  if (other.Owner().CompareTag("Player")) demand->StandTrigger(false);
}

void StandArea::SetDemand(dw::Ref<Demand> d) { demand = d; }
