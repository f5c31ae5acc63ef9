/*
 * Runs bodies and colliders in a Rapier world on the page, reached through small JavaScript
 * bridges that pass numbers, float arrays and integer handles. Adding a collider or body just
 * makes a record; Sync later compares the records with the objects and builds, moves or rebuilds
 * the page's side. Step then advances the world and writes placements and velocities back to the
 * components. Touches and sweep hits return as rows of floats whose tags lead to the collider
 * records. Sync has to come before a step or query, because it is what gives the page current
 * shapes and placements.
 */
#include "platform/physics/RapierBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/object/SceneObject.h"
#include "platform/physics/BackendShapes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace dw {
namespace {

// The page's Rapier worlds (web/physics.js); vectors go as numbers, quaternions x, y, z, w
EM_JS(int, JsCreateWorld, (float gx, float gy, float gz), { return DriftwoodPhysics.createWorld(gx, gy, gz); });
EM_JS(void, JsDestroyWorld, (int w), { DriftwoodPhysics.destroyWorld(w); });
EM_JS(void, JsSetGravity, (int w, float x, float y, float z), { DriftwoodPhysics.setGravity(w, x, y, z); });
// HEAPF32 is indexed in floats, so a byte address is divided by four: 4096 becomes index 1024.
// BuildBody passes seven floats of pose, three of inertia and six of velocity, linear before
// angular.
EM_JS(int, JsAddBody,
      (int w, int kinematic, const float* pose, float mass, const float* inertia, float drag, float angularDrag,
       int pulled, int lockX, int lockY, int lockZ, const float* velocities),
      {
        return DriftwoodPhysics.addBody(w, kinematic, HEAPF32, pose >> 2, mass, inertia >> 2, drag, angularDrag, pulled,
                                        lockX, lockY, lockZ, velocities >> 2);
      });
EM_JS(void, JsRemoveBody, (int w, int id), { DriftwoodPhysics.removeBody(w, id); });
// Body 0 stands for no body. The tag comes back in touch and sweep rows and is how a row is
// matched to its collider.
EM_JS(int, JsAddCollider, (int w, int body, int kind, const float* dims, const float* pose, int sensor, int tag), {
  return DriftwoodPhysics.addCollider(w, body, kind, HEAPF32, dims >> 2, pose >> 2, sensor, tag);
});
EM_JS(void, JsRemoveCollider, (int w, int id), { DriftwoodPhysics.removeCollider(w, id); });
EM_JS(void, JsPlaceCollider, (int w, int id, const float* pose),
      { DriftwoodPhysics.placeCollider(w, id, HEAPF32, pose >> 2); });
EM_JS(void, JsPlaceBody, (int w, int id, const float* pose, int sweep),
      { DriftwoodPhysics.placeBody(w, id, HEAPF32, pose >> 2, sweep); });
EM_JS(void, JsSetVelocity, (int w, int id, float vx, float vy, float vz, float ax, float ay, float az),
      { DriftwoodPhysics.setVelocity(w, id, vx, vy, vz, ax, ay, az); });
EM_JS(void, JsAddForce, (int w, int id, float x, float y, float z), { DriftwoodPhysics.addForce(w, id, x, y, z); });
EM_JS(void, JsStep, (int w, float seconds), { DriftwoodPhysics.step(w, seconds); });
EM_JS(void, JsReadBody, (int w, int id, float* out), { DriftwoodPhysics.readBody(w, id, HEAPF32, out >> 2); });
// Results of a query wait on the page until fetched: rows of `width` numbers into `out`
EM_JS(int, JsTouching, (int w, float maxDistance), {
  DriftwoodPhysics.result = DriftwoodPhysics.touching(w, maxDistance);
  return DriftwoodPhysics.result.length;
});
// Both queries share one result slot, so the rows of one must be fetched before the next is run.
// The returned length counts rows, not floats.
EM_JS(int, JsSphereCast, (int w, const float* query), {
  DriftwoodPhysics.result = DriftwoodPhysics.sphereCast(w, HEAPF32, query >> 2);
  return DriftwoodPhysics.result.length;
});
// Touch rows: tagA, tagB, distance; sweep rows: tag, point, normal, distance
EM_JS(void, JsFetchResult, (float* out), { DriftwoodPhysics.fetchResult(HEAPF32, out >> 2); });

// Position first, then the quaternion with w last; the bridges and Step rely on this order.
std::array<float, 7> Pose(const Vec3& p, const Quat& q) { return {p.x, p.y, p.z, q.x, q.y, q.z, q.w}; }

// Rapier's capsules stand along y; one along x or z is turned there within its body
Quat CapsuleTurn(const ScaledShape& shape) {
  if (shape.kind != Collider::Shape::Kind::Capsule) return math::Identity();
  // For a capsule dims.z carries the axis number. A turn of -90 degrees about z takes the y axis
  // onto x, and +90 degrees about x takes it onto z.
  if (shape.dims.z == 0.0f) return glm::angleAxis(-glm::half_pi<float>(), Vec3(0.0f, 0.0f, 1.0f));
  if (shape.dims.z == 2.0f) return glm::angleAxis(glm::half_pi<float>(), Vec3(1.0f, 0.0f, 0.0f));
  return math::Identity();
}

// The numbers go to the page's addCollider as the kind of volume, so both sides must agree on
// them.
int KindCode(const ScaledShape& shape) {
  switch (shape.kind) {
    case Collider::Shape::Kind::Box:
      return 0;
    case Collider::Shape::Kind::Sphere:
      return 1;
    case Collider::Shape::Kind::Capsule:
      return 2;
  }
  return 0;
}

// Half extents of a volume placed at `rotation` in its body's frame
Vec3 HalfExtents(const ScaledShape& shape, const Quat& rotation) {
  // This start value already fits a sphere, which reaches its radius along all three axes.
  Vec3 local(shape.dims.x);
  if (shape.kind == Collider::Shape::Kind::Box) local = shape.dims;
  if (shape.kind == Collider::Shape::Kind::Capsule) {
    local = Vec3(shape.dims.x);
    // The caps add the radius and the cylinder half its length: radius 0.5 and dims.y 1 along y
    // give (0.5, 1, 0.5). The clamp keeps the index within the vector.
    local[std::clamp(static_cast<int>(shape.dims.z), 0, 2)] += shape.dims.y * 0.5f;
  }
  const glm::mat3 turn = glm::mat3_cast(rotation);
  Vec3 result(0.0f);
  for (int row = 0; row < 3; ++row) {
    // Summing absolute matrix entries gives the axis-aligned box around the turned volume: half
    // extents (2, 1, 1) turned 90 degrees about z become (1, 2, 1). glm stores columns first,
    // hence turn[column][row].
    for (int column = 0; column < 3; ++column) result[row] += std::abs(turn[column][row]) * local[column];
  }
  return result;
}

struct BodyRecord;

// What the page was last told about one collider, against which the Sync passes look for changes.
// Records are held by unique_ptr, so the plain pointers in the indexes stay valid when the vector
// grows or other records are erased.
struct ColliderRecord {
  Collider* collider = nullptr;
  // Taken from nextTag, which starts at 1 and just counts up, so a removed collider's tag is not
  // given to a later one.
  int tag = 0;
  BodyRecord* body = nullptr;  // the body it belongs to as of the last Sync
  bool dirty = true;           // its Rapier collider must be made again
  ScaledShape shape;
  Vec3 localPosition{0.0f};  // in the body frame, when it has a body
  Quat localRotation = math::Identity();
  Vec3 lastPosition{0.0f};  // world placement last given to a collider of no body
  Quat lastRotation = math::Identity();
  int id = 0;  // the page's collider, 0 when none
};

// The page's view of one body. Its settings and last placement are compared with the component to
// choose between a rebuild, a move and nothing at all.
struct BodyRecord {
  RigidBody* body = nullptr;
  // Asks the next SyncBodies to make the whole body again; true from the start, so a new record
  // gets built.
  bool dirty = true;
  // Stays true after the first build, which lets BuildBody tell a later change of the kinematic
  // flag from a first build.
  bool built = false;
  BodySettings settings;
  Vec3 lastPosition{0.0f};
  Quat lastRotation = math::Identity();
  bool reportedBlowUp = false;  // its one error line about a non-finite step was written
  int id = 0;  // the page's body, 0 when none
};


}  // namespace

struct RapierBackend::Impl {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  int world = 0;
  int nextTag = 1;
  // Kept in order of joining, so every pass over them is deterministic
  std::vector<std::unique_ptr<ColliderRecord>> colliders;
  std::vector<std::unique_ptr<BodyRecord>> bodies;
  std::unordered_map<const Collider*, ColliderRecord*> colliderIndex;
  std::unordered_map<int, ColliderRecord*> byTag;
  std::unordered_map<const RigidBody*, BodyRecord*> bodyIndex;
  // One object may carry several bodies, hence a list. It lets AttachedRecord walk up the tree
  // without searching the components of each object.
  std::unordered_map<const SceneObject*, std::vector<BodyRecord*>> bodiesByOwner;

  // gravity is declared before world, so it already holds its default when the world is created
  // from it.
  Impl() : world(JsCreateWorld(gravity.x, gravity.y, gravity.z)) {}
  ~Impl() {
    // Records are cleared first, because their ids mean something just as long as the page's world
    // exists.
    Clear();
    JsDestroyWorld(world);
  }

  // Empties the world and tells the components so: with world_ null, a collider that is disabled
  // later does not ask to be removed again. The indexes hold plain pointers to the records, so
  // they are emptied together with them.
  void Clear() {
    for (auto& record : colliders) {
      DropCollider(*record);
      record->collider->world_ = nullptr;
    }
    for (auto& record : bodies) {
      DropBody(*record);
      record->body->world_ = nullptr;
    }
    colliders.clear();
    bodies.clear();
    colliderIndex.clear();
    byTag.clear();
    bodyIndex.clear();
    bodiesByOwner.clear();
  }

  // Gives nullptr both for no body and for a body that has no record here.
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
      // A single body needs no further search. Among several, AttachedBody picks the first enabled
      // one, and Resolve finds its record.
      return found->second.size() == 1 ? found->second.front() : Resolve(collider.AttachedBody());
    }
    return nullptr;
  }

  // Takes the collider off the page but keeps its record. With the id back at 0, a second call
  // does nothing.
  void DropCollider(ColliderRecord& record) {
    if (record.id != 0) JsRemoveCollider(world, record.id);
    record.id = 0;
  }

  // The body's colliders go first, so that no record keeps the id of a collider that hung on a
  // body now gone. They still point to this record, which lets BuildBody hang them on the new
  // body.
  void DropBody(BodyRecord& record) {
    for (auto& collider : colliders) {
      if (collider->body == &record) DropCollider(*collider);
    }
    if (record.id != 0) JsRemoveBody(world, record.id);
    record.id = 0;
  }

  // A collider of a body rides on it at its place in the body's frame; one of no body stands in the world
  void BuildCollider(ColliderRecord& record) {
    DropCollider(record);
    // The page has no body to hang it on yet; BuildBody calls again once there is one.
    if (record.body != nullptr && record.body->id == 0) return;
    const Quat turn = CapsuleTurn(record.shape);
    std::array<float, 7> pose{};
    if (record.body != nullptr) {
      // Multiplied on the right, the turn acts first, in the capsule's own space, and the
      // collider's placement follows.
      pose = Pose(record.localPosition, record.localRotation * turn);
    } else {
      // Remembered without the capsule turn, so that SyncStandingColliders can compare it directly
      // with the transform.
      record.lastPosition = WorldCenter(*record.collider);
      record.lastRotation = record.collider->GetTransform().Rotation();
      pose = Pose(record.lastPosition, record.lastRotation * turn);
    }
    const std::array<float, 3> dims{record.shape.dims.x, record.shape.dims.y, record.shape.dims.z};
    record.id = JsAddCollider(world, record.body != nullptr ? record.body->id : 0, KindCode(record.shape), dims.data(),
                              pose.data(), record.shape.trigger ? 1 : 0, record.tag);
  }

  // The inertia the desktop gives a body: that of the box around its solid volumes
  Vec3 InertiaOf(const BodyRecord& record, float mass) const {
    bool any = false;
    Vec3 low(0.0f);
    Vec3 high(0.0f);
    for (const auto& collider : colliders) {
      if (collider->body != &record || collider->shape.trigger) continue;
      const Vec3 half = HalfExtents(collider->shape, collider->localRotation);
      // The first volume sets the bounds instead of widening them from zero; otherwise a box lying
      // from 2 to 3 would count as one from 0 to 3.
      low = any ? glm::min(low, collider->localPosition - half) : collider->localPosition - half;
      high = any ? glm::max(high, collider->localPosition + half) : collider->localPosition + half;
      any = true;
    }
    // A body with no solid volume still turns: give it the inertia of a half-metre ball
    if (!any) return Vec3(0.1f) * mass;
    const Vec3 size = high - low;
    const Vec3 squared = size * size;
    // The inertia of a solid box about its centre. Mass 12 and size (1, 2, 3) have squares (1, 4,
    // 9), which gives (13, 10, 5).
    return mass / 12.0f * Vec3(squared.y + squared.z, squared.x + squared.z, squared.x + squared.y);
  }

  // Makes the page's body anew from the component and hangs its colliders on it again. It reads
  // each collider's body, shape and local placement from the records, so SyncColliders must have
  // run before it.
  void BuildBody(BodyRecord& record) {
    RigidBody& body = *record.body;
    const BodySettings settings = SettingsOf(body);
    // A body that switches between kinematic and dynamic starts at rest. On a first build there is
    // no earlier setting to compare, so a velocity set beforehand is kept.
    if (record.built && settings.kinematic != record.settings.kinematic) {
      body.velocity_ = Vec3(0.0f);
      body.angularVelocity_ = Vec3(0.0f);
    }
    DropBody(record);
    const float mass = body.SimulatedMass();
    // Worked out from the records, not from the page, so it does not matter that the colliders
    // have just been dropped.
    const Vec3 inertia = InertiaOf(record, mass);
    const std::array<float, 3> inertiaValues{inertia.x, inertia.y, inertia.z};
    const Transform& t = body.GetTransform();
    record.lastPosition = t.Position();
    record.lastRotation = t.Rotation();
    const std::array<float, 7> pose = Pose(record.lastPosition, record.lastRotation);
    // Frozen axes keep no spin about them
    const Vec3 spin = body.angularVelocity_ * Vec3(settings.freezeX ? 0.0f : 1.0f, settings.freezeY ? 0.0f : 1.0f,
                                                   settings.freezeZ ? 0.0f : 1.0f);
    const std::array<float, 6> velocities{body.velocity_.x, body.velocity_.y, body.velocity_.z, spin.x, spin.y, spin.z};
    const bool pulled = settings.useGravity && !settings.kinematic;
    // Negative drag is raised to 0 here. The velocities go along because the new body would
    // otherwise lose the motion of the old one.
    record.id = JsAddBody(world, settings.kinematic ? 1 : 0, pose.data(), mass, inertiaValues.data(),
                          std::max(settings.drag, 0.0f), std::max(settings.angularDrag, 0.0f), pulled ? 1 : 0,
                          settings.freezeX ? 1 : 0, settings.freezeY ? 1 : 0, settings.freezeZ ? 1 : 0,
                          velocities.data());
    // Done after addBody, because BuildCollider gives up while the body's id is 0.
    for (auto& collider : colliders) {
      if (collider->body == &record) BuildCollider(*collider);
    }
    // Stored as the settings the page now has; SyncBodies rebuilds when the component's settings
    // differ from them.
    record.settings = settings;
    record.dirty = false;
    record.built = true;
  }

  // Which body each collider belongs to now, and whether its Rapier collider must change
  void SyncColliders() {
    for (auto& owned : colliders) {
      ColliderRecord& record = *owned;
      BodyRecord* body = AttachedRecord(*record.collider);
      const ScaledShape shape = Scale(*record.collider);
      Vec3 localPosition(0.0f);
      Quat localRotation = math::Identity();
      if (body != nullptr) PlaceInBody(*record.collider, *body->body, localPosition, localRotation);
      // The local placement counts because it is fixed when the page's collider is built, so a
      // child moved against its body needs a new one. Without a body it is left out, and a plain
      // move is left to SyncStandingColliders.
      const bool changed = record.dirty || body != record.body || !(shape == record.shape) ||
                           (body != nullptr && (localPosition != record.localPosition || localRotation != record.localRotation));
      if (!changed) continue;
      // A body whose volumes change is made again whole: its mass properties follow its volumes
      if (record.body != nullptr) record.body->dirty = true;
      // Both bodies are rebuilt when a collider changes hands: the one it left has lost a volume
      // and this one has gained it.
      if (body != nullptr) body->dirty = true;
      DropCollider(record);
      record.body = body;
      record.shape = shape;
      record.localPosition = localPosition;
      record.localRotation = localRotation;
      record.dirty = false;
      // A collider with a body waits for BuildBody in the SyncBodies pass that follows; one that
      // stands alone has nobody else to build it.
      if (body == nullptr) BuildCollider(record);
    }
  }

  // Brings the page's bodies up to date. Before a query just rebuilds and moves are applied, while
  // move targets and pending forces stay with the component until a step takes them.
  void SyncBodies(bool forStep) {
    for (auto& owned : bodies) {
      BodyRecord& record = *owned;
      RigidBody& body = *record.body;
      Transform& t = body.GetTransform();
      // The target becomes the transform's placement, so the comparison below notices it like a
      // move made by hand. It is reset afterwards and thus used for one step.
      if (forStep && body.targetPosition_) t.SetPosition(*body.targetPosition_);
      if (forStep && body.targetRotation_) t.SetRotation(*body.targetRotation_);
      if (forStep) {
        body.targetPosition_.reset();
        body.targetRotation_.reset();
      }
      // A rebuild takes the current placement along, so no separate move is needed after it.
      if (record.dirty || !(SettingsOf(body) == record.settings)) {
        BuildBody(record);
      } else {
        const Vec3 position = t.Position();
        const Quat rotation = t.Rotation();
        if (position != record.lastPosition || rotation != record.lastRotation) {
          // Moved by hand: a dynamic body jumps there keeping its velocity; a kinematic one sweeps there in the step
          const std::array<float, 7> pose = Pose(position, rotation);
          JsPlaceBody(world, record.id, pose.data(), record.settings.kinematic && forStep ? 1 : 0);
          record.lastPosition = position;
          record.lastRotation = rotation;
        }
      }
      // What follows is handed over for a step and to dynamic bodies alone.
      if (!forStep || record.settings.kinematic) continue;
      if (body.velocityChanged_) {
        // Spin about a frozen axis is sent as zero: with freezeY set, (1, 2, 3) goes out as (1, 0,
        // 3).
        const Vec3 spin = body.angularVelocity_ * Vec3(record.settings.freezeX ? 0.0f : 1.0f,
                                                       record.settings.freezeY ? 0.0f : 1.0f,
                                                       record.settings.freezeZ ? 0.0f : 1.0f);
        JsSetVelocity(world, record.id, body.velocity_.x, body.velocity_.y, body.velocity_.z, spin.x, spin.y, spin.z);
        body.velocityChanged_ = false;
      }
      if (body.pendingForce_ != Vec3(0.0f)) {
        JsAddForce(world, record.id, body.pendingForce_.x, body.pendingForce_.y, body.pendingForce_.z);
      }
      // Emptied once handed over, so that the same push is not sent again before the next step.
      body.pendingForce_ = Vec3(0.0f);
    }
  }

  // Moves colliders of no body whose transform has changed, without making them again. Those built
  // earlier in the same Sync already hold their placement and are passed over.
  void SyncStandingColliders() {
    for (auto& owned : colliders) {
      ColliderRecord& record = *owned;
      if (record.id == 0 || record.body != nullptr) continue;
      const Vec3 position = WorldCenter(*record.collider);
      const Quat rotation = record.collider->GetTransform().Rotation();
      if (position == record.lastPosition && rotation == record.lastRotation) continue;
      // The capsule turn has to be added here just as in BuildCollider, or a capsule along x or z
      // would stand upright after its first move.
      const std::array<float, 7> pose = Pose(position, rotation * CapsuleTurn(record.shape));
      JsPlaceCollider(world, record.id, pose.data());
      record.lastPosition = position;
      record.lastRotation = rotation;
    }
  }

  // Rows carry tags as floats, which hold whole numbers exactly up to 16777216. An unknown tag
  // gives nullptr, and the callers skip that row.
  const ColliderRecord* ByTag(float tag) const {
    const auto found = byTag.find(static_cast<int>(tag));
    return found == byTag.end() ? nullptr : found->second;
  }
};

RapierBackend::RapierBackend() : impl_(std::make_unique<Impl>()) {}

RapierBackend::~RapierBackend() = default;

// Nothing reaches the page yet: the record starts dirty, and the next Sync finds its body and
// builds it.
void RapierBackend::AddCollider(Collider& collider) {
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->tag = impl_->nextTag++;
  impl_->colliderIndex[&collider] = record.get();
  impl_->byTag[record->tag] = record.get();
  // Moving the unique_ptr does not move the record, so the pointers stored just above stay valid.
  impl_->colliders.push_back(std::move(record));
}

void RapierBackend::RemoveCollider(Collider& collider) {
  const auto found = impl_->colliderIndex.find(&collider);
  if (found == impl_->colliderIndex.end()) return;
  ColliderRecord* record = found->second;
  impl_->DropCollider(*record);
  // The body's inertia was worked out with this volume, so it has to be made again without it.
  if (record->body != nullptr) record->body->dirty = true;
  impl_->colliderIndex.erase(found);
  impl_->byTag.erase(record->tag);
  auto& list = impl_->colliders;
  // Last, because erasing the entry frees the record that the lines above still use.
  list.erase(std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == record; }));
}

// Colliders on this object or below it are not touched here; the next SyncColliders finds the new
// body for them through bodiesByOwner.
void RapierBackend::AddBody(RigidBody& body) {
  auto record = std::make_unique<BodyRecord>();
  record->body = &body;
  impl_->bodyIndex[&body] = record.get();
  impl_->bodiesByOwner[&body.Owner()].push_back(record.get());
  impl_->bodies.push_back(std::move(record));
}

void RapierBackend::RemoveBody(RigidBody& body) {
  const auto found = impl_->bodyIndex.find(&body);
  if (found == impl_->bodyIndex.end()) return;
  BodyRecord* record = found->second;
  impl_->DropBody(*record);
  for (auto& collider : impl_->colliders) {
    if (collider->body != record) continue;
    // The record is about to be freed, so no collider may keep pointing to it. The dirty mark is
    // needed too: a collider that ends up with no body would otherwise compare as unchanged and
    // not be built again.
    collider->body = nullptr;
    collider->dirty = true;
  }
  impl_->bodyIndex.erase(found);
  const auto owned = impl_->bodiesByOwner.find(&body.Owner());
  if (owned != impl_->bodiesByOwner.end()) {
    std::erase(owned->second, record);
    // AttachedRecord takes an entry as the sign of a body on that object, so an empty list must
    // not stay behind.
    if (owned->second.empty()) impl_->bodiesByOwner.erase(owned);
  }
  auto& list = impl_->bodies;
  list.erase(std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == record; }));
}

void RapierBackend::SetGravity(const Vec3& gravity) {
  impl_->gravity = gravity;
  JsSetGravity(impl_->world, gravity.x, gravity.y, gravity.z);
}

void RapierBackend::Clear() { impl_->Clear(); }

void RapierBackend::Sync(bool forStep) {
  // The order matters. This pass settles which body each collider belongs to and marks changed
  // bodies, the second rebuilds those together with their colliders, and the third moves colliders
  // that have no body.
  impl_->SyncColliders();
  impl_->SyncBodies(forStep);
  impl_->SyncStandingColliders();
}

void RapierBackend::Step(float seconds) {
  // Exactly one step of `seconds`; the engine keeps the accumulator
  JsStep(impl_->world, seconds);
  // Position in 0 to 2, rotation as x, y, z, w in 3 to 6, velocity in 7 to 9 and angular velocity
  // in 10 to 12.
  std::array<float, 13> state{};
  for (auto& owned : impl_->bodies) {
    BodyRecord& record = *owned;
    if (record.id == 0) continue;
    RigidBody& body = *record.body;
    JsReadBody(impl_->world, record.id, state.data());
    // One bad number among the thirteen is enough to throw away the whole state.
    if (!std::all_of(state.begin(), state.end(), [](float value) { return std::isfinite(value); })) {
      // The solver overflowed (a mass, size or push far out of range): a NaN placement would stay for
      // good and refuse every query near it, so the body goes back to its last placement, at rest
      if (!record.reportedBlowUp) {
        ReportNonFiniteStep(body);
        record.reportedBlowUp = true;
      }
      // The record still holds the placement from before this step, since it is updated further
      // down, for finite results.
      const std::array<float, 7> pose = Pose(record.lastPosition, record.lastRotation);
      JsPlaceBody(impl_->world, record.id, pose.data(), 0);
      JsSetVelocity(impl_->world, record.id, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
      body.velocity_ = Vec3(0.0f);
      body.angularVelocity_ = Vec3(0.0f);
      // The page has just been given zero velocity, so there is nothing left to send.
      body.velocityChanged_ = false;
      continue;
    }
    // A kinematic body is placed by its transform, so just its velocities are taken from the step.
    if (!record.settings.kinematic) {
      Transform& t = body.GetTransform();
      t.SetPosition(Vec3(state[0], state[1], state[2]));
      // The Quat constructor takes w first, while the page delivers it last.
      t.SetRotation(Quat(state[6], state[3], state[4], state[5]));
      // Read back from the transform instead of copied from the state, because setting and reading
      // a world placement may round. SyncBodies compares against the same reading and so does not
      // mistake the step's own result for a move by hand.
      record.lastPosition = t.Position();
      record.lastRotation = t.Rotation();
    }
    body.velocity_ = Vec3(state[7], state[8], state[9]);
    body.angularVelocity_ = Vec3(state[10], state[11], state[12]);
    // These velocities came from the page; sending them back before the next step would be
    // pointless.
    body.velocityChanged_ = false;
  }
}

std::vector<ColliderTouch> RapierBackend::Touching(float maxDistance) const {
  const int count = JsTouching(impl_->world, maxDistance);
  // Three floats a row, so 4 touches need 12.
  std::vector<float> rows(static_cast<size_t>(count) * 3);
  if (count > 0) JsFetchResult(rows.data());
  std::vector<ColliderTouch> result;
  for (size_t i = 0; i + 2 < rows.size(); i += 3) {
    const ColliderRecord* a = impl_->ByTag(rows[i]);
    const ColliderRecord* b = impl_->ByTag(rows[i + 1]);
    // Volumes of one body do not touch each other as far as the world is concerned, so such pairs
    // are dropped along with rows whose tag is unknown.
    if (a == nullptr || b == nullptr || a == b || (a->body != nullptr && a->body == b->body)) continue;
    // Contacts need a body on at least one side, as on the desktop
    if (a->body == nullptr && b->body == nullptr) continue;
    result.push_back(ColliderTouch{a->collider, b->collider, rows[i + 2]});
  }
  return result;
}

std::vector<SweepHit> RapierBackend::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, bool hitTriggers) {
  const float length = glm::length(direction);
  // A zero direction stays zero, as dividing by its length would give NaN.
  const Vec3 unit = length > 0.0f ? direction / length : Vec3(0.0f);
  // The page reads these by position: origin, radius, unit direction, distance. With a unit
  // direction, the distance is in world units however long the caller's vector was.
  const std::array<float, 8> query{origin.x, origin.y, origin.z, radius, unit.x, unit.y, unit.z, std::max(maxDistance, 0.0f)};
  const int count = JsSphereCast(impl_->world, query.data());
  constexpr size_t kWidth = 8;
  std::vector<float> rows(static_cast<size_t>(count) * kWidth);
  if (count > 0) JsFetchResult(rows.data());
  std::vector<SweepHit> hits;
  for (size_t i = 0; i + kWidth <= rows.size(); i += kWidth) {
    const ColliderRecord* record = impl_->ByTag(rows[i]);
    // Layer and trigger flag are read from the objects at the time of the query, so changing them
    // takes effect without a rebuild.
    if (record == nullptr || record->collider->Owner().Layer() == SceneObject::kIgnoreRaycastLayer) continue;
    if (!hitTriggers && record->collider->isTrigger) continue;
    // A row is the tag, three floats of point, three of normal and the distance, which makes the
    // eight of kWidth. Hits keep the order in which the page returned them.
    hits.push_back(SweepHit{record->collider, Vec3(rows[i + 1], rows[i + 2], rows[i + 3]),
                            Vec3(rows[i + 4], rows[i + 5], rows[i + 6]), rows[i + 7]});
  }
  return hits;
}

}  // namespace dw
