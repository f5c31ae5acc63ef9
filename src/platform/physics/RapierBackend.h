#pragma once
// Included only by the physics .cpp files of the browser build: the interface of the Rapier side, in our own types.
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/BackendShapes.h"

namespace dw {

class Collider;
class RigidBody;
struct SweepHit;

/// The Rapier side of the physics world in the browser, where Bullet does not reach: it mirrors the
/// registered colliders and bodies into a Rapier world of the page (web/physics.js), lazily, at each
/// Sync, the same way the desktop's Bullet backend does, and reports contacts and sweeps alike.
class RapierBackend {
 public:
  RapierBackend();
  ~RapierBackend();
  RapierBackend(const RapierBackend&) = delete;
  RapierBackend& operator=(const RapierBackend&) = delete;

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
  /// One Rapier step of `seconds`, then dynamic bodies' placement and velocities are written back.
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
