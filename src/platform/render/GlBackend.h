#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ImageData.h"
#include "platform/base/Math.h"

namespace dw {

class ShoreMap;

/// One corner of lit geometry as uploaded: a slot of -1 means "use `color`" (the static batch bakes
/// its colours in), any other slot picks the draw's slot colour.
struct LitVertex {
  Vec3 position{0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec4 color{1.0f};
  float slot = 0.0f;
};

/// One corner of a particle or trail triangle, in world space.
struct EffectVertex {
  Vec3 position{0.0f};
  glm::vec4 color{1.0f};
};

/// Geometry living on the GPU.
struct GpuMesh {
  uint32_t vertexArray = 0;
  uint32_t vertexBuffer = 0;
  uint32_t indexBuffer = 0;
  int32_t indexCount = 0;
};

/// A picture living on the GPU.
struct GpuTexture {
  uint32_t id = 0;
  int width = 0;
  int height = 0;
};

/// What the lit pass needs to know about the camera, the sun and the air.
struct SceneLighting {
  Mat4 viewProjection{1.0f};
  Mat4 shadowMatrix{1.0f};
  Vec3 cameraPosition{0.0f};
  /// Unit vector pointing at the sun.
  Vec3 sunDirection{0.0f, 1.0f, 0.0f};
  Vec3 sunColor{1.0f};
  Vec3 ambientColor{0.4f};
  Vec3 fogColor{0.8f};
  float fogStart = 30.0f;
  float fogEnd = 120.0f;
  float time = 0.0f;
  /// Distances from the open water's middle over which its waves calm down to a flat surface.
  float waveFadeStart = 1.0e6f;
  float waveFadeEnd = 2.0e6f;
  /// The water drawn the plain way (a still band of foam, no wash, no glint).
  bool simpleWater = false;
};

/// Every OpenGL call of the game: shaders, buffers, textures, the passes of a frame, read-back.
/// Needs a current context (OpenGL 3.3 core or OpenGL ES 3.0) for its whole life.
class GlBackend {
 public:
  /// Compiles the shaders for the context's flavour; throws std::runtime_error with the GL log on failure.
  explicit GlBackend(bool gles);
  ~GlBackend();
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  /// The GL_RENDERER and GL_VERSION strings, for the log.
  static std::string Describe();
  /// Whether the context rasterises on the CPU (Mesa's llvmpipe, SwiftShader), where every sample of
  /// multisampling costs as a pixel does, unlike on a phone's tiled GPU.
  static bool SoftwareRasterizer();

  /// Uploads lit geometry (triangles as index triples).
  GpuMesh UploadMesh(const std::vector<LitVertex>& vertices, const std::vector<uint32_t>& indices);
  /// Frees geometry; the handle becomes empty.
  void DeleteMesh(GpuMesh& mesh);
  /// Uploads a picture (rows from the top) for the UI.
  GpuTexture UploadTexture(const ImageData& image);
  /// Frees a picture; the handle becomes empty.
  void DeleteTexture(GpuTexture& texture);
  /// A 1x1 white picture for plain rectangles.
  const GpuTexture& WhiteTexture() const { return white_; }

  /// Links one program not drawn with yet, so that none has to be linked in the middle of play; false
  /// once all are.
  bool LinkNextProgram();
  /// Why a program could not be linked (this GL's own words), or empty.
  const std::string& ProgramFailure() const;

  /// The distances from the shore the water shades itself by (foam at the waterline, lighter shallows
  /// near land), uploaded once for the scene's shores; until then all water is open sea.
  void SetShoreMap(const ShoreMap& map);
  /// Sets the shadow map's side in texels (any size); a map of another size is dropped and made again
  /// at the next shadow pass.
  void SetShadowMapSize(int size);
  /// Texels along each side of the shadow map.
  int ShadowMapSize() const { return shadowSize_; }
  /// Draws the scene at `renderScale` of the window's size (0.1 to 1) with `samples` per pixel (0 for
  /// none; more than this GL offers are cut down to its most), from the next frame on. Anything but 1
  /// and 0 draws into buffers of our own that `EndScene` stretches over the window as its first quad.
  void SetSceneTarget(float renderScale, int samples);
  /// Samples per pixel the scene is drawn with (0 when not multisampled).
  int Samples() const { return samples_; }
  /// Pixels of the scene in the frame begun last.
  int SceneWidth() const { return sceneWidth_; }
  int SceneHeight() const { return sceneHeight_; }
  /// Starts a frame of `width` x `height` window pixels: clears colour, depth and stencil of the scene's
  /// target, zeroes the draw count.
  void BeginFrame(int width, int height, Color clear = Color{0.0f, 0.0f, 0.0f, 1.0f});
  /// Ends the 3D scene: a scene drawn into buffers of our own is resolved and drawn over the whole window.
  void EndScene();
  /// Renders depth from the sun into the shadow map, made on first use; false (said once) when this GL
  /// cannot draw into one, and the frame goes on without shadows.
  bool BeginShadowPass(const Mat4& sunViewProjection);
  void DrawShadowCaster(const GpuMesh& mesh, const Mat4& model);
  /// Back to the screen.
  void EndShadowPass();
  /// Paints the sky gradient where nothing has been drawn yet; `rays` maps clip-space points on the far
  /// plane to view directions (the inverse of the projection times the camera's rotation alone).
  void DrawSky(const Mat4& rays, Vec3 top, Vec3 horizon);
  /// Sets up the lit pass for the frame; `shadows` looks the shadow map up, else everything is in sun.
  void BeginLitPass(const SceneLighting& lighting, bool shadows);
  /// Draws lit geometry with up to eight slot colours; `wave` moves it like the sea.
  void DrawLit(const GpuMesh& mesh, const Mat4& model, const std::vector<Color>& slotColors, bool wave = false);
  /// Marks the pixels a mesh covers, whatever stands in front of it, as the outlined object's.
  void DrawOutlineMask(const GpuMesh& mesh, const Mat4& model);
  /// Draws the outline around the marked pixels: the mesh pushed `widthPixels` out from `centre`.
  void DrawOutlineShell(const GpuMesh& mesh, const Mat4& model, Vec3 centre, Color color, float widthPixels);
  /// Ends the outlines of one object (the next object's mask starts empty).
  void ClearOutlineMask();
  /// Draws transparent world-space triangles (three vertices each) in one call.
  void DrawEffects(const std::vector<EffectVertex>& triangles);
  /// Draws world-space lines (two vertices each) in one call, over everything drawn so far.
  void DrawLines(const std::vector<EffectVertex>& lines);
  /// Switches to screen pixels for the UI.
  void BeginUiPass();
  /// Draws a picture over the rectangle `min`..`max` in pixels with the given part of the picture, tinted.
  void DrawUiQuad(const GpuTexture& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color tint);
  /// Draws the same rectangle turned `degrees` anticlockwise about its middle.
  void DrawUiQuad(const GpuTexture& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color tint, float degrees);

  /// The pixels of the frame drawn so far, rows from the top.
  ImageData ReadPixels() const;
  /// Waits for the GPU to finish every command sent so far.
  void Finish() const;
  /// Draw calls issued since `BeginFrame`.
  int DrawCalls() const { return drawCalls_; }
  /// Milliseconds spent inside GL calls since `BeginFrame` (with a software GL this includes its vertex work).
  double GlMilliseconds() const { return glMilliseconds_; }

 private:
  struct Programs;
  class CallTimer;
  void UseProgram(uint32_t program);
  void UploadEffectVertices(const std::vector<EffectVertex>& vertices);
  void UseLitProgram(bool wave);
  void DrawQuad(const GpuTexture& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color tint, float degrees);
  uint32_t SceneFramebuffer() const;
  bool MakeShadowMap();
  void MakeSceneTarget();
  void ReleaseSceneTarget();

  std::unique_ptr<Programs> programs_;
  GpuTexture white_;
  uint32_t emptyVertexArray_ = 0;
  uint32_t effectArray_ = 0;
  uint32_t effectBuffer_ = 0;
  size_t effectCapacity_ = 0;
  uint32_t uiArray_ = 0;
  uint32_t uiBuffer_ = 0;
  uint32_t shoreTexture_ = 0;
  /// The shore map's first corner (world x, z) and its size's inverse, for the water's lookup.
  glm::vec4 shoreBox_{0.0f, 0.0f, 1.0f, 1.0f};
  uint32_t shadowFramebuffer_ = 0;
  uint32_t shadowTexture_ = 0;
  int shadowSize_ = 2048;
  bool shadowMapFailed_ = false;
  // The scene's own buffers (none while it is drawn straight into the window at full size)
  uint32_t sceneFramebuffer_ = 0;
  uint32_t sceneColor_ = 0;
  uint32_t sceneDepth_ = 0;
  uint32_t sceneTexture_ = 0;
  uint32_t resolveFramebuffer_ = 0;
  int sceneTargetWidth_ = 0;
  int sceneTargetHeight_ = 0;
  float renderScale_ = 1.0f;
  int samples_ = 0;
  int width_ = 0;
  int height_ = 0;
  int sceneWidth_ = 0;
  int sceneHeight_ = 0;
  int64_t frame_ = 0;
  SceneLighting lighting_;
  bool shadowsOn_ = true;
  int drawCalls_ = 0;
  double glMilliseconds_ = 0.0;
  Mat4 viewProjection_{1.0f};
  uint32_t currentProgram_ = 0;
};

}  // namespace dw
