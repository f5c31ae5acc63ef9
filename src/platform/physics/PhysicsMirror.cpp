#include "platform/physics/PhysicsMirror.h"

#include <algorithm>
#include <cmath>

#include "platform/object/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace dw {
namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const BodyState& s) {
  return Finite(s.position) && Finite(Vec3(s.rotation.x, s.rotation.y, s.rotation.z)) && std::isfinite(s.rotation.w) &&
         Finite(s.velocity) && Finite(s.angularVelocity);
}

// Drops the empty places a leaving record left and numbers the rest again; returns the records moved
template <class Record>
size_t CompactList(std::vector<std::unique_ptr<Record>>& list) {
  std::erase_if(list, [](const std::unique_ptr<Record>& record) { return record == nullptr; });
  for (size_t i = 0; i < list.size(); ++i) list[i]->listIndex = i;
  return list.size();
}

}  // namespace

PhysicsMirror::PhysicsMirror(std::unique_ptr<PhysicsBackend> backend)
    : backend_(std::move(backend)), carriesTriggers_(backend_->BodiesCarryTriggers()) {}

PhysicsMirror::~PhysicsMirror() { Clear(); }

void PhysicsMirror::AddCollider(Collider& collider) {
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->transform = &collider.Owner().transform;
  record->order = nextOrder_++;
  record->listIndex = colliders_.size();
  colliderIndex_[&collider] = record.get();
  colliders_.push_back(std::move(record));
  ++listWork_;
}

void PhysicsMirror::RemoveCollider(Collider& collider) {
  const auto found = colliderIndex_.find(&collider);
  if (found == colliderIndex_.end()) return;
  ColliderRecord* record = found->second;
  backend_->Forget(*record);
  if (record->rides && record->body != nullptr) record->body->dirty = true;
  Leave(*record);
  colliderIndex_.erase(found);
  // Its place stays empty until the next sync closes the gaps, so a mass removal costs one pass, not one per collider
  colliders_[record->listIndex].reset();
  ++leftSinceSync_;
  ++listWork_;
}

void PhysicsMirror::AddBody(RigidBody& body) {
  auto record = std::make_unique<BodyRecord>();
  record->body = &body;
  record->listIndex = bodies_.size();
  bodyIndex_[&body] = record.get();
  bodiesByOwner_[&body.Owner()].push_back(record.get());
  ++bodiesVersion_;
  bodies_.push_back(std::move(record));
  ++listWork_;
}

void PhysicsMirror::RemoveBody(RigidBody& body) {
  const auto found = bodyIndex_.find(&body);
  if (found == bodyIndex_.end()) return;
  BodyRecord* record = found->second;
  backend_->DropBody(*record);
  // Its colliders stand alone or join a body further up at the next sync
  for (ColliderRecord* member : record->members) {
    if (member == nullptr) continue;
    member->body = nullptr;
    member->rides = false;
    member->slotInBody = -1;
    member->dirty = true;
    ++listWork_;
  }
  record->members.clear();
  bodyIndex_.erase(found);
  const auto owned = bodiesByOwner_.find(&body.Owner());
  if (owned != bodiesByOwner_.end()) {
    std::erase(owned->second, record);
    if (owned->second.empty()) bodiesByOwner_.erase(owned);
  }
  ++bodiesVersion_;
  bodies_[record->listIndex].reset();
  ++leftSinceSync_;
  ++listWork_;
}

void PhysicsMirror::Clear() {
  for (auto& record : colliders_) {
    if (record == nullptr) continue;
    backend_->Forget(*record);
    record->collider->world_ = nullptr;
  }
  for (auto& record : bodies_) {
    if (record == nullptr) continue;
    backend_->DropBody(*record);
    record->body->world_ = nullptr;
  }
  colliders_.clear();
  bodies_.clear();
  colliderIndex_.clear();
  bodyIndex_.clear();
  bodiesByOwner_.clear();
  leftSinceSync_ = 0;
  ++bodiesVersion_;
}

BodyRecord* PhysicsMirror::Resolve(const RigidBody* body) const {
  if (body == nullptr) return nullptr;
  const auto found = bodyIndex_.find(body);
  return found == bodyIndex_.end() ? nullptr : found->second;
}

// The record of Collider::AttachedBody(): the nearest object up the tree carrying a body in the world
BodyRecord* PhysicsMirror::AttachedRecord(const Collider& collider) const {
  for (const SceneObject* object = &collider.Owner(); object != nullptr; object = object->Parent()) {
    const auto found = bodiesByOwner_.find(object);
    if (found == bodiesByOwner_.end()) continue;
    // Several bodies on one object: the component order decides
    return found->second.size() == 1 ? found->second.front() : Resolve(collider.AttachedBody());
  }
  return nullptr;
}

void PhysicsMirror::Join(ColliderRecord& record, BodyRecord* body) {
  record.body = body;
  if (body == nullptr) return;
  // A collider that changes body may have joined the world before the body's last member
  if (!body->members.empty() && (body->members.back() == nullptr || body->members.back()->order > record.order)) {
    body->membersInOrder = false;
  }
  record.memberIndex = body->members.size();
  body->members.push_back(&record);
  ++listWork_;
}

void PhysicsMirror::Leave(ColliderRecord& record) {
  if (record.body != nullptr) {
    record.body->members[record.memberIndex] = nullptr;
    record.body->membersInOrder = false;
    ++listWork_;
  }
  record.body = nullptr;
  record.slotInBody = -1;
}

void PhysicsMirror::Compact() {
  if (leftSinceSync_ == 0) return;
  listWork_ += CompactList(colliders_);
  listWork_ += CompactList(bodies_);
  leftSinceSync_ = 0;
}

void PhysicsMirror::BuildBody(BodyRecord& record) {
  RigidBody& body = *record.body;
  const BodySettings settings = SettingsOf(body);
  if (record.built && settings.kinematic != record.settings.kinematic) {
    body.velocity_ = Vec3(0.0f);
    body.angularVelocity_ = Vec3(0.0f);
  }
  // The build takes its parts in joining order, as a walk over every collider would find them
  if (!record.membersInOrder) {
    std::erase(record.members, nullptr);
    std::sort(record.members.begin(), record.members.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->order < b->order; });
    for (size_t i = 0; i < record.members.size(); ++i) record.members[i]->memberIndex = i;
    record.membersInOrder = true;
    listWork_ += record.members.size();
  }
  std::vector<ColliderRecord*> parts;
  for (ColliderRecord* member : record.members) {
    member->slotInBody = -1;
    if (member->rides) parts.push_back(member);
  }
  const Transform& t = body.GetTransform();
  record.lastPosition = t.Position();
  record.lastRotation = t.Rotation();
  const BodyBuild build{settings, body.SimulatedMass(), record.lastPosition, record.lastRotation, body.velocity_,
                        body.angularVelocity_};
  backend_->BuildBody(record, build, parts);
  record.settings = settings;
  record.dirty = false;
  record.built = true;
}

// Which body each collider belongs to now, and whether its backend part must change
void PhysicsMirror::SyncColliders() {
  toPlace_.clear();
  for (auto& owned : colliders_) {
    ColliderRecord& record = *owned;
    const Collider& collider = *record.collider;
    const Transform& t = *record.transform;
    // Nothing on the way up moved, no field changed and no body came or went: the last answers hold
    const uint64_t placement = t.PlacementVersion();
    const uint64_t fields = collider.FieldsVersion();
    if (record.seen && !record.dirty && record.seenPlacement == placement && record.seenBodies == bodiesVersion_ &&
        record.seenFields == fields) {
      // A trigger a body carries moves with the body, which the bodies' sync may move by hand
      if (record.body != nullptr && !record.rides) toPlace_.push_back(&record);
      continue;
    }
    record.lossyScale = t.LossyScale();
    const ScaledShape shape = Scale(collider.LocalShape(), collider.IsTrigger(), record.lossyScale);
    record.seen = true;
    record.seenPlacement = placement;
    record.seenBodies = bodiesVersion_;
    record.seenFields = fields;
    BodyRecord* body = AttachedRecord(collider);
    const bool rides = body != nullptr && (carriesTriggers_ || !shape.trigger);
    Vec3 localPosition(0.0f);
    Quat localRotation = math::Identity();
    if (rides) PlaceInBody(collider, *body->body, localPosition, localRotation);
    const bool changed = record.dirty || body != record.body || !(shape == record.shape) || rides != record.rides ||
                         (rides && (localPosition != record.localPosition || localRotation != record.localRotation));
    if (!changed) {
      if (!record.rides) toPlace_.push_back(&record);
      continue;
    }
    // A body whose volumes change is made again whole: its mass properties follow its volumes
    if (record.rides && record.body != nullptr) record.body->dirty = true;
    if (rides) body->dirty = true;
    backend_->DropCollider(record);
    if (body != record.body) {
      Leave(record);
      Join(record, body);
    }
    record.shape = shape;
    record.rides = rides;
    record.localPosition = localPosition;
    record.localRotation = localRotation;
    record.dirty = false;
    if (rides) continue;
    record.lastPosition = WorldCenter(collider);
    record.lastRotation = t.Rotation();
    record.placedVersion = t.PlacementVersion();
    record.placedFields = fields;
    backend_->BuildCollider(record);
    if (body != nullptr) toPlace_.push_back(&record);
  }
}

void PhysicsMirror::SyncBodies(bool forStep) {
  for (auto& owned : bodies_) {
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
      BuildBody(record);
    } else {
      const Vec3 position = t.Position();
      const Quat rotation = t.Rotation();
      if (position != record.lastPosition || rotation != record.lastRotation) {
        // Moved by hand: a dynamic body jumps there keeping its velocity; a kinematic one sweeps there
        backend_->PlaceBody(record, position, rotation, forStep);
        record.lastPosition = position;
        record.lastRotation = rotation;
      }
    }
    if (!forStep || record.settings.kinematic) continue;
    if (body.velocityChanged_) {
      backend_->SetVelocity(record, body.velocity_, body.angularVelocity_);
      body.velocityChanged_ = false;
    }
    if (body.pendingForce_ != Vec3(0.0f)) backend_->AddForce(record, body.pendingForce_);
    body.pendingForce_ = Vec3(0.0f);
  }
}

// Colliders standing on their own follow their objects: those the collider sync found moved or changed,
// and the triggers bodies carry; one whose placement version and fields did not change is where it was
void PhysicsMirror::SyncStanding(bool forStep) {
  for (ColliderRecord* placed : toPlace_) {
    ColliderRecord& record = *placed;
    if (record.rides || record.part == nullptr) continue;
    const Transform& t = *record.transform;
    const uint64_t fields = record.collider->FieldsVersion();
    if (t.PlacementVersion() == record.placedVersion && fields == record.placedFields) continue;
    record.placedVersion = t.PlacementVersion();
    record.placedFields = fields;
    const Vec3 position = WorldCenter(*record.collider);
    const Quat rotation = t.Rotation();
    if (position == record.lastPosition && rotation == record.lastRotation) continue;
    backend_->PlaceCollider(record, position, rotation, forStep);
    record.lastPosition = position;
    record.lastRotation = rotation;
  }
}

void PhysicsMirror::Sync(bool forStep) {
  Compact();
  SyncColliders();
  SyncBodies(forStep);
  SyncStanding(forStep);
  // Queries walk the simulation's broad phase, which must see where the last step left the bodies
  if (forStep || !steppedSinceQuery_) return;
  for (auto& record : bodies_) backend_->ReadyForQueries(*record);
  steppedSinceQuery_ = false;
}

void PhysicsMirror::Step(float seconds) {
  backend_->Step(seconds);
  steppedSinceQuery_ = true;
  for (auto& owned : bodies_) {
    if (owned == nullptr) continue;
    BodyRecord& record = *owned;
    RigidBody& body = *record.body;
    BodyState state;
    if (!backend_->ReadBody(record, state)) continue;
    if (!Finite(state)) {
      // The solver overflowed (a mass, size or push far out of range): a NaN placement would stay for
      // good and refuse every query near it, so the body goes back to its last placement, at rest
      if (!record.reportedBlowUp) {
        ReportNonFiniteStep(body);
        record.reportedBlowUp = true;
      }
      backend_->ResetBody(record, record.lastPosition, record.lastRotation);
      body.velocity_ = Vec3(0.0f);
      body.angularVelocity_ = Vec3(0.0f);
      body.velocityChanged_ = false;
      continue;
    }
    if (!record.settings.kinematic) {
      Transform& t = body.Owner().transform;
      t.SetPosition(state.position);
      t.SetRotation(state.rotation);
      record.lastPosition = t.Position();
      record.lastRotation = t.Rotation();
    }
    body.velocity_ = state.velocity;
    body.angularVelocity_ = state.angularVelocity;
    body.velocityChanged_ = false;
  }
}

std::vector<ColliderTouch> PhysicsMirror::Touching(float maxDistance) const {
  std::vector<RecordTouch> touches;
  backend_->Touching(maxDistance, touches);
  std::vector<ColliderTouch> result;
  result.reserve(touches.size());
  for (const RecordTouch& touch : touches) {
    // Both of no body, or two parts of one body: never a contact
    if (touch.a == nullptr || touch.b == nullptr || touch.a == touch.b || touch.a->body == touch.b->body) continue;
    result.push_back(ColliderTouch{touch.a->collider, touch.b->collider, touch.distance});
  }
  return result;
}

std::vector<SweepHit> PhysicsMirror::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, bool hitTriggers) {
  return backend_->SphereCastAll(origin, radius, direction, maxDistance, hitTriggers);
}

}  // namespace dw
