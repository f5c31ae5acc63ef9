#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/base/CodeLocation.h"
#include "platform/camera/CameraRig.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/EffectGeometry.h"
#include "platform/render/Environment.h"
#include "platform/Engine.h"
#include "platform/render/GlBackend.h"
#include "platform/base/Log.h"
#include "platform/render/MeshCache.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QualityPresets.h"
#include "platform/base/LoadError.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/render/ShoreMap.h"
#include "platform/render/StaticBatch.h"
#include "platform/services/Device.h"
#include "platform/services/PlayerSettings.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiPass.h"
#include "platform/seams/Window.h"

namespace dw {
namespace {

// The open sea: 4 m cells near the middle, wider ones out to past the fog's end
constexpr float kSeaStep = 4.0f;
constexpr float kSeaFine = 40.0f;
constexpr float kSeaReach = 184.0f;
// Land narrower than this (metres across its waterline) casts no shore: posts, rocks, a bridge
constexpr float kShoreMinimum = 5.0f;
// The sun's shadows cover what the camera sees up to this far away
constexpr float kShadowReach = 60.0f;
// Casters this far up the sun's rays from what they shade still make it into the map
constexpr float kShadowCasterHeight = 60.0f;

// Where the camera's view meets the ground: the middle of the open sea
Vec3 FocusPoint(const CameraPose& pose) {
  const Vec3 forward = pose.rotation * Vec3(0.0f, 0.0f, 1.0f);
  if (forward.y < -0.05f) {
    const float distance = std::min(-pose.position.y / forward.y, 60.0f);
    if (distance > 0.0f) return pose.position + forward * distance;
  }
  return pose.position + forward * 12.0f;
}

/// The sun's view over the part of the world the camera sees, and the box it covers in that view.
struct SunView {
  Mat4 view{1.0f};
  Mat4 viewProjection{1.0f};
  Vec2 min{0.0f};
  Vec2 max{0.0f};
};

// A square box around what the camera sees, down to `groundHeight`: its size in whole metres and its
// middle on whole texels, so shadow edges keep still while the camera glides
SunView FitSunView(const Mat4& viewProjection, const Vec3& towardsSun, float groundHeight, int mapSize) {
  const Mat4 inverse = glm::inverse(viewProjection);
  std::vector<Vec3> seen;
  constexpr int kSteps = 4;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      if (i != 0 && i != kSteps && j != 0 && j != kSteps) continue;
      const float x = -1.0f + 2.0f * static_cast<float>(i) / kSteps;
      const float y = -1.0f + 2.0f * static_cast<float>(j) / kSteps;
      const glm::vec4 nearH = inverse * glm::vec4(x, y, -1.0f, 1.0f);
      const glm::vec4 farH = inverse * glm::vec4(x, y, 1.0f, 1.0f);
      const Vec3 nearPoint = Vec3(nearH) / nearH.w;
      const Vec3 ray = glm::normalize(Vec3(farH) / farH.w - nearPoint);
      float distance = kShadowReach;
      if (ray.y < -1e-4f) distance = std::clamp((groundHeight - nearPoint.y) / ray.y, 0.0f, kShadowReach);
      seen.push_back(nearPoint);
      seen.push_back(nearPoint + ray * distance);
    }
  }
  const Vec3 up = std::abs(towardsSun.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
  SunView sun;
  sun.view = glm::lookAt(Vec3(0.0f), -towardsSun, up);
  Vec2 low(1e9f);
  Vec2 high(-1e9f);
  float deepest = 1e9f;
  for (const Vec3& p : seen) {
    const Vec3 v = Vec3(sun.view * glm::vec4(p, 1.0f));
    low = glm::min(low, Vec2(v));
    high = glm::max(high, Vec2(v));
    deepest = std::min(deepest, v.z);
  }
  const float half = std::ceil(std::max(high.x - low.x, high.y - low.y) * 0.5f);
  const float texel = 2.0f * half / static_cast<float>(mapSize);
  const Vec2 middle = glm::round((low + high) * 0.5f / texel) * texel;
  sun.min = middle - Vec2(half);
  sun.max = middle + Vec2(half);
  // View depth runs along -z: receivers reach down to the deepest point seen, casters up the sun's rays
  float nearest = -1e9f;
  for (const Vec3& p : seen) nearest = std::max(nearest, (sun.view * glm::vec4(p, 1.0f)).z);
  const Mat4 projection = glm::ortho(sun.min.x, sun.max.x, sun.min.y, sun.max.y, -(nearest + kShadowCasterHeight),
                                     -deepest + 1.0f);
  sun.viewProjection = projection * sun.view;
  return sun;
}

// Whether a mesh's bounds, placed by `model`, fall inside the sun's box sideways (its shadow may reach
// what the camera sees; how far up the sun's rays it stands does not matter)
bool CastsIntoView(const SunView& sun, const Mat4& model, const Vec3& low, const Vec3& high) {
  Vec3 seenLow(0.0f);
  Vec3 seenHigh(0.0f);
  TransformBounds(sun.view * model, low, high, seenLow, seenHigh);
  return seenHigh.x >= sun.min.x && seenLow.x <= sun.max.x && seenHigh.y >= sun.min.y && seenLow.y <= sun.max.y;
}

// A stretch of water drawn this frame: its mesh's bounds and placement
struct WaterSurface {
  const MeshData* data = nullptr;
  Mat4 model{1.0f};
};

// Whether water covers the whole screen, so no pixel of the sky would show. The screen's corners are
// enough: while every corner's view ray meets the water's plane in front of the camera, each ray
// between them does too, and the points they meet lie between the corners' points. Each corner's
// point must lie this far inside the water's edge; a wave's trough only moves it on a little, as
// the rays must come down at least this steeply.
constexpr float kSkyWaterMargin = 8.0f;
constexpr float kSkyRayDescent = 0.1f;
bool WaterFillsView(const Mat4& viewProjection, const std::vector<WaterSurface>& waters) {
  if (waters.empty()) return false;
  const Mat4 inverse = glm::inverse(viewProjection);
  Vec3 nearPoints[4];
  Vec3 rays[4];
  for (int corner = 0; corner < 4; ++corner) {
    const float x = (corner & 1) ? 1.0f : -1.0f;
    const float y = (corner & 2) ? 1.0f : -1.0f;
    const glm::vec4 nearH = inverse * glm::vec4(x, y, -1.0f, 1.0f);
    const glm::vec4 farH = inverse * glm::vec4(x, y, 1.0f, 1.0f);
    nearPoints[corner] = Vec3(nearH) / nearH.w;
    rays[corner] = Vec3(farH) / farH.w - nearPoints[corner];
    if (rays[corner].y / glm::length(rays[corner]) > -kSkyRayDescent) return false;
  }
  for (const WaterSurface& water : waters) {
    const float scaleX = glm::length(Vec3(water.model[0]));
    const float scaleY = glm::length(Vec3(water.model[1]));
    const float scaleZ = glm::length(Vec3(water.model[2]));
    // Only water lying flat, its own up the world's
    if (scaleX <= 0.0f || scaleZ <= 0.0f || scaleY <= 0.0f || std::abs(water.model[1].y / scaleY) < 0.999f) continue;
    const Mat4 toLocal = glm::inverse(water.model);
    const float height = water.model[3].y;
    const Vec3& low = water.data->boundsMin;
    const Vec3& high = water.data->boundsMax;
    bool covered = true;
    for (int corner = 0; corner < 4 && covered; ++corner) {
      const Vec3& from = nearPoints[corner];
      const Vec3& ray = rays[corner];
      // The ray must start above the water and reach it before the far plane
      if (from.y <= height || from.y + ray.y >= height) {
        covered = false;
        continue;
      }
      const Vec3 local = Vec3(toLocal * glm::vec4(from + ray * ((height - from.y) / ray.y), 1.0f));
      covered = local.x >= low.x + kSkyWaterMargin / scaleX && local.x <= high.x - kSkyWaterMargin / scaleX &&
                local.z >= low.z + kSkyWaterMargin / scaleZ && local.z <= high.z - kSkyWaterMargin / scaleZ;
    }
    if (covered) return true;
  }
  return false;
}

// The bounds, in the mesh's own x and z, of the points where its triangles' edges cross height `h`
bool WaterlineBounds(const MeshData& data, float h, Vec2& low, Vec2& high) {
  bool found = false;
  low = Vec2(1.0e9f);
  high = Vec2(-1.0e9f);
  for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
    for (size_t e = 0; e < 3; ++e) {
      const Vec3& a = data.vertices[data.indices[t + e]].position;
      const Vec3& b = data.vertices[data.indices[t + (e + 1) % 3]].position;
      if ((a.y - h) * (b.y - h) >= 0.0f) continue;
      const Vec3 at = a + (b - a) * ((h - a.y) / (b.y - a.y));
      low = glm::min(low, Vec2(at.x, at.z));
      high = glm::max(high, Vec2(at.x, at.z));
      found = true;
    }
  }
  return found;
}

bool SameShores(const std::vector<Shore>& a, const std::vector<Shore>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (glm::any(glm::greaterThan(glm::abs(a[i].u - b[i].u), Vec3(1.0e-4f))) ||
        glm::any(glm::greaterThan(glm::abs(a[i].v - b[i].v), Vec3(1.0e-3f))) ||
        glm::any(glm::greaterThan(glm::abs(a[i].half - b[i].half), Vec2(1.0e-3f)))) {
      return false;
    }
  }
  return true;
}

Window& WindowOf(Window* window) {
  if (window == nullptr) {
    Misuse("Renderer: the engine's platform has no window; set one first: "
                           "engine.SetPlatform(SdlPlatform::Open(options))");
  }
  return *window;
}

std::vector<Color> SlotColors(const MeshRenderer& renderer) {
  std::vector<Color> colors;
  const int count = renderer.SlotCount();
  colors.reserve(static_cast<size_t>(count));
  for (int slot = 0; slot < count; ++slot) colors.push_back(renderer.GetColor(slot));
  return colors;
}

}  // namespace

Renderer::Renderer(Engine& engine, RendererOptions options)
    : window_(engine.GetPlatform().GetWindow()),
      gl_(std::make_unique<GlBackend>(WindowOf(window_).Flavour() == GlFlavour::Es30)),
      meshes_(std::make_unique<MeshCache>(engine.Options().assetsDir, engine.GetRegistry())),
      batch_(std::make_unique<StaticBatch>()),
      ui_(std::make_unique<UiPass>(engine.Options().assetsDir, engine.GetRegistry(), engine.GetPlatform())),
      sea_(std::make_unique<CachedMesh>()),
      options_(std::move(options)),
      presets_(QualityPresets::Load(engine.Options().assetsDir)) {
  sea_->data = BuildSeaGrid(kSeaStep, kSeaFine, kSeaReach);
  sea_->sea = true;
  sea_->gpu = gl_->UploadMesh(ToLitVertices(sea_->data), sea_->data.indices);
  software_ = GlBackend::SoftwareRasterizer();
  if (!options_.startPicture.empty()) {
    // A picture that can't be read leaves the window to the game's own first frames
    LoadContext context;
    context.file = options_.startPicture;
    context.assets = &engine.Assets();
    try {
      cover_ = std::make_unique<StartCover>(engine.Assets().Load<Sprite>(options_.startPicture, context));
    } catch (const LoadError& refused) {
      Log::Error(std::string("Refused the start-up picture ") + refused.what());
    }
  }
}

void Renderer::RevealGame() {
  revealed_ = true;
  if (cover_) cover_->Reveal();
}

bool Renderer::Prepare(Engine& engine, std::chrono::steady_clock::time_point until) {
  if (released_ || !options_.pageCovers || revealed_) return false;
  const auto timeUp = [&] { return std::chrono::steady_clock::now() >= until; };
  for (MeshRenderer* renderer : engine.GetWorld().LiveOfType<MeshRenderer>()) {
    const MeshFilter* filter = renderer->Owner().GetComponent<MeshFilter>();
    if (filter == nullptr || !filter->GetMesh() || meshes_->Has(filter->GetMesh().get())) continue;
    meshes_->Get(*gl_, filter->GetMesh());
    if (timeUp()) return true;
  }
  if (ui_->Prepare(engine, *gl_, until)) return true;
  // Programs still building apart are waited for a display frame at a time, not by the first frame
  return gl_->LinkNextProgram();
}

void Renderer::LoadingFrame(Engine& engine) {
  if (released_ || !cover_) return;
  // Once it fades, the frames show the game through it: the picture alone would flash back
  if (cover_->Opacity(engine.HostTime()) < 1.0f) return;
  // The picture alone changes only with the window's size: shown once, not drawn again and again
  const Vec2 screen = window_->PixelSize();
  if (screen == coverShownAt_) return;
  coverShownAt_ = screen;
  ApplyQuality(engine, engine.GetDevice().QualityLevel());
  gl_->BeginFrame(static_cast<int>(screen.x), static_cast<int>(screen.y), Color{0.0f, 0.0f, 0.0f, 1.0f});
  gl_->EndScene();
  gl_->BeginUiPass();
  cover_->Draw(*gl_, screen, 1.0f, engine.GetRegistry(), engine.Options().assetsDir, engine.GetPlatform());
  coverOpacity_ = 1.0f;
  window_->Swap();
}

Renderer::~Renderer() {
  if (!released_) ReleaseGpu();
}

void Renderer::Shutdown(Engine& engine) {
  // Frames the game is covered (an interstitial) do not count, so a run can end before a frame asked for
  for (const RendererOptions::Screenshot& shot : options_.screenshots) {
    if (shot.frame > engine.FrameCount()) {
      Log::Error("No screenshot of frame " + std::to_string(shot.frame) + " (" + shot.file.string() +
                 "): the run ended at frame " + std::to_string(engine.FrameCount()) +
                 "; frames while an ad covers the game do not count");
    }
  }
  if (!released_) ReleaseGpu();
}

void Renderer::ReleaseGpu() {
  if (cover_) cover_->Release(*gl_);
  gl_->DeleteMesh(sea_->gpu);
  batch_->Release(*gl_);
  meshes_->Release(*gl_);
  ui_->Release(*gl_);
  waterlines_.clear();
  shores_.clear();
  released_ = true;
}

Mat4 Renderer::ViewProjection(Engine& engine, float aspect) {
  CameraPose pose;
  if (const CameraRig* rig = engine.FindModule<CameraRig>()) pose = rig->CurrentPose();
  return pose.ViewProjection(aspect);
}

void Renderer::BeginFrame(Engine& engine) {
  (void)engine;
  lastFrameStart_ = frameStart_;
  frameStart_ = std::chrono::steady_clock::now();
}

void Renderer::LateFrame(Engine& engine) {
  if (released_) return;
  // Nothing under the page's splash is seen: no frame is drawn until the game is shown
  if (options_.pageCovers && !revealed_) return;
  const auto start = std::chrono::steady_clock::now();
  const Vec2 screen = window_->PixelSize();
  // The first live environment sets the look
  const Environment* environment = engine.GetWorld().LiveOfType<Environment>().Front();
  const EnvironmentLook look = environment != nullptr ? environment->Look() : EnvironmentLook{};
  ApplyQuality(engine, engine.GetDevice().QualityLevel());
  gl_->BeginFrame(static_cast<int>(screen.x), static_cast<int>(screen.y),
                  look.sky ? Color{0.0f, 0.0f, 0.0f, 1.0f} : look.background);
  // Until the first scene is in, there is nothing of its world to draw: the window keeps the plain
  // colour rather than flash a default sky and sea
  const bool world = engine.Scenes().SceneCount() > 0;
  if (world) DrawWorld(engine, screen, look);
  gl_->EndScene();
  stats_.uiElements = ui_->Draw(engine, *gl_, screen);
  if (cover_) {
    // Over the game's first frames (what they cost is paid while it covers them), then fading away
    coverOpacity_ = cover_->Opacity(engine.HostTime());
    cover_->Draw(*gl_, screen, coverOpacity_, engine.GetRegistry(), engine.Options().assetsDir, engine.GetPlatform());
    if (coverOpacity_ <= 0.0f) {
      cover_->Release(*gl_);
      cover_.reset();
    }
  }
  coverShownAt_ = Vec2(0.0f);
  stats_.textPictures = ui_->TextPictures();
  stats_.drawCalls = gl_->DrawCalls();
  stats_.sceneWidth = gl_->SceneWidth();
  stats_.sceneHeight = gl_->SceneHeight();
  stats_.samples = gl_->Samples();
  stats_.renderScale = scale_.Current();
  stats_.frame = engine.FrameCount();
  const double total = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  stats_.glMilliseconds = gl_->GlMilliseconds();
  stats_.cpuMilliseconds = std::max(total - stats_.glMilliseconds, 0.0);

  const std::string asked = engine.GetDevice().TakeScreenshotRequest();
  if (!asked.empty()) WriteScreenshot(ScreenshotPath(engine.Options().dataDir, asked, true));
  for (const RendererOptions::Screenshot& shot : options_.screenshots) {
    if (shot.frame == engine.FrameCount()) WriteScreenshot(ScreenshotPath(engine.Options().dataDir, shot.file, false));
  }
  if (keepFrames_) lastFrame_ = gl_->ReadPixels();
  window_->Swap();
  // A driver that cannot build our programs draws nothing worth seeing: said once, and the game ends
  if (!gl_->ProgramFailure().empty() && !programFailureSaid_) {
    programFailureSaid_ = true;
    Log::Error(gl_->ProgramFailure());
    engine.RequestQuit(2);
  }
  // From the second drawn frame on, the programs not drawn with yet are linked one a frame: while the
  // start-up picture shows, the island's are made before its first frame needs them
  if (++framesDrawn_ > 1) gl_->LinkNextProgram();
  if (world) ++worldFrames_;
  if (world) MeasureFrame(engine);
}

void Renderer::ApplyQuality(Engine& engine, int level) {
  if (level == appliedLevel_) return;
  appliedLevel_ = level;
  preset_ = presets_.ForLevel(level);
  if (options_.fixedScale) {
    scale_.Reset(*options_.fixedScale);
    scale_.SetAdaptive(false);
  } else {
    scale_.Reset(RenderScale::StartFor(preset_.renderScale, window_->PixelSize(), engine.GetInput().PointScale(),
                                       options_.pixelsPerPointCap));
    scale_.SetAdaptive(options_.adaptiveScale && preset_.adaptiveScale);
  }
  samples_ = preset_.multisampling;
  if (samples_ > 0 && software_ && !options_.multisampleInSoftware) {
    samples_ = 0;
    if (!samplesSaid_) Log::Info("Multisampling off: the GL draws in software, where samples cost as pixels do");
    samplesSaid_ = true;
  }
  gl_->SetSceneTarget(scale_.Current(), samples_);
}

void Renderer::MeasureFrame(Engine& engine) {
  if (!scale_.Adaptive() || lastFrameStart_ == std::chrono::steady_clock::time_point{}) return;
  const auto now = std::chrono::steady_clock::now();
  const double work = std::chrono::duration<double, std::milli>(now - frameStart_).count();
  const double interval = std::chrono::duration<double, std::milli>(frameStart_ - lastFrameStart_).count();
  const double budget = 1000.0 / std::max(engine.GetDevice().TargetFrameRate(), 1);
  // A frame that came late took its whole interval (the browser's frames, drawn apart from the page,
  // show their cost only there); one on time took its own work, the platform waited out the rest
  const double measured = interval > budget * 1.05 ? std::max(interval, work) : work;
  const double taken = options_.frameMillisecondsForTests > 0.0 ? options_.frameMillisecondsForTests : measured;
  WatchFirstSecond(engine, taken, budget);
  if (!scale_.AddFrame(taken, budget)) return;
  gl_->SetSceneTarget(scale_.Current(), samples_);
  char line[160];
  std::snprintf(line, sizeof(line), "Render scale %.2f: frames took %.1f ms of a %.1f ms budget", scale_.Current(),
                scale_.LastMeasure(), budget);
  Log::Info(line);
}

void Renderer::WatchFirstSecond(Engine& engine, double frameMilliseconds, double budgetMilliseconds) {
  // The frames while the first programs link and the first island's batch is made say little
  if (firstSecondDone_ || worldFrames_ <= kFirstSecondSkipped) return;
  firstSecond_.push_back(frameMilliseconds);
  firstSecondMilliseconds_ += frameMilliseconds;
  if (firstSecondMilliseconds_ < 1000.0) return;
  firstSecondDone_ = true;
  std::nth_element(firstSecond_.begin(), firstSecond_.begin() + static_cast<std::ptrdiff_t>(firstSecond_.size() / 2),
                   firstSecond_.end());
  const double middle = firstSecond_[firstSecond_.size() / 2];
  firstSecond_.clear();
  Device& device = engine.GetDevice();
  // A device too slow for its preset starts over on the lowest one, unless the player chose a quality
  const PlayerSettings* settings = engine.FindModule<PlayerSettings>();
  if (settings != nullptr && settings->Quality()) return;
  if (middle <= budgetMilliseconds * kSlowFirstSecond || device.QualityLevel() <= 0) return;
  device.SetQualityLevel(0);
  char line[160];
  std::snprintf(line, sizeof(line), "Quality %s: the first second's frames took %.1f ms of a %.1f ms budget",
                presets_.ForLevel(0).name.c_str(), middle, budgetMilliseconds);
  Log::Info(line);
}

int Renderer::ShadowMapSizeFor(int presetSize, int sceneWidth, int sceneHeight) {
  // The sun's view is fitted to what the camera sees, so about as many texels along a side as the scene
  // has pixels along its longer one already give each pixel its own texel; more only cost fill. The
  // size need not be a power of two: rounding up that far could draw two and a half times the texels
  const int longer = std::max(sceneWidth, sceneHeight);
  const int needed = std::max(256, (longer + 255) / 256 * 256);
  return std::min(presetSize, needed);
}

std::vector<Shore> Renderer::Shores(const std::vector<DrawItem>& items, float waterHeight) {
  std::vector<Shore> found;
  for (const DrawItem& item : items) {
    const MeshData& data = item.mesh->data;
    if (item.mesh->sea) continue;
    const float scaleX = glm::length(Vec3(item.model[0]));
    const float scaleY = glm::length(Vec3(item.model[1]));
    const float scaleZ = glm::length(Vec3(item.model[2]));
    if ((data.boundsMax.x - data.boundsMin.x) * scaleX < kShoreMinimum ||
        (data.boundsMax.z - data.boundsMin.z) * scaleZ < kShoreMinimum || scaleY <= 0.0f) {
      continue;
    }
    // Only land standing upright: its own up is the world's
    if (std::abs(item.model[1].y / scaleY) < 0.999f) continue;
    const float h = (waterHeight - item.model[3].y) / scaleY;
    if (h <= data.boundsMin.y || h >= data.boundsMax.y) continue;
    auto line = std::find_if(waterlines_.begin(), waterlines_.end(), [&](const Waterline& w) {
      return w.mesh == item.mesh && w.indexCount == data.indices.size() && std::abs(w.height - h) < 1.0e-4f;
    });
    if (line == waterlines_.end()) {
      Waterline w;
      w.mesh = item.mesh;
      w.indexCount = data.indices.size();
      w.height = h;
      w.found = WaterlineBounds(data, h, w.low, w.high);
      // A handful of land meshes per island; a long-forgotten one is only a stale entry
      if (waterlines_.size() >= 64) waterlines_.erase(waterlines_.begin());
      waterlines_.push_back(w);
      line = waterlines_.end() - 1;
    }
    if (!line->found) continue;
    const Vec2 half = (line->high - line->low) * 0.5f;
    const Vec2 middle = (line->high + line->low) * 0.5f;
    if (half.x * 2.0f * scaleX < kShoreMinimum || half.y * 2.0f * scaleZ < kShoreMinimum) continue;
    // World x, z at the water's height to the outline's own, centred on its middle
    const Mat4 toLocal = glm::inverse(item.model);
    const glm::vec4 origin = toLocal * glm::vec4(0.0f, waterHeight, 0.0f, 1.0f);
    Shore shore;
    shore.u = Vec3(toLocal[0].x, toLocal[2].x, origin.x - middle.x) * scaleX;
    shore.v = Vec3(toLocal[0].z, toLocal[2].z, origin.z - middle.y) * scaleZ;
    shore.half = Vec2(half.x * scaleX, half.y * scaleZ);
    found.push_back(shore);
  }
  return found;
}

void Renderer::DrawWorld(Engine& engine, Vec2 screen, const EnvironmentLook& look) {
  CameraPose pose;
  if (const CameraRig* rig = engine.FindModule<CameraRig>()) pose = rig->CurrentPose();
  const Mat4 viewProjection = ViewProjection(engine, screen.x / std::max(screen.y, 1.0f));

  // The World's lists of live components, in scene then creation order; drawing changes no object
  const World& world = engine.GetWorld();
  std::vector<DrawItem> items;
  bool sceneSea = false;
  for (MeshRenderer* renderer : world.LiveOfType<MeshRenderer>()) {
    SceneObject& object = renderer->Owner();
    const MeshFilter* filter = object.GetComponent<MeshFilter>();
    if (filter == nullptr || !filter->GetMesh()) continue;
    const CachedMesh& mesh = meshes_->Get(*gl_, filter->GetMesh());
    if (mesh.gpu.indexCount == 0) continue;
    sceneSea = sceneSea || mesh.sea;
    items.push_back(DrawItem{renderer, &mesh, object.transform.LocalToWorld(), SlotColors(*renderer)});
  }
  const std::vector<size_t> single = batch_->Update(*gl_, items, engine.FrameCount());
  stats_.meshRenderers = static_cast<int>(items.size());
  stats_.batchedRenderers = batch_->BatchedCount();

  // Without shadows the lit pass skips the map altogether
  gl_->SetShadowMapSize(ShadowMapSizeFor(preset_.shadowMapSize, gl_->SceneWidth(), gl_->SceneHeight()));
  const SunView sun = FitSunView(viewProjection, look.towardsSun, look.waterHeight, gl_->ShadowMapSize());
  const bool shadows = preset_.shadows && look.shadows && gl_->BeginShadowPass(sun.viewProjection);
  stats_.shadowMapSize = shadows ? gl_->ShadowMapSize() : 0;
  if (shadows) {
    if (batch_->Geometry().indexCount > 0) gl_->DrawShadowCaster(batch_->CasterGeometry(), Mat4(1.0f));
    for (size_t i : single) {
      const DrawItem& item = items[i];
      if (item.mesh->sea) continue;
      // Casters that throw no shadow into the seen part of the world are left out
      const MeshData& data = item.mesh->data;
      if (CastsIntoView(sun, item.model, data.boundsMin, data.boundsMax)) gl_->DrawShadowCaster(item.mesh->gpu, item.model);
    }
    gl_->EndShadowPass();
  }

  SceneLighting lighting;
  lighting.viewProjection = viewProjection;
  // Depth -1..1 and x, y -1..1 of the sun's view map to the shadow map's 0..1
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  lighting.shadowMatrix = bias * sun.viewProjection;
  lighting.cameraPosition = pose.position;
  lighting.sunDirection = look.towardsSun;
  lighting.sunColor = look.sunColor;
  lighting.ambientColor = look.ambientColor;
  lighting.fogColor = look.fogColor;
  lighting.fogStart = look.fogStart;
  lighting.fogEnd = look.fogEnd;
  lighting.time = static_cast<float>(std::fmod(engine.Time(), 3600.0));
  lighting.waveFadeStart = kSeaFine * 0.7f;
  lighting.waveFadeEnd = kSeaFine;
  lighting.simpleWater = preset_.simpleWater;
  // Shores lie where the land meets the water drawn: the scene's own water mesh, else the open sea
  float waterHeight = look.waterHeight;
  for (const DrawItem& item : items) {
    if (item.mesh->sea) {
      waterHeight = item.model[3].y;
      break;
    }
  }
  // The scene's shores stand still: their map is made again only when one of them moves or goes
  std::vector<Shore> shores = Shores(items, waterHeight);
  if (!SameShores(shores, shores_)) {
    shores_ = std::move(shores);
    gl_->SetShoreMap(ShoreMap::Build(shores_));
  }
  gl_->BeginLitPass(lighting, shadows);
  // What moves first (the player and what it carries stand in front of the scenery), then the still
  // batch, the water last: each shader's draws come together, and most hidden pixels fail the depth
  // test before they are shaded
  for (size_t i : single) {
    if (!items[i].mesh->sea) gl_->DrawLit(items[i].mesh->gpu, items[i].model, items[i].colors, false);
  }
  if (batch_->Geometry().indexCount > 0) gl_->DrawLit(batch_->Geometry(), Mat4(1.0f), {});
  std::vector<WaterSurface> waters;
  for (size_t i : single) {
    if (!items[i].mesh->sea) continue;
    gl_->DrawLit(items[i].mesh->gpu, items[i].model, items[i].colors, true);
    waters.push_back(WaterSurface{&items[i].mesh->data, items[i].model});
  }
  if (!sceneSea && look.sea) {
    // The sea's middle follows the camera's gaze in whole cells, so its waves (set by world position) never slide
    const Vec3 gaze = FocusPoint(pose);
    const Vec3 at(std::round(gaze.x / kSeaStep) * kSeaStep, look.waterHeight, std::round(gaze.z / kSeaStep) * kSeaStep);
    const Mat4 model = glm::translate(Mat4(1.0f), at);
    gl_->DrawLit(sea_->gpu, model, {look.waterColor}, true);
    waters.push_back(WaterSurface{&sea_->data, model});
  }

  // The sky goes behind everything, so it is shaded only where nothing else was drawn; when the water
  // fills the view it would only fail the depth test at every pixel
  if (look.sky && !WaterFillsView(viewProjection, waters)) {
    Mat4 rotation = pose.ViewMatrix();
    rotation[3] = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const float aspect = screen.x / std::max(screen.y, 1.0f);
    const Mat4 rays = glm::inverse(pose.ProjectionMatrix(aspect, 0.1f, CameraPose::kDrawDistance) * rotation);
    gl_->DrawSky(rays, look.skyTop, look.skyHorizon);
  }

  for (Outline* outline : world.LiveOfType<Outline>()) {
    std::vector<std::pair<const CachedMesh*, Mat4>> parts;
    for (MeshRenderer* renderer : outline->Owner().GetComponentsInChildren<MeshRenderer>()) {
      const MeshFilter* filter = renderer->Owner().GetComponent<MeshFilter>();
      if (!renderer->Enabled() || filter == nullptr || !filter->GetMesh()) continue;
      const CachedMesh& mesh = meshes_->Get(*gl_, filter->GetMesh());
      if (mesh.gpu.indexCount > 0) parts.emplace_back(&mesh, renderer->Owner().transform.LocalToWorld());
    }
    for (const auto& [mesh, model] : parts) gl_->DrawOutlineMask(mesh->gpu, model);
    for (const auto& [mesh, model] : parts) {
      gl_->DrawOutlineShell(mesh->gpu, model, mesh->centre, outline->GetColor(), outline->Width());
    }
    gl_->ClearOutlineMask();
  }

  Billboard camera;
  camera.right = pose.rotation * Vec3(1.0f, 0.0f, 0.0f);
  camera.up = pose.rotation * Vec3(0.0f, 1.0f, 0.0f);
  camera.cameraPosition = pose.position;
  std::vector<EffectVertex> effects;
  stats_.particlePuffs = 0;
  for (const ParticleEffect* effect : world.LiveOfType<ParticleEffect>()) {
    stats_.particlePuffs += AddParticlePuffs(*effect, camera, effects, preset_.particleDensity);
  }
  for (const TrailRenderer* trail : world.LiveOfType<TrailRenderer>()) {
    AddTrailRibbon(*trail, engine.Time(), camera, effects);
  }
  gl_->DrawEffects(effects);

  // The editor's debug lines, over the whole world
  if (const DebugDraw* debug = engine.FindModule<DebugDraw>(); debug != nullptr && !debug->Lines().empty()) {
    std::vector<EffectVertex> lines;
    lines.reserve(debug->Lines().size() * 2);
    for (const DebugLine& line : debug->Lines()) {
      const glm::vec4 color(line.color.r, line.color.g, line.color.b, line.color.a);
      lines.push_back(EffectVertex{line.from, color});
      lines.push_back(EffectVertex{line.to, color});
    }
    gl_->DrawLines(lines);
  }
}

void Renderer::WriteScreenshot(const std::filesystem::path& file) {
  // WritePng reports a failure itself; the game's log stays the game's own otherwise
  WritePng(gl_->ReadPixels(), file);
}

std::filesystem::path Renderer::ScreenshotPath(const std::filesystem::path& dataDir, const std::filesystem::path& file,
                                               bool keepExisting) {
  if (file.has_parent_path()) return file;
  const std::filesystem::path folder = dataDir / "screenshots";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::filesystem::path path = folder / file;
  // A name already taken gets a counter before its extension: "12.png" → "12-2.png"
  for (int copy = 2; keepExisting && std::filesystem::exists(std::filesystem::symlink_status(path, error)); ++copy) {
    path = folder / (file.stem().string() + "-" + std::to_string(copy) + file.extension().string());
  }
  return path;
}

void Renderer::FinishGpu() { gl_->Finish(); }

}  // namespace dw
