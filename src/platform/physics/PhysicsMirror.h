#pragma once
// Included only by the physics .cpp files: the bookkeeping every backend shares.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/BackendShapes.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsRecords.h"

namespace dw {

class Collider;
class RigidBody;
class SceneObject;
struct SweepHit;

/// Mirrors the world's colliders and bodies into its backend, lazily, at each Sync: which body each
/// collider belongs to, its scaled volume and place in the body, placement set by hand, bodies' moves,
/// velocity changes and forces; after a step it writes the bodies' placement back and puts a body the
/// solver overflowed back at rest. A collider whose placement, fields and body did not change since
/// the last sync costs one look at three numbers; joining and leaving cost the same however many there are.
class PhysicsMirror {
 public:
  explicit PhysicsMirror(std::unique_ptr<PhysicsBackend> backend);
  ~PhysicsMirror();
  PhysicsMirror(const PhysicsMirror&) = delete;
  PhysicsMirror& operator=(const PhysicsMirror&) = delete;

  /// Takes part from the next Sync on.
  void AddCollider(Collider& collider);
  /// Leaves the simulation now.
  void RemoveCollider(Collider& collider);
  /// Takes part from the next Sync on, with the colliders that belong to it.
  void AddBody(RigidBody& body);
  /// Leaves the simulation now; its colliders are placed again at the next Sync.
  void RemoveBody(RigidBody& body);
  /// Gravity of every body that uses it.
  void SetGravity(const Vec3& gravity) { backend_->SetGravity(gravity); }
  /// Drops every collider and body and detaches them from the world.
  void Clear();

  /// Brings the simulation up to date with the scene: membership, shapes, settings and placement.
  /// `forStep` also applies the bodies' move targets, velocity changes and forces.
  void Sync(bool forStep);
  /// One step of `seconds`, then dynamic bodies' placement and velocities are written back.
  void Step(float seconds);
  /// Pairs the last step's narrow phase found within `maxDistance` (never two parts of one body, nor two
  /// colliders of no body), closest point per contact.
  std::vector<ColliderTouch> Touching(float maxDistance) const;
  /// The sweep of PhysicsWorld::SphereCastAll, on the current placement (call Sync first).
  std::vector<SweepHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                      bool hitTriggers);

  /// Records moved, joined to or cut from lists since the mirror was made: what joining and leaving
  /// cost, for checks that it grows with the number of colliders and not with its square.
  uint64_t ListWork() const { return listWork_; }

 private:
  BodyRecord* Resolve(const RigidBody* body) const;
  BodyRecord* AttachedRecord(const Collider& collider) const;
  void Join(ColliderRecord& record, BodyRecord* body);
  void Leave(ColliderRecord& record);
  void Compact();
  void BuildBody(BodyRecord& record);
  void SyncColliders();
  void SyncBodies(bool forStep);
  void SyncStanding(bool forStep);

  std::unique_ptr<PhysicsBackend> backend_;
  bool carriesTriggers_ = false;
  // Kept in order of joining, so every pass over them is deterministic; nullptr where one left, until the next Sync
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;
  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  size_t leftSinceSync_ = 0;
  // Standing colliders the sync must place again, in joining order
  std::vector<ColliderRecord*> toPlace_;
  uint64_t nextOrder_ = 1;
  std::unordered_map<const Collider*, ColliderRecord*> colliderIndex_;
  std::unordered_map<const RigidBody*, BodyRecord*> bodyIndex_;
  // The bodies in the world by the object they sit on, so finding a collider's body needs no casts
  std::unordered_map<const SceneObject*, std::vector<BodyRecord*>> bodiesByOwner_;
  // Counts the bodies joining and leaving, which can change the body any collider belongs to
  uint64_t bodiesVersion_ = 0;
  uint64_t listWork_ = 0;
  // A step moved the bodies since the last query saw them
  bool steppedSinceQuery_ = false;
};

}  // namespace dw
