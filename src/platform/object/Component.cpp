/*
 * Connects a component to the world it lives in: everything here is reached through owner_, which
 * stays null until the component is attached. The routine and delayed-call methods hand the work
 * to the world's shared scheduler, mostly passing the component itself as the key, so they need an
 * owner.
 */
#include "platform/object/Component.h"

#include "platform/object/Registry.h"
#include "platform/object/Scheduler.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/object/WorldServices.h"

namespace dw {

Transform& Component::GetTransform() const { return owner_->transform; }

Engine& Component::GetEngine() const { return owner_->GetEngine(); }

Scheduler& Component::Routines() const { return owner_->GetWorld().Services().scheduler; }

// Outside a scene only the flag is stored. Inside one, the world hears of real changes only, and
// after the flag already holds its new value.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_ == nullptr || owner_->GetScene() == nullptr) return;
  owner_->GetWorld().EnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ != nullptr && owner_->ActiveInHierarchy(); }

// Works without an owner too, falling back to the C++ name because the registry is reached through
// the world.
std::string Component::TypeLabel() const {
  if (owner_ != nullptr) {
    if (const ComponentType* type = owner_->GetWorld().Services().registry.FindComponent(typeid(*this))) return type->name;
  }
  return TypeName(typeid(*this));
}

RoutineHandle Component::StartRoutine(Routine routine, const char* name) {
  return Routines().Start(*this, std::move(routine), name);
}

void Component::StopRoutine(RoutineHandle handle) { Routines().Stop(handle); }

void Component::StopAllRoutines() { Routines().StopAll(*this); }

void Component::Invoke(std::string name, double delaySeconds) {
  Routines().Invoke(*this, std::move(name), delaySeconds);
}

void Component::CancelInvoke(std::string_view name) { Routines().CancelInvoke(*this, name); }

bool Component::IsInvoking(std::string_view name) const { return Routines().IsInvoking(*this, name); }

}  // namespace dw
