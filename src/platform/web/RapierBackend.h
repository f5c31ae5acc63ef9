#pragma once
// Included only by the browser build's RapierBackend.cpp: the browser's simulation, in our own types.
#include <memory>
#include <span>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/PhysicsBackend.h"

namespace dw {

/// The Rapier side of the physics world in the browser, where Bullet does not reach: a Rapier world of
/// the page (web/physics.js) reached through a few JavaScript calls. A body's colliders, triggers too,
/// are Rapier colliders attached to its Rapier body; contacts and sweeps come back as rows of numbers.
class RapierBackend final : public PhysicsBackend {
 public:
  RapierBackend();
  ~RapierBackend() override;
  RapierBackend(const RapierBackend&) = delete;
  RapierBackend& operator=(const RapierBackend&) = delete;

  /// True: a body's triggers are sensors attached to its Rapier body.
  bool BodiesCarryTriggers() const override { return true; }
  /// Gravity of every body that uses it.
  void SetGravity(const Vec3& gravity) override;
  /// A Rapier body with `parts` attached.
  void BuildBody(BodyRecord& record, const BodyBuild& build, std::span<ColliderRecord* const> parts) override;
  /// Takes the Rapier body and its colliders out.
  void DropBody(BodyRecord& record) override;
  /// A collider standing in the world.
  void BuildCollider(ColliderRecord& record) override;
  /// Takes its Rapier collider out.
  void DropCollider(ColliderRecord& record) override;
  /// Takes its Rapier collider out and forgets the tag the page reports it by.
  void Forget(ColliderRecord& record) override;
  /// Moves a standing collider.
  void PlaceCollider(ColliderRecord& record, const Vec3& position, const Quat& rotation, bool forStep) override;
  /// Moves the Rapier body (a kinematic one by its next placement, so it pushes in the step).
  void PlaceBody(BodyRecord& record, const Vec3& position, const Quat& rotation, bool forStep) override;
  /// Velocities of the Rapier body, frozen axes kept still.
  void SetVelocity(BodyRecord& record, const Vec3& velocity, const Vec3& angularVelocity) override;
  /// A force over the next step.
  void AddForce(BodyRecord& record, const Vec3& force) override;
  /// One Rapier step.
  void Step(float seconds) override;
  /// Placement and velocities of the Rapier body.
  bool ReadBody(const BodyRecord& record, BodyState& state) override;
  /// Back at a placement, at rest.
  void ResetBody(BodyRecord& record, const Vec3& position, const Quat& rotation) override;
  /// The page's contact pairs within `maxDistance`.
  void Touching(float maxDistance, std::vector<RecordTouch>& touches) const override;
  /// The page's shape cast and start overlaps, filtered by layer and trigger here.
  std::vector<SweepHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                      bool hitTriggers) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dw
