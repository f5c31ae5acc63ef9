#pragma once
#include <source_location>
#include <vector>

#include "platform/seams/EngineModule.h"
#include "platform/base/Math.h"

namespace dw {

class Engine;

/// One straight line of the debug drawing, in world space.
struct DebugLine {
  Vec3 from{0.0f};
  Vec3 to{0.0f};
  Color color;
};

/// Lines and wire spheres drawn over the world for the frame they are asked in, the way an editor shows
/// what code is doing (a sweep's ray, its reach). Only under `--editor` are they kept and drawn (over
/// everything, unlit); otherwise each call returns at once. The renderer draws them after the world's
/// effects; the list empties at the end of every frame.
class DebugDraw : public EngineModule {
 public:
  /// Segments of each circle of a wire sphere.
  static constexpr int kCircleSegments = 32;

  /// `shown`: the engine runs as inside the editor.
  explicit DebugDraw(bool shown) : shown_(shown) {}

  /// Whether anything asked for is kept and drawn.
  bool Shown() const { return shown_; }
  /// A line from `from` to `to`.
  void Line(const Vec3& from, const Vec3& to, Color color);
  /// A line from `origin` to `origin + direction` (the direction's length is the line's).
  void Ray(const Vec3& origin, const Vec3& direction, Color color);
  /// Three circles of `radius` around `centre`, one in each plane of the world's axes.
  void WireSphere(const Vec3& centre, float radius, Color color);
  /// What was asked for so far this frame.
  const std::vector<DebugLine>& Lines() const { return lines_; }

  /// Frame step 7: the next frame starts with nothing drawn.
  void EndFrame(Engine& engine) override;

 private:
  bool shown_ = false;
  std::vector<DebugLine> lines_;
};

/// The engine's debug drawing; throws std::logic_error naming the calling line when `InstallPlatform` was not called.
DebugDraw& Debug(Engine& engine, const std::source_location& caller = std::source_location::current());

}  // namespace dw
