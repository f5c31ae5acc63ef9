#pragma once
#include <cstdint>
#include <memory>
#include <source_location>
#include <utility>
#include <vector>

#include "platform/seams/EngineModule.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"

namespace dw {

class Collider;
class PhysicsMirror;
class RigidBody;

/// One collider met by a sweep.
struct SweepHit {
  /// The collider met.
  Collider* collider = nullptr;
  /// Where the sphere first touches it (for a collider overlapping at the start: a point of their contact).
  Vec3 point{0.0f};
  /// Surface normal there, pointing back at the sphere (opposite the sweep for a start overlap).
  Vec3 normal{0.0f};
  /// How far the sphere's centre travelled before touching (0 for a start overlap).
  float distance = 0.0f;
};

/// The rigid-body simulation (the backend this build links: Bullet on the desktop, Rapier in the browser):
/// one fixed step per engine physics step, contacts reported to the components after the step, and
/// sphere sweeps. Placement set by hand (the transform) is read before every step and every query;
/// dynamic bodies write their placement back after the step.
class PhysicsWorld : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The longest edge, radius or offset a collider may have (100 km); past it the solver's sums overflow.
  static constexpr float kLongestLength = 100000.0f;
  /// The heaviest body (a thousand tonnes); weight times gravity must stay a finite force.
  static constexpr float kHeaviestMass = 1000000.0f;

  /// Every collider a sphere of `radius` meets moving from `origin` along `direction` for `maxDistance`.
  /// First those overlapping the sphere at the start (distance 0), then the rest in the order the sweep
  /// yields them (not sorted by distance); each collider once. Objects on SceneObject::kIgnoreRaycastLayer
  /// are skipped; triggers are seen unless SetQueriesHitTriggers(false). An infinite distance sweeps 100 km.
  std::vector<SweepHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction, float maxDistance);
  /// Whether queries see trigger colliders (the default).
  void SetQueriesHitTriggers(bool hitTriggers) { queriesHitTriggers_ = hitTriggers; }
  bool QueriesHitTriggers() const { return queriesHitTriggers_; }
  /// Acceleration of bodies that use gravity; default (0, -9.81, 0).
  Vec3 Gravity() const { return gravity_; }
  void SetGravity(const Vec3& gravity);

  /// Simulates one fixed step, writes placements back and reports contacts.
  void PhysicsStep(Engine& engine, float fixedDeltaTime) override;
  /// Drops whatever is still in the world.
  void Shutdown(Engine& engine) override;
  /// Records moved, joined to or cut from the world's lists so far: the cost of colliders and bodies
  /// coming and going, which grows with their number (tests hold it to that).
  uint64_t ListWork() const;

 private:
  friend class Collider;
  friend class RigidBody;

  struct Pair {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
  };
  enum class EventKind { TriggerExit, CollisionExit, TriggerEnter, CollisionEnter };
  static const char* CallName(EventKind kind);
  struct Event {
    EventKind kind = EventKind::TriggerEnter;
    std::pair<uint64_t, uint64_t> key;
    Pair pair;
  };

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void UpdateContacts();
  void Dispatch(const Event& event);
  void Notify(Collider& self, Collider& other, EventKind kind);
  bool InWorld(const Collider* collider, uint64_t id) const;

  std::unique_ptr<PhysicsMirror> mirror_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers_ = true;
  uint64_t nextColliderId_ = 1;
  // Pairs touching after the last step, keyed by the colliders' ids (lower first), in key order
  std::vector<std::pair<std::pair<uint64_t, uint64_t>, Pair>> touching_;
};

/// The engine's physics world; throws std::logic_error naming the calling line if InstallPlatform was not called.
PhysicsWorld& Physics(Engine& engine, const std::source_location& caller = std::source_location::current());

}  // namespace dw
