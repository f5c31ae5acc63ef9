#pragma once
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dw {

/// A point or direction in metres, y up.
using Vec3 = glm::vec3;
/// A screen position or 2D direction.
using Vec2 = glm::vec2;
/// A rotation.
using Quat = glm::quat;
/// A 4x4 placement matrix.
using Mat4 = glm::mat4;

/// An RGBA colour with components in [0, 1]; a lit surface may take colour components above 1 to
/// shine brighter than the light it is drawn in (a glow).
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
  bool operator==(const Color&) const = default;
};

/// Helpers with the meanings the game relies on.
namespace math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

/// The identity rotation.
inline Quat Identity() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }
/// Rotation from Euler angles in degrees, applied z first, then x, then y.
Quat Euler(const Vec3& degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 ToEuler(const Quat& rotation);
/// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));
/// Moves `current` towards `target` by at most `maxDistance`, never past it.
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance);
/// Moves a number towards a target by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
/// Turns direction `current` towards `target` by at most `maxRadians` and changes its length by at most `maxMagnitudeDelta`.
Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxMagnitudeDelta);
/// Rotates `from` towards `to` by at most `maxDegrees`.
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// The vector shortened to at most `maxLength`.
Vec3 ClampMagnitude(const Vec3& v, float maxLength);
/// Angle between two rotations in degrees.
float Angle(const Quat& a, const Quat& b);
/// Linear blend of two colours.
Color Lerp(const Color& a, const Color& b, float t);

}  // namespace math
}  // namespace dw
