/*
 * Converts between Euler angles and quaternions, and moves values towards a target by limited
 * steps. Euler and ToEuler depend on the same turn order, so a change to one needs a matching
 * change to the other. The limited steps return the target itself once it is within reach, so
 * repeated moves end exactly on it.
 */
#include "platform/base/Math.h"

#include <algorithm>
#include <cmath>

namespace dw::math {
namespace {

float Wrap360(float degrees) {
  // fmod keeps the sign of its input: -450 gives -90, which becomes 270.
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // fmod can land exactly on 360 after the correction above for tiny negatives
  if (wrapped >= 360.0f) wrapped -= 360.0f;
  return wrapped;
}

}  // namespace

Quat Euler(const Vec3& degrees) {
  const Vec3 r = degrees * kDegToRad;
  const Quat qx = glm::angleAxis(r.x, Vec3(1.0f, 0.0f, 0.0f));
  const Quat qy = glm::angleAxis(r.y, Vec3(0.0f, 1.0f, 0.0f));
  const Quat qz = glm::angleAxis(r.z, Vec3(0.0f, 0.0f, 1.0f));
  // The rightmost factor acts first on a vector: z, then x, then y.
  return qy * qx * qz;
}

Vec3 ToEuler(const Quat& rotation) {
  // Inverse of Euler(): R = Ry * Rx * Rz, so m[2][1] (row 1, column 2) = -sin(x)
  const Quat q = glm::normalize(rotation);
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the element just past 1, where asin gives NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y = 0.0f;
  float z = 0.0f;
  // Each atan2 pair below shares the factor cos(x), which cancels out but fades to nothing near 90
  // degrees. The limit lies at about 89.2 degrees.
  if (std::abs(sinX) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put the whole turn into y
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return Vec3(Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Identity();
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward is parallel to up: pick any right vector
    r = glm::cross(Vec3(1.0f, 0.0f, 0.0f), f);
    // The first choice fails only when forward runs along x, and z is perpendicular to that.
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0.0f, 0.0f, 1.0f), f);
  }
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(1.0f);
  // The columns are where the x, y and z axes end up: right, up and forward.
  m[0] = r;
  m[1] = u;
  m[2] = f;
  return glm::normalize(glm::quat_cast(m));
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDistance) {
  const Vec3 delta = target - current;
  const float distance = glm::length(delta);
  // The zero test counts when maxDistance is negative: the first test then fails even at the
  // target, and the step would divide by zero.
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + delta / distance * maxDistance;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 RotateTowards(const Vec3& current, const Vec3& target, float maxRadians, float maxMagnitudeDelta) {
  const float currentLength = glm::length(current);
  const float targetLength = glm::length(target);
  // Length and direction change separately: (2, 0, 0) towards (0, 4, 0) with a quarter of pi and 1
  // gives length 3 at 45 degrees.
  const float newLength = MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
  // A vector near zero has no direction to turn, so it moves in a straight line.
  if (currentLength < 1e-6f || targetLength < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  const Vec3 from = current / currentLength;
  const Vec3 to = target / targetLength;
  const float angle = std::acos(std::clamp(glm::dot(from, to), -1.0f, 1.0f));
  if (angle <= maxRadians) return to * newLength;
  Vec3 axis = glm::cross(from, to);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: turn about any perpendicular axis
    axis = glm::cross(from, Vec3(0.0f, 1.0f, 0.0f));
    if (glm::length(axis) < 1e-6f) axis = glm::cross(from, Vec3(1.0f, 0.0f, 0.0f));
  }
  const Quat turn = glm::angleAxis(maxRadians, glm::normalize(axis));
  return glm::normalize(turn * from) * newLength;
}

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, so the sign is dropped. The dot product gives the cosine of
  // half the angle, hence the doubling below.
  const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRadToDeg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= maxDegrees || angle == 0.0f) return to;
  // At 90 degrees apart with a limit of 30, this goes a third of the way.
  return glm::slerp(from, to, maxDegrees / angle);
}

Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
  const float length = glm::length(v);
  if (length <= maxLength || length == 0.0f) return v;
  // (3, 4, 0) has length 5; limited to 2 it becomes (1.2, 1.6, 0).
  return v / length * maxLength;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace dw::math
