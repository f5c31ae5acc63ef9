#pragma once

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw {

/// A scene's own look instead of the island's: a plain background colour instead of the sky, no sea,
/// and the sun without shadows. The renderer follows the first one it finds; without one it draws
/// the sky, the sea and shadows.
class SceneLook : public Component {
 public:
  /// The sky gradient behind everything (true), or the plain `background` colour (false).
  bool sky = true;
  /// Colour behind everything when there is no sky.
  Color background{0.5f, 0.6f, 0.7f, 1.0f};
  /// The endless sea around the world, where the scene has no sea mesh of its own.
  bool sea = true;
  /// Whether the sun casts shadows.
  bool shadows = true;

  /// Fields: "sky", "background", "sea", "shadows".
  static void Describe(TypeBuilder<SceneLook>& type);
};

}  // namespace dw
