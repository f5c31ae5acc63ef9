#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw {

/// A fading ribbon behind a moving object (the swing of a tool). While emitting it records the
/// object's world position each frame (after moving at least "minVertexDistance"); points older
/// than "time" seconds drop off. The renderer draws the ribbon through `Points()`.
class TrailRenderer : public Component {
 public:
  /// One recorded position and the game clock when it was recorded.
  struct Point {
    /// World position.
    Vec3 position{0.0f};
    /// Game clock in seconds.
    double time = 0.0;
  };

  /// Fields: "emitting" (false), "time" (0.3 s), "color", "width" (0.1 m), "minVertexDistance" (0.05 m).
  static void Describe(TypeBuilder<TrailRenderer>& type);

  /// Starts or stops adding points; points already there fade out as usual.
  void SetEmitting(bool emitting) { emitting_ = emitting; }
  /// Whether points are being added.
  bool Emitting() const { return emitting_; }
  /// Removes every point at once.
  void Clear() { points_.clear(); }
  /// Recorded points, oldest first.
  const std::vector<Point>& Points() const { return points_; }
  /// Seconds a point lives.
  float Time() const { return time_; }
  /// Colour of the ribbon.
  const Color& GetColor() const { return color_; }
  /// Recolours the ribbon.
  void SetColor(Color color) { color_ = color; }
  /// Width of the ribbon in metres.
  float Width() const { return width_; }

  /// Drops old points and, while emitting, records where the object is.
  void OnFrame(float deltaTime) override;

 private:
  bool emitting_ = false;
  float time_ = 0.3f;
  Color color_;
  float width_ = 0.1f;
  float minVertexDistance_ = 0.05f;
  std::vector<Point> points_;
};

}  // namespace dw
