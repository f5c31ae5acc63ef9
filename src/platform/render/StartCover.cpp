#include "platform/render/StartCover.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/ui/SpriteImage.h"
#include "platform/base/Log.h"
#include "platform/ui/Sprite.h"

namespace dw {
namespace {

// Painted once; the picture's soft shapes keep well when stretched over a phone's screen
constexpr int kCoverPixels = 256;

}  // namespace

StartCover::StartCover(std::shared_ptr<Sprite> sprite) : sprite_(std::move(sprite)) {}

StartCover::~StartCover() = default;

float StartCover::Opacity(double time) {
  if (!started_) {
    started_ = true;
    shownAt_ = time;
  }
  if (!fading_) {
    if (!revealed_ || time - shownAt_ < kMinimumSeconds) return 1.0f;
    fading_ = true;
    fadeFrom_ = time;
  }
  const double faded = (time - fadeFrom_) / kFadeSeconds;
  return static_cast<float>(std::clamp(1.0 - faded, 0.0, 1.0));
}

std::pair<Vec2, Vec2> StartCover::CoverCrop(Vec2 screen) {
  // The shorter side sees all of the picture, the longer one its middle
  const float width = std::max(screen.x, 1.0f);
  const float height = std::max(screen.y, 1.0f);
  Vec2 seen(1.0f);
  if (width > height) seen.y = height / width;
  else seen.x = width / height;
  const Vec2 from = (Vec2(1.0f) - seen) * 0.5f;
  return {from, from + seen};
}

void StartCover::Draw(GlBackend& gl, Vec2 screen, float opacity, const Registry& registry,
                      const std::filesystem::path& assetsDir, Platform& platform) {
  if (opacity <= 0.0f || !sprite_) return;
  if (!painted_) {
    painted_ = true;
    try {
      texture_ = gl.UploadTexture(BuildSpriteImage(*sprite_, kCoverPixels, registry, assetsDir, platform));
    } catch (const std::exception& error) {
      // Its colour alone still covers the window; the line is written once
      Log::Error(std::string("Start-up picture not drawn: ") + error.what());
    }
  }
  const GpuTexture& picture = texture_.id != 0 ? texture_ : gl.WhiteTexture();
  const auto [uvMin, uvMax] = CoverCrop(screen);
  Color tint = sprite_->GetColor();
  tint.a *= opacity;
  gl.DrawUiQuad(picture, Vec2(0.0f), screen, uvMin, uvMax, tint);
}

void StartCover::Release(GlBackend& gl) {
  if (texture_.id != 0) gl.DeleteTexture(texture_);
  texture_ = GpuTexture{};
}

}  // namespace dw
