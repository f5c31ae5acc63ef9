#pragma once

#include "platform/base/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"

namespace dw {

/// The colours and light a frame is drawn in; its defaults are a clear day over open water.
struct EnvironmentLook {
  Vec3 skyTop{0.28f, 0.56f, 0.90f};
  Vec3 skyHorizon{0.78f, 0.90f, 0.97f};
  /// Unit direction from the ground towards the sun.
  Vec3 towardsSun = glm::normalize(Vec3(0.45f, 1.0f, -0.35f));
  Vec3 sunColor{0.78f, 0.74f, 0.64f};
  Vec3 ambientColor{0.42f, 0.46f, 0.52f};
  Vec3 fogColor{0.78f, 0.90f, 0.97f};
  float fogStart = 25.0f;
  float fogEnd = 150.0f;
  /// Colour of the open water the renderer draws where the scene has no water mesh of its own.
  Color waterColor{0.09f, 0.56f, 0.64f, 1.0f};
  /// Height of that open water.
  float waterHeight = -1.0f;
  /// The sky gradient behind everything (true), or the plain `background` colour (false).
  bool sky = true;
  /// Colour behind everything when there is no sky; far things then fade into it instead of the fog colour.
  Color background{0.5f, 0.6f, 0.7f, 1.0f};
  /// Whether the open water is drawn (where the scene has no water mesh of its own).
  bool sea = true;
  /// Whether the sun casts shadows.
  bool shadows = true;
};

/// The look of a scene: its sky (or a plain background), sun, ambient light, fog, open water and
/// shadows. The renderer draws in the look of the first enabled one on an active object, and in
/// `EnvironmentLook`'s defaults (a clear day over open water) when there is none.
class Environment : public Component {
 public:
  /// Fields: "skyTop", "skyHorizon", "towardsSun" (any length but zero), "sunColor", "ambientColor",
  /// "fogColor", "fogStart", "fogEnd" (beyond the start), "waterColor", "waterHeight", "sky",
  /// "background", "sea", "shadows".
  static void Describe(TypeBuilder<Environment>& type);

  /// The look these fields give.
  EnvironmentLook Look() const;

 private:
  Color skyTop_ = ToColor(EnvironmentLook{}.skyTop);
  Color skyHorizon_ = ToColor(EnvironmentLook{}.skyHorizon);
  Vec3 towardsSun_{0.45f, 1.0f, -0.35f};
  Color sunColor_ = ToColor(EnvironmentLook{}.sunColor);
  Color ambientColor_ = ToColor(EnvironmentLook{}.ambientColor);
  Color fogColor_ = ToColor(EnvironmentLook{}.fogColor);
  float fogStart_ = EnvironmentLook{}.fogStart;
  float fogEnd_ = EnvironmentLook{}.fogEnd;
  Color waterColor_ = EnvironmentLook{}.waterColor;
  float waterHeight_ = EnvironmentLook{}.waterHeight;
  bool sky_ = EnvironmentLook{}.sky;
  Color background_ = EnvironmentLook{}.background;
  bool sea_ = EnvironmentLook{}.sea;
  bool shadows_ = EnvironmentLook{}.shadows;

  static Color ToColor(Vec3 rgb) { return Color{rgb.r, rgb.g, rgb.b, 1.0f}; }
};

}  // namespace dw
