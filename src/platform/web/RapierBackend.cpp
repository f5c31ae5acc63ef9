/*
 * Runs the engine's physics in Rapier worlds that live in the page's JavaScript, reached through
 * the EM_JS functions below. Each collider or body record holds a part with the page's id for it,
 * and an id of 0 means the page has nothing for that record. Building drops the old page object
 * first, and building a body also moves its colliders onto it. Colliders carry a tag as well,
 * which query rows bring back and Impl turns into a record again. A query runs in two steps, first
 * leaving its rows on the page and returning their count, then copying them into a buffer of that
 * size.
 */
#include "platform/web/RapierBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/object/SceneObject.h"
#include "platform/physics/BackendShapes.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {
namespace {

// The page's Rapier worlds (web/physics.js); vectors go as numbers, quaternions x, y, z, w
EM_JS(int, JsCreateWorld, (float gx, float gy, float gz), { return DriftwoodPhysics.createWorld(gx, gy, gz); });
EM_JS(void, JsDestroyWorld, (int w), { DriftwoodPhysics.destroyWorld(w); });
EM_JS(void, JsSetGravity, (int w, float x, float y, float z), { DriftwoodPhysics.setGravity(w, x, y, z); });
// HEAPF32 is indexed in floats while C++ pointers are byte addresses, hence the shift by 2:
// address 4096 is element 1024. The arrays hold 7 floats of pose, 3 of inertia and 6 of velocity,
// linear before angular.
EM_JS(int, JsAddBody,
      (int w, int kinematic, const float* pose, float mass, const float* inertia, float drag, float angularDrag,
       int pulled, int lockX, int lockY, int lockZ, const float* velocities),
      {
        return DriftwoodPhysics.addBody(w, kinematic, HEAPF32, pose >> 2, mass, inertia >> 2, drag, angularDrag, pulled,
                                        lockX, lockY, lockZ, velocities >> 2);
      });
EM_JS(void, JsRemoveBody, (int w, int id), { DriftwoodPhysics.removeBody(w, id); });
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
// Writes 13 floats, so `out` must have room for them: position, quaternion, velocity, angular
// velocity.
EM_JS(void, JsReadBody, (int w, int id, float* out), { DriftwoodPhysics.readBody(w, id, HEAPF32, out >> 2); });
// Results of a query wait on the page until fetched: rows of `width` numbers into `out`
EM_JS(int, JsTouching, (int w, float maxDistance), {
  DriftwoodPhysics.result = DriftwoodPhysics.touching(w, maxDistance);
  return DriftwoodPhysics.result.length;
});
// The query is 8 floats: origin, radius, unit direction, greatest distance. Its rows replace those
// of the last query, touching included, so each result must be fetched before the next query runs.
EM_JS(int, JsSphereCast, (int w, const float* query), {
  DriftwoodPhysics.result = DriftwoodPhysics.sphereCast(w, HEAPF32, query >> 2);
  return DriftwoodPhysics.result.length;
});
// Touch rows: tagA, tagB, distance; sweep rows: tag, point, normal, distance
EM_JS(void, JsFetchResult, (float* out), { DriftwoodPhysics.fetchResult(HEAPF32, out >> 2); });

std::array<float, 7> Pose(const Vec3& p, const Quat& q) { return {p.x, p.y, p.z, q.x, q.y, q.z, q.w}; }

// Rapier's capsules stand along y; one along x or z is turned there within its body
Quat CapsuleTurn(const ScaledShape& shape) {
  // For a capsule, dims.z holds its axis: 0 for x, 1 for y, 2 for z. A turn of -90 degrees about z
  // takes y to x, and one of +90 degrees about x takes y to z.
  if (shape.kind != Collider::Shape::Kind::Capsule) return math::Identity();
  if (shape.dims.z == 0.0f) return glm::angleAxis(-glm::half_pi<float>(), Vec3(0.0f, 0.0f, 1.0f));
  if (shape.dims.z == 2.0f) return glm::angleAxis(glm::half_pi<float>(), Vec3(1.0f, 0.0f, 0.0f));
  return math::Identity();
}

// These numbers are the `kind` that the page's addCollider receives, so a change here needs the
// same change there.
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
  // A sphere keeps this: its radius, dims.x, along every axis.
  Vec3 local(shape.dims.x);
  if (shape.kind == Collider::Shape::Kind::Box) local = shape.dims;
  if (shape.kind == Collider::Shape::Kind::Capsule) {
    local = Vec3(shape.dims.x);
    // dims.y is the length between the two caps' centres, so half of it adds to the radius along
    // the axis: radius 0.5 and length 1 along y give (0.5, 1, 0.5).
    local[std::clamp(static_cast<int>(shape.dims.z), 0, 2)] += shape.dims.y * 0.5f;
  }
  // The size along a body axis sums the sizes along the volume's own axes, weighted by the
  // absolute matrix entries. A cube of half size 1 turned 45 degrees about z gives about (1.41,
  // 1.41, 1). glm indexes the column first.
  const glm::mat3 turn = glm::mat3_cast(rotation);
  Vec3 result(0.0f);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) result[row] += std::abs(turn[column][row]) * local[column];
  }
  return result;
}

// The page's collider of a record, and the tag the page reports it by
struct RapierCollider : BackendPart {
  int id = 0;
};

// The page's body of a record
struct RapierBody : BackendPart {
  int id = 0;
};

// The cast relies on colliders' parts being made only by AddCollider; BuildBody does the same for
// bodies.
int IdOf(const ColliderRecord& record) {
  return record.part ? static_cast<const RapierCollider*>(record.part.get())->id : 0;
}
int IdOf(const BodyRecord& record) { return record.part ? static_cast<const RapierBody*>(record.part.get())->id : 0; }

// The inertia the desktop gives a body: that of the box around its solid volumes
Vec3 InertiaOf(std::span<ColliderRecord* const> parts, float mass) {
  // False until the first solid volume sets the bounds, so that the body's origin does not stretch
  // them when the volumes lie to one side of it.
  bool any = false;
  Vec3 low(0.0f);
  Vec3 high(0.0f);
  for (const ColliderRecord* collider : parts) {
    if (collider->shape.trigger) continue;
    // The capsule's axis is already counted in HalfExtents, so CapsuleTurn must not be applied
    // here as well.
    const Vec3 half = HalfExtents(collider->shape, collider->localRotation);
    low = any ? glm::min(low, collider->localPosition - half) : collider->localPosition - half;
    high = any ? glm::max(high, collider->localPosition + half) : collider->localPosition + half;
    any = true;
  }
  // A body with no solid volume still turns: give it the inertia of a half-metre ball
  if (!any) return Vec3(0.1f) * mass;
  const Vec3 size = high - low;
  const Vec3 squared = size * size;
  // The solid box formula: mass 12 and size (1, 2, 3) give (4 + 9, 1 + 9, 1 + 4) = (13, 10, 5).
  return mass / 12.0f * Vec3(squared.y + squared.z, squared.x + squared.z, squared.x + squared.y);
}

// Frozen axes keep no spin about them
Vec3 Spin(const BodySettings& settings, const Vec3& angularVelocity) {
  return angularVelocity * Vec3(settings.freezeX ? 0.0f : 1.0f, settings.freezeY ? 0.0f : 1.0f,
                                settings.freezeZ ? 0.0f : 1.0f);
}

}  // namespace

struct RapierBackend::Impl {
  // Must stay declared before `world`: members are initialised in this order, and the constructor
  // passes gravity on when it creates the world.
  Vec3 gravity{0.0f, -9.81f, 0.0f};
  int world = 0;
  // Counts up and is not reused, so a forgotten collider's tag cannot come to mean another one.
  // Tags return from the page as floats, which hold whole numbers exactly up to 16,777,216.
  int nextTag = 1;
  // The tag the page reports each collider by, and back
  std::unordered_map<const ColliderRecord*, int> tags;
  // Has to change together with `tags`: TagOf adds to both and Forget erases from both.
  std::unordered_map<int, const ColliderRecord*> byTag;

  Impl() : world(JsCreateWorld(gravity.x, gravity.y, gravity.z)) {}
  ~Impl() { JsDestroyWorld(world); }

  // Keyed by the record's address, so a rebuilt collider keeps its tag. A record must be given to
  // Forget before it is freed, or the maps would keep a dangling pointer.
  int TagOf(const ColliderRecord& record) {
    const auto found = tags.find(&record);
    if (found != tags.end()) return found->second;
    const int tag = nextTag++;
    tags.emplace(&record, tag);
    byTag.emplace(tag, &record);
    return tag;
  }

  // Gives nullptr for a tag that is not known; SphereCastAll skips such a row, while Touching
  // passes the null on.
  const ColliderRecord* ByTag(float tag) const {
    const auto found = byTag.find(static_cast<int>(tag));
    return found == byTag.end() ? nullptr : found->second;
  }

  // A collider of a body rides on it at its place in the body's frame; one of no body stands in the world
  void AddCollider(ColliderRecord& record, int body) {
    // Multiplied on the right below, so the capsule is first turned in its own frame and then
    // placed. Callers drop the record's earlier collider first, since the new part replaces the
    // only copy of its id.
    const Quat turn = CapsuleTurn(record.shape);
    const std::array<float, 7> pose = body != 0 ? Pose(record.localPosition, record.localRotation * turn)
                                                : Pose(record.lastPosition, record.lastRotation * turn);
    const std::array<float, 3> dims{record.shape.dims.x, record.shape.dims.y, record.shape.dims.z};
    auto part = std::make_unique<RapierCollider>();
    part->id = JsAddCollider(world, body, KindCode(record.shape), dims.data(), pose.data(),
                             record.shape.trigger ? 1 : 0, TagOf(record));
    record.part = std::move(part);
  }
};

RapierBackend::RapierBackend() : impl_(std::make_unique<Impl>()) {}

// Whatever is left was dropped by the mirror's Clear; the page's world goes with the backend
RapierBackend::~RapierBackend() = default;

void RapierBackend::SetGravity(const Vec3& gravity) {
  impl_->gravity = gravity;
  JsSetGravity(impl_->world, gravity.x, gravity.y, gravity.z);
}

// Takes the collider off the page but leaves its tag, as most callers are about to build it again.
// Does no harm to a record without a part.
void RapierBackend::DropCollider(ColliderRecord& record) {
  if (const int id = IdOf(record); id != 0) JsRemoveCollider(impl_->world, id);
  record.part.reset();
}

void RapierBackend::Forget(ColliderRecord& record) {
  DropCollider(record);
  const auto found = impl_->tags.find(&record);
  if (found == impl_->tags.end()) return;
  // Reads the tag through `found`, so it has to come before the erase that ends that iterator.
  impl_->byTag.erase(found->second);
  impl_->tags.erase(found);
}

void RapierBackend::DropBody(BodyRecord& record) {
  // Colliders riding on the body go before it, so none keeps an id that belonged to a removed
  // body. Members that do not ride are left standing, and empty slots are skipped.
  for (ColliderRecord* member : record.members) {
    if (member != nullptr && member->rides) DropCollider(*member);
  }
  if (const int id = IdOf(record); id != 0) JsRemoveBody(impl_->world, id);
  record.part.reset();
}

// Builds a collider with no body, placed at the record's last position and rotation, so those must
// be up to date.
void RapierBackend::BuildCollider(ColliderRecord& record) {
  DropCollider(record);
  impl_->AddCollider(record, 0);
}

void RapierBackend::BuildBody(BodyRecord& record, const BodyBuild& build, std::span<ColliderRecord* const> parts) {
  DropBody(record);
  const BodySettings& settings = build.settings;
  const Vec3 inertia = InertiaOf(parts, build.mass);
  const std::array<float, 3> inertiaValues{inertia.x, inertia.y, inertia.z};
  const std::array<float, 7> pose = Pose(build.position, build.rotation);
  const Vec3 spin = Spin(settings, build.angularVelocity);
  const std::array<float, 6> velocities{build.velocity.x, build.velocity.y, build.velocity.z, spin.x, spin.y, spin.z};
  // Gravity acts on dynamic bodies only; a kinematic one is moved by PlaceBody.
  const bool pulled = settings.useGravity && !settings.kinematic;
  auto part = std::make_unique<RapierBody>();
  part->id = JsAddBody(impl_->world, settings.kinematic ? 1 : 0, pose.data(), build.mass, inertiaValues.data(),
                       std::max(settings.drag, 0.0f), std::max(settings.angularDrag, 0.0f), pulled ? 1 : 0,
                       settings.freezeX ? 1 : 0, settings.freezeY ? 1 : 0, settings.freezeZ ? 1 : 0,
                       velocities.data());
  // Read before the move below leaves `part` empty.
  const int body = part->id;
  record.part = std::move(part);
  for (ColliderRecord* collider : parts) {
    // A part may still stand on the page from an earlier build, alone or on another body; it is
    // removed before it is added to this one.
    DropCollider(*collider);
    impl_->AddCollider(*collider, body);
  }
}

void RapierBackend::PlaceCollider(ColliderRecord& record, const Vec3& position, const Quat& rotation, bool forStep) {
  (void)forStep;
  // The new pose replaces the whole old one, so a capsule's turn has to be put in again.
  const std::array<float, 7> pose = Pose(position, rotation * CapsuleTurn(record.shape));
  JsPlaceCollider(impl_->world, IdOf(record), pose.data());
}

void RapierBackend::PlaceBody(BodyRecord& record, const Vec3& position, const Quat& rotation, bool forStep) {
  const std::array<float, 7> pose = Pose(position, rotation);
  // The sweep flag is set only when a kinematic body is moved for a step; any other placement
  // passes 0.
  JsPlaceBody(impl_->world, IdOf(record), pose.data(), record.settings.kinematic && forStep ? 1 : 0);
}

void RapierBackend::SetVelocity(BodyRecord& record, const Vec3& velocity, const Vec3& angularVelocity) {
  // Frozen axes are cleared here as in BuildBody, so a frozen body cannot be given spin later:
  // with y frozen, (1, 2, 3) becomes (1, 0, 3).
  const Vec3 spin = Spin(record.settings, angularVelocity);
  JsSetVelocity(impl_->world, IdOf(record), velocity.x, velocity.y, velocity.z, spin.x, spin.y, spin.z);
}

void RapierBackend::AddForce(BodyRecord& record, const Vec3& force) {
  JsAddForce(impl_->world, IdOf(record), force.x, force.y, force.z);
}

void RapierBackend::Step(float seconds) {
  // Exactly one step of `seconds`; the engine keeps the accumulator
  JsStep(impl_->world, seconds);
}

bool RapierBackend::ReadBody(const BodyRecord& record, BodyState& state) {
  // A body not built yet gives false and leaves `state` as it was.
  const int id = IdOf(record);
  if (id == 0) return false;
  std::array<float, 13> values{};
  JsReadBody(impl_->world, id, values.data());
  state.position = Vec3(values[0], values[1], values[2]);
  // The page sends x, y, z, w in values 3 to 6, while the constructor takes w first.
  state.rotation = Quat(values[6], values[3], values[4], values[5]);
  state.velocity = Vec3(values[7], values[8], values[9]);
  state.angularVelocity = Vec3(values[10], values[11], values[12]);
  return true;
}

// Velocities are cleared as well, so the body does not carry its old motion on from the new place.
void RapierBackend::ResetBody(BodyRecord& record, const Vec3& position, const Quat& rotation) {
  const std::array<float, 7> pose = Pose(position, rotation);
  JsPlaceBody(impl_->world, IdOf(record), pose.data(), 0);
  JsSetVelocity(impl_->world, IdOf(record), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
}

// Adds to `touches` without clearing it; each row of three floats makes one entry.
void RapierBackend::Touching(float maxDistance, std::vector<RecordTouch>& touches) const {
  const int count = JsTouching(impl_->world, maxDistance);
  std::vector<float> rows(static_cast<size_t>(count) * 3);
  if (count > 0) JsFetchResult(rows.data());
  for (size_t i = 0; i + 2 < rows.size(); i += 3) {
    touches.push_back(RecordTouch{impl_->ByTag(rows[i]), impl_->ByTag(rows[i + 1]), rows[i + 2]});
  }
}

std::vector<SweepHit> RapierBackend::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, bool hitTriggers) {
  const float length = glm::length(direction);
  // Made unit length so that distances count in world units whatever length the caller passes; a
  // zero direction stays zero and is not divided by its length.
  const Vec3 unit = length > 0.0f ? direction / length : Vec3(0.0f);
  const std::array<float, 8> query{origin.x, origin.y, origin.z, radius, unit.x, unit.y, unit.z, std::max(maxDistance, 0.0f)};
  const int count = JsSphereCast(impl_->world, query.data());
  // One tag, three floats of point, three of normal and one of distance; the second hit starts at
  // index 8.
  constexpr size_t kWidth = 8;
  std::vector<float> rows(static_cast<size_t>(count) * kWidth);
  if (count > 0) JsFetchResult(rows.data());
  std::vector<SweepHit> hits;
  for (size_t i = 0; i + kWidth <= rows.size(); i += kWidth) {
    const ColliderRecord* record = impl_->ByTag(rows[i]);
    // Filtered here because the query sent to the page says nothing of layers or triggers. Hits
    // keep the order in which the page returned them.
    if (record == nullptr || record->collider->Owner().Layer() == SceneObject::kIgnoreRaycastLayer) continue;
    if (!hitTriggers && record->collider->IsTrigger()) continue;
    hits.push_back(SweepHit{record->collider, Vec3(rows[i + 1], rows[i + 2], rows[i + 3]),
                            Vec3(rows[i + 4], rows[i + 5], rows[i + 6]), rows[i + 7]});
  }
  return hits;
}

// Lets callers get this backend through the PhysicsBackend interface without naming its class.
std::unique_ptr<PhysicsBackend> MakePhysicsBackend() { return std::make_unique<RapierBackend>(); }

}  // namespace dw
