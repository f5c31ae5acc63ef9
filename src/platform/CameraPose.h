#pragma once
#include "platform/Math.h"

namespace dw {

/// Where the rendering camera stands and looks, and how wide it sees.
struct CameraPose {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Quat rotation = math::Identity();
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
};

}  // namespace dw
