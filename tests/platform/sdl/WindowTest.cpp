// The game drawn into a real SDL window on SDL's offscreen driver, once with OpenGL 3.3 core and once
// with OpenGL ES 3.0 (Mesa's software renderer on a machine without a display).
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <fstream>
#include <iostream>
#include <iterator>

#include <sys/wait.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monetization/AdWorld.h"
#include "persistence/DataService.h"
#include "platform/camera/CameraRig.h"
#include "platform/services/KeyValueStore.h"
#include "platform/Engine.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/render/Renderer.h"
#include "platform/object/SceneObject.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QualityPresets.h"
#include "platform/render/RenderScale.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "platform/camera/VirtualCamera.h"
#include "presentation/StandRing.h"
#include "presentation/art/ArtTypes.h"
#include "support/Program.h"
#include "presentation/StockInterface.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "harvest/Seed.h"
#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "presentation/UIService.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "platform/render/MeshFilter.h"
#include "platform/ui/UiPass.h"
#include "support/IslandStarts.h"
#include "support/TestHost.h"

namespace {

bool gOpenedGl = false;

}  // namespace

// Mesa's software GL allocates from machine code it compiles at run time and keeps those blocks for
// the life of the process; leak checks cannot attribute them, so a process that opened a GL window
// skips the leak check (each test runs in its own process under CTest, the others are still checked)
extern "C" int __lsan_is_turned_off() { return gOpenedGl ? 1 : 0; }

namespace {

using dw::test::GameHost;
using dw::test::GameHostOptions;
using namespace dw::game;

/// A part of the picture as fractions of its width and height, measured from the top-left corner.
struct Region {
  float left = 0.0f;
  float top = 0.0f;
  float right = 1.0f;
  float bottom = 1.0f;
  /// A rectangle in screen pixels (origin bottom-left) of a picture of this size.
  static Region Pixels(dw::Vec2 min, dw::Vec2 max, int width, int height) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    return Region{min.x / w, 1.0f - max.y / h, max.x / w, 1.0f - min.y / h};
  }
};

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

// Tolerant colour classes of the island look
bool IsWater(Rgb c) { return c.b > c.r + 40 && c.g > c.r + 40 && c.g > 70; }
bool IsSky(Rgb c) { return c.b > 170 && c.b >= c.g && c.g > c.r && c.r > 40; }
bool IsGreenery(Rgb c) { return c.g > c.r + 15 && c.g > c.b + 15; }
bool IsSand(Rgb c) { return c.r > 180 && c.g > 160 && c.b < c.g - 30 && c.r >= c.g; }
bool IsRed(Rgb c) { return c.r > 90 && c.r > c.g * 2 && c.r > c.b * 2; }
bool IsDark(Rgb c) { return c.r < 40 && c.g < 40 && c.b < 50; }
bool IsBright(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
// Water over the shallows is a light turquoise, greener than blue; out at sea it is deeper and bluer
bool IsShallowWater(Rgb c) { return IsWater(c) && c.g >= c.b && c.g > 170; }
bool IsDeepWater(Rgb c) { return IsWater(c) && c.b > c.g + 15; }
bool IsFoam(Rgb c) { return c.r > 205 && c.g > 225 && c.b > 225; }
// The pale cut face of a tree stump, lit from above: lighter than bark and grass, warmer than sky
bool IsCutWood(Rgb c) {
  return c.r > 150 && c.g * 100 < c.r * 86 && c.g * 100 > c.r * 70 && c.b * 100 < c.g * 75 && c.b * 100 > c.g * 45;
}
// The orange of a stand's progress ring, not the guide's yellower arrow nor brown wood
bool IsProgress(Rgb c) { return c.r > 170 && c.g * 100 > c.r * 40 && c.g * 100 < c.r * 68 && c.b * 100 < c.r * 30; }

/// Questions about a read-back frame.
class Pixels {
 public:
  explicit Pixels(const dw::ImageData& image) : image_(image) {}
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)) * 4;
    return Rgb{image_.rgba[i], image_.rgba[i + 1], image_.rgba[i + 2]};
  }
  /// Share of the region's pixels that are of a colour class.
  float Share(Region region, const std::function<bool(Rgb)>& is) const {
    int hits = 0;
    int all = 0;
    Visit(region, [&](int x, int y) {
      ++all;
      hits += is(At(x, y)) ? 1 : 0;
    });
    return all == 0 ? 0.0f : static_cast<float>(hits) / static_cast<float>(all);
  }
  /// Share of the region's pixels that differ clearly from the other frame's.
  float Difference(const Pixels& other, Region region) const {
    int changed = 0;
    int all = 0;
    Visit(region, [&](int x, int y) {
      const Rgb a = At(x, y);
      const Rgb b = other.At(x, y);
      ++all;
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60 ? 1 : 0;
    });
    return all == 0 ? 0.0f : static_cast<float>(changed) / static_cast<float>(all);
  }
  /// Number of different colours (up to a cap), sampled on a grid.
  int DistinctColours() const {
    std::set<int> seen;
    for (int y = 0; y < image_.height; y += 4) {
      for (int x = 0; x < image_.width; x += 4) {
        const Rgb c = At(x, y);
        seen.insert((c.r << 16) | (c.g << 8) | c.b);
      }
    }
    return static_cast<int>(seen.size());
  }
  /// The region's mean colour, for failure messages.
  std::string Describe(Region region) const {
    long r = 0;
    long g = 0;
    long b = 0;
    long all = 0;
    Visit(region, [&](int x, int y) {
      const Rgb c = At(x, y);
      r += c.r;
      g += c.g;
      b += c.b;
      ++all;
    });
    if (all == 0) return "empty region";
    return "mean colour " + std::to_string(r / all) + "," + std::to_string(g / all) + "," + std::to_string(b / all);
  }

 private:
  void Visit(Region region, const std::function<void(int, int)>& visit) const {
    const int x0 = std::clamp(static_cast<int>(region.left * static_cast<float>(image_.width)), 0, image_.width);
    const int x1 = std::clamp(static_cast<int>(region.right * static_cast<float>(image_.width)), 0, image_.width);
    const int y0 = std::clamp(static_cast<int>(region.top * static_cast<float>(image_.height)), 0, image_.height);
    const int y1 = std::clamp(static_cast<int>(region.bottom * static_cast<float>(image_.height)), 0, image_.height);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) visit(x, y);
    }
  }
  dw::ImageData image_;
};

class WindowTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // The renderer on a fresh window of the flavour under test, or a skip when this machine has no GL
  dw::Renderer* AddRenderer(dw::Engine& engine, int width = 540, int height = 960, dw::RendererOptions drawing = {}) {
    dw::WindowOptions options;
    options.width = width;
    options.height = height;
    options.gles = GetParam();
    gOpenedGl = true;
    try {
      engine.SetPlatform(dw::SdlPlatform::Open(options));
    } catch (const dw::WindowError& error) {
      skipped = std::string("no GL context on this machine: ") + error.what();
      return nullptr;
    }
    auto& renderer =
        static_cast<dw::Renderer&>(engine.AddModule(std::make_unique<dw::Renderer>(engine, std::move(drawing))));
    renderer.KeepFrames(true);
    return &renderer;
  }

  // The real game on the real islands, drawn, played up to the moment the level is ready
  dw::Renderer* PlayLevel0(GameHost& game, int width = 540, int height = 960, dw::RendererOptions drawing = {}) {
    game.Start();
    dw::Renderer* renderer = AddRenderer(game.engine(), width, height, std::move(drawing));
    if (renderer == nullptr) return nullptr;
    EXPECT_TRUE(game.StepUntilLogged("SplashOff is Fired"));
    // Past the splash and the camera's first glide
    game.Step(90);
    return renderer;
  }

  std::string skipped;
};

TEST_P(WindowTest, Level0FollowsThePlayerOverTheIsland) {
  GameHost game;
  dw::Renderer* renderer = PlayLevel0(game);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  const Pixels frame(renderer->LastFrame());
  ASSERT_EQ(540, frame.Width());
  ASSERT_EQ(960, frame.Height());
  EXPECT_GT(frame.DistinctColours(), 50) << "a frame of the island is not a few flat colours";
  const Region all{0.0f, 0.0f, 1.0f, 1.0f};
  EXPECT_GT(frame.Share(all, IsGreenery), 0.3f) << "the follow camera looks down on the grass";
  // The player stands in the lower middle of the picture, not a patch of grass, with the island ahead above
  const Region player{0.45f, 0.57f, 0.55f, 0.64f};
  EXPECT_LT(frame.Share(player, IsGreenery), 0.5f) << frame.Describe(player);
  EXPECT_GT(frame.Share(Region{0.0f, 0.2f, 1.0f, 0.5f}, IsGreenery), 0.3f) << "the island ahead of the player";
}

// The editor shows the harvest sweep: its ray and the wire sphere of its reach, pure green over the
// island around the player; a player's game draws neither
TEST_P(WindowTest, TheEditorDrawsTheSweepInGreenAndPlayDoesNot) {
  const auto isDebugGreen = [](Rgb c) { return c.g > 200 && c.r < 80 && c.b < 80; };
  const Region all{0.0f, 0.0f, 1.0f, 1.0f};
  const Region aroundThePlayer{0.3f, 0.5f, 0.7f, 0.8f};
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "--editor" : "playing");
    GameHostOptions options;
    options.editor = editor;
    GameHost game(options);
    dw::Renderer* renderer = PlayLevel0(game);
    if (renderer == nullptr) GTEST_SKIP() << skipped;
    const Pixels frame(renderer->LastFrame());
    const float share = frame.Share(all, isDebugGreen);
    const float pixels = share * static_cast<float>(frame.Width() * frame.Height());
    if (editor) {
      EXPECT_GT(pixels, 150.0f) << "the wire sphere's three circles and the ray";
      EXPECT_GT(frame.Share(aroundThePlayer, isDebugGreen) * 0.4f * 0.3f, share * 0.9f) << "drawn where the player stands";
    } else {
      EXPECT_LT(pixels, 10.0f) << "no debug drawing outside the editor";
    }
  }
}

/// Looks at the island through a camera of the test's own, in front of it and above it, that outranks
/// the follow camera: sky at the top, the beach across the middle, the sea between it and the camera.
void TakeTheWideShot(GameHost& game) {
  dw::SceneObject& eye = game.engine().CreateObject("TestEye");
  eye.transform.SetPosition(dw::Vec3(0.0f, 8.0f, 26.0f));
  eye.transform.SetRotation(dw::math::LookRotation(dw::Vec3(0.0f, -8.0f, -30.0f)));
  eye.AddComponent<dw::VirtualCamera>().SetPriority(1000);
  game.Step(3);
}

TEST_P(WindowTest, AWideShotOfLevel0HasSkySeaAndIsland) {
  GameHost game;
  dw::Renderer* renderer = PlayLevel0(game);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  TakeTheWideShot(game);
  const Pixels frame(renderer->LastFrame());
  EXPECT_GT(frame.Share(Region{0.0f, 0.0f, 1.0f, 0.1f}, IsSky), 0.8f) << frame.Describe(Region{0.0f, 0.0f, 1.0f, 0.1f});
  EXPECT_GT(frame.Share(Region{0.0f, 0.3f, 1.0f, 1.0f}, IsWater), 0.05f) << "the sea around the island";
  EXPECT_GT(frame.Share(Region{0.2f, 0.4f, 0.8f, 0.9f}, IsGreenery), 0.1f) << "grass and trees on the island";
  EXPECT_GT(frame.Share(Region{0.0f, 0.3f, 1.0f, 1.0f}, IsSand), 0.02f) << "the beach";
}

TEST_P(WindowTest, TheSeaHasFoamAtTheBeachShallowsNearItAndDeepWaterFurtherOut) {
  GameHost game;
  dw::Renderer* renderer = PlayLevel0(game);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  // The beach across the middle, the sea between it and the camera
  TakeTheWideShot(game);
  const Pixels frame(renderer->LastFrame());
  // Down each column from the beach towards the camera: foam first, then the shallows, deep water last
  const int h = frame.Height();
  int columns = 0;
  int foamy = 0;
  int shallow = 0;
  int deep = 0;
  for (int x = frame.Width() * 3 / 10; x < frame.Width() * 7 / 10; x += 6) {
    int beach = -1;
    for (int y = h * 9 / 10; y > h / 5; --y) {
      if (IsSand(frame.At(x, y))) {
        beach = y;
        break;
      }
    }
    if (beach < 0) continue;
    ++columns;
    bool foam = false;
    bool light = false;
    for (int y = beach + 1; y < std::min(h, beach + 60); ++y) foam = foam || IsFoam(frame.At(x, y));
    for (int y = beach + 1; y < std::min(h, beach + 160); ++y) light = light || IsShallowWater(frame.At(x, y));
    foamy += foam ? 1 : 0;
    shallow += light ? 1 : 0;
    deep += IsDeepWater(frame.At(x, h * 88 / 100)) ? 1 : 0;
  }
  ASSERT_GT(columns, 20) << "no beach across the middle of the wide shot";
  EXPECT_GT(foamy, columns * 3 / 4) << "foam along the waterline in " << foamy << " of " << columns << " columns";
  EXPECT_GT(shallow, columns * 3 / 4) << "light shallows off the beach in " << shallow << " of " << columns;
  EXPECT_GT(deep, columns * 3 / 4) << "deep water further out in " << deep << " of " << columns << "; "
                                   << frame.Describe(Region{0.3f, 0.87f, 0.7f, 0.89f});
}

// The memory check at start picks the quality level; each level's preset decides how much is drawn
TEST_P(WindowTest, EachQualityLevelDrawsTheIslandWithItsOwnPreset) {
  struct Case {
    int memoryMb;
    int sceneWidth;
    int sceneHeight;
    int shadowMapSize;
  };
  // The high preset's 2048 texels of shadow map are cut down to about a texel per pixel at this size;
  // the low preset draws without shadows
  for (const Case& c : {Case{2000, 378, 672, 0}, Case{8000, 540, 960, 1024}}) {
    GameHostOptions options;
    options.memoryMb = c.memoryMb;
    GameHost game(options);
    dw::Renderer* renderer = PlayLevel0(game);
    if (renderer == nullptr) GTEST_SKIP() << skipped;
    const dw::RenderStats& stats = renderer->LastFrameStats();
    EXPECT_EQ(c.sceneWidth, stats.sceneWidth) << c.memoryMb << " MB";
    EXPECT_EQ(c.sceneHeight, stats.sceneHeight) << c.memoryMb << " MB";
    EXPECT_EQ(c.shadowMapSize, stats.shadowMapSize) << c.memoryMb << " MB";
    // The picture fills the window whatever size the scene was drawn at
    const Pixels frame(renderer->LastFrame());
    ASSERT_EQ(540, frame.Width());
    ASSERT_EQ(960, frame.Height());
    EXPECT_GT(frame.Share(Region{0.0f, 0.0f, 1.0f, 1.0f}, IsGreenery), 0.3f) << c.memoryMb << " MB";
    // Down to the banner and out to the right-hand edge: island, not the clear colour
    auto isGround = [](Rgb p) { return IsGreenery(p) || IsSand(p); };
    EXPECT_GT(frame.Share(Region{0.0f, 0.8f, 1.0f, 0.9f}, isGround), 0.9f) << frame.Describe(Region{0.0f, 0.8f, 1.0f, 0.9f});
    EXPECT_GT(frame.Share(Region{0.93f, 0.45f, 1.0f, 0.6f}, isGround), 0.9f) << frame.Describe(Region{0.93f, 0.45f, 1.0f, 0.6f});
    const Region player{0.45f, 0.57f, 0.55f, 0.64f};
    EXPECT_LT(frame.Share(player, IsGreenery), 0.5f) << "the player in the lower middle: " << frame.Describe(player);
  }
}

// The 3D is drawn at the render scale and stretched over the window; the HUD is drawn at full size
// over it. Held where it is put, or, when asked, moved down by frames that run over their budget, and
// a first second far over it drops the device to the low preset
TEST_P(WindowTest, TheRenderScaleShrinksTheSceneNotTheHudAndSlowFramesBringItDown) {
  struct Case {
    const char* name;
    dw::RendererOptions drawing;
    int targetFrameRate;
    bool playerChoseHigh = false;
  };
  // A player who chose the high quality in the pause panel keeps it however slow the start
  dw::test::TempDir chosen;
  chosen.Write("settings.json", R"({"game": {"quality": "high"}})");
  dw::RendererOptions half;
  half.fixedScale = 0.5f;
  // Every frame taken as 40 ms whatever the machine's load, against a budget of a millisecond
  dw::RendererOptions adaptive;
  adaptive.adaptiveScale = true;
  adaptive.frameMillisecondsForTests = 40.0;
  dw::RendererOptions heldDespiteSlowFrames = adaptive;
  heldDespiteSlowFrames.fixedScale = 1.0f;
  std::optional<Pixels> full;
  for (const Case& c : {Case{"full", {}, 60}, Case{"half", half, 60}, Case{"fixed", heldDespiteSlowFrames, 1000},
                        Case{"adaptive", adaptive, 1000}, Case{"chosen", adaptive, 1000, true}}) {
    SCOPED_TRACE(c.name);
    GameHostOptions options;
    options.memoryMb = 8000;
    if (c.playerChoseHigh) options.dataFrom = chosen.Path();
    GameHost game(options);
    dw::Renderer* renderer = PlayLevel0(game, 540, 960, c.drawing);
    if (renderer == nullptr) GTEST_SKIP() << skipped;
    game.engine().GetDevice().SetTargetFrameRate(c.targetFrameRate);
    game.Step(4 * dw::RenderScale::kWindowFrames);
    const dw::RenderStats& stats = renderer->LastFrameStats();
    const Pixels frame(renderer->LastFrame());
    ASSERT_EQ(540, frame.Width());
    const std::string name = c.name;
    if (name == "full" || name == "fixed") {
      EXPECT_EQ(540, stats.sceneWidth);
      EXPECT_EQ(0, renderer->Scale().Changes());
      EXPECT_EQ(1, game.engine().GetDevice().QualityLevel()) << "a held scale keeps the quality too";
      if (name == "full") full = frame;
      continue;
    }
    if (name == "half") {
      EXPECT_EQ(270, stats.sceneWidth);
      EXPECT_EQ(480, stats.sceneHeight);
    } else {
      EXPECT_LT(stats.sceneWidth, 540) << "the scale came down";
      EXPECT_NEAR(stats.renderScale * 540.0f, static_cast<float>(stats.sceneWidth), 1.0f);
      EXPECT_GE(stats.renderScale, dw::RenderScale::kLowest);
      EXPECT_TRUE(game.log().Contains("Render scale")) << "a line says where it went";
      // A first second of play this far over its budget drops the device to the low preset
      EXPECT_EQ(c.playerChoseHigh ? 1 : 0, game.engine().GetDevice().QualityLevel());
      EXPECT_EQ(c.playerChoseHigh ? 0 : 1, game.log().Count("Quality Low: the first second's frames took"));
    }
    ASSERT_TRUE(full.has_value());
    EXPECT_GT(frame.Share(Region{0.0f, 0.0f, 1.0f, 1.0f}, IsGreenery), 0.3f) << "the island fills the window";
    // The sound button's face (top right) is the same sharp picture whatever the scene's size
    const Region button{0.875f, 0.08f, 0.93f, 0.11f};
    EXPECT_LT(frame.Difference(*full, button), 0.02f) << frame.Describe(button) << " against " << full->Describe(button);
  }
}

TEST_P(WindowTest, TheScreenshotFlagWritesAPngOfTheDrawnFrame) {
  dw::test::TempDir folder;
  const std::filesystem::path file = folder.Path() / "shot.png";
  GameHost game;
  game.Start();
  dw::WindowOptions options;
  options.gles = GetParam();
  gOpenedGl = true;
  try {
    game.engine().SetPlatform(dw::SdlPlatform::Open(options));
  } catch (const dw::WindowError& error) {
    GTEST_SKIP() << "no GL context on this machine: " << error.what();
  }
  dw::RendererOptions drawing;
  drawing.screenshots.push_back({20, file});
  game.engine().AddModule(std::make_unique<dw::Renderer>(game.engine(), drawing));
  game.Step(20);
  EXPECT_FALSE(std::filesystem::exists(file)) << "written after frame 20, not before";
  game.Step(1);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  char signature[8] = {};
  in.read(signature, 8);
  EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), std::string(signature, 8));
  // The S key's request is taken by the next drawn frame
  const std::filesystem::path asked = folder.Path() / "asked.png";
  game.engine().GetDevice().CaptureScreenshot(asked.string());
  game.Step(1);
  EXPECT_TRUE(std::filesystem::exists(asked));
  EXPECT_EQ("", game.engine().GetDevice().TakeScreenshotRequest());
  // A bare name (the S key's) goes to the data folder's screenshots/, never over an older picture
  const std::filesystem::path shots = game.engine().Options().dataDir / "screenshots";
  for (int i = 0; i < 2; ++i) {
    game.engine().GetDevice().CaptureScreenshot("417.png");
    game.Step(1);
  }
  EXPECT_TRUE(std::filesystem::exists(shots / "417.png"));
  EXPECT_TRUE(std::filesystem::exists(shots / "417-2.png"));
  EXPECT_FALSE(std::filesystem::exists("417.png")) << "nothing lands in the current folder";
}

TEST_P(WindowTest, TheWoodCounterRedrawsAfterAPickUp) {
  GameHost game;
  dw::Renderer* renderer = PlayLevel0(game);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  StockInterface& wood = *game.ui().stockUIList.at(0);
  MechanicManager& mechanics = game.mechanics();
  mechanics.GetStockToBackPack(StockType::Wood, mechanics.playerObject->transform.Position());
  game.Step(30);
  ASSERT_TRUE(wood.Owner().ActiveInHierarchy()) << "the counter shows from the first item";
  const dw::Vec2 centre = wood.text->ScreenPosition();
  const dw::Vec2 half = wood.text->Size() * 0.5f;
  const Region box = Region::Pixels(centre - half, centre + half, 540, 960);
  const Pixels before(renderer->LastFrame());
  const std::string textBefore = wood.text->Text();
  mechanics.GetStockToBackPack(StockType::Wood, mechanics.playerObject->transform.Position());
  game.Step(30);
  ASSERT_NE(textBefore, wood.text->Text());
  const Pixels after(renderer->LastFrame());
  EXPECT_GT(before.Difference(after, box), 0.01f) << "the counter's pixels change with its number";
  EXPECT_GT(after.Share(box, IsBright), 0.01f) << "white digits are drawn in the counter";
}

/// The drawn extent, in pixels, of a colour class's pixels inside a rectangle of screen pixels (origin at
/// the bottom left); an empty size when none is there.
dw::Vec2 DrawnExtent(const Pixels& frame, dw::Vec2 min, dw::Vec2 max, const std::function<bool(Rgb)>& is) {
  const int x0 = std::clamp(static_cast<int>(min.x), 0, frame.Width());
  const int x1 = std::clamp(static_cast<int>(max.x), 0, frame.Width());
  const int y0 = std::clamp(static_cast<int>(min.y), 0, frame.Height());
  const int y1 = std::clamp(static_cast<int>(max.y), 0, frame.Height());
  int left = x1;
  int right = x0 - 1;
  int low = y1;
  int high = y0 - 1;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (!is(frame.At(x, frame.Height() - 1 - y))) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      low = std::min(low, y);
      high = std::max(high, y);
    }
  }
  if (right < left) return dw::Vec2(0.0f);
  return dw::Vec2(static_cast<float>(right - left + 1), static_cast<float>(high - low + 1));
}

struct HudSizes {
  dw::Vec2 counterDigit;  // in points
  dw::Vec2 soundSpeaker;
  dw::Vec2 standLabel;
};

// The white of the wood counter's digit, of the sound button's speaker and of the first stand's label as
// the window shows them
HudSizes MeasureHud(GameHost& game, const dw::Renderer& renderer) {
  HudSizes sizes;
  const float point = game.engine().GetInput().PointScale();
  const Pixels frame(renderer.LastFrame());
  // Each is looked for in a window twice its rectangle, so one drawn too large still measures so
  auto extent = [&](const dw::UiElement& element, const std::function<bool(Rgb)>& is) {
    const dw::Vec2 centre = element.ScreenPosition();
    const dw::Vec2 reach = element.PixelSize();
    return DrawnExtent(frame, centre - reach, centre + reach, is) / point;
  };
  sizes.counterDigit = extent(*game.ui().stockUIList.at(0)->text, IsBright);
  for (dw::UiImage* image : game.engine().FindObjectsOfType<dw::UiImage>()) {
    if (image->Owner().Name() == "SoundButton") sizes.soundSpeaker = extent(*image, IsBright);
  }
  // The stand waiting for the first wood shows "0/5"
  for (Demand* demand : game.engine().FindObjectsOfType<Demand>()) {
    if (demand->text && demand->text->Visible() && demand->text->Text() == "0/5") {
      sizes.standLabel = extent(*demand->text, IsBright);
      break;
    }
  }
  return sizes;
}

// A point is the same share of the hand on the reference window and on one of twice its pixels: the
// counter, the sound button and a stand's label measure the same in points, drawn at full density
TEST_P(WindowTest, TheHudAndAStandLabelMeasureTheSameInPointsOnTheReferenceAndADoubleWindow) {
  struct Window {
    int width;
    int height;
    HudSizes sizes;
  };
  Window windows[] = {{540, 960, {}}, {1080, 1920, {}}};
  for (Window& window : windows) {
    GameHost game;
    dw::Renderer* renderer = PlayLevel0(game, window.width, window.height);
    if (renderer == nullptr) GTEST_SKIP() << skipped;
    ASSERT_EQ(dw::Vec2(static_cast<float>(window.width), static_cast<float>(window.height)),
              game.engine().GetInput().ScreenSize());
    MechanicManager& mechanics = game.mechanics();
    mechanics.GetStockToBackPack(StockType::Wood, mechanics.playerObject->transform.Position());
    game.Step(30);
    window.sizes = MeasureHud(game, *renderer);
  }
  const HudSizes& reference = windows[0].sizes;
  const HudSizes& doubled = windows[1].sizes;
  struct Part {
    const char* name;
    dw::Vec2 atReference;
    dw::Vec2 atDouble;
    float lowest;  // points high at the least: the letters of a 40-point text, the speaker of a 64-point icon
  };
  const Part parts[] = {{"the wood counter's digit", reference.counterDigit, doubled.counterDigit, 20.0f},
                        {"the sound button's speaker", reference.soundSpeaker, doubled.soundSpeaker, 20.0f},
                        {"the first stand's label", reference.standLabel, doubled.standLabel, 20.0f}};
  for (const Part& part : parts) {
    ASSERT_GT(part.atReference.x * part.atReference.y, 0.0f) << part.name << " is drawn on the reference window";
    EXPECT_NEAR(part.atDouble.x, part.atReference.x, part.atReference.x * 0.1f) << part.name << ", width in points";
    EXPECT_NEAR(part.atDouble.y, part.atReference.y, part.atReference.y * 0.1f) << part.name << ", height in points";
    EXPECT_GE(part.atDouble.y, part.lowest) << part.name;
    std::cout << part.name << ": " << part.atReference.x << " x " << part.atReference.y << " points at 540x960, "
              << part.atDouble.x << " x " << part.atDouble.y << " points at 1080x1920\n";
  }
}

TEST_P(WindowTest, AResizedWindowKeepsDrawingAtItsNewSize) {
  GameHost game;
  dw::Renderer* renderer = PlayLevel0(game);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  renderer->GetWindow().Resize(720, 480);
  game.Step(3);
  const Pixels frame(renderer->LastFrame());
  EXPECT_EQ(720, frame.Width());
  EXPECT_EQ(480, frame.Height());
  EXPECT_EQ(dw::Vec2(720.0f, 480.0f), game.engine().GetInput().ScreenSize()) << "the game sees the new size";
  EXPECT_GT(frame.DistinctColours(), 50);
  EXPECT_GT(frame.Share(Region{0.0f, 0.0f, 1.0f, 1.0f}, IsWater), 0.1f);
}

TEST_P(WindowTest, Level0StaysWithinTheDrawCallBudget) {
  GameHost game;
  dw::Renderer* renderer = PlayLevel0(game);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  const dw::RenderStats& stats = renderer->LastFrameStats();
  EXPECT_GT(stats.meshRenderers, 0);
  EXPECT_GT(stats.batchedRenderers, stats.meshRenderers / 2) << "the still scenery is batched";
  EXPECT_LE(stats.drawCalls, 150);
}

// A camera of the test's own looking down at a point from a little in front, outranking the follow camera
void LookDownAt(GameHost& game, dw::Vec3 point, float height) {
  dw::SceneObject& eye = game.engine().CreateObject("TestEye");
  eye.transform.SetPosition(point + dw::Vec3(0.0f, height, height * 0.5f));
  eye.transform.SetRotation(dw::math::LookRotation(dw::Vec3(0.0f, -height, -height * 0.5f)));
  eye.AddComponent<dw::VirtualCamera>().SetPriority(1000);
}

TEST_P(WindowTest, AStandsRingFillsAsItemsAreHandedOver) {
  GameHost game;
  dw::Renderer* renderer = PlayLevel0(game);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  Demand* dock = nullptr;
  for (Demand* demand : game.engine().FindObjectsOfType<Demand>()) {
    if (!demand->isDepositDemand && demand->requiredStock >= 3 && demand->Owner().ActiveInHierarchy()) dock = demand;
  }
  ASSERT_NE(nullptr, dock) << "the first island opens with a stand that wants a few items";
  const StandRing* ring = dock->Owner().GetComponent<StandRing>();
  ASSERT_NE(nullptr, ring);
  const dw::Vec3 stand = dock->standArea->GetTransform().Position();
  LookDownAt(game, stand, 5.0f);
  MechanicManager& mechanics = game.mechanics();
  mechanics.playerObject->transform.SetPosition(stand);
  game.Step(20);
  const Region pad{0.2f, 0.3f, 0.8f, 0.7f};
  const float empty = Pixels(renderer->LastFrame()).Share(pad, IsProgress);
  EXPECT_LT(empty, 0.002f) << "an empty stand shows no progress";
  EXPECT_EQ(0.0f, ring->Shown());

  // One item, then a second: each hand-over turns more of the ring orange
  float before = empty;
  for (int handed = 1; handed <= 2; ++handed) {
    SCOPED_TRACE("after " + std::to_string(handed) + " item(s)");
    mechanics.GetStockToBackPack(dock->stockType, mechanics.playerObject->transform.Position());
    ASSERT_TRUE(game.StepUntil([&] { return dock->filledStock == handed; }, 600));
    game.Step(20);
    const float share = Pixels(renderer->LastFrame()).Share(pad, IsProgress);
    EXPECT_GT(share, before + 0.004f) << Pixels(renderer->LastFrame()).Describe(pad);
    EXPECT_FLOAT_EQ(static_cast<float>(handed) / static_cast<float>(dock->requiredStock), ring->Shown());
    before = share;
  }
}

TEST_P(WindowTest, AChoppedTreeLosesItsCanopyAndGrowsItBack) {
  GameHost game;
  dw::Renderer* renderer = PlayLevel0(game);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  Seed* tree = nullptr;
  for (Seed* seed : game.engine().FindObjectsOfType<Seed>()) {
    if (seed->stockSourceType == StockType::Wood && seed->Owner().Name() == "Tree 4") tree = seed;
  }
  ASSERT_NE(nullptr, tree);
  // The player walks away so only the tree changes in the picture
  game.mechanics().playerObject->transform.SetPosition(dw::Vec3(-6.0f, 0.05f, 0.0f));
  LookDownAt(game, tree->GetTransform().Position() + dw::Vec3(0.0f, 1.5f, 0.0f), 5.0f);
  game.Step(10);
  const Region middle{0.25f, 0.25f, 0.75f, 0.75f};
  const Pixels whole(renderer->LastFrame());
  const float leaves = whole.Share(middle, IsGreenery);
  const float cutBefore = whole.Share(middle, IsCutWood);

  // Chopped to the stump: the canopy goes and the grass shows through less green, the picture changes
  while (tree->health > 0) tree->Mine(false);
  // Past the hit shake and the logs' flight to the backpack
  game.Step(90);
  const Pixels chopped(renderer->LastFrame());
  EXPECT_GT(whole.Difference(chopped, middle), 0.03f) << "the tree looks different once chopped";
  EXPECT_LT(chopped.Share(middle, [](Rgb c) { return IsGreenery(c) && c.g < 150; }),
            whole.Share(middle, [](Rgb c) { return IsGreenery(c) && c.g < 150; }))
      << "less of the dark canopy green";
  // A short stump stays where the trunk stood, its pale cut face turned up to the camera
  EXPECT_GT(chopped.Share(middle, IsCutWood), cutBefore + 0.0005f) << "the stump's cut face shows";

  // Grown back after its spawn time, it looks as it did
  ASSERT_TRUE(game.StepUntil([&] { return tree->health == tree->maxHealth; }, 60 * 60));
  game.Step(90);
  const Pixels regrown(renderer->LastFrame());
  EXPECT_NEAR(leaves, regrown.Share(middle, IsGreenery), 0.03f);
  EXPECT_LT(regrown.Share(middle, IsCutWood), chopped.Share(middle, IsCutWood)) << "the trunk covers the cut again";
  // Seagulls, waves and shadows move meanwhile: the regrown picture is far nearer the first than the stump's
  EXPECT_LT(whole.Difference(regrown, middle), whole.Difference(chopped, middle) * 0.5f)
      << "the regrown tree looks as it did; the stump differed by " << whole.Difference(chopped, middle);
}

// A small island of our own: a camera looking at the horizon over a box standing at the sea
const char* kHorizonScene = R"({"objects": [
  {"name": "Sea", "position": [0, -1, 0]},
  {"name": "Box", "position": [0, 0, 10], "components": [
    {"type": "MeshFilter", "fields": {"mesh": "meshes/Cube.json"}},
    {"type": "MeshRenderer", "fields": {"material": "materials/Red.json"}}]},
  {"name": "Camera", "position": [0, 0, 0], "components": [
    {"type": "VirtualCamera", "fields": {"priority": 1}}]},
  {"name": "Label", "components": [
    {"type": "UiText", "fields": {"text": "", "worldAnchor": "Box", "worldOffset": [0, 0, 0]}}]}
]})";

class HorizonTest : public WindowTest {
 protected:
  dw::Renderer* Start(const std::string& scene = kHorizonScene, dw::RendererOptions drawing = {}) {
    host.WriteAsset("meshes/Cube.json", R"({"generator": "box", "size": [2, 2, 2]})");
    host.WriteAsset("materials/Red.json", R"({"color": "#d02020"})");
    host.WriteScenes({{"Main", scene}});
    host.Start();
    dw::Renderer* renderer = AddRenderer(host.engine(), 400, 400, std::move(drawing));
    if (renderer != nullptr) host.Step(3);
    return renderer;
  }
  dw::test::TestHost host;
};

TEST_P(HorizonTest, SkyAboveSeaBelowAndTheBoxAhead) {
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  const Pixels frame(renderer->LastFrame());
  EXPECT_GT(frame.Share(Region{0.0f, 0.0f, 1.0f, 0.15f}, IsSky), 0.9f) << frame.Describe(Region{0.0f, 0.0f, 1.0f, 0.15f});
  EXPECT_GT(frame.Share(Region{0.0f, 0.85f, 1.0f, 1.0f}, IsWater), 0.9f) << frame.Describe(Region{0.0f, 0.85f, 1.0f, 1.0f});
  EXPECT_GT(frame.Share(Region{0.45f, 0.45f, 0.55f, 0.55f}, IsRed), 0.9f) << frame.Describe(Region{0.45f, 0.45f, 0.55f, 0.55f});
  EXPECT_LT(frame.Share(Region{0.0f, 0.3f, 0.2f, 0.7f}, IsRed), 0.01f) << "the box is only ahead";
}

TEST_P(HorizonTest, AnEnvironmentWithoutSkyOrSeaShowsItsPlainBackground) {
  // The plain look starts switched off, so the first frames are drawn in the clear-day defaults
  std::string scene = kHorizonScene;
  scene.insert(scene.rfind(']'), R"(, {"name": "Look", "active": false, "components": [{"type": "Environment",
    "fields": {"sky": false, "sea": false, "shadows": false, "background": [0.8, 0.2, 0.8]}}]})");
  dw::Renderer* renderer = Start(scene);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  EXPECT_GT(Pixels(renderer->LastFrame()).Share(Region{0.0f, 0.0f, 1.0f, 0.15f}, IsSky), 0.9f);
  dw::SceneObject& look = *host.engine().FindObject("Look");
  look.SetActive(true);
  host.Step(1);
  auto isBackground = [](Rgb c) { return std::abs(c.r - 204) < 4 && std::abs(c.g - 51) < 4 && std::abs(c.b - 204) < 4; };
  const Pixels frame(renderer->LastFrame());
  EXPECT_GT(frame.Share(Region{0.0f, 0.0f, 1.0f, 0.15f}, isBackground), 0.99f) << frame.Describe(Region{0.0f, 0.0f, 1.0f, 0.15f});
  EXPECT_GT(frame.Share(Region{0.0f, 0.85f, 1.0f, 1.0f}, isBackground), 0.99f) << "no sea below the horizon";
  EXPECT_GT(frame.Share(Region{0.45f, 0.45f, 0.55f, 0.55f}, IsRed), 0.9f) << "the box is still drawn";
  look.SetActive(false);
  host.Step(1);
  EXPECT_GT(Pixels(renderer->LastFrame()).Share(Region{0.0f, 0.0f, 1.0f, 0.15f}, IsSky), 0.9f) << "the sky is back";
}

// A pond of our own 40 m across and no open sea, under a camera the test moves about
const char* kPondScene = R"({"objects": [
  {"name": "Look", "components": [{"type": "Environment", "fields": {"sea": false}}]},
  {"name": "Pond", "components": [
    {"type": "MeshFilter", "fields": {"mesh": "meshes/Pond.json"}},
    {"type": "MeshRenderer", "fields": {"material": "materials/Pond.json"}}]},
  {"name": "Camera", "position": [0, 10, 0], "components": [
    {"type": "VirtualCamera", "fields": {"priority": 1}}]}
]})";

TEST_P(WindowTest, WaterFillingTheViewLeavesTheSkyUndrawnAndOnlyThen) {
  dw::test::TestHost host([](dw::Engine& e) { dw::game::RegisterArtMeshes(e.GetRegistry()); });
  host.WriteAsset("meshes/Pond.json", R"({"generator": "sea", "width": 40, "depth": 40, "cells": 8})");
  host.WriteAsset("materials/Pond.json", R"({"color": "#2878b4"})");
  host.WriteScenes({{"Main", kPondScene}});
  host.Start();
  dw::Renderer* renderer = AddRenderer(host.engine(), 400, 400);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  // The first frame loads the scene at its end
  host.Step(3);
  dw::SceneObject& camera = *host.engine().FindObject("Camera");
  // The sky's pixels are the only ones the clear colour would be left in
  auto isClear = [](Rgb c) { return c.r < 8 && c.g < 8 && c.b < 8; };
  const Region whole{0.0f, 0.0f, 1.0f, 1.0f};
  struct Case {
    const char* what;
    dw::Vec3 position;
    dw::Vec3 gaze;
    bool skyDrawn;
  };
  const Case cases[] = {
      {"low over the pond's middle: water only", {0.0f, 10.0f, 0.0f}, {0.0f, -10.0f, -1.0f}, false},
      {"high over the pond: the sky around its edges", {0.0f, 50.0f, 0.0f}, {0.0f, -50.0f, -1.0f}, true},
      {"low but near its edge: the sky past it", {0.0f, 10.0f, 18.0f}, {0.0f, -10.0f, -1.0f}, true},
      {"looking at the horizon", {0.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, true},
  };
  int waterOnlyCalls = -1;
  for (const Case& c : cases) {
    camera.transform.SetPosition(c.position);
    camera.transform.SetRotation(dw::math::LookRotation(c.gaze));
    host.Step(3);
    const Pixels frame(renderer->LastFrame());
    EXPECT_EQ(0.0f, frame.Share(whole, isClear)) << c.what << ": every pixel drawn; " << frame.Describe(whole);
    if (!c.skyDrawn) {
      EXPECT_GT(frame.Share(whole, IsWater), 0.99f) << c.what << ": " << frame.Describe(whole);
      waterOnlyCalls = renderer->LastFrameStats().drawCalls;
    } else {
      EXPECT_GT(frame.Share(whole, IsSky), 0.01f) << c.what << ": " << frame.Describe(whole);
      EXPECT_EQ(waterOnlyCalls + 1, renderer->LastFrameStats().drawCalls) << c.what << ": the sky is one more draw";
    }
  }
}

TEST_P(HorizonTest, UntilTheFirstSceneIsInTheWindowShowsOnlyThePlainColour) {
  // Shadows at every level, so the shadow map's start can be seen
  host.WriteAsset("config/quality.json", R"({"levels": [
    {"name": "A", "shadows": true, "shadowMapSize": 512, "multisampling": 0, "renderScale": 1.0, "particleDensity": 1.0},
    {"name": "B", "shadows": true, "shadowMapSize": 512, "multisampling": 0, "renderScale": 1.0, "particleDensity": 1.0}]})");
  host.WriteAsset("meshes/Cube.json", R"({"generator": "box", "size": [2, 2, 2]})");
  host.WriteAsset("materials/Red.json", R"({"color": "#d02020"})");
  host.WriteScenes({{"Main", kHorizonScene}});
  host.Start();
  dw::Renderer* renderer = AddRenderer(host.engine(), 400, 400);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  // The first frame loads the scene at its end: no default sky, sea or shadow map is drawn before it
  host.Step(1);
  EXPECT_EQ(0, renderer->LastFrameStats().drawCalls);
  EXPECT_EQ(0, renderer->LastFrameStats().shadowMapSize);
  EXPECT_EQ(0, Pixels(renderer->LastFrame()).Share(Region{0.0f, 0.0f, 1.0f, 1.0f}, IsSky));
  // The frames after it draw the scene, with the programs not used yet linked one a frame meanwhile
  host.Step(14);
  EXPECT_GT(renderer->LastFrameStats().shadowMapSize, 0);
  const Pixels frame(renderer->LastFrame());
  EXPECT_GT(frame.Share(Region{0.0f, 0.0f, 1.0f, 0.15f}, IsSky), 0.9f) << frame.Describe(Region{0.0f, 0.0f, 1.0f, 0.15f});
  EXPECT_GT(frame.Share(Region{0.45f, 0.45f, 0.55f, 0.55f}, IsRed), 0.9f);
  EXPECT_FALSE(host.engine().QuitRequested()) << "every program linked";
}

TEST_P(HorizonTest, ALabelChangingEveryFrameLeavesOnlyAFewOldPicturesBehind) {
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  auto* label = host.engine().FindObjectOfType<dw::UiText>();
  ASSERT_NE(nullptr, label);
  const int before = renderer->LastFrameStats().textPictures;
  for (int i = 0; i < 60; ++i) {
    label->SetText("Frame " + std::to_string(i));
    host.Step(1);
  }
  // The text drawn and the eight drawn last before it
  EXPECT_LE(renderer->LastFrameStats().textPictures, before + 9);
  // A text shown again soon comes from what was kept
  label->SetText("Frame 58");
  host.Step(1);
  EXPECT_LE(renderer->LastFrameStats().textPictures, before + 9);
}

TEST_P(HorizonTest, AWorldAnchoredLabelFollowsItsObjectOnScreen) {
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  auto* label = host.engine().FindObjectOfType<dw::UiText>();
  ASSERT_NE(nullptr, label);
  EXPECT_NEAR(200.0f, label->ScreenPosition().x, 1.0f);
  EXPECT_NEAR(200.0f, label->ScreenPosition().y, 1.0f);
  // Left-handed world: +x is to the right of a camera looking along +z
  host.engine().FindObjectOfType<dw::MeshFilter>()->Owner().transform.SetPosition(dw::Vec3(3.0f, 0.0f, 10.0f));
  host.Step(1);
  EXPECT_GT(label->ScreenPosition().x, 240.0f);
  EXPECT_NEAR(200.0f, label->ScreenPosition().y, 1.0f);
}

TEST_P(HorizonTest, AnOpenAdCoversTheScreenUntilItsCloseButtonIsPressed) {
  // Short ad times: each frame here is drawn by the software rasteriser and read back, and the shipped
  // load delay and show time made this test draw some 400 of them (minutes on two loaded cores)
  host.WriteAsset("config/ads.json", R"({"loadDelaySeconds": 0.1, "showSeconds": 0.25})");
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  auto* ads = host.engine().FindModule<dw::LocalAdNetwork>();
  ads->SetClosesByItself(false);
  ads->Initialise();
  ads->LoadInterstitial(ads->Settings().interstitialAdUnit);
  ASSERT_TRUE(host.StepUntil([&] { return ads->IsInterstitialReady(ads->Settings().interstitialAdUnit); }));
  ads->ShowInterstitial(ads->Settings().interstitialAdUnit);
  ASSERT_FLOAT_EQ(0.25f, ads->Settings().showSeconds);
  host.Step(static_cast<int>(ads->Settings().showSeconds * 60.0f) + 30);
  ASSERT_TRUE(ads->IsShowing()) << "with a window the player closes the ad";
  const Pixels covered(renderer->LastFrame());
  EXPECT_GT(covered.Share(Region{0.0f, 0.0f, 1.0f, 1.0f}, IsDark), 0.8f);
  // A real click on the close button, through SDL's event queue and the game's input
  const auto [min, max] = dw::UiPass::AdCloseButton(dw::Vec2(400.0f));
  const dw::Vec2 at = (min + max) * 0.5f;
  SDL_Event press{};
  press.type = SDL_MOUSEBUTTONDOWN;
  press.button.button = SDL_BUTTON_LEFT;
  press.button.state = SDL_PRESSED;
  press.button.x = static_cast<int>(at.x);
  press.button.y = static_cast<int>(400.0f - at.y);
  SDL_PushEvent(&press);
  host.Step(2);
  EXPECT_FALSE(ads->IsShowing());
  EXPECT_LT(Pixels(renderer->LastFrame()).Share(Region{0.0f, 0.0f, 1.0f, 1.0f}, IsDark), 0.1f);
}

TEST_P(HorizonTest, ParticlesAndTrailsShowOnlyWhileTheyRun) {
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  const Region all{0.0f, 0.0f, 1.0f, 1.0f};
  auto isMagenta = [](Rgb c) { return c.r > 120 && c.b > 120 && c.g < 90; };
  auto isYellow = [](Rgb c) { return c.r > 150 && c.g > 150 && c.b < 90; };
  dw::SceneObject& puff = host.engine().CreateObject("Puff");
  puff.transform.SetPosition(dw::Vec3(-3.0f, 0.0f, 8.0f));
  auto& effect = puff.AddComponent<dw::ParticleEffect>();
  effect.SetColor(dw::Color{1.0f, 0.0f, 1.0f, 1.0f});
  effect.SetLooping(true);
  dw::SceneObject& blade = host.engine().CreateObject("Blade");
  blade.transform.SetPosition(dw::Vec3(1.0f, -0.5f, 6.0f));
  auto& trail = blade.AddComponent<dw::TrailRenderer>();
  trail.SetColor(dw::Color{1.0f, 1.0f, 0.0f, 1.0f});
  host.Step(2);
  EXPECT_EQ(0.0f, Pixels(renderer->LastFrame()).Share(all, isMagenta)) << "a stopped effect shows nothing";

  effect.Play();
  trail.SetEmitting(true);
  for (int i = 0; i < 8; ++i) {
    blade.transform.SetPosition(dw::Vec3(1.0f + 0.25f * static_cast<float>(i), -0.5f, 6.0f));
    host.Step(1);
  }
  const Pixels running(renderer->LastFrame());
  EXPECT_GT(running.Share(all, isMagenta), 0.001f) << "puffs of the playing effect";
  EXPECT_GT(running.Share(all, isYellow), 0.001f) << "the ribbon behind the moving object";
  EXPECT_EQ(0.0f, running.Share(Region{0.0f, 0.0f, 1.0f, 0.2f}, isYellow)) << "the ribbon stays where the object went";

  effect.Stop();
  trail.SetEmitting(false);
  trail.Clear();
  host.Step(1);
  const Pixels stopped(renderer->LastFrame());
  EXPECT_EQ(0.0f, stopped.Share(all, isMagenta));
  EXPECT_EQ(0.0f, stopped.Share(all, isYellow));
}

// Notes every pause and resume the application reports
class PauseProbe : public dw::Component {
 public:
  std::vector<bool> reports;
  void OnApplicationPause(bool paused) override { reports.push_back(paused); }
};

void PushWindowEvent(SDL_WindowEventID kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = static_cast<Uint8>(kind);
  SDL_PushEvent(&event);
}

TEST_P(HorizonTest, FocusPausesAndResumesOnceEachAndClosingTheWindowQuits) {
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  auto& probe = host.engine().CreateObject("Probe").AddComponent<PauseProbe>();
  // Losing focus and then being minimised is one trip to the background
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  host.Step(1);
  PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  host.Step(1);
  EXPECT_EQ((std::vector<bool>{true, false}), probe.reports);
  EXPECT_FALSE(host.engine().QuitRequested());
  SDL_Event close{};
  close.type = SDL_QUIT;
  SDL_PushEvent(&close);
  host.Step(1);
  EXPECT_TRUE(host.engine().QuitRequested());
  EXPECT_EQ(0, host.engine().ExitCode());
}

// The events are the platform's: the engine pumps them each frame, with or without a renderer
TEST_P(WindowTest, TheEnginePumpsTheWindowsEventsWithoutARenderer) {
  dw::test::TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  dw::Engine& engine = host.Start();
  dw::WindowOptions options;
  options.width = 300;
  options.height = 200;
  options.gles = GetParam();
  gOpenedGl = true;
  try {
    engine.SetPlatform(dw::SdlPlatform::Open(options));
  } catch (const dw::WindowError& error) {
    GTEST_SKIP() << "no GL context on this machine: " << error.what();
  }
  host.Step(1);
  EXPECT_EQ(dw::Vec2(300.0f, 200.0f), engine.GetInput().ScreenSize()) << "the window's size reaches the input";
  SDL_Event close{};
  close.type = SDL_QUIT;
  SDL_PushEvent(&close);
  host.Step(1);
  EXPECT_TRUE(engine.QuitRequested());
}

TEST_P(HorizonTest, AnEnabledOutlineRingsTheObjectAndLeavesItsFaceAlone) {
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  auto isMagenta = [](Rgb c) { return c.r > 200 && c.b > 200 && c.g < 60; };
  dw::SceneObject& box = host.engine().FindObjectOfType<dw::MeshFilter>()->Owner();
  auto& outline = box.AddComponent<dw::Outline>();
  outline.SetColor(dw::Color{1.0f, 0.0f, 1.0f, 1.0f});
  outline.SetWidth(4.0f);
  host.Step(1);
  const Pixels ringed(renderer->LastFrame());
  EXPECT_GT(ringed.Share(Region{0.3f, 0.3f, 0.7f, 0.7f}, isMagenta), 0.01f) << "the line around the box";
  EXPECT_EQ(0.0f, ringed.Share(Region{0.47f, 0.47f, 0.53f, 0.53f}, isMagenta)) << "not over the box itself";
  EXPECT_EQ(0.0f, ringed.Share(Region{0.0f, 0.0f, 0.25f, 1.0f}, isMagenta)) << "only near the box";
  outline.SetEnabled(false);
  host.Step(1);
  EXPECT_EQ(0.0f, Pixels(renderer->LastFrame()).Share(Region{0.0f, 0.0f, 1.0f, 1.0f}, isMagenta));
}

// A quality file of the island's own: multisampled edges, no shadows, full size; a broken one leaves
// the built-in presets drawing
TEST_P(HorizonTest, TheQualityFileSetsSamplesScaleAndShadowsAndABrokenOneIsReported) {
  host.WriteAsset("config/quality.json", R"({"levels": [
    {"name": "Smooth", "shadows": false, "shadowMapSize": 512, "multisampling": 4, "renderScale": 1.0, "particleDensity": 1.0},
    {"name": "Other", "shadows": true, "shadowMapSize": 512, "multisampling": 0, "renderScale": 0.5, "particleDensity": 1.0}]})");
  // A software GL pays for every sample as for a pixel: there the preset's samples are asked for
  dw::RendererOptions sampled;
  sampled.multisampleInSoftware = true;
  dw::Renderer* renderer = Start(kHorizonScene, sampled);
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  const dw::RenderStats& stats = renderer->LastFrameStats();
  EXPECT_GT(stats.samples, 0) << "level 0 of this file is multisampled";
  EXPECT_EQ(400, stats.sceneWidth);
  EXPECT_EQ(0, stats.shadowMapSize) << "and has no shadows";
  const Pixels frame(renderer->LastFrame());
  EXPECT_GT(frame.Share(Region{0.0f, 0.0f, 1.0f, 0.15f}, IsSky), 0.9f) << frame.Describe(Region{0.0f, 0.0f, 1.0f, 0.15f});
  EXPECT_GT(frame.Share(Region{0.0f, 0.85f, 1.0f, 1.0f}, IsWater), 0.9f) << frame.Describe(Region{0.0f, 0.85f, 1.0f, 1.0f});
  EXPECT_GT(frame.Share(Region{0.45f, 0.45f, 0.55f, 0.55f}, IsRed), 0.9f) << "the box, resolved from its samples";
  // Smoothed edges: between the box's red and the sky there are pixels of neither
  int blended = 0;
  const int y = frame.Height() / 2;
  for (int x = 0; x < frame.Width(); ++x) {
    const Rgb c = frame.At(x, y);
    blended += !IsRed(c) && c.r > c.b && c.r > 120 ? 1 : 0;
  }
  EXPECT_GT(blended, 0) << "the box's sides are blended into what is behind them";
}

TEST_P(HorizonTest, ABrokenQualityFileIsReportedAndTheBuiltInPresetsDraw) {
  host.WriteAsset("config/quality.json", R"({"levels": [{"name": "Low", "shadows": "yes"}]})");
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  EXPECT_TRUE(host.log().HasError("quality.json")) << "one clear line about the file";
  const dw::GraphicsPreset low = dw::QualityPresets::BuiltIn().ForLevel(0);
  EXPECT_EQ(static_cast<int>(std::lround(400.0f * low.renderScale)), renderer->LastFrameStats().sceneWidth);
  EXPECT_EQ(low.shadows ? dw::Renderer::ShadowMapSizeFor(low.shadowMapSize, renderer->LastFrameStats().sceneWidth,
                                                        renderer->LastFrameStats().sceneHeight)
                        : 0,
            renderer->LastFrameStats().shadowMapSize);
  EXPECT_GT(Pixels(renderer->LastFrame()).Share(Region{0.45f, 0.45f, 0.55f, 0.55f}, IsRed), 0.9f) << "still drawing";
}

// Multisampling costs a software GL as many pixels as samples: there a multisampled preset draws
// without, and says so once; a GPU takes the samples
TEST_P(HorizonTest, AMultisampledPresetTakesNoSamplesOnASoftwareGl) {
  host.WriteAsset("config/quality.json", R"({"levels": [
    {"name": "Smooth", "shadows": false, "shadowMapSize": 512, "multisampling": 4, "renderScale": 1.0, "particleDensity": 1.0},
    {"name": "Other", "shadows": false, "shadowMapSize": 512, "multisampling": 4, "renderScale": 1.0, "particleDensity": 1.0}]})");
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  const bool software = dw::GlBackend::SoftwareRasterizer();
  EXPECT_EQ(software, renderer->LastFrameStats().samples == 0) << dw::GlBackend::Describe();
  EXPECT_EQ(software ? 1 : 0, host.log().Count("Multisampling off")) << "said once";
  EXPECT_GT(Pixels(renderer->LastFrame()).Share(Region{0.45f, 0.45f, 0.55f, 0.55f}, IsRed), 0.9f) << "still drawing";
}

TEST_P(HorizonTest, TheCanvasDrawsByLayerFillsFromTheLeftAndSkipsHiddenElements) {
  dw::Renderer* renderer = Start();
  if (renderer == nullptr) GTEST_SKIP() << skipped;
  struct Case {
    const char* name;
    dw::Color color;
    int layer;
    dw::Vec2 offset;
    dw::Vec2 size;
    float fill;
    bool active;
  };
  // Created in this order: the layer, not the order, decides what lies on top
  const Case cases[] = {
      {"Bar", {1.0f, 0.0f, 0.0f, 1.0f}, 1, {0.0f, 100.0f}, {200.0f, 60.0f}, 0.5f, true},
      {"Top", {0.0f, 0.0f, 1.0f, 1.0f}, 5, {-120.0f, -100.0f}, {60.0f, 60.0f}, 1.0f, true},
      {"Under", {0.0f, 1.0f, 0.0f, 1.0f}, 3, {-120.0f, -100.0f}, {60.0f, 60.0f}, 1.0f, true},
      {"Hidden", {1.0f, 1.0f, 0.0f, 1.0f}, 9, {120.0f, -100.0f}, {60.0f, 60.0f}, 1.0f, false},
  };
  for (const Case& c : cases) {
    dw::SceneObject& object = host.engine().CreateObject(c.name);
    auto& image = object.AddComponent<dw::UiImage>();
    image.SetColor(c.color);
    image.SetLayer(c.layer);
    image.SetOffset(c.offset);
    image.SetSize(c.size);
    image.SetFillAmount(c.fill);
    object.SetActive(c.active);
  }
  host.Step(1);
  const Pixels frame(renderer->LastFrame());
  // Offsets and sizes are points, a point here the 400 px window's share of the 540 x 960 reference; screen
  // pixels count from the bottom, and the bar is centred 100 points above the middle of the screen
  const float point = host.engine().GetInput().PointScale();
  ASSERT_LT(point, 0.5f) << "a small window has points smaller than its pixels";
  auto at = [&](float x, float y) {
    return frame.At(static_cast<int>(200.0f + x * point), static_cast<int>(200.0f - y * point));
  };
  EXPECT_TRUE(IsRed(at(-80.0f, 100.0f))) << "the filled left half of the bar";
  EXPECT_FALSE(IsRed(at(80.0f, 100.0f))) << "the empty right half";
  EXPECT_FALSE(IsRed(at(-80.0f, 135.0f))) << "the bar is 60 points high, not 60 pixels";
  const Rgb top = at(-120.0f, -100.0f);
  EXPECT_TRUE(top.b > 200 && top.g < 60 && top.r < 60) << "the higher layer covers the lower one";
  const Rgb hidden = at(120.0f, -100.0f);
  EXPECT_FALSE(hidden.r > 200 && hidden.g > 200 && hidden.b < 60) << "an inactive object's image is not drawn";
}

// The program itself, as a player starts it, on the test's data folder
dw::test::ProgramRun RunProgram(const std::string& environment, const std::string& arguments, const dw::test::TempDir& folder) {
  return dw::test::RunProgram("--data-dir " + dw::test::Quote(folder.Path() / "data") + " " + arguments, environment);
}

TEST(WindowProgram, WithoutADisplayThePlayerIsToldToUseHeadless) {
  dw::test::TempDir folder;
  const dw::test::ProgramRun run = RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 5", folder);
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.errText.find("--headless")) << run.errText;
}

TEST(WindowProgram, TheWindowedGameWritesEveryAskedScreenshotAndEndsNormally) {
  dw::test::TempDir folder;
  const std::filesystem::path shot = folder.Path() / "frame.png";
  // Mesa's run-time compiled code keeps allocations the leak check cannot place
  const dw::test::ProgramRun run = RunProgram("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0",
                                    "--frames 40 --gles --screenshot 30:'" + shot.string() + "' --screenshot 20:early.png "
                                    "--screenshot 40:late.png",
                                    folder);
  EXPECT_EQ(0, run.exitCode) << run.errText;
  EXPECT_TRUE(std::filesystem::exists(shot));
  // Frames 0 to 39 are drawn: the one asked for after them is said to be missing, the others are not
  EXPECT_NE(std::string::npos, run.errText.find("No screenshot of frame 40 (late.png): the run ended at frame 39")) << run.errText;
  EXPECT_EQ(std::string::npos, run.errText.find("No screenshot of frame 30")) << run.errText;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data" / "screenshots" / "late.png"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "screenshots" / "early.png")) << "a bare name goes to the data folder";
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "data" / "progress.db")) << "quitting saved the progress";
}

std::string FlavourName(const ::testing::TestParamInfo<bool>& flavour) { return flavour.param ? "Gles30" : "Gl33Core"; }

}  // namespace

// An open interstitial covers the windowed game as another activity covers a phone's: the player's hand
// reaches only the ad's close button, the game is paused (and saves) until it closes, and no game time passes.
namespace dw::test {
namespace {

constexpr int kAdWidth = 540;
constexpr int kAdHeight = 960;

// A mouse event at a point in the game's screen pixels (origin bottom left), through SDL's own queue
void PushMouse(Uint32 type, Vec2 at) {
  SDL_Event event{};
  event.type = type;
  const int x = static_cast<int>(at.x);
  const int y = kAdHeight - 1 - static_cast<int>(at.y);
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
  }
  SDL_PushEvent(&event);
}

TEST(AdCoverWindowTest, AnOpenInterstitialTakesNoDragPausesTheGameAndItsCloseButtonResumesPlay) {
  gOpenedGl = true;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AdWorld world({.ads = {{"fillRate", 1.0}, {"loadDelaySeconds", 0.5}, {"showSeconds", 2.0}, {"failRate", 0.0}},
                 .sample = false});
  ASSERT_TRUE(world.Start());
  WindowOptions options;
  options.width = kAdWidth;
  options.height = kAdHeight;
  try {
    world.engine().SetPlatform(SdlPlatform::Open(options));
  } catch (const WindowError& error) {
    GTEST_SKIP() << "no GL context on this machine: " << error.what();
  }
  world.engine().AddModule(std::make_unique<Renderer>(world.engine()));
  LocalAdNetwork& network = world.network();
  network.SetClosesByItself(false);
  ASSERT_TRUE(world.WaitInterstitialReady());
  SceneObject& player = *world.mechanics().playerObject;
  for (int step = 0; step < 2; ++step) {
    world.Complete(step);
    world.StepSeconds(2.0);
  }
  ASSERT_EQ(world.CameraTarget(), &player);

  // Progress the game holds but has not saved yet: only the pause for the ad writes it
  game::DataService& data = *world.game().hub().dataService;
  data.BackpackLevel = 3;
  ASSERT_NE(3, world.engine().Store().GetInt("BackpackLevel", -1));
  world.Complete(2);
  ASSERT_TRUE(network.IsShowing());
  world.game().Step(2);
  EXPECT_TRUE(world.engine().Covered());
  EXPECT_EQ(3, world.engine().Store().GetInt("BackpackLevel", -1)) << "the pause on show saved the progress";

  // A drag over the overlay where the stick would be: neither the player nor the chain move
  const Vec3 stood = player.transform.Position();
  const int progress = data.levelProgress;
  const double time = world.engine().Time();
  const Vec2 start(kAdWidth * 0.5f, kAdHeight * 0.3f);
  PushMouse(SDL_MOUSEBUTTONDOWN, start);
  world.game().Step(1);
  for (int i = 1; i <= 30; ++i) {
    PushMouse(SDL_MOUSEMOTION, start + Vec2(0.0f, 8.0f * static_cast<float>(i)));
    world.game().Step(1);
  }
  world.game().Step(150);
  EXPECT_EQ(stood, player.transform.Position());
  EXPECT_EQ(progress, data.levelProgress);
  EXPECT_EQ(world.CameraTarget(), &player);
  EXPECT_EQ(time, world.engine().Time()) << "no game time passes under the ad";
  EXPECT_TRUE(network.IsShowing()) << "with a window the player closes the ad";
  PushMouse(SDL_MOUSEBUTTONUP, start + Vec2(0.0f, 240.0f));
  world.game().Step(1);

  // A real click on the close button: the ad goes, the game resumes and the camera turns to the next dock
  const auto [low, high] = UiPass::AdCloseButton(Vec2(static_cast<float>(kAdWidth), static_cast<float>(kAdHeight)));
  const Vec2 close = (low + high) * 0.5f;
  PushMouse(SDL_MOUSEBUTTONDOWN, close);
  PushMouse(SDL_MOUSEBUTTONUP, close);
  world.game().Step(2);
  EXPECT_FALSE(network.IsShowing());
  EXPECT_FALSE(world.engine().Covered());
  EXPECT_GT(world.engine().Time(), time);
  EXPECT_EQ(world.CameraTarget(), &world.Find("Dock3"));
  EXPECT_LT(glm::distance(stood, player.transform.Position()), 0.01f)
      << "the click on the close button never reached the stick";
  EXPECT_EQ(std::vector<std::string>(), world.game().ErrorLines());
}

// The bot plays each of the later islands through in a window, every frame drawn: the islands' own looks
// (ground, sea, leaves and props in their colours, their light) draw all the way, and nothing of the
// drawing gets in the way of play. Frames are a quarter second of game time, a slow phone's (the
// headless bot tests play every island at 60 frames a second), so the longest takes about 2500 drawn frames
class BotWindowTest : public ::testing::TestWithParam<IslandStart> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

TEST_P(BotWindowTest, TheBotFinishesTheIslandInAWindow) {
  GameHostOptions options;
  options.storeInts = GetParam().levels;
  options.storeInts["currentLevel"] = GetParam().island;
  options.storeStrings = {{"skinList", "[false]"}};
  GameHost game(options);
  game.Start();
  dw::WindowOptions window;
  window.width = 180;
  window.height = 320;
  gOpenedGl = true;
  try {
    game.engine().SetPlatform(dw::SdlPlatform::Open(window));
  } catch (const dw::WindowError& error) {
    GTEST_SKIP() << "no GL context on this machine: " << error.what();
  }
  auto& renderer = static_cast<dw::Renderer&>(game.engine().AddModule(std::make_unique<dw::Renderer>(game.engine())));
  ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 300));
  auto& bot = static_cast<dw::game::PlayBot&>(
      game.engine().AddModule(std::make_unique<dw::game::PlayBot>(dw::game::PlayEveryIsland(1))));
  bool finished = false;
  int drawnWithMeshes = 0;
  while (game.engine().Time() < 20.0 * 60.0 && !finished && !bot.Failed()) {
    game.engine().RunFrame(0.25);
    finished = game.data().currentLevel == GetParam().island + 1;
    if (renderer.LastFrameStats().meshRenderers > 0) ++drawnWithMeshes;
  }
  EXPECT_TRUE(finished) << "the bot was at '" << bot.CurrentLabel() << "', chain element " << game.data().levelProgress
                        << ", after " << game.engine().Time() << " s of game time";
  EXPECT_GT(drawnWithMeshes, 100) << "the island was drawn while it was played";
  // The island's last picture, under the black screen's fade: the island and its sea in many colours
  renderer.KeepFrames(true);
  game.engine().RunFrame(0.25);
  EXPECT_GT(Pixels(renderer.LastFrame()).DistinctColours(), 50);
  for (const std::string& error : game.ErrorLines()) ADD_FAILURE() << error;
}

std::vector<IslandStart> LaterIslands() {
  std::vector<IslandStart> later;
  for (const IslandStart& start : ShippedIslandStarts()) {
    if (start.island >= 5) later.push_back(start);
  }
  return later;
}

INSTANTIATE_TEST_SUITE_P(Islands, BotWindowTest, ::testing::ValuesIn(LaterIslands()),
                         [](const ::testing::TestParamInfo<IslandStart>& start) {
                           return "Island" + std::to_string(start.param.island);
                         });

}  // namespace
}  // namespace dw::test

namespace {

INSTANTIATE_TEST_SUITE_P(GlFlavours, WindowTest, ::testing::Values(false, true), FlavourName);
INSTANTIATE_TEST_SUITE_P(GlFlavours, HorizonTest, ::testing::Values(false, true), FlavourName);

}  // namespace
