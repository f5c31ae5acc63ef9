#include "platform/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/CameraRig.h"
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
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"
#include "platform/render/StaticBatch.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UiPass.h"
#include "platform/Window.h"

namespace dw {
namespace {

constexpr float kSeaSize = 360.0f;
constexpr int kSeaCells = 90;
constexpr float kShadowHalfExtent = 24.0f;

// Where the camera's view meets the ground: the middle of the area that gets sharp shadows
Vec3 FocusPoint(const CameraPose& pose) {
  const Vec3 forward = pose.rotation * Vec3(0.0f, 0.0f, 1.0f);
  if (forward.y < -0.05f) {
    const float distance = std::min(-pose.position.y / forward.y, 60.0f);
    if (distance > 0.0f) return pose.position + forward * distance;
  }
  return pose.position + forward * 12.0f;
}

Mat4 SunViewProjection(const CameraPose& pose, const Vec3& towardsSun) {
  const Vec3 focus = FocusPoint(pose);
  const Mat4 view = glm::lookAt(focus + towardsSun * 80.0f, focus, Vec3(0.0f, 1.0f, 0.0f));
  const Mat4 projection =
      glm::ortho(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent, kShadowHalfExtent, 1.0f, 180.0f);
  return projection * view;
}

Window& WindowOf(Window* window) {
  if (window == nullptr) {
    throw std::logic_error("Renderer: the engine's platform has no window; set one first: "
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
      options_(std::move(options)) {
  sea_->data = BuildSeaGrid(kSeaSize, kSeaCells);
  sea_->sea = true;
  sea_->gpu = gl_->UploadMesh(ToLitVertices(sea_->data), sea_->data.indices);
}

Renderer::~Renderer() {
  if (!released_) ReleaseGpu();
}

void Renderer::Shutdown(Engine& engine) {
  (void)engine;
  if (!released_) ReleaseGpu();
}

void Renderer::ReleaseGpu() {
  gl_->DeleteMesh(sea_->gpu);
  batch_->Release(*gl_);
  meshes_->Release(*gl_);
  ui_->Release(*gl_);
  released_ = true;
}

Mat4 Renderer::ViewProjection(Engine& engine, float aspect) {
  CameraPose pose;
  if (const CameraRig* rig = engine.FindModule<CameraRig>()) pose = rig->CurrentPose();
  return pose.ViewProjection(aspect);
}

void Renderer::LateFrame(Engine& engine) {
  if (released_) return;
  const auto start = std::chrono::steady_clock::now();
  const Vec2 screen = window_->PixelSize();
  // The first live environment sets the look
  const Environment* environment = engine.GetWorld().LiveOfType<Environment>().Front();
  const EnvironmentLook look = environment != nullptr ? environment->Look() : EnvironmentLook{};
  gl_->BeginFrame(static_cast<int>(screen.x), static_cast<int>(screen.y),
                  look.sky ? Color{0.0f, 0.0f, 0.0f, 1.0f} : look.background);
  DrawWorld(engine, screen, look);
  stats_.uiElements = ui_->Draw(engine, *gl_, screen);
  stats_.drawCalls = gl_->DrawCalls();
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

  const Mat4 sun = SunViewProjection(pose, look.towardsSun);
  // Without shadows the map stays cleared to its far depth, so nothing is in shade
  const bool shadows = look.shadows;
  gl_->BeginShadowPass(sun);
  if (shadows && batch_->Geometry().indexCount > 0) gl_->DrawShadowCaster(batch_->Geometry(), Mat4(1.0f));
  for (size_t i : single) {
    if (shadows && !items[i].mesh->sea) gl_->DrawShadowCaster(items[i].mesh->gpu, items[i].model);
  }
  gl_->EndShadowPass();

  if (look.sky) gl_->DrawSky(glm::inverse(viewProjection), look.skyTop, look.skyHorizon);

  SceneLighting lighting;
  lighting.viewProjection = viewProjection;
  // Depth -1..1 and x, y -1..1 of the sun's view map to the shadow map's 0..1
  const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
  lighting.shadowMatrix = bias * sun;
  lighting.cameraPosition = pose.position;
  lighting.sunDirection = look.towardsSun;
  lighting.sunColor = look.sunColor;
  lighting.ambientColor = look.ambientColor;
  lighting.fogColor = look.fogColor;
  lighting.fogStart = look.fogStart;
  lighting.fogEnd = look.fogEnd;
  lighting.time = static_cast<float>(std::fmod(engine.Time(), 3600.0));
  gl_->BeginLitPass(lighting);
  if (batch_->Geometry().indexCount > 0) gl_->DrawLit(batch_->Geometry(), Mat4(1.0f), {});
  for (size_t i : single) gl_->DrawLit(items[i].mesh->gpu, items[i].model, items[i].colors, items[i].mesh->sea);
  if (!sceneSea && look.sea) {
    // The sea follows the camera in whole cells, so its waves (set by world position) never slide
    const float cell = kSeaSize / kSeaCells;
    const Vec3 at(std::round(pose.position.x / cell) * cell, look.waterHeight,
                  std::round(pose.position.z / cell) * cell);
    gl_->DrawLit(sea_->gpu, glm::translate(Mat4(1.0f), at), {look.waterColor}, true);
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
  for (const ParticleEffect* effect : world.LiveOfType<ParticleEffect>()) AddParticlePuffs(*effect, camera, effects);
  for (const TrailRenderer* trail : world.LiveOfType<TrailRenderer>()) {
    AddTrailRibbon(*trail, engine.Time(), camera, effects);
  }
  gl_->DrawEffects(effects);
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
