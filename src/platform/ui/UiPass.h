#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/render/GlBackend.h"
#include "platform/base/Math.h"
#include "platform/input/ScreenInsets.h"

namespace dw {

class Engine;
class Platform;
class Registry;
class Sprite;
class TextRasterizer;

/// The screen-space canvas: pictures and text of every visible UI element by layer, then the ad
/// overlay and the banner strip on top. Sprite pictures and rendered text are cached as textures;
/// a text not shown for a while is dropped.
class UiPass {
 public:
  /// Sprite files under `assetsDir`, painted with the painters of `registry`; pictures and the text
  /// face come through `platform`. Both must outlive the pass.
  UiPass(std::filesystem::path assetsDir, const Registry& registry, Platform& platform);
  ~UiPass();
  UiPass(const UiPass&) = delete;
  UiPass& operator=(const UiPass&) = delete;

  /// Rectangle of the ad's close button on a screen of this size (min, max in pixels): 12 % of the short
  /// side, and never under a fingertip's 44 points; in the top right corner of the safe area.
  static std::pair<Vec2, Vec2> AdCloseButton(Vec2 screen, float pointScale = 1.0f, const ScreenInsets& safe = {});
  /// Rectangle of the banner's strip across the screen, at the top or the bottom (min, max in pixels): 6 %
  /// of the height, and never under 50 points, with the banner itself inside the safe area; the strip
  /// reaches over the unsafe edge to the screen's.
  static std::pair<Vec2, Vec2> BannerStrip(Vec2 screen, bool top, float pointScale = 1.0f, const ScreenInsets& safe = {});

  /// Draws the canvas; returns the number of elements drawn.
  int Draw(Engine& engine, GlBackend& gl, Vec2 screen);
  /// Paints, until `until`, the pictures of shown images and texts that have none yet, as the next
  /// drawing would; true while some are left.
  bool Prepare(Engine& engine, GlBackend& gl, std::chrono::steady_clock::time_point until);
  /// Frees every texture.
  void Release(GlBackend& gl);
  /// Rendered texts kept as textures.
  int TextPictures() const { return static_cast<int>(texts_.size()); }

 private:
  struct TextEntry {
    GpuTexture texture;
    int64_t lastUsed = 0;
  };
  struct SpriteEntry {
    std::shared_ptr<Sprite> sprite;
    GpuTexture texture;
  };
  const GpuTexture& SpriteTexture(GlBackend& gl, const std::shared_ptr<Sprite>& sprite);
  const GpuTexture& TextTexture(GlBackend& gl, const std::string& text, int pixelSize, int outline, int64_t frame);
  void DrawText(GlBackend& gl, const std::string& text, int pixelSize, Vec2 centre, Color color, int64_t frame,
                Vec2 scale = Vec2(1.0f), int outline = 0);
  void DrawAds(Engine& engine, GlBackend& gl, Vec2 screen, int64_t frame);
  void DropStaleText(GlBackend& gl, int64_t frame);

  std::filesystem::path assetsDir_;
  const Registry* registry_ = nullptr;
  Platform* platform_ = nullptr;
  std::unique_ptr<TextRasterizer> text_;
  std::unordered_map<const Sprite*, SpriteEntry> sprites_;
  std::map<std::tuple<std::string, int, int>, TextEntry> texts_;
};

}  // namespace dw
