#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/seams/EngineModule.h"
#include "platform/base/ImageData.h"
#include "platform/base/Math.h"
#include "platform/render/QualityPresets.h"
#include "platform/render/RenderScale.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ShoreMap.h"
#include "platform/render/StartCover.h"

namespace dw {

class Engine;
struct EnvironmentLook;
class GlBackend;
class MeshCache;
class StaticBatch;
class UiPass;
class Window;
struct CachedMesh;
struct DrawItem;

/// Options of the renderer that come from the command line.
struct RendererOptions {
  /// A picture of one frame, written after its drawing (--screenshot FRAME:FILE).
  struct Screenshot {
    int64_t frame = 0;
    std::filesystem::path file;
  };
  /// Every picture asked for on the command line; a file without a folder goes to the data folder's screenshots/.
  std::vector<Screenshot> screenshots;
  /// A render scale that holds whatever the frames take (--render-scale), instead of the preset's.
  std::optional<float> fixedScale;
  /// Whether the render scale follows the measured frame times (players' runs; never by itself in
  /// tests, benchmarks or screenshot runs, which are drawn the same every time).
  bool adaptiveScale = false;
  /// At start, at most this many drawn pixels of the scene per point (the browser's 2 per CSS pixel); 0
  /// for no such limit.
  float pixelsPerPointCap = 0.0f;
  /// Multisample as the preset says also on a software GL (by default it draws there without: its
  /// samples cost as much as pixels, more than doubling the frame).
  bool multisampleInSoftware = false;
  /// What every frame is taken to have cost, in milliseconds, instead of the clock's measure; 0 measures.
  /// For tests of the scale and the first second's watch, which must not hang on the machine's load.
  double frameMillisecondsForTests = 0.0;
  /// A sprite file drawn over the whole window from the first frame while the game starts (`StartCover`),
  /// until `RevealGame` and its minimum time; none by default.
  std::string startPicture;
  /// The page's own splash covers the canvas while the game starts: until `RevealGame` nothing is drawn.
  bool pageCovers = false;
};

/// Draws the game into its window each frame, after the camera rig's late step, in the look of the
/// scene's `Environment`: the sky or a plain background, the open water, every shown mesh renderer lit by the sun with shadows and fog (still scenery merged into one
/// batch), the player's outline, particles and trails, then the UI canvas, the ad overlay and the
/// banner, and writes screenshots. How richly (shadows, their map, samples, render scale, particles)
/// follows the preset of the device's quality level, from `config/quality.json`; the render scale
/// starts from the drawable's size and, when asked, follows the measured frame times. The window's events are the platform's (the engine pumps them at
/// the start of the frame). Added only when the engine's platform has a window, after `CameraRig`.
class Renderer : public EngineModule {
 public:
  /// Where a picture named `file` goes: as given with a folder; else into `dataDir`/screenshots/, under a free
  /// name when `keepExisting` (the S key's pictures never replace an older one).
  static std::filesystem::path ScreenshotPath(const std::filesystem::path& dataDir, const std::filesystem::path& file,
                                              bool keepExisting);
  /// Draws into the platform's window (its context current) and prepares the GL side; throws
  /// std::runtime_error when the shaders do not build on this GL, std::logic_error when
  /// `InstallPlatform` has not run.
  explicit Renderer(Engine& engine, RendererOptions options = {});
  ~Renderer() override;

  /// Notes when the frame's work began, for the render scale's measure.
  void BeginFrame(Engine& engine) override;
  /// Draws the frame, writes a screenshot when one is due and shows the frame. In a player's run, a
  /// first second of play whose frames run well over their budget drops the device to quality level 0.
  void LateFrame(Engine& engine) override;
  /// Between frames prepared in pieces: shows the start-up picture, drawn once, while it covers the window.
  void LoadingFrame(Engine& engine) override;
  /// Under the page's splash, before the game is shown: builds the meshes, paints the pictures and links
  /// the programs its first drawn frame needs, a piece at a time, so that frame does not make them all.
  bool Prepare(Engine& engine, std::chrono::steady_clock::time_point until) override;
  /// Frees the GL resources while the context still lives.
  void Shutdown(Engine& engine) override;
  /// The game is ready to be seen: the start-up picture fades once it has shown its while, and a canvas
  /// under the page's splash is drawn from now on.
  void RevealGame();
  /// How many frames were drawn (the page's splash waits for the first of the revealed game).
  int64_t FramesDrawn() const { return framesDrawn_; }
  /// How opaque the start-up picture was in the last drawn frame (0 without one, or once it is gone).
  float CoverOpacity() const { return coverOpacity_; }

  /// Numbers of the last drawn frame.
  const RenderStats& LastFrameStats() const { return stats_; }
  /// The share of the window's size the scene is drawn at, and how it moves.
  const RenderScale& Scale() const { return scale_; }
  /// The window drawn into.
  Window& GetWindow() { return *window_; }
  /// Keeps a copy of each drawn frame's pixels for `LastFrame` (tests look at them).
  void KeepFrames(bool keep) { keepFrames_ = keep; }
  /// Pixels of the last drawn frame, rows from the top; empty unless `KeepFrames(true)`.
  const ImageData& LastFrame() const { return lastFrame_; }
  /// Waits until the GPU has finished every command sent so far.
  void FinishGpu();
  /// The renderer's view-projection matrix for a screen of this aspect (width / height).
  static Mat4 ViewProjection(Engine& engine, float aspect);
  /// Texels along a side of the shadow map for a scene drawn at this size: the quality preset's, or
  /// fewer when the scene is small (its longer side in pixels rounded up to a multiple of 256).
  static int ShadowMapSizeFor(int presetSize, int sceneWidth, int sceneHeight);

 private:
  void ApplyQuality(Engine& engine, int level);
  void MeasureFrame(Engine& engine);
  void WatchFirstSecond(Engine& engine, double frameMilliseconds, double budgetMilliseconds);
  void DrawWorld(Engine& engine, Vec2 screen, const EnvironmentLook& look);
  void WriteScreenshot(const std::filesystem::path& file);
  void ReleaseGpu();
  /// The shores of land that rises out of the water at `waterHeight`.
  std::vector<Shore> Shores(const std::vector<DrawItem>& items, float waterHeight);

  /// Where a land mesh meets the water: the bounds of its waterline in the mesh's own space, found
  /// once per mesh and water height.
  struct Waterline {
    const CachedMesh* mesh = nullptr;
    size_t indexCount = 0;
    float height = 0.0f;
    bool found = false;
    Vec2 low{0.0f};
    Vec2 high{0.0f};
  };
  std::vector<Waterline> waterlines_;
  /// The shores the water's shore map was made for.
  std::vector<Shore> shores_;

  Window* window_ = nullptr;
  std::unique_ptr<GlBackend> gl_;
  std::unique_ptr<MeshCache> meshes_;
  std::unique_ptr<StaticBatch> batch_;
  std::unique_ptr<UiPass> ui_;
  std::unique_ptr<CachedMesh> sea_;
  RendererOptions options_;
  QualityPresets presets_;
  GraphicsPreset preset_;
  int appliedLevel_ = -1;
  /// Samples per pixel the preset asks for and the GL can afford.
  int samples_ = 0;
  bool software_ = false;
  bool samplesSaid_ = false;
  RenderScale scale_;
  // The first second of play: a device whose frames run this many budgets long drops to level 0
  static constexpr double kSlowFirstSecond = 1.5;
  static constexpr int64_t kFirstSecondSkipped = 30;
  std::vector<double> firstSecond_;
  double firstSecondMilliseconds_ = 0.0;
  bool firstSecondDone_ = false;
  std::chrono::steady_clock::time_point frameStart_{};
  std::chrono::steady_clock::time_point lastFrameStart_{};
  RenderStats stats_;
  ImageData lastFrame_;
  bool keepFrames_ = false;
  bool released_ = false;
  bool programFailureSaid_ = false;
  int64_t worldFrames_ = 0;  // frames that drew a loaded world
  int64_t framesDrawn_ = 0;
  std::unique_ptr<StartCover> cover_;
  float coverOpacity_ = 0.0f;
  bool revealed_ = false;
  Vec2 coverShownAt_{0.0f};  // the window size the picture alone was last shown at, between frames
};

}  // namespace dw
