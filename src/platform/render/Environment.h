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
};

/// A scene's sky, sun, ambient light, fog and open water. The renderer draws in the look of the first
/// enabled one on an active object, and in `EnvironmentLook`'s defaults when there is none.
class Environment : public Component {
 public:
  /// Fields: "skyTop", "skyHorizon", "towardsSun" (any length but zero), "sunColor", "ambientColor",
  /// "fogColor", "fogStart", "fogEnd" (beyond the start), "waterColor", "waterHeight".
  static void Describe(TypeBuilder<Environment>& type);

  /// The look these fields give.
  EnvironmentLook Look() const;

  /// Joins the renderer's list of live Environments.
  void OnEnable() override;
  /// Leaves that list.
  void OnDisable() override;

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

  static Color ToColor(Vec3 rgb) { return Color{rgb.r, rgb.g, rgb.b, 1.0f}; }
};

}  // namespace dw
