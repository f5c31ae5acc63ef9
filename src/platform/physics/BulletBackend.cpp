#include "platform/physics/BulletBackend.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/seams/Clock.h"
#include "platform/physics/BackendShapes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/SceneObject.h"

namespace dw {
namespace {

btVector3 ToBullet(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion ToBullet(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
btTransform ToBullet(const Vec3& position, const Quat& rotation) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}
Vec3 FromBullet(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat FromBullet(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool Finite(const btQuaternion& q) { return Finite(btVector3(q.x(), q.y(), q.z())) && std::isfinite(q.w()); }

std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& shape) {
  switch (shape.kind) {
    case Collider::Shape::Kind::Box:
      return std::make_unique<btBoxShape>(ToBullet(shape.dims));
    case Collider::Shape::Kind::Sphere:
      return std::make_unique<btSphereShape>(shape.dims.x);
    case Collider::Shape::Kind::Capsule:
      if (shape.dims.z == 0.0f) return std::make_unique<btCapsuleShapeX>(shape.dims.x, shape.dims.y);
      if (shape.dims.z == 2.0f) return std::make_unique<btCapsuleShapeZ>(shape.dims.x, shape.dims.y);
      return std::make_unique<btCapsuleShape>(shape.dims.x, shape.dims.y);
  }
  return nullptr;
}

// Unity-style drag (v *= 1 / (1 + drag * dt) per step) expressed as Bullet's damping, v *= (1 - d)^dt
float DampingFor(float drag) {
  const float step = static_cast<float>(Clock::kPhysicsStep);
  const float keep = 1.0f / (1.0f + std::max(drag, 0.0f) * step);
  return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

struct BodyRecord;
struct ColliderRecord;

// What a Bullet object's user pointer leads to: a body's compound, or one collider's own object
struct Tag {
  BodyRecord* body = nullptr;
  ColliderRecord* collider = nullptr;
};

struct ColliderRecord {
  // Read by every sync, so kept together at the front
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // its object's, which never changes
  BodyRecord* body = nullptr;  // the body it belongs to as of the last Sync
  bool dirty = true;           // its Bullet part must be built again
  bool inCompound = false;     // a solid collider of a body: a child of the body's compound
  bool seen = false;
  bool trigger = false;
  // What the last Sync saw: while none of it changed, its body and place in the body still hold
  uint64_t seenPlacement = 0;
  uint64_t seenBodies = 0;
  Vec3 seenCenter{0.0f};
  // What `shape` was made from: the collider's own volume and trigger flag, and its object's scale
  Collider::Shape localShape;
  ScaledShape shape;
  Vec3 lossyScale{1.0f};
  // The placement version and centre its own object was last put at
  uint64_t placedVersion = 0;
  Vec3 placedCenter{0.0f};
  std::unique_ptr<btCollisionObject> object;  // a static collider, or a trigger that follows its body
  Vec3 localPosition{0.0f};  // in the body frame, when in a compound
  Quat localRotation = math::Identity();
  Vec3 lastPosition{0.0f};  // world placement last given to its own object
  Quat lastRotation = math::Identity();
  std::unique_ptr<btCollisionShape> ownShape;
  Tag tag;
};

struct BodyRecord {
  RigidBody* body = nullptr;
  bool dirty = true;
  bool built = false;
  BodySettings settings;
  Vec3 lastPosition{0.0f};
  Quat lastRotation = math::Identity();
  bool reportedBlowUp = false;  // its one error line about a non-finite step was written
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<ColliderRecord*> solids;  // compound children in order; nullptr once removed
  Tag tag;
};

bool SameShape(const Collider::Shape& a, const Collider::Shape& b) {
  return a.kind == b.kind && a.size == b.size && a.radius == b.radius && a.height == b.height &&
         a.direction == b.direction;
}

BodyRecord* OwnerBody(const Tag& tag) { return tag.body ? tag.body : tag.collider->body; }

// Contacts need a body on at least one side, and never join two parts of the same body
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const auto* tagA = static_cast<const Tag*>(a->getUserPointer());
    const auto* tagB = static_cast<const Tag*>(b->getUserPointer());
    if (tagA == nullptr || tagB == nullptr) return true;
    const BodyRecord* bodyA = OwnerBody(*tagA);
    const BodyRecord* bodyB = OwnerBody(*tagB);
    return (bodyA != nullptr || bodyB != nullptr) && bodyA != bodyB;
  }
};

// The collider behind one side of a contact or query hit (`index` is the compound child)
ColliderRecord* Lookup(const btCollisionObject* object, int index) {
  const auto* tag = static_cast<const Tag*>(object->getUserPointer());
  if (tag == nullptr) return nullptr;
  if (tag->collider != nullptr) return tag->collider;
  const std::vector<ColliderRecord*>& solids = tag->body->solids;
  if (index >= 0 && static_cast<size_t>(index) < solids.size()) return solids[static_cast<size_t>(index)];
  return solids.size() == 1 ? solids.front() : nullptr;
}

}  // namespace

struct BulletBackend::Impl {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  // Kept in order of joining, so every pass over them is deterministic
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::unordered_map<const Collider*, ColliderRecord*> colliderIndex;
  std::unordered_map<const RigidBody*, BodyRecord*> bodyIndex;
  // The bodies in the world by the object they sit on, so finding a collider's body needs no casts
  std::unordered_map<const SceneObject*, std::vector<BodyRecord*>> bodiesByOwner;
  // A step moved the dynamic bodies since the broadphase last saw them
  bool bodyBoundsStale = false;
  // Counts the bodies joining and leaving, which can change the body any collider belongs to
  uint64_t bodiesVersion = 0;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBullet(gravity));
    // Still colliders never move on their own: the step refreshes only the awake objects' bounds
    world.setForceUpdateAllAabbs(false);
  }
  ~Impl() { Clear(); }

  void Clear() {
    for (auto& record : colliders) {
      DropOwnObject(*record);
      record->collider->world_ = nullptr;
    }
    for (auto& record : bodies) {
      DropRigid(*record);
      record->body->world_ = nullptr;
    }
    colliders.clear();
    bodies.clear();
    colliderIndex.clear();
    bodyIndex.clear();
    bodiesByOwner.clear();
    ++bodiesVersion;
  }

  BodyRecord* Resolve(const RigidBody* body) const {
    if (body == nullptr) return nullptr;
    const auto found = bodyIndex.find(body);
    return found == bodyIndex.end() ? nullptr : found->second;
  }

  // The record of Collider::AttachedBody(): the nearest object up the tree carrying a body in the world
  BodyRecord* AttachedRecord(const Collider& collider) const {
    for (const SceneObject* object = &collider.Owner(); object != nullptr; object = object->Parent()) {
      const auto found = bodiesByOwner.find(object);
      if (found == bodiesByOwner.end()) continue;
      // Several bodies on one object: the component order decides
      return found->second.size() == 1 ? found->second.front() : Resolve(collider.AttachedBody());
    }
    return nullptr;
  }

  // Queries between steps see a placement written by hand at once. A step refreshes the bounds of the
  // awake objects (bodies and the triggers they carry) itself; a still collider sleeps, so its bound
  // moves only here
  void RefreshBounds(btCollisionObject& object, bool forStep) {
    if (!forStep || !object.isActive()) world.updateSingleAabb(&object);
  }

  void DropOwnObject(ColliderRecord& record) {
    if (record.object) world.removeCollisionObject(record.object.get());
    record.object.reset();
    record.ownShape.reset();
  }

  void DropRigid(BodyRecord& record) {
    if (record.rigid) world.removeRigidBody(record.rigid.get());
    record.rigid.reset();
    record.compound.reset();
    record.shapes.clear();
    record.solids.clear();
  }

  // Static colliders and triggers of bodies are objects of their own; solid colliders of a body live in its compound
  void BuildOwnObject(ColliderRecord& record) {
    DropOwnObject(record);
    if (record.inCompound) return;
    const Transform& t = record.collider->GetTransform();
    record.lastPosition = WorldCenter(*record.collider);
    record.lastRotation = t.Rotation();
    record.placedVersion = t.PlacementVersion();
    record.placedCenter = record.collider->center;
    record.ownShape = MakeShape(record.shape);
    record.object = std::make_unique<btCollisionObject>();
    record.object->setCollisionShape(record.ownShape.get());
    int flags = record.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (record.shape.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    record.object->setCollisionFlags(flags);
    // A trigger carried by a body must stay awake so the narrow phase keeps testing it. A still
    // collider sleeps, so the step leaves its bound alone; nothing wakes it, as only bodies can be woken
    if (record.body) record.object->setActivationState(DISABLE_DEACTIVATION);
    else record.object->forceActivationState(ISLAND_SLEEPING);
    record.object->setWorldTransform(ToBullet(record.lastPosition, record.lastRotation));
    record.object->setInterpolationWorldTransform(record.object->getWorldTransform());
    record.tag = Tag{nullptr, &record};
    record.object->setUserPointer(&record.tag);
    world.addCollisionObject(record.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  }

  void BuildRigid(BodyRecord& record) {
    RigidBody& body = *record.body;
    const BodySettings settings = SettingsOf(body);
    if (record.built && settings.kinematic != record.settings.kinematic) {
      body.velocity_ = Vec3(0.0f);
      body.angularVelocity_ = Vec3(0.0f);
    }
    DropRigid(record);
    record.compound = std::make_unique<btCompoundShape>();
    for (const auto& collider : colliders) {
      if (collider->body != &record || !collider->inCompound) continue;
      record.shapes.push_back(MakeShape(collider->shape));
      record.compound->addChildShape(ToBullet(collider->localPosition, collider->localRotation),
                                     record.shapes.back().get());
      record.solids.push_back(collider.get());
    }
    const float mass = settings.kinematic ? 0.0f : body.SimulatedMass();
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!settings.kinematic) {
      // A body with no solid volume still turns: give it the inertia of a half-metre ball
      if (record.compound->getNumChildShapes() > 0) {
        record.compound->calculateLocalInertia(mass, inertia);
      } else {
        inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
      }
    }
    record.rigid = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, record.compound.get(), inertia));
    btRigidBody& rigid = *record.rigid;
    if (settings.kinematic) {
      rigid.setCollisionFlags((rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                              btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // Bodies never sleep: a resting body must notice when its support goes away
    rigid.setActivationState(DISABLE_DEACTIVATION);
    rigid.setDamping(DampingFor(settings.drag), DampingFor(settings.angularDrag));
    rigid.setAngularFactor(btVector3(settings.freezeX ? 0.0f : 1.0f, settings.freezeY ? 0.0f : 1.0f,
                                     settings.freezeZ ? 0.0f : 1.0f));
    const bool pulled = settings.useGravity && !settings.kinematic;
    if (!pulled) rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    const Transform& t = body.GetTransform();
    record.lastPosition = t.Position();
    record.lastRotation = t.Rotation();
    rigid.setWorldTransform(ToBullet(record.lastPosition, record.lastRotation));
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    record.tag = Tag{&record, nullptr};
    rigid.setUserPointer(&record.tag);
    world.addRigidBody(&rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    rigid.setGravity(pulled ? ToBullet(gravity) : btVector3(0.0f, 0.0f, 0.0f));
    if (!settings.kinematic) {
      rigid.setLinearVelocity(ToBullet(body.velocity_));
      rigid.setAngularVelocity(ToBullet(body.angularVelocity_) * rigid.getAngularFactor());
    }
    record.settings = settings;
    record.dirty = false;
    record.built = true;
  }

  // Which body each collider belongs to now, and whether its Bullet part must change
  void SyncColliders() {
    for (auto& owned : colliders) {
      ColliderRecord& record = *owned;
      const Collider& collider = *record.collider;
      // Nothing on the way up moved and no body came or went: the last answers hold
      const Transform& t = *record.transform;
      const uint64_t placement = t.PlacementVersion();
      const bool known = record.seen && !record.dirty && record.seenPlacement == placement &&
                         record.seenBodies == bodiesVersion && record.seenCenter == collider.center;
      // The shape fields are plain members anyone may write, so they are read every time; the scale
      // comes from the world matrix, which the unchanged placement version proves the same
      const Collider::Shape localShape = collider.LocalShape();
      const bool sameVolume = known && collider.isTrigger == record.trigger && SameShape(localShape, record.localShape);
      // The common case: nothing about it changed since the last sync
      if (sameVolume) continue;
      if (!known) record.lossyScale = t.LossyScale();
      const ScaledShape shape = Scale(localShape, collider.isTrigger, record.lossyScale);
      record.localShape = localShape;
      record.trigger = collider.isTrigger;
      record.seen = true;
      record.seenPlacement = placement;
      record.seenBodies = bodiesVersion;
      record.seenCenter = collider.center;
      BodyRecord* body = known ? record.body : AttachedRecord(collider);
      const bool inCompound = body != nullptr && !shape.trigger;
      Vec3 localPosition(0.0f);
      Quat localRotation = math::Identity();
      if (inCompound && known && record.inCompound) {
        localPosition = record.localPosition;
        localRotation = record.localRotation;
      } else if (inCompound) {
        PlaceInBody(collider, *body->body, localPosition, localRotation);
      }
      const bool changed = record.dirty || body != record.body || !(shape == record.shape) ||
                           inCompound != record.inCompound ||
                           (inCompound && (localPosition != record.localPosition || localRotation != record.localRotation));
      if (!changed) continue;
      if (record.inCompound && record.body) record.body->dirty = true;
      if (inCompound) body->dirty = true;
      record.body = body;
      record.shape = shape;
      record.inCompound = inCompound;
      record.localPosition = localPosition;
      record.localRotation = localRotation;
      record.dirty = false;
      BuildOwnObject(record);
    }
  }

  void SyncBodies(bool forStep) {
    for (auto& owned : bodies) {
      BodyRecord& record = *owned;
      RigidBody& body = *record.body;
      Transform& t = body.Owner().transform;
      if (forStep && body.targetPosition_) t.SetPosition(*body.targetPosition_);
      if (forStep && body.targetRotation_) t.SetRotation(*body.targetRotation_);
      if (forStep) {
        body.targetPosition_.reset();
        body.targetRotation_.reset();
      }
      if (record.dirty || !(SettingsOf(body) == record.settings)) {
        BuildRigid(record);
      } else {
        const Vec3 position = t.Position();
        const Quat rotation = t.Rotation();
        if (position != record.lastPosition || rotation != record.lastRotation) {
          // Moved by hand: a dynamic body jumps there keeping its velocity; a kinematic one sweeps there
          record.rigid->setWorldTransform(ToBullet(position, rotation));
          if (!record.settings.kinematic) record.rigid->setInterpolationWorldTransform(record.rigid->getWorldTransform());
          RefreshBounds(*record.rigid, forStep);
          record.lastPosition = position;
          record.lastRotation = rotation;
        }
      }
      if (!forStep || record.settings.kinematic) continue;
      btRigidBody& rigid = *record.rigid;
      if (body.velocityChanged_) {
        rigid.setLinearVelocity(ToBullet(body.velocity_));
        rigid.setAngularVelocity(ToBullet(body.angularVelocity_) * rigid.getAngularFactor());
        body.velocityChanged_ = false;
      }
      if (body.pendingForce_ != Vec3(0.0f)) rigid.applyCentralForce(ToBullet(body.pendingForce_));
      body.pendingForce_ = Vec3(0.0f);
    }
  }

  void SyncOwnObjects(bool forStep) {
    for (auto& owned : colliders) {
      ColliderRecord& record = *owned;
      if (!record.object) continue;
      const Transform& t = *record.transform;
      if (t.PlacementVersion() == record.placedVersion && record.collider->center == record.placedCenter) continue;
      record.placedVersion = t.PlacementVersion();
      record.placedCenter = record.collider->center;
      const Vec3 position = WorldCenter(*record.collider);
      const Quat rotation = t.Rotation();
      if (position == record.lastPosition && rotation == record.lastRotation) continue;
      record.object->setWorldTransform(ToBullet(position, rotation));
      record.object->setInterpolationWorldTransform(record.object->getWorldTransform());
      RefreshBounds(*record.object, forStep);
      record.lastPosition = position;
      record.lastRotation = rotation;
    }
  }
};

BulletBackend::BulletBackend() : impl_(std::make_unique<Impl>()) {}

BulletBackend::~BulletBackend() = default;

void BulletBackend::AddCollider(Collider& collider) {
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->transform = &collider.Owner().transform;
  impl_->colliderIndex[&collider] = record.get();
  impl_->colliders.push_back(std::move(record));
}

void BulletBackend::RemoveCollider(Collider& collider) {
  const auto found = impl_->colliderIndex.find(&collider);
  if (found == impl_->colliderIndex.end()) return;
  ColliderRecord* record = found->second;
  impl_->DropOwnObject(*record);
  if (record->inCompound && record->body) {
    std::replace(record->body->solids.begin(), record->body->solids.end(), record, static_cast<ColliderRecord*>(nullptr));
    record->body->dirty = true;
  }
  impl_->colliderIndex.erase(found);
  auto& list = impl_->colliders;
  list.erase(std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == record; }));
}

void BulletBackend::AddBody(RigidBody& body) {
  auto record = std::make_unique<BodyRecord>();
  record->body = &body;
  impl_->bodyIndex[&body] = record.get();
  impl_->bodiesByOwner[&body.Owner()].push_back(record.get());
  ++impl_->bodiesVersion;
  impl_->bodies.push_back(std::move(record));
}

void BulletBackend::RemoveBody(RigidBody& body) {
  const auto found = impl_->bodyIndex.find(&body);
  if (found == impl_->bodyIndex.end()) return;
  BodyRecord* record = found->second;
  impl_->DropRigid(*record);
  for (auto& collider : impl_->colliders) {
    if (collider->body != record) continue;
    collider->body = nullptr;
    collider->inCompound = false;
    collider->dirty = true;
  }
  impl_->bodyIndex.erase(found);
  const auto owned = impl_->bodiesByOwner.find(&body.Owner());
  if (owned != impl_->bodiesByOwner.end()) {
    std::erase(owned->second, record);
    if (owned->second.empty()) impl_->bodiesByOwner.erase(owned);
  }
  ++impl_->bodiesVersion;
  auto& list = impl_->bodies;
  list.erase(std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == record; }));
}

void BulletBackend::SetGravity(const Vec3& gravity) {
  impl_->gravity = gravity;
  impl_->world.setGravity(ToBullet(gravity));
}

void BulletBackend::Clear() { impl_->Clear(); }

void BulletBackend::Sync(bool forStep) {
  impl_->SyncColliders();
  impl_->SyncBodies(forStep);
  impl_->SyncOwnObjects(forStep);
  // Queries walk the broadphase, which must see where the last step left the bodies
  if (forStep || !impl_->bodyBoundsStale) return;
  for (auto& record : impl_->bodies) {
    if (record->rigid) impl_->world.updateSingleAabb(record->rigid.get());
  }
  impl_->bodyBoundsStale = false;
}

void BulletBackend::Step(float seconds) {
  // No sub-steps: exactly one step of `seconds`; the engine keeps the accumulator
  impl_->world.stepSimulation(seconds, 0);
  impl_->bodyBoundsStale = true;
  for (auto& owned : impl_->bodies) {
    BodyRecord& record = *owned;
    if (!record.rigid) continue;
    RigidBody& body = *record.body;
    btRigidBody& rigid = *record.rigid;
    const btTransform& stepped = rigid.getWorldTransform();
    if (!Finite(stepped.getOrigin()) || !Finite(stepped.getRotation()) || !Finite(rigid.getLinearVelocity()) ||
        !Finite(rigid.getAngularVelocity())) {
      // The solver overflowed (a mass, size or push far out of range): a NaN placement would stay for
      // good and refuse every query near it, so the body goes back to its last placement, at rest
      if (!record.reportedBlowUp) {
        ReportNonFiniteStep(body);
        record.reportedBlowUp = true;
      }
      const btTransform back = ToBullet(record.lastPosition, record.lastRotation);
      rigid.setWorldTransform(back);
      rigid.setInterpolationWorldTransform(back);
      rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
      rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
      rigid.clearForces();
      body.velocity_ = Vec3(0.0f);
      body.angularVelocity_ = Vec3(0.0f);
      body.velocityChanged_ = false;
      continue;
    }
    if (!record.settings.kinematic) {
      const btTransform& placement = rigid.getWorldTransform();
      Transform& t = body.Owner().transform;
      t.SetPosition(FromBullet(placement.getOrigin()));
      t.SetRotation(FromBullet(placement.getRotation()));
      record.lastPosition = t.Position();
      record.lastRotation = t.Rotation();
    }
    body.velocity_ = FromBullet(rigid.getLinearVelocity());
    body.angularVelocity_ = FromBullet(rigid.getAngularVelocity());
    body.velocityChanged_ = false;
  }
}

std::vector<ColliderTouch> BulletBackend::Touching(float maxDistance) const {
  std::vector<ColliderTouch> result;
  const btCollisionDispatcher& dispatcher = impl_->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      if (point.getDistance() > maxDistance) continue;
      const ColliderRecord* a = Lookup(manifold->getBody0(), point.m_index0);
      const ColliderRecord* b = Lookup(manifold->getBody1(), point.m_index1);
      // Both static, or two parts of one body: never a contact
      if (a == nullptr || b == nullptr || a == b || a->body == b->body) continue;
      result.push_back(ColliderTouch{a->collider, b->collider, point.getDistance()});
    }
  }
  return result;
}

namespace {

// Which colliders a query may report
struct QueryFilter {
  bool hitTriggers = true;
  std::vector<const ColliderRecord*> seen;
  bool Take(const ColliderRecord* record) {
    if (record == nullptr || record->collider->Owner().Layer() == SceneObject::kIgnoreRaycastLayer) return false;
    if (!hitTriggers && record->collider->isTrigger) return false;
    if (std::find(seen.begin(), seen.end(), record) != seen.end()) return false;
    seen.push_back(record);
    return true;
  }
  bool Seen(const ColliderRecord* record) const { return std::find(seen.begin(), seen.end(), record) != seen.end(); }
  // Whatever the narrow phase found on this object would be dropped as reported already
  bool AllSeen(const btCollisionObject& object) const {
    const auto* tag = static_cast<const Tag*>(object.getUserPointer());
    if (tag == nullptr) return false;
    if (tag->collider != nullptr) return Seen(tag->collider);
    for (const ColliderRecord* solid : tag->body->solids) {
      if (solid != nullptr && !Seen(solid)) return false;
    }
    return true;
  }
};

// Everything overlapping the sphere where the sweep starts
struct StartOverlaps : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe = nullptr;
  Vec3 normal{0.0f};
  QueryFilter* filter = nullptr;
  std::vector<SweepHit>* hits = nullptr;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int firstIndex,
                           const btCollisionObjectWrapper* second, int, int secondIndex) override {
    if (point.getDistance() > 0.0f) return 0.0f;
    const bool probeFirst = first->getCollisionObject() == probe;
    const ColliderRecord* record = probeFirst ? Lookup(second->getCollisionObject(), secondIndex)
                                              : Lookup(first->getCollisionObject(), firstIndex);
    if (!filter->Take(record)) return 0.0f;
    const Vec3 at = FromBullet(probeFirst ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
    hits->push_back(SweepHit{record->collider, at, normal, 0.0f});
    return 0.0f;
  }
};

// Every hit along the sweep: the closest-hit fraction stays at 1 so Bullet cuts nothing off
struct AllSweepHits : btCollisionWorld::ConvexResultCallback {
  float maxDistance = 0.0f;
  QueryFilter* filter = nullptr;
  std::vector<SweepHit>* hits = nullptr;
  // Skipping what the start already touched spares the costliest sweeps: those that begin inside it
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ConvexResultCallback::needsCollision(proxy)) return false;
    return !filter->AllSeen(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
    const int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderRecord* record = Lookup(result.m_hitCollisionObject, index);
    if (!filter->Take(record)) return m_closestHitFraction;
    const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                      result.m_hitNormalLocal;
    hits->push_back(SweepHit{record->collider, FromBullet(result.m_hitPointLocal), FromBullet(normal),
                             result.m_hitFraction * maxDistance});
    return m_closestHitFraction;
  }
};

}  // namespace

std::vector<SweepHit> BulletBackend::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, bool hitTriggers) {
  std::vector<SweepHit> hits;
  QueryFilter filter;
  filter.hitTriggers = hitTriggers;
  const float length = glm::length(direction);
  const Vec3 unit = length > 0.0f ? direction / length : Vec3(0.0f);
  btSphereShape sphere(radius);

  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(ToBullet(origin, math::Identity()));
  StartOverlaps overlaps;
  overlaps.probe = &probe;
  overlaps.normal = -unit;
  overlaps.filter = &filter;
  overlaps.hits = &hits;
  impl_->world.contactTest(&probe, overlaps);

  if (length > 0.0f && maxDistance > 0.0f) {
    AllSweepHits sweep;
    sweep.maxDistance = maxDistance;
    sweep.filter = &filter;
    sweep.hits = &hits;
    impl_->world.convexSweepTest(&sphere, ToBullet(origin, math::Identity()),
                                 ToBullet(origin + unit * maxDistance, math::Identity()), sweep);
  }
  return hits;
}

}  // namespace dw
