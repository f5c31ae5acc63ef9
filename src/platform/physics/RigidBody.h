#pragma once
#include <cstdint>
#include <optional>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw {

class PhysicsMirror;
class PhysicsWorld;

/// How `RigidBody::AddForce` applies its vector.
enum class ForceMode {
  /// Continuous force in newtons over the next physics step, scaled by the mass.
  Force,
  /// Change of momentum at once: the velocity changes by the vector divided by the mass.
  Impulse,
  /// Change of velocity at once, whatever the mass.
  VelocityChange,
};

/// Makes its object (and the colliders on it and its children) move under physics.
/// The fields are read at every physics step, so changing them takes effect at the next one.
/// Bodies never fall asleep. Their centre of mass is the object's origin.
class RigidBody : public Component {
 public:
  /// Kilograms; must be above zero.
  float mass = 1.0f;
  /// Linear drag: each 0.02 s step the velocity is multiplied by 1 / (1 + drag * 0.02).
  float drag = 0.0f;
  /// Angular drag, applied to the angular velocity the same way.
  float angularDrag = 0.05f;
  /// Whether the world's gravity pulls it.
  bool useGravity = true;
  /// Moved only by its placement (transform, MovePosition, MoveRotation); pushes dynamic bodies.
  bool isKinematic = false;
  /// Rotation about world x is locked.
  bool freezeRotationX = false;
  /// Rotation about world y is locked.
  bool freezeRotationY = false;
  /// Rotation about world z is locked.
  bool freezeRotationZ = false;

  /// Fields: "mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotationX/Y/Z".
  static void Describe(TypeBuilder<RigidBody>& type);

  /// Metres per second, as of the last physics step or the last change made here.
  Vec3 Velocity() const { return velocity_; }
  /// Replaces the velocity (dynamic bodies only; a kinematic body's velocity follows its movement).
  void SetVelocity(const Vec3& velocity);
  /// Radians per second about each world axis.
  Vec3 AngularVelocity() const { return angularVelocity_; }
  /// Replaces the angular velocity (locked axes stay at zero).
  void SetAngularVelocity(const Vec3& angularVelocity);
  /// Pushes the body; impulses and velocity changes act at once, forces during the next step. Kinematic bodies ignore it.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  /// Turns the body to this world rotation at the next physics step.
  void MoveRotation(const Quat& rotation);
  /// Moves the body to this world position at the next physics step (a kinematic body sweeps there and pushes).
  void MovePosition(const Vec3& position);
  /// Switches gravity on or off from the next step.
  void SetUseGravity(bool enabled) { useGravity = enabled; }
  /// Switches kinematic mode from the next step; the body stops (velocities zero) either way.
  void SetKinematic(bool kinematic);

  /// Joins the engine's physics world.
  void OnEnable() override;
  /// Leaves the physics world; its colliders become static or join a body further up.
  void OnDisable() override;
  /// Leaves the physics world if it is still in it.
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend class PhysicsMirror;

  // Mass as simulated: never zero or negative, whatever the field says
  float SimulatedMass() const;

  PhysicsWorld* world_ = nullptr;
  Vec3 velocity_{0.0f, 0.0f, 0.0f};
  Vec3 angularVelocity_{0.0f, 0.0f, 0.0f};
  bool velocityChanged_ = false;  // set here since the last step, pushed to the simulation before the next
  Vec3 pendingForce_{0.0f, 0.0f, 0.0f};
  std::optional<Vec3> targetPosition_;
  std::optional<Quat> targetRotation_;
};

}  // namespace dw
