#pragma once
#include "platform/base/Math.h"

namespace dw {

/// Where the rendering camera stands and looks, and how wide it sees.
///
/// The world is left-handed, as the game's data is laid out: +x right, +y up, +z forward
/// (`Transform::Forward`). The camera looks along its rotation's +z with its +x to the right of the
/// picture, so a camera behind the player looking along -z shows world -x on the right.
struct CameraPose {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Quat rotation = math::Identity();
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;

  /// World to view: the camera at the origin, looking along +z, +x to the right, +y up.
  glm::mat4 ViewMatrix() const;
  /// View to clip space for GL (depth -1..1), for a picture `aspect` = width / height wide.
  glm::mat4 ProjectionMatrix(float aspect, float nearPlane = 0.1f, float farPlane = 200.0f) const;
  /// World to clip space as the game is drawn (near 0.1, far `kDrawDistance`); UI placement uses it too.
  glm::mat4 ViewProjection(float aspect) const;

  /// How far the drawn picture reaches, in metres.
  static constexpr float kDrawDistance = 400.0f;
};

}  // namespace dw
