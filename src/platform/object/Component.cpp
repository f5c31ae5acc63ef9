/*
 * Reaches the engine's services on a component's behalf: calls go through the owning object to the
 * engine, and from there to the world, registry or scheduler.
 */
#include "platform/object/Component.h"

#include "platform/Engine.h"
#include "platform/object/SceneObject.h"

namespace dw {

Transform& Component::GetTransform() const { return owner_->transform; }

// Needs an owner. The routine and delayed-call methods below all come through here, so they work
// only once the component is attached.
Engine& Component::GetEngine() const { return owner_->GetEngine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already stored here, so a component without an owner or scene keeps the new
  // setting and the world is simply not told.
  if (owner_ == nullptr || owner_->GetScene() == nullptr) return;
  GetEngine().GetWorld().EnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ != nullptr && owner_->ActiveInHierarchy(); }

std::string Component::TypeLabel() const {
  if (owner_ != nullptr) {
    // `typeid(*this)` is the run-time class, so a derived component is looked up as itself.
    if (const ComponentType* type = GetEngine().GetRegistry().FindComponent(typeid(*this))) return type->name;
  }
  return TypeName(typeid(*this));
}

RoutineHandle Component::StartRoutine(Routine routine, const char* name) {
  return GetEngine().GetScheduler().Start(*this, std::move(routine), name);
}

void Component::StopRoutine(RoutineHandle handle) { GetEngine().GetScheduler().Stop(handle); }

void Component::StopAllRoutines() { GetEngine().GetScheduler().StopAll(*this); }

void Component::Invoke(std::string name, double delaySeconds) {
  GetEngine().GetScheduler().Invoke(*this, std::move(name), delaySeconds);
}

void Component::CancelInvoke(std::string_view name) { GetEngine().GetScheduler().CancelInvoke(*this, name); }

bool Component::IsInvoking(std::string_view name) const { return GetEngine().GetScheduler().IsInvoking(*this, name); }

}  // namespace dw
