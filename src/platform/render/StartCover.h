#pragma once
#include <filesystem>
#include <memory>

#include "platform/base/Math.h"
#include "platform/render/GlBackend.h"

namespace dw {

class Platform;
class Registry;
class Sprite;

/// The picture over the whole window while the game starts, from the very first frame: the square
/// picture scaled to cover the window whatever its shape (a phone upright, a desktop landscape),
/// centred and cropped on the longer side, never letterboxed. It stays at least `kMinimumSeconds` and
/// until the game is ready to be seen (`Reveal`), then fades out over `kFadeSeconds`, once per run.
class StartCover {
 public:
  /// The shortest time the picture shows, so it never flashes by.
  static constexpr double kMinimumSeconds = 0.4;
  /// How long it takes to fade away.
  static constexpr double kFadeSeconds = 0.3;

  /// Covers with `sprite` (tinted with its colour).
  explicit StartCover(std::shared_ptr<Sprite> sprite);
  ~StartCover();
  StartCover(const StartCover&) = delete;
  StartCover& operator=(const StartCover&) = delete;

  /// The game is ready to be seen: the fade begins once the minimum time is up.
  void Reveal() { revealed_ = true; }
  /// Whether `Reveal` was called.
  bool Revealed() const { return revealed_; }
  /// How opaque the picture is at `time` (seconds of the host's clock): 1 while it holds, 0 once gone.
  float Opacity(double time);
  /// Draws the picture over the window at `opacity` (the UI pass's state must be set).
  void Draw(GlBackend& gl, Vec2 screen, float opacity, const Registry& registry, const std::filesystem::path& assetsDir,
            Platform& platform);
  /// Frees the picture's texture.
  void Release(GlBackend& gl);

  /// The part of a square picture's texture that covers a `screen` of any shape: uv min and max.
  static std::pair<Vec2, Vec2> CoverCrop(Vec2 screen);

 private:
  std::shared_ptr<Sprite> sprite_;
  GpuTexture texture_;
  bool painted_ = false;
  bool revealed_ = false;
  bool started_ = false;
  double shownAt_ = 0.0;
  bool fading_ = false;
  double fadeFrom_ = 0.0;
};

}  // namespace dw
