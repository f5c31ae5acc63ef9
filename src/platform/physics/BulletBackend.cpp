#include "platform/physics/BulletBackend.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/seams/Clock.h"
#include "platform/physics/BackendShapes.h"
#include "platform/physics/PhysicsRecords.h"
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

constexpr size_t kTreedCompoundParts = 256;

// Unity-style drag (v *= 1 / (1 + drag * dt) per step) expressed as Bullet's damping, v *= (1 - d)^dt
float DampingFor(float drag) {
  const float step = static_cast<float>(Clock::kPhysicsStep);
  const float keep = 1.0f / (1.0f + std::max(drag, 0.0f) * step);
  return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

struct BulletBody;

// What a Bullet object's user pointer leads to: a body's compound, or one collider's own object
struct Tag {
  BodyRecord* body = nullptr;
  ColliderRecord* collider = nullptr;
  BulletBody* bullet = nullptr;  // the body's Bullet side, for its compound's children
};

// A static collider, or a trigger that follows its body: an object of its own
struct BulletCollider : BackendPart {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  Tag tag;
};

struct BulletBody : BackendPart {
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<ColliderRecord*> solids;  // compound children in order; nullptr once removed
  Tag tag;
};

BulletCollider* PartOf(const ColliderRecord& record) { return static_cast<BulletCollider*>(record.part.get()); }
BulletBody* PartOf(const BodyRecord& record) { return static_cast<BulletBody*>(record.part.get()); }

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
  const std::vector<ColliderRecord*>& solids = tag->bullet->solids;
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

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBullet(gravity));
    // Still colliders never move on their own: the step refreshes only the awake objects' bounds
    world.setForceUpdateAllAabbs(false);
  }

  // Queries between steps see a placement written by hand at once. A step refreshes the bounds of the
  // awake objects (bodies and the triggers they carry) itself; a still collider sleeps, so its bound
  // moves only here
  void RefreshBounds(btCollisionObject& object, bool forStep) {
    if (!forStep || !object.isActive()) world.updateSingleAabb(&object);
  }
};

BulletBackend::BulletBackend() : impl_(std::make_unique<Impl>()) {}

// Whatever is left was dropped by the mirror's Clear; the world goes with its objects' owners gone
BulletBackend::~BulletBackend() = default;

void BulletBackend::SetGravity(const Vec3& gravity) {
  impl_->gravity = gravity;
  impl_->world.setGravity(ToBullet(gravity));
}

void BulletBackend::DropCollider(ColliderRecord& record) {
  if (BulletCollider* part = PartOf(record)) impl_->world.removeCollisionObject(part->object.get());
  record.part.reset();
  // A solid part of a body leaves its compound's list at once; the body is built again at the next sync
  if (record.slotInBody >= 0 && record.body != nullptr && record.body->part != nullptr) {
    std::vector<ColliderRecord*>& solids = PartOf(*record.body)->solids;
    const auto slot = static_cast<size_t>(record.slotInBody);
    if (slot < solids.size() && solids[slot] == &record) solids[slot] = nullptr;
  }
  record.slotInBody = -1;
}

void BulletBackend::DropBody(BodyRecord& record) {
  if (BulletBody* part = PartOf(record)) impl_->world.removeRigidBody(part->rigid.get());
  record.part.reset();
}

// Static colliders and triggers of bodies are objects of their own; solid colliders of a body live in its compound
void BulletBackend::BuildCollider(ColliderRecord& record) {
  DropCollider(record);
  auto part = std::make_unique<BulletCollider>();
  part->shape = MakeShape(record.shape);
  part->object = std::make_unique<btCollisionObject>();
  btCollisionObject& object = *part->object;
  object.setCollisionShape(part->shape.get());
  int flags = record.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (record.shape.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  object.setCollisionFlags(flags);
  // A trigger carried by a body must stay awake so the narrow phase keeps testing it. A still
  // collider sleeps, so the step leaves its bound alone; nothing wakes it, as only bodies can be woken
  if (record.body) object.setActivationState(DISABLE_DEACTIVATION);
  else object.forceActivationState(ISLAND_SLEEPING);
  object.setWorldTransform(ToBullet(record.lastPosition, record.lastRotation));
  object.setInterpolationWorldTransform(object.getWorldTransform());
  part->tag = Tag{nullptr, &record, nullptr};
  object.setUserPointer(&part->tag);
  impl_->world.addCollisionObject(&object, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  record.part = std::move(part);
}

void BulletBackend::BuildBody(BodyRecord& record, const BodyBuild& build, std::span<ColliderRecord* const> parts) {
  DropBody(record);
  auto part = std::make_unique<BulletBody>();
  const BodySettings& settings = build.settings;
  // Bullet's tree over a compound's children is built one insertion at a time, which degrades to a walk of
  // every child per insertion when thousands share one place; past a few hundred the children go untreed
  part->compound = std::make_unique<btCompoundShape>(parts.size() <= kTreedCompoundParts);
  for (ColliderRecord* collider : parts) {
    part->shapes.push_back(MakeShape(collider->shape));
    part->compound->addChildShape(ToBullet(collider->localPosition, collider->localRotation), part->shapes.back().get());
    collider->slotInBody = static_cast<int>(part->solids.size());
    part->solids.push_back(collider);
  }
  const float mass = settings.kinematic ? 0.0f : build.mass;
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (!settings.kinematic) {
    // A body with no solid volume still turns: give it the inertia of a half-metre ball
    if (part->compound->getNumChildShapes() > 0) {
      part->compound->calculateLocalInertia(mass, inertia);
    } else {
      inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;
    }
  }
  part->rigid = std::make_unique<btRigidBody>(
      btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, part->compound.get(), inertia));
  btRigidBody& rigid = *part->rigid;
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
  rigid.setWorldTransform(ToBullet(build.position, build.rotation));
  rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
  part->tag = Tag{&record, nullptr, part.get()};
  rigid.setUserPointer(&part->tag);
  impl_->world.addRigidBody(&rigid, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  rigid.setGravity(pulled ? ToBullet(impl_->gravity) : btVector3(0.0f, 0.0f, 0.0f));
  if (!settings.kinematic) {
    rigid.setLinearVelocity(ToBullet(build.velocity));
    rigid.setAngularVelocity(ToBullet(build.angularVelocity) * rigid.getAngularFactor());
  }
  record.part = std::move(part);
}

void BulletBackend::PlaceCollider(ColliderRecord& record, const Vec3& position, const Quat& rotation, bool forStep) {
  btCollisionObject& object = *PartOf(record)->object;
  object.setWorldTransform(ToBullet(position, rotation));
  object.setInterpolationWorldTransform(object.getWorldTransform());
  impl_->RefreshBounds(object, forStep);
}

void BulletBackend::PlaceBody(BodyRecord& record, const Vec3& position, const Quat& rotation, bool forStep) {
  btRigidBody& rigid = *PartOf(record)->rigid;
  rigid.setWorldTransform(ToBullet(position, rotation));
  if (!record.settings.kinematic) rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
  impl_->RefreshBounds(rigid, forStep);
}

void BulletBackend::SetVelocity(BodyRecord& record, const Vec3& velocity, const Vec3& angularVelocity) {
  btRigidBody& rigid = *PartOf(record)->rigid;
  rigid.setLinearVelocity(ToBullet(velocity));
  rigid.setAngularVelocity(ToBullet(angularVelocity) * rigid.getAngularFactor());
}

void BulletBackend::AddForce(BodyRecord& record, const Vec3& force) {
  PartOf(record)->rigid->applyCentralForce(ToBullet(force));
}

// Queries walk the broadphase, which must see where the last step left the bodies
void BulletBackend::ReadyForQueries(BodyRecord& record) {
  if (BulletBody* part = PartOf(record)) impl_->world.updateSingleAabb(part->rigid.get());
}

void BulletBackend::Step(float seconds) {
  // No sub-steps: exactly one step of `seconds`; the engine keeps the accumulator
  impl_->world.stepSimulation(seconds, 0);
}

bool BulletBackend::ReadBody(const BodyRecord& record, BodyState& state) {
  const BulletBody* part = PartOf(record);
  if (part == nullptr) return false;
  const btRigidBody& rigid = *part->rigid;
  const btTransform& stepped = rigid.getWorldTransform();
  state.position = FromBullet(stepped.getOrigin());
  state.rotation = FromBullet(stepped.getRotation());
  state.velocity = FromBullet(rigid.getLinearVelocity());
  state.angularVelocity = FromBullet(rigid.getAngularVelocity());
  return true;
}

void BulletBackend::ResetBody(BodyRecord& record, const Vec3& position, const Quat& rotation) {
  btRigidBody& rigid = *PartOf(record)->rigid;
  const btTransform back = ToBullet(position, rotation);
  rigid.setWorldTransform(back);
  rigid.setInterpolationWorldTransform(back);
  rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  rigid.clearForces();
}

void BulletBackend::Touching(float maxDistance, std::vector<RecordTouch>& touches) const {
  const btCollisionDispatcher& dispatcher = impl_->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      if (point.getDistance() > maxDistance) continue;
      touches.push_back(RecordTouch{Lookup(manifold->getBody0(), point.m_index0),
                                    Lookup(manifold->getBody1(), point.m_index1), point.getDistance()});
    }
  }
}

namespace {

// Which colliders a query may report
struct QueryFilter {
  bool hitTriggers = true;
  std::vector<const ColliderRecord*> seen;
  bool Take(const ColliderRecord* record) {
    if (record == nullptr || record->collider->Owner().Layer() == SceneObject::kIgnoreRaycastLayer) return false;
    if (!hitTriggers && record->collider->IsTrigger()) return false;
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
    for (const ColliderRecord* solid : tag->bullet->solids) {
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

std::unique_ptr<PhysicsBackend> MakePhysicsBackend() { return std::make_unique<BulletBackend>(); }

}  // namespace dw
