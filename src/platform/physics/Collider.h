#pragma once
#include <cstdint>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw {

class PhysicsMirror;
class PhysicsWorld;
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

  /// Whether the volume reports trigger enter and exit instead of blocking.
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) { Change(isTrigger_, trigger); }
  /// Offset of the volume from the object's origin, in the object's local space.
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center) { Change(center_, center); }
  /// A number that changes whenever a field of the volume changes, so the physics world's copy of it
  /// knows when to look again.
  uint64_t FieldsVersion() const { return fieldsVersion_; }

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

 protected:
  /// Sets one of the volume's fields, counting the change.
  template <class T>
  void Change(T& field, const T& value) {
    if (field == value) return;
    field = value;
    ++fieldsVersion_;
  }

 private:
  friend class PhysicsWorld;
  friend class PhysicsMirror;

  bool isTrigger_ = false;
  Vec3 center_{0.0f, 0.0f, 0.0f};
  uint64_t fieldsVersion_ = 0;
  PhysicsWorld* world_ = nullptr;
  uint64_t physicsId_ = 0;  // order of joining, for a deterministic contact order
};

}  // namespace dw
