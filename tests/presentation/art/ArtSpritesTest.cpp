#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/HeadlessPlatform.h"
#include "platform/sdl/SdlHeadlessReaders.h"
#include "platform/object/AssetCache.h"
#include "platform/base/ImageData.h"
#include "platform/base/LoadError.h"
#include "platform/base/Log.h"
#include "platform/object/Registry.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/SpriteImage.h"
#include "platform/ui/SpriteIcons.h"
#include "platform/PlatformTypes.h"
#include "presentation/art/ArtTypes.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

/// Reads picture files as a run without a window does.
Platform& Pictures() {
  static HeadlessPlatform platform(SdlHeadlessReaders());
  return platform;
}

/// The registry as the game fills it: the host's shapes and icons, then the island's own art.
const Registry& ArtRegistry() {
  static const Registry registry = [] {
    Registry filled;
    RegisterPlatformTypes(filled);
    game::RegisterArt(filled);
    return filled;
  }();
  return registry;
}

/// What a picture holds: how many pixels are fully drawn, fully clear and in between.
struct Coverage {
  int opaque = 0;
  int clear = 0;
  int edge = 0;
  bool grey = true;
  float drawnShare = 0.0f;
};

Coverage Measure(const ImageData& image) {
  Coverage c;
  double alphaSum = 0.0;
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    const uint8_t a = image.rgba[i + 3];
    if (a == 255) ++c.opaque;
    else if (a == 0) ++c.clear;
    else ++c.edge;
    if (a > 0 && (image.rgba[i] != image.rgba[i + 1] || image.rgba[i] != image.rgba[i + 2])) c.grey = false;
    alphaSum += a / 255.0;
  }
  c.drawnShare = static_cast<float>(alphaSum / (image.width * image.height));
  return c;
}

/// Sprites read the way the game reads them: through an asset cache over an assets folder.
class SpriteFiles {
 public:
  explicit SpriteFiles(const std::filesystem::path& root) : assets_(root, registry_) { Sprite::InstallLoader(assets_); }
  std::shared_ptr<Sprite> Load(const std::string& path) { return assets_.Load<Sprite>(path, LoadContext{}); }

 private:
  Registry registry_;
  AssetCache assets_;
};

/// Icons that cover their whole square (panels and the splash screen), so they have no clear ground.
bool FillsSquare(const std::string& icon) { return icon == "square" || icon == "splash"; }

std::vector<std::string> ShippedSprites() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DRIFTWOOD_SOURCE_ASSETS) / "sprites")) {
    if (entry.path().extension() == ".json") paths.push_back("sprites/" + entry.path().filename().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(SpriteImageTest, EveryShippedSpriteDrawsASmoothGreyShapeAtAnySize) {
  SpriteFiles files(DRIFTWOOD_SOURCE_ASSETS);
  const std::vector<std::string> sprites = ShippedSprites();
  ASSERT_FALSE(sprites.empty());
  for (const std::string& path : sprites) {
    SCOPED_TRACE(path);
    const std::shared_ptr<Sprite> sprite = files.Load(path);
    const ImageData small = BuildSpriteImage(*sprite, 24, ArtRegistry(), DRIFTWOOD_SOURCE_ASSETS, Pictures());
    const ImageData large = BuildSpriteImage(*sprite, 192, ArtRegistry(), DRIFTWOOD_SOURCE_ASSETS, Pictures());
    ASSERT_EQ(24, small.width);
    ASSERT_EQ(24, small.height);
    ASSERT_EQ(size_t{24 * 24 * 4}, small.rgba.size());
    ASSERT_EQ(192, large.width);
    const Coverage c = Measure(large);
    // Untinted greys so the sprite colour decides the hue; soft edges rather than jagged ones
    EXPECT_TRUE(c.grey);
    EXPECT_GT(c.opaque, 0);
    if (!FillsSquare(sprite->Icon())) {
      EXPECT_GT(c.edge, 0);
    }
    // The same drawing at both sizes, not one tied to a pixel count
    EXPECT_NEAR(c.drawnShare, Measure(small).drawnShare, 0.06f);
  }
}

TEST(SpriteImageTest, IconsAreShapesWithRoomAroundThemAndDifferFromEachOther) {
  std::set<std::vector<uint8_t>> seen;
  for (const std::string& name : ArtRegistry().SpritePainterNames()) {
    SCOPED_TRACE(name);
    const std::optional<ImageData> icon = DrawSpriteIcon(ArtRegistry(), name, 48);
    ASSERT_TRUE(icon.has_value());
    const Coverage c = Measure(*icon);
    // Panels and the splash fill their square, a rounded panel all but its corners; every other
    // icon is a shape on a clear ground
    if (FillsSquare(name)) {
      EXPECT_EQ(0, c.clear);
    } else if (name == "rounded") {
      EXPECT_GT(c.clear, 0);
      EXPECT_GT(c.drawnShare, 0.9f);
    } else {
      EXPECT_GT(c.clear, 48 * 4);
      EXPECT_GT(c.drawnShare, 0.08f);
    }
    // Names that mean the same picture are spelled out as aliases; every other pair must differ
    if (name == "disc" || name == "stone") continue;
    EXPECT_TRUE(seen.insert(icon->rgba).second) << "draws the same picture as another icon";
  }
  EXPECT_EQ(DrawSpriteIcon(ArtRegistry(), "circle", 32)->rgba, DrawSpriteIcon(ArtRegistry(), "disc", 32)->rgba);
  EXPECT_EQ(DrawSpriteIcon(ArtRegistry(), "rock", 32)->rgba, DrawSpriteIcon(ArtRegistry(), "stone", 32)->rgba);
  EXPECT_FALSE(DrawSpriteIcon(ArtRegistry(), "sword", 32).has_value());
}

TEST(SpriteImageTest, UnknownIconOrUnreadableImageIsRefusedNamingTheSprite) {
  TempDir assets;
  assets.Write("sprites/Sword.json", R"({"icon": "sword"})");
  assets.Write("sprites/broken.png", "not a picture");
  assets.Write("sprites/Broken.json", R"({"image": "sprites/broken.png"})");
  SpriteFiles files(assets.Path());
  struct Case {
    std::string sprite;
    std::string field;
    std::string says;
  };
  for (const Case& bad : {Case{"sprites/Sword.json", "icon", "sword"}, Case{"sprites/Broken.json", "image", "broken.png"}}) {
    SCOPED_TRACE(bad.sprite);
    const std::shared_ptr<Sprite> sprite = files.Load(bad.sprite);
    try {
      BuildSpriteImage(*sprite, 32, ArtRegistry(), assets.Path(), Pictures());
      ADD_FAILURE() << "drew it";
    } catch (const LoadError& error) {
      EXPECT_EQ(bad.sprite, error.File());
      EXPECT_EQ(bad.field, error.Field());
      EXPECT_NE(std::string(error.what()).find(bad.says), std::string::npos) << error.what();
    }
  }
}

TEST(SpriteImageTest, PngWrittenAndReadBackAsSpriteImageKeepsItsPixelsAndProportions) {
  TempDir assets;
  ImageData wide;
  wide.width = 40;
  wide.height = 20;
  wide.rgba.resize(40 * 20 * 4);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      uint8_t* px = &wide.rgba[static_cast<size_t>(y * 40 + x) * 4];
      px[0] = static_cast<uint8_t>(x * 6);
      px[1] = static_cast<uint8_t>(y * 12);
      px[2] = 200;
      px[3] = x < 20 ? 255 : 128;
    }
  }
  assets.Write("sprites/Wide.json", R"({"image": "sprites/wide.png", "color": "#ffffff"})");
  ASSERT_TRUE(WritePng(wide, assets.Path() / "sprites" / "wide.png"));
  SpriteFiles files(assets.Path());
  const ImageData read = BuildSpriteImage(*files.Load("sprites/Wide.json"), 40, ArtRegistry(), assets.Path(), Pictures());
  ASSERT_EQ(40, read.width);
  ASSERT_EQ(40, read.height);
  // The wide picture sits in the middle rows; the rows above and below stay clear
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint8_t* px = &read.rgba[static_cast<size_t>(y * 40 + x) * 4];
      if (y < 10 || y >= 30) {
        ASSERT_EQ(0, px[3]) << x << "," << y;
        continue;
      }
      const uint8_t* original = &wide.rgba[static_cast<size_t>((y - 10) * 40 + x) * 4];
      ASSERT_EQ(std::vector<uint8_t>(original, original + 4), std::vector<uint8_t>(px, px + 4)) << x << "," << y;
    }
  }
  // Halving averages four pixels into one
  const ImageData half = BuildSpriteImage(*files.Load("sprites/Wide.json"), 20, ArtRegistry(), assets.Path(), Pictures());
  EXPECT_EQ(255, half.rgba[static_cast<size_t>(10 * 20 + 2) * 4 + 3]);
  EXPECT_EQ(128, half.rgba[static_cast<size_t>(10 * 20 + 15) * 4 + 3]);
  EXPECT_EQ(0, half.rgba[static_cast<size_t>(2 * 20 + 2) * 4 + 3]);
  EXPECT_EQ(3, half.rgba[static_cast<size_t>(10 * 20 + 0) * 4 + 0]);
}

TEST(SpriteImageTest, PngThatCannotBeWrittenGivesOneErrorLine) {
  TempDir folder;
  LogCapture log;
  Log::SetEcho(false);
  ImageData dot;
  dot.width = 1;
  dot.height = 1;
  dot.rgba = {255, 255, 255, 255};
  EXPECT_FALSE(WritePng(dot, folder.Path() / "no" / "such" / "folder.png"));
  ImageData wrongSize;
  wrongSize.width = 2;
  wrongSize.height = 2;
  wrongSize.rgba = {1, 2, 3};
  EXPECT_FALSE(WritePng(wrongSize, folder.Path() / "short.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "short.png"));
  ASSERT_EQ(2u, log.Lines().size());
  EXPECT_TRUE(log.Lines()[0].error);
  EXPECT_NE(log.Lines()[0].text.find("folder.png"), std::string::npos);
  EXPECT_NE(log.Lines()[1].text.find("2x2"), std::string::npos);
}

}  // namespace
}  // namespace dw::test
