#pragma once
#include <cstdint>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw {

class PhysicsWorld;
class BulletBackend;
class RapierBackend;
class RigidBody;

/// Base of the physics volumes. A collider on a body's object or on one of its children is part of
/// that body; one without a body is static. While it is enabled on an active object it takes part in
/// contacts and queries; disabling or destroying it takes it out without an exit notification.
class Collider : public Component {
 public:
  /// The volume before scaling, in the collider's own object space around `center`.
  struct Shape {
    /// Which volume it is.
    enum class Kind { Box, Sphere, Capsule };
    /// Which volume this one is.
    Kind kind = Kind::Box;
    /// Box: full edge lengths.
    Vec3 size{1.0f, 1.0f, 1.0f};
    /// Sphere and capsule radius.
    float radius = 0.5f;
    /// Capsule: total length from cap to cap.
    float height = 2.0f;
    /// Capsule axis: 0 = x, 1 = y, 2 = z.
    int direction = 1;
  };

  /// A volume that reports trigger enter and exit instead of blocking.
  bool isTrigger = false;
  /// Offset of the volume from the object's origin, in the object's local space.
  Vec3 center{0.0f, 0.0f, 0.0f};

  /// Fields shared by every collider: "isTrigger", "center".
  static void Describe(TypeBuilder<Collider>& type);

  /// The enabled body on this object or the nearest parent, or nullptr (a static collider).
  RigidBody* AttachedBody() const;
  /// The volume this collider stands for.
  virtual Shape LocalShape() const = 0;

  /// Joins the engine's physics world.
  void OnEnable() override;
  /// Leaves the physics world without exit notifications.
  void OnDisable() override;
  /// Leaves the physics world if it is still in it.
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class BulletBackend;
  friend class RapierBackend;

  PhysicsWorld* world_ = nullptr;
  uint64_t physicsId_ = 0;  // order of joining, for a deterministic contact order
};

}  // namespace dw
