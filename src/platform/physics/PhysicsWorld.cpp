/*
 * Steps the simulation through a backend and turns the pairs it finds touching into enter and exit
 * calls on components. A step syncs placements into the backend, advances it, then compares the
 * touching pairs with those kept from the step before; the differences become events, which are
 * sorted and sent to both sides. Colliders and bodies point back to this world while they are
 * registered, and a collider also gets an id that orders pairs and marks stale events.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#ifdef __EMSCRIPTEN__
#include "platform/physics/RapierBackend.h"
#else
#include "platform/physics/BulletBackend.h"
#endif
#include "platform/physics/Collider.h"
#include "platform/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"

namespace dw {
namespace {

// A pair starts touching within this distance and keeps touching until it is further apart than
// the second one: resting contacts hover around zero and must not report again and again
constexpr float kEnterDistance = 0.005f;
constexpr float kStayDistance = 0.02f;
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

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<PhysicsBackend>()) { backend_->SetGravity(gravity_); }

PhysicsWorld::~PhysicsWorld() { backend_->Clear(); }

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  // Checked before anything is stored, so a refused vector leaves the old gravity in force.
  if (!Finite(gravity)) throw std::logic_error("SetGravity: the gravity vector must be finite");
  gravity_ = gravity;
  backend_->SetGravity(gravity);
}

std::vector<SweepHit> PhysicsWorld::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                  float maxDistance) {
  if (!Finite(origin) || !Finite(direction)) {
    throw std::logic_error("SphereCastAll: origin and direction must be finite vectors");
  }
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    throw std::logic_error("SphereCastAll: the radius must be a finite number of at least 0");
  }
  // Written as a negation so that NaN is refused too: a comparison with NaN is false. Infinity
  // passes and is cut to kLongestSweep below.
  if (!(maxDistance >= 0.0f)) throw std::logic_error("SphereCastAll: maxDistance must be 0 or more (infinity is fine)");
  // Brings in placements changed since the last step; false says that no step follows.
  backend_->Sync(false);
  return backend_->SphereCastAll(origin, radius, direction, std::min(maxDistance, kLongestSweep), queriesHitTriggers_);
}

void PhysicsWorld::PhysicsStep(Engine& engine, float fixedDeltaTime) {
  (void)engine;
  backend_->Sync(true);
  backend_->Step(fixedDeltaTime);
  UpdateContacts();
}

void PhysicsWorld::Shutdown(Engine& engine) {
  (void)engine;
  backend_->Clear();
  touching_.clear();
}

void PhysicsWorld::AddCollider(Collider& collider) {
  collider.world_ = this;
  // Ids are not reused: a collider that leaves and joins again gets a new one, so events recorded
  // under its old id no longer match it.
  collider.physicsId_ = nextColliderId_++;
  backend_->AddCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  backend_->RemoveCollider(collider);
  // It leaves silently: its pairs are forgotten without exit notifications
  const uint64_t id = collider.physicsId_;
  for (auto it = touching_.begin(); it != touching_.end();) {
    it = (it->first.first == id || it->first.second == id) ? touching_.erase(it) : std::next(it);
  }
  // Cleared after the loop, which still needs the id to find the pairs.
  collider.world_ = nullptr;
  collider.physicsId_ = 0;
}

void PhysicsWorld::AddBody(RigidBody& body) {
  body.world_ = this;
  backend_->AddBody(body);
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
  backend_->RemoveBody(body);
  body.world_ = nullptr;
}

// Comparing the id as well as the world catches a collider that was disabled and enabled again by
// a handler: it is back in this world, but as a new member.
bool PhysicsWorld::InWorld(const Collider* collider, uint64_t id) const {
  return collider != nullptr && collider->world_ == this && collider->physicsId_ == id;
}

void PhysicsWorld::UpdateContacts() {
  // Closest distance of each pair the narrow phase found, in id order
  std::map<std::pair<uint64_t, uint64_t>, std::pair<Pair, float>> found;
  // Asks for the wider distance, so that pairs between the two limits are seen and can be kept.
  for (const ColliderTouch& touch : backend_->Touching(kStayDistance)) {
    Collider* a = touch.a;
    Collider* b = touch.b;
    // Gives a pair one key whichever way round it is reported: 7 with 3 and 3 with 7 both become
    // (3, 7).
    if (a->physicsId_ > b->physicsId_) std::swap(a, b);
    const auto key = std::make_pair(a->physicsId_, b->physicsId_);
    auto [it, added] = found.try_emplace(key, Pair{Ref<Collider>(a), Ref<Collider>(b), a->isTrigger || b->isTrigger},
                                         touch.distance);
    // The same pair may be reported more than once; its closest distance decides.
    if (!added) it->second.second = std::min(it->second.second, touch.distance);
  }

  std::vector<Event> events;
  std::map<std::pair<uint64_t, uint64_t>, Pair> next;
  for (const auto& [key, entry] : found) {
    const auto& [pair, distance] = entry;
    const auto before = touching_.find(key);
    if (before != touching_.end() && before->second.trigger == pair.trigger) {
      // A pair already touching at 0.01 is kept without an event, while a new pair at 0.01 waits
      // until it is within 0.005.
      next.emplace(key, pair);
    } else if (distance <= kEnterDistance) {
      next.emplace(key, pair);
      events.push_back(Event{pair.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, key, pair});
    }
  }
  for (const auto& [key, pair] : touching_) {
    if (next.count(key) != 0) continue;
    events.push_back(Event{pair.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, key, pair});
  }
  // Replaced before any handler runs, because a handler that disables a collider makes
  // RemoveCollider edit this map.
  touching_ = std::move(next);
  // Deterministic order: by pair, an exit before an enter of the same pair
  std::stable_sort(events.begin(), events.end(), [](const Event& x, const Event& y) {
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

void PhysicsWorld::Notify(Collider& self, Collider& other, EventKind kind) {
  // The receivers are gathered before the first call, since a handler may add or destroy
  // components; the loop below asks each Ref again and skips those gone or inactive.
  std::vector<Ref<Component>> targets;
  for (const auto& component : self.Owner().Components()) targets.emplace_back(component.get());
  RigidBody* body = self.AttachedBody();
  // With the body on the collider's own object, its components are already in the list and would
  // be called twice.
  if (body != nullptr && &body->Owner() != &self.Owner()) {
    for (const auto& component : body->Owner().Components()) targets.emplace_back(component.get());
  }
  Engine& engine = self.GetEngine();
  const char* call = CallName(kind);
  for (const Ref<Component>& target : targets) {
    Component* component = target.Get();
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

PhysicsWorld& Physics(Engine& engine) {
  if (PhysicsWorld* world = engine.FindModule<PhysicsWorld>()) return *world;
  throw std::logic_error("the engine has no physics world: call dw::InstallPlatform(engine) after creating it");
}

}  // namespace dw
