#pragma once
// Included only by the physics .cpp files and the backends: the one interface of a simulation (Bullet
// on the desktop, Rapier in the browser). The world's records, placement sync and step write-back
// are the mirror's (PhysicsMirror); a backend only makes, moves and reads its own objects.
#include <memory>
#include <span>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/PhysicsRecords.h"

namespace dw {

struct SweepHit;

/// A rigid-body simulation behind the physics world, in our own types.
class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;

  /// Whether a body's triggers are built into it (true) or stand as objects of their own that follow it.
  virtual bool BodiesCarryTriggers() const = 0;
  /// Gravity of every body that uses it.
  virtual void SetGravity(const Vec3& gravity) = 0;

  /// Makes the body's simulated body again, with `parts` (its riding colliders, in joining order) in it.
  virtual void BuildBody(BodyRecord& record, const BodyBuild& build, std::span<ColliderRecord* const> parts) = 0;
  /// Takes the body and what rides in it out of the simulation.
  virtual void DropBody(BodyRecord& record) = 0;
  /// Makes the standing object of a collider that does not ride, at its `lastPosition` and `lastRotation`.
  virtual void BuildCollider(ColliderRecord& record) = 0;
  /// Takes the collider's own object out of the simulation (a riding one also leaves its body's build).
  virtual void DropCollider(ColliderRecord& record) = 0;
  /// The collider leaves the world for good.
  virtual void Forget(ColliderRecord& record) { DropCollider(record); }

  /// Moves a standing collider; `forStep` when the step that follows refreshes what it needs itself.
  virtual void PlaceCollider(ColliderRecord& record, const Vec3& position, const Quat& rotation, bool forStep) = 0;
  /// Moves a body by hand: a dynamic one jumps there, a kinematic one sweeps there in the next step when `forStep`.
  virtual void PlaceBody(BodyRecord& record, const Vec3& position, const Quat& rotation, bool forStep) = 0;
  /// Replaces a dynamic body's velocities (frozen axes keep no spin).
  virtual void SetVelocity(BodyRecord& record, const Vec3& velocity, const Vec3& angularVelocity) = 0;
  /// Pushes a dynamic body during the next step.
  virtual void AddForce(BodyRecord& record, const Vec3& force) = 0;
  /// Readies a body for queries after a step moved it (called once per body, in joining order).
  virtual void ReadyForQueries(BodyRecord& record) { (void)record; }

  /// Exactly one step of `seconds`.
  virtual void Step(float seconds) = 0;
  /// The state a step left a body in; false when it has no simulated body.
  virtual bool ReadBody(const BodyRecord& record, BodyState& state) = 0;
  /// Puts a body the solver overflowed back at `position` and `rotation`, at rest.
  virtual void ResetBody(BodyRecord& record, const Vec3& position, const Quat& rotation) = 0;

  /// Pairs the last step's narrow phase found within `maxDistance`, closest point per contact.
  virtual void Touching(float maxDistance, std::vector<RecordTouch>& touches) const = 0;
  /// The sweep of PhysicsWorld::SphereCastAll on the current placement, filtered by layer and trigger.
  virtual std::vector<SweepHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                              float maxDistance, bool hitTriggers) = 0;
};

/// The simulation this build links: Bullet on the desktop, Rapier in the browser.
std::unique_ptr<PhysicsBackend> MakePhysicsBackend();

}  // namespace dw
