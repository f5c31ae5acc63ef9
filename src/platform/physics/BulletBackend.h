#pragma once
// Included only by the physics .cpp files: the desktop's simulation, in our own types.
#include <memory>
#include <span>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/PhysicsBackend.h"

namespace dw {

/// The Bullet side of the physics world: the only code that knows Bullet's types. Static colliders and
/// the triggers a body carries are collision objects of their own; a body's solid colliders are the
/// children of its compound shape.
class BulletBackend final : public PhysicsBackend {
 public:
  BulletBackend();
  ~BulletBackend() override;
  BulletBackend(const BulletBackend&) = delete;
  BulletBackend& operator=(const BulletBackend&) = delete;

  /// False: a body's trigger is an object of its own that follows the body.
  bool BodiesCarryTriggers() const override { return false; }
  /// Gravity of every body that uses it.
  void SetGravity(const Vec3& gravity) override;
  /// A rigid body with a compound of `parts`.
  void BuildBody(BodyRecord& record, const BodyBuild& build, std::span<ColliderRecord* const> parts) override;
  /// Takes the rigid body and its compound out.
  void DropBody(BodyRecord& record) override;
  /// A static object, or a kinematic one for a trigger its body carries.
  void BuildCollider(ColliderRecord& record) override;
  /// Takes its own object out; a solid part leaves its compound's list.
  void DropCollider(ColliderRecord& record) override;
  /// Moves its own object and, between steps, its bound in the broadphase.
  void PlaceCollider(ColliderRecord& record, const Vec3& position, const Quat& rotation, bool forStep) override;
  /// Moves the rigid body and, between steps, its bound in the broadphase.
  void PlaceBody(BodyRecord& record, const Vec3& position, const Quat& rotation, bool forStep) override;
  /// Velocities of the rigid body, frozen axes kept still.
  void SetVelocity(BodyRecord& record, const Vec3& velocity, const Vec3& angularVelocity) override;
  /// A central force over the next step.
  void AddForce(BodyRecord& record, const Vec3& force) override;
  /// The body's bound in the broadphase, where the last step left it.
  void ReadyForQueries(BodyRecord& record) override;
  /// One Bullet step, no sub-steps.
  void Step(float seconds) override;
  /// Placement and velocities of the rigid body.
  bool ReadBody(const BodyRecord& record, BodyState& state) override;
  /// Back at a placement, at rest, forces cleared.
  void ResetBody(BodyRecord& record, const Vec3& position, const Quat& rotation) override;
  /// The contact manifolds' points within `maxDistance`.
  void Touching(float maxDistance, std::vector<RecordTouch>& touches) const override;
  /// A contact test of the start sphere, then a convex sweep that collects every hit.
  std::vector<SweepHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                      bool hitTriggers) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dw
