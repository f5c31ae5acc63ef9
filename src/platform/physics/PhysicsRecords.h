#pragma once
// Included only by the physics .cpp files and the backends: what the physics world keeps of each
// collider and body it mirrors into a simulation, in our own types.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Math.h"
#include "platform/physics/BackendShapes.h"

namespace dw {

class Collider;
class RigidBody;
class Transform;
struct BodyRecord;

/// What a backend keeps of one record (its simulated objects); it goes with the record.
struct BackendPart {
  virtual ~BackendPart() = default;
};

/// One collider in the world as the simulation last saw it.
struct ColliderRecord {
  // Read by every sync, so kept together at the front
  Collider* collider = nullptr;
  const Transform* transform = nullptr;  // its object's, which never changes
  BodyRecord* body = nullptr;            // the body it belongs to as of the last Sync
  bool dirty = true;                     // its backend part must be built again
  bool rides = false;                    // part of its body's build rather than standing on its own
  bool seen = false;
  // What the last Sync saw: while none of it changed, its body, volume and place in the body still hold
  uint64_t seenPlacement = 0;
  uint64_t seenBodies = 0;
  uint64_t seenFields = 0;
  // The placement version and fields its standing part was last put at
  uint64_t placedVersion = 0;
  uint64_t placedFields = 0;
  /// Order of joining: every pass over the colliders goes this way, so the simulation is deterministic.
  uint64_t order = 0;
  /// The volume as simulated, and the object scale it was made with.
  ScaledShape shape;
  Vec3 lossyScale{1.0f};
  /// Placement in the body's frame, when it rides.
  Vec3 localPosition{0.0f};
  Quat localRotation = math::Identity();
  /// World placement last given to its standing part.
  Vec3 lastPosition{0.0f};
  Quat lastRotation = math::Identity();
  /// Where it sits in the world's list and in its body's members.
  size_t listIndex = 0;
  size_t memberIndex = 0;
  /// The backend's index of it within its body's build (-1: none).
  int slotInBody = -1;
  /// The backend's own objects for it.
  std::unique_ptr<BackendPart> part;
};

/// One body in the world as the simulation last saw it.
struct BodyRecord {
  RigidBody* body = nullptr;
  bool dirty = true;  // its simulated body must be built again
  bool built = false;
  BodySettings settings;
  /// Placement last given to or read from the simulation.
  Vec3 lastPosition{0.0f};
  Quat lastRotation = math::Identity();
  bool reportedBlowUp = false;  // its one error line about a non-finite step was written
  /// The colliders that belong to it; nullptr where one left since the last build, which puts them in order.
  std::vector<ColliderRecord*> members;
  bool membersInOrder = true;
  size_t listIndex = 0;
  /// The backend's own objects for it.
  std::unique_ptr<BackendPart> part;
};

/// What a backend builds a body from.
struct BodyBuild {
  BodySettings settings;
  /// Mass as simulated (never zero).
  float mass = 1.0f;
  Vec3 position{0.0f};
  Quat rotation = math::Identity();
  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};
};

/// A body's state after a step.
struct BodyState {
  Vec3 position{0.0f};
  Quat rotation = math::Identity();
  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};
};

/// Two records of the narrow phase whose volumes come within `distance` (negative: overlap).
struct RecordTouch {
  const ColliderRecord* a = nullptr;
  const ColliderRecord* b = nullptr;
  float distance = 0.0f;
};

}  // namespace dw
