#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/object/Ref.h"
#include "platform/object/Routine.h"

namespace dw {

class Engine;
class Scheduler;
class SceneObject;
class Transform;
class Collider;

/// Base of every game and host component attached to a scene object.
/// The host calls the `On...` operations in this order of life: created, enabled, started (before the
/// first frame tick), frame tick, physics tick, contacts, application pause, disabled, destroyed.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  /// The scene object this component is attached to.
  SceneObject& Owner() const { return *owner_; }
  /// The owner's placement.
  Transform& GetTransform() const;
  /// The engine that runs this component, for game code; a component of a World that runs without an
  /// engine has none (asking is a mistake, and says so).
  Engine& GetEngine() const;
  /// Whether the component itself is switched on.
  bool Enabled() const { return enabled_; }
  /// Switches the component on or off (enabled and disabled calls follow while its object is active).
  void SetEnabled(bool enabled);
  /// Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// Whether the started call has run.
  bool HasStarted() const { return started_; }
  /// Registered type name (or the C++ name), for log lines.
  std::string TypeLabel() const;

  /// Starts a timed routine owned by this component; its first step runs inside this call.
  RoutineHandle StartRoutine(Routine routine, const char* name = "routine");
  /// Stops a routine started by this component.
  void StopRoutine(RoutineHandle handle);
  /// Stops every routine of this component.
  void StopAllRoutines();
  /// Calls the registered operation `name` of this component after `delaySeconds`.
  void Invoke(std::string name, double delaySeconds);
  /// Cancels pending delayed calls (all, or of one name).
  void CancelInvoke(std::string_view name = {});
  /// Whether a delayed call of that name is pending.
  bool IsInvoking(std::string_view name) const;

  /// Which of the per-tick calls a component type has its own body for (`kTicksOnFrame`,
  /// `kTicksOnPhysics`); the world calls only those, the others stay empty.
  template <class T>
  static constexpr uint8_t TicksOf() {
    uint8_t ticks = 0;
    if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)(float)>) ticks |= kTicksOnFrame;
    if (!std::is_same_v<decltype(&T::OnPhysicsTick), void (Component::*)(float)>) ticks |= kTicksOnPhysics;
    return ticks;
  }
  /// Bits of `TicksOf`.
  static constexpr uint8_t kTicksOnFrame = 1;
  static constexpr uint8_t kTicksOnPhysics = 2;

  /// After all fields are set, once, when its object is first active.
  virtual void OnCreate() {}
  /// Each time it becomes enabled and active.
  virtual void OnEnable() {}
  /// Once, before its first frame tick.
  virtual void OnStart() {}
  /// Every frame while enabled and active.
  virtual void OnFrame(float deltaTime) { (void)deltaTime; }
  /// Every physics step (0.02 s) while enabled and active.
  virtual void OnPhysicsTick(float fixedDeltaTime) { (void)fixedDeltaTime; }
  /// A collider started overlapping a trigger volume of this object (or of this body).
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  /// A collider stopped overlapping a trigger volume of this object (or of this body).
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  /// A collider started touching a solid collider of this object (or of this body).
  virtual void OnCollisionEnter(Collider& other) { (void)other; }
  /// A collider stopped touching a solid collider of this object (or of this body).
  virtual void OnCollisionExit(Collider& other) { (void)other; }
  /// The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  /// Each time it stops being enabled and active.
  virtual void OnDisable() {}
  /// Once, before it is deleted.
  virtual void OnDestroy() {}

 private:
  Scheduler& Routines() const;

  friend class SceneObject;
  friend class FailurePolicy;
  friend class World;
  friend class ObjectBuilder;
  friend class Registry;

  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;  // enabled call delivered without a matching disabled call
  bool started_ = false;
  bool destroyCalled_ = false;
  bool listed_ = false;  // in the world's look-up lists: enabled, attached, object active in a scene
  uint64_t place_ = 0;   // order of attaching, for look-ups
  // The tick calls its type implements; one attached without its type known gets them all
  uint8_t ticks_ = kTicksOnFrame | kTicksOnPhysics;
};

}  // namespace dw
