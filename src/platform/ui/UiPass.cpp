#include "platform/ui/UiPass.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "platform/Engine.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/base/Log.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteImage.h"
#include "platform/ui/TextOutline.h"
#include "platform/ui/TextRasterizer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"

namespace dw {
namespace {

constexpr int kSpritePixels = 128;
// A text's picture stays this long after it was last drawn, and at most this many that were not drawn
// in the frame stay: a counter that changes every frame leaves a trail of pictures nobody draws again
constexpr int64_t kTextKeepFrames = 120;
constexpr size_t kUndrawnTextsKept = 8;

Color Multiply(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

UiPass::UiPass(std::filesystem::path assetsDir, const Registry& registry, Platform& platform)
    : assetsDir_(std::move(assetsDir)), registry_(&registry), platform_(&platform) {}

// Defined here because the header only forward-declares TextRasterizer, and the unique_ptr needs
// the complete type to delete it. It has no GL backend at hand, so call Release first to free the
// textures.
UiPass::~UiPass() = default;

std::pair<Vec2, Vec2> UiPass::AdCloseButton(Vec2 screen, float pointScale, const ScreenInsets& safe) {
  const float side = std::max({48.0f, 44.0f * pointScale, std::min(screen.x, screen.y) * 0.12f});
  const Vec2 max(screen.x - safe.right - side * 0.4f, screen.y - safe.top - side * 0.4f);
  return {max - Vec2(side), max};
}

std::pair<Vec2, Vec2> UiPass::BannerStrip(Vec2 screen, bool top, float pointScale, const ScreenInsets& safe) {
  const float height = std::max({50.0f, 50.0f * pointScale, screen.y * 0.06f});
  if (top) return {Vec2(0.0f, screen.y - safe.top - height), screen};
  return {Vec2(0.0f), Vec2(screen.x, safe.bottom + height)};
}

// The cache is keyed by address, so the entry also holds the shared_ptr: a cached sprite stays
// alive and its address cannot be reused by another one.
const GpuTexture& UiPass::SpriteTexture(GlBackend& gl, const std::shared_ptr<Sprite>& sprite) {
  auto found = sprites_.find(sprite.get());
  if (found != sprites_.end()) return found->second.texture;
  SpriteEntry entry;
  entry.sprite = sprite;
  try {
    entry.texture = gl.UploadTexture(BuildSpriteImage(*sprite, kSpritePixels, *registry_, assetsDir_, *platform_));
  } catch (const std::exception& error) {
    // Drawn as a plain rectangle from now on; the line is written once
    Log::Error(std::string("Sprite not drawn: ") + error.what());
  }
  // Stored after a failure as well, with the default texture, which is what stops the build from
  // being retried each frame.
  return sprites_.emplace(sprite.get(), std::move(entry)).first->second.texture;
}

const GpuTexture& UiPass::TextTexture(GlBackend& gl, const std::string& text, int pixelSize, int outline,
                                      int64_t frame) {
  // All three values change the pixels, so each combination has its own texture; colour and scale
  // are left out because they are applied when the quad is drawn.
  const auto key = std::make_tuple(text, pixelSize, outline);
  auto found = texts_.find(key);
  if (found == texts_.end()) {
    // The font is opened on the first text that needs rendering, then kept for later ones.
    if (!text_) text_ = platform_->LoadFont({});
    TextEntry entry;
    entry.texture = gl.UploadTexture(OutlineText(text_->Render(text, pixelSize), outline));
    found = texts_.emplace(key, entry).first;
  }
  // Refreshed on a hit and on a new entry alike, since DropStaleText measures age from it. The
  // returned reference lasts until that entry is erased or Release runs.
  found->second.lastUsed = frame;
  return found->second.texture;
}

void UiPass::DrawText(GlBackend& gl, const std::string& text, int pixelSize, Vec2 centre, Color color,
                      int64_t frame, Vec2 scale, int outline) {
  if (text.empty() || pixelSize <= 0) return;
  const GpuTexture& texture = TextTexture(gl, text, pixelSize, outline, frame);
  if (texture.id == 0) return;
  // The texture size includes the outline's border, which is equal on all sides, so the letters
  // stay centred.
  const Vec2 half = Vec2(static_cast<float>(texture.width), static_cast<float>(texture.height)) * 0.5f * scale;
  // Whole pixels keep the letters sharp
  const Vec2 min = glm::floor(centre - half);
  gl.DrawUiQuad(texture, min, min + half * 2.0f, Vec2(0.0f), Vec2(1.0f), color);
}

int UiPass::Draw(Engine& engine, GlBackend& gl, Vec2 screen) {
  const int64_t frame = engine.FrameCount();
  const float pointScale = engine.GetInput().PointScale();
  std::vector<UiElement*> elements = engine.FindObjectsOfType<UiElement>();
  // What follows the world lies beneath the screen's own elements (the HUD reads over a label), then by layer
  std::stable_sort(elements.begin(), elements.end(), [](const UiElement* a, const UiElement* b) {
    const bool aWorld = static_cast<bool>(a->WorldAnchor());
    const bool bWorld = static_cast<bool>(b->WorldAnchor());
    if (aWorld != bWorld) return aWorld;
    return a->Layer() < b->Layer();
  });
  gl.BeginUiPass();
  int drawn = 0;
  for (UiElement* element : elements) {
    if (element->OutOfPicture()) continue;
    const Vec2 centre = element->ScreenPosition();
    // The object's scale grows or shrinks the element around its centre (pop-ups, covers animate it)
    const Vec3 scale = element->Owner().transform.LossyScale();
    if (std::abs(scale.x) < 1e-4f || std::abs(scale.y) < 1e-4f) continue;
    const Vec2 size = element->PixelSize() * Vec2(scale.x, scale.y);
    if (auto* image = dynamic_cast<UiImage*>(element)) {
      Color tint = image->GetColor();
      const GpuTexture* texture = &gl.WhiteTexture();
      if (const auto& sprite = image->GetSprite()) {
        tint = Multiply(tint, sprite->GetColor());
        const GpuTexture& pictured = SpriteTexture(gl, sprite);
        if (pictured.id != 0) texture = &pictured;
      }
      const float fill = image->FillAmount();
      if (fill <= 0.0f || tint.a <= 0.0f) continue;
      // A partial fill shows the left part of the picture, as a bar fills
      const Vec2 min = centre - size * 0.5f;
      const Vec2 max(min.x + size.x * fill, min.y + size.y);
      gl.DrawUiQuad(*texture, min, max, Vec2(0.0f), Vec2(fill, 1.0f), tint, element->ScreenTurn());
      ++drawn;
    } else if (auto* label = dynamic_cast<UiText*>(element)) {
      if (label->GetColor().a <= 0.0f) continue;
      // Letters are rendered at the pixels they cover, so a dense screen gets crisp text, not stretched text
      const int pixelSize = static_cast<int>(std::lround(static_cast<float>(label->FontSize()) * pointScale));
      const int outline = label->Outline() > 0
                              ? std::max(1, static_cast<int>(std::lround(static_cast<float>(label->Outline()) * pointScale)))
                              : 0;
      DrawText(gl, label->Text(), std::max(1, pixelSize), centre, label->GetColor(), frame, Vec2(scale.x, scale.y),
               outline);
      ++drawn;
    }
  }
  DrawAds(engine, gl, screen, frame);
  DropStaleText(gl, frame);
  return drawn;
}

bool UiPass::Prepare(Engine& engine, GlBackend& gl, std::chrono::steady_clock::time_point until) {
  const float pointScale = engine.GetInput().PointScale();
  for (UiElement* element : engine.FindObjectsOfType<UiElement>()) {
    if (auto* image = dynamic_cast<UiImage*>(element)) {
      const auto& sprite = image->GetSprite();
      if (!sprite || sprites_.find(sprite.get()) != sprites_.end()) continue;
      SpriteTexture(gl, sprite);
    } else if (auto* label = dynamic_cast<UiText*>(element)) {
      // The sizes the drawing asks for, so the picture made now is the one it takes
      const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(label->FontSize()) * pointScale)));
      const int outline = label->Outline() > 0
                              ? std::max(1, static_cast<int>(std::lround(static_cast<float>(label->Outline()) * pointScale)))
                              : 0;
      if (label->Text().empty() || texts_.count(std::make_tuple(label->Text(), pixelSize, outline)) != 0) continue;
      TextTexture(gl, label->Text(), pixelSize, outline, engine.FrameCount());
    } else {
      continue;
    }
    if (std::chrono::steady_clock::now() >= until) return true;
  }
  return false;
}

void UiPass::DrawAds(Engine& engine, GlBackend& gl, Vec2 screen, int64_t frame) {
  LocalAdNetwork* ads = engine.FindModule<LocalAdNetwork>();
  if (ads == nullptr) return;
  // Scaled to the screen, and never smaller than a phone's readable 18 and 14 points
  const float point = engine.GetInput().PointScale();
  const int titleSize = static_cast<int>(std::max({18.0f, 18.0f * point, screen.y * 0.04f}));
  const int bannerSize = std::max(titleSize / 2 + 4, static_cast<int>(std::lround(14.0f * point)));
  if (ads->BannerShowing()) {
    const ScreenInsets safe = engine.GetInput().SafeArea();
    const bool top = ads->GetBannerPosition() == BannerPosition::TopCenter;
    const auto [low, high] = BannerStrip(screen, top, point, safe);
    // The banner itself keeps clear of the notch and the rounded corners; its backing reaches the edge
    const float height = high.y - low.y - (top ? safe.top : safe.bottom);
    const float width = std::min(screen.x, height * 6.4f);
    const float y = top ? low.y : safe.bottom;
    gl.DrawUiQuad(gl.WhiteTexture(), low, high, Vec2(0.0f), Vec2(1.0f), ads->BannerBackgroundColor());
    const float x = (screen.x - width) * 0.5f;
    gl.DrawUiQuad(gl.WhiteTexture(), Vec2(x, y), Vec2(x + width, y + height), Vec2(0.0f), Vec2(1.0f), Color{});
    DrawText(gl, "Banner ad", bannerSize, Vec2(screen.x * 0.5f, y + height * 0.5f),
             Color{0.25f, 0.25f, 0.3f, 1.0f}, frame);
  }
  if (!ads->IsShowing()) return;
  gl.DrawUiQuad(gl.WhiteTexture(), Vec2(0.0f), screen, Vec2(0.0f), Vec2(1.0f), Color{0.05f, 0.06f, 0.1f, 0.92f});
  const bool rewarded = ads->ShowingFormat() == AdFormat::Rewarded;
  DrawText(gl, rewarded ? "Rewarded ad" : "Advertisement", titleSize, screen * 0.5f, Color{}, frame);
  const auto [min, max] = AdCloseButton(screen, point, engine.GetInput().SafeArea());
  gl.DrawUiQuad(gl.WhiteTexture(), min, max, Vec2(0.0f), Vec2(1.0f), Color{0.9f, 0.9f, 0.92f, 1.0f});
  DrawText(gl, "X", static_cast<int>((max.y - min.y) * 0.6f), (min + max) * 0.5f, Color{0.1f, 0.1f, 0.12f, 1.0f},
           frame);
}

void UiPass::DropStaleText(GlBackend& gl, int64_t frame) {
  std::vector<decltype(texts_)::iterator> undrawn;
  for (auto it = texts_.begin(); it != texts_.end(); ++it) {
    if (it->second.lastUsed < frame) undrawn.push_back(it);
  }
  // The most recently drawn first; ties keep their key order, so what is dropped never depends on chance
  std::stable_sort(undrawn.begin(), undrawn.end(),
                   [](const auto& a, const auto& b) { return a->second.lastUsed > b->second.lastUsed; });
  for (size_t i = 0; i < undrawn.size(); ++i) {
    if (i < kUndrawnTextsKept && frame - undrawn[i]->second.lastUsed <= kTextKeepFrames) continue;
    gl.DeleteTexture(undrawn[i]->second.texture);
    texts_.erase(undrawn[i]);
  }
}

void UiPass::Release(GlBackend& gl) {
  for (auto& [key, entry] : sprites_) gl.DeleteTexture(entry.texture);
  for (auto& [key, entry] : texts_) gl.DeleteTexture(entry.texture);
  // Clearing keeps deleted handles from being drawn again; a later Draw rebuilds what it needs,
  // and sprites that failed earlier get another try.
  sprites_.clear();
  texts_.clear();
}

}  // namespace dw
