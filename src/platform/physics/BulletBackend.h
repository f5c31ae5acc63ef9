#pragma once
// Included only by the physics .cpp files: the interface of the Bullet side, in our own types.
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/BackendShapes.h"

namespace dw {

class Collider;
class RigidBody;
struct SweepHit;

/// The Bullet side of the physics world: the only code that knows Bullet's types. It mirrors the
/// registered colliders and bodies into a btDiscreteDynamicsWorld, lazily, at each Sync.
class BulletBackend {
 public:
  BulletBackend();
  ~BulletBackend();
  BulletBackend(const BulletBackend&) = delete;
  BulletBackend& operator=(const BulletBackend&) = delete;

  /// Takes part from the next Sync on.
  void AddCollider(Collider& collider);
  /// Leaves the simulation now.
  void RemoveCollider(Collider& collider);
  /// Takes part from the next Sync on, with the colliders that belong to it.
  void AddBody(RigidBody& body);
  /// Leaves the simulation now; its colliders are placed again at the next Sync.
  void RemoveBody(RigidBody& body);
  /// Gravity of every body that uses it.
  void SetGravity(const Vec3& gravity);
  /// Drops every collider and body and detaches them from the world.
  void Clear();

  /// Brings the simulation up to date with the scene: membership, shapes, settings and placement.
  /// `forStep` also applies the bodies' move targets, velocity changes and forces.
  void Sync(bool forStep);
  /// One Bullet step of `seconds`, then dynamic bodies' placement and velocities are written back.
  void Step(float seconds);
  /// Pairs the last step's narrow phase found within `maxDistance`, closest point per contact.
  std::vector<ColliderTouch> Touching(float maxDistance) const;
  /// The sweep of PhysicsWorld::SphereCastAll, on the current placement (call Sync first).
  std::vector<SweepHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                      bool hitTriggers);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dw
