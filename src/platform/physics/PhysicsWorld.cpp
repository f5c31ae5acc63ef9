/*
 * Runs the physics step and turns the distances it yields into enter and exit calls on components.
 * Each step syncs the scene into the mirror, simulates, then compares the pairs found now with
 * touching_, the pairs kept from the step before. Pairs are keyed by the ids colliders get on
 * joining, which keeps the event order deterministic and tells a collider that left and came back
 * from its earlier stay. Sphere casts sync first too, so they see the current scene between steps.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/base/CodeLocation.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsBackend.h"
#include "platform/physics/PhysicsMirror.h"
#include "platform/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"

namespace dw {
namespace {

// A pair starts touching within this distance and keeps touching until it is further apart than
// the second one: resting contacts hover around zero and must not report again and again
constexpr float kEnterDistance = 0.005f;
// Also the range asked of the narrow phase, so a pair missing from its answer is over. A gap of
// 0.004 starts a contact and 0.015 keeps it, but 0.015 alone starts none.
constexpr float kStayDistance = 0.02f;
// Caps a sweep, so an infinite maxDistance reaches the backend as a finite length.
constexpr float kLongestSweep = 100000.0f;

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

const char* PhysicsWorld::CallName(EventKind kind) {
  switch (kind) {
    case EventKind::TriggerExit:
      return "OnTriggerExit";
    case EventKind::CollisionExit:
      return "OnCollisionExit";
    case EventKind::TriggerEnter:
      return "OnTriggerEnter";
    case EventKind::CollisionEnter:
      return "OnCollisionEnter";
  }
  return "contact";
}

// The backend is given gravity_ at once, as it otherwise hears of gravity only through SetGravity.
PhysicsWorld::PhysicsWorld() : mirror_(std::make_unique<PhysicsMirror>(MakePhysicsBackend())) {
  mirror_->SetGravity(gravity_);
}

PhysicsWorld::~PhysicsWorld() { mirror_->Clear(); }

uint64_t PhysicsWorld::ListWork() const { return mirror_->ListWork(); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  if (!Finite(gravity)) Misuse("SetGravity: the gravity vector must be finite");
  gravity_ = gravity;
  mirror_->SetGravity(gravity);
}

std::vector<SweepHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                  float maxDistance) {
  if (!Finite(origin) || !Finite(direction)) {
    Misuse("SphereCastAll: origin and direction must be finite vectors");
  }
  // Written as a negated comparison so that NaN, which fails every comparison, is refused as well.
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    Misuse("SphereCastAll: the radius must be a finite number of at least 0");
  }
  if (!(maxDistance >= 0.0f)) Misuse("SphereCastAll: maxDistance must be 0 or more (infinity is fine)");
  // Passing false leaves move targets, velocity changes and forces waiting for the next step, so a
  // query does not use them up.
  mirror_->Sync(false);
  return mirror_->SphereCastAll(origin, radius, direction, std::min(maxDistance, kLongestSweep), queriesHitTriggers_);
}

// The order matters: the sync feeds scene changes and forces to the simulation, the step moves the
// bodies, and the contacts are read from that step's narrow phase.
void PhysicsWorld::PhysicsStep(Engine& engine, float fixedDeltaTime) {
  (void)engine;
  mirror_->Sync(true);
  mirror_->Step(fixedDeltaTime);
  UpdateContacts();
}

void PhysicsWorld::Shutdown(Engine& engine) {
  (void)engine;
  mirror_->Clear();
  // Forgets the pairs without sending exits.
  touching_.clear();
}

// Each joining takes a new id, so a collider disabled and enabled again between two steps counts
// as a newcomer and its contacts enter afresh.
void PhysicsWorld::AddCollider(Collider& collider) {
  collider.world_ = this;
  collider.physicsId_ = nextColliderId_++;
  mirror_->AddCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  mirror_->RemoveCollider(collider);
  // It leaves silently: the next contact update forgets its pairs without exit notifications
  collider.world_ = nullptr;
  collider.physicsId_ = 0;
}

void PhysicsWorld::AddBody(RigidBody& body) {
  body.world_ = this;
  mirror_->AddBody(body);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  mirror_->RemoveBody(body);
  body.world_ = nullptr;
}

// The id must match as well as the world: a collider that left and rejoined has the same address
// but another id, so its old pairs and events no longer apply.
bool PhysicsWorld::InWorld(const Collider* collider, uint64_t id) const {
  return collider != nullptr && collider->world_ == this && collider->physicsId_ == id;
}

void PhysicsWorld::UpdateContacts() {
  // Closest distance of each pair the narrow phase found, in id order
  struct Found {
    std::pair<uint64_t, uint64_t> key;
    Collider* a = nullptr;
    Collider* b = nullptr;
    float distance = 0.0f;
  };
  std::vector<Found> found;
  for (const ColliderTouch& touch : mirror_->Touching(kStayDistance)) {
    Collider* a = touch.a;
    Collider* b = touch.b;
    // The smaller id goes first, so a touch reported as (7, 3) or (3, 7) gets the one key (3, 7).
    if (a->physicsId_ > b->physicsId_) std::swap(a, b);
    found.push_back(Found{std::make_pair(a->physicsId_, b->physicsId_), a, b, touch.distance});
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
  size_t kept = 0;
  // Merges the now adjacent entries of one pair in place, keeping the smallest distance. Distances
  // 0.01 and -0.002 for one key become a single entry of -0.002.
  for (size_t i = 0; i < found.size(); ++i) {
    if (kept > 0 && found[kept - 1].key == found[i].key) {
      found[kept - 1].distance = std::min(found[kept - 1].distance, found[i].distance);
    } else {
      found[kept++] = found[i];
    }
  }
  found.resize(kept);

  // Pairs of a collider that left the world since are forgotten, silently
  std::erase_if(touching_, [&](const auto& entry) {
    // Has to run before the walk below, which would turn these pairs into exit events.
    return !InWorld(entry.second.a.Get(), entry.first.first) || !InWorld(entry.second.b.Get(), entry.first.second);
  });

  // Both lists are in key order: one walk finds the pairs that stay, start and end. A pair whose
  // trigger flag changed ends, or starts again as the other kind when it is close enough
  std::vector<Event> events;
  const auto exitOf = [](const auto& touching) {
    return Event{touching.second.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, touching.first,
                 touching.second};
  };
  decltype(touching_) next;
  next.reserve(found.size());
  auto before = touching_.begin();
  // With (1,2) and (1,4) touching before and (1,3) and (1,4) found now, (1,2) exits, (1,3) enters
  // if close enough and (1,4) stays.
  for (const Found& f : found) {
    for (; before != touching_.end() && before->first < f.key; ++before) {
      events.push_back(exitOf(*before));
    }
    const Pair pair{Ref<Collider>(f.a), Ref<Collider>(f.b), f.a->IsTrigger() || f.b->IsTrigger()};
    const bool was = before != touching_.end() && before->first == f.key;
    // A pair that stays the same kind is kept at any distance found. One whose kind changed gets
    // the enter of the new kind within 0.005, otherwise the exit of the old kind.
    if (was && before->second.trigger == pair.trigger) {
      next.emplace_back(f.key, pair);
    } else if (f.distance <= kEnterDistance) {
      next.emplace_back(f.key, pair);
      events.push_back(Event{pair.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, f.key, pair});
    } else if (was) {
      events.push_back(exitOf(*before));
    }
    if (was) ++before;
  }
  for (; before != touching_.end(); ++before) {
    events.push_back(exitOf(*before));
  }
  // Stored before any handler runs, so what a handler changes is met by the next contact update.
  touching_ = std::move(next);
  // Deterministic order: by pair, an exit before an enter of the same pair
  std::sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
    return x.key != y.key ? x.key < y.key : x.kind < y.kind;
  });
  for (const Event& event : events) Dispatch(event);
}

void PhysicsWorld::Dispatch(const Event& event) {
  Collider* a = event.pair.a.Get();
  Collider* b = event.pair.b.Get();
  // A handler earlier in this step may have taken one of them out
  if (!InWorld(a, event.key.first) || !InWorld(b, event.key.second)) return;
  Notify(*a, *b, event.kind);
  Notify(*b, *a, event.kind);
}

// Tells the components on the collider's object, then those on its body's object if that is
// another one, so none is called twice. The targets are gathered as Refs before the first call,
// because a handler may add or destroy components while the list is being walked.
void PhysicsWorld::Notify(Collider& self, Collider& other, EventKind kind) {
  std::vector<Ref<Component>> targets;
  for (const auto& component : self.Owner().Components()) targets.emplace_back(component.get());
  RigidBody* body = self.AttachedBody();
  if (body != nullptr && &body->Owner() != &self.Owner()) {
    for (const auto& component : body->Owner().Components()) targets.emplace_back(component.get());
  }
  Engine& engine = self.GetEngine();
  const char* call = CallName(kind);
  for (const Ref<Component>& target : targets) {
    Component* component = target.Get();
    // Checked just before each call, since an earlier handler may have destroyed or disabled this
    // target.
    if (component == nullptr || !component->IsActiveAndEnabled()) continue;
    engine.Guard(*component, call, [&] {
      switch (kind) {
        case EventKind::TriggerExit:
          component->OnTriggerExit(other);
          break;
        case EventKind::CollisionExit:
          component->OnCollisionExit(other);
          break;
        case EventKind::TriggerEnter:
          component->OnTriggerEnter(other);
          break;
        case EventKind::CollisionEnter:
          component->OnCollisionEnter(other);
          break;
      }
    });
  }
}

// Passes on the caller's location, so the misuse is reported with the place that asked for the
// world. Misuse must not return here, as there is no world to give back.
PhysicsWorld& Physics(Engine& engine, const std::source_location& caller) {
  if (PhysicsWorld* world = engine.FindModule<PhysicsWorld>()) return *world;
  Misuse("the engine has no physics world: call dw::InstallPlatform(engine) after creating it", caller);
}

}  // namespace dw
