/*
 * Checks what the host offers before a game adds anything: the built-in mesh shapes and icon
 * painters of a Registry, and the look an Environment component takes from scene fields. The
 * registry test needs no engine and works on a bare Registry filled by RegisterPlatformTypes. The
 * environment tests write a scene named Main into a TestHost, start it and step it, and only then
 * ask the engine for the component or the log for errors, so parsing, defaults and refusal are all
 * reached through the scene text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/PlatformTypes.h"
#include "platform/meshgen/MeshBuilder.h"
#include "platform/object/Registry.h"
#include "platform/render/Environment.h"
#include "platform/ui/IconCanvas.h"
#include "platform/ui/SpriteIcons.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// Serves both "post" and "pond" below, so the two entries can differ in surface only through the
// argument given at registration.
void Post(MeshParameters&, MeshBuilder& b) { b.Box(Vec3(0.0f), Vec3(1.0f)); }
// The function is the distance from (0.5, 0.5) less 0.3: negative inside a circle of radius 0.3,
// zero on its edge, positive outside. At (0.9, 0.5) it gives 0.4 - 0.3 = 0.1.
void Star(IconCanvas& c) {
  c.Fill([](Vec2 p) { return glm::length(p - Vec2(0.5f)) - 0.3f; }, 1.0f);
}

TEST(HostArtTest, TheHostAloneKnowsOnlyPlainShapesAndIconsAndAGameAddsItsOwn) {
  Registry registry;
  RegisterPlatformTypes(registry);
  // Taken before the test adds its own names. Its size, 11, is used further down as the index of
  // the first added name.
  const std::vector<std::string> shapes = registry.MeshGeneratorNames();
  EXPECT_EQ((std::vector<std::string>{"box", "cylinder", "cone", "capsule", "sphere", "dome", "plane", "disc", "ring",
                                      "rock", "log"}),
            shapes);
  EXPECT_EQ((std::vector<std::string>{"circle", "disc", "ring", "rounded", "square"}), registry.SpritePainterNames());
  for (const char* game : {"sea", "island", "dock", "shark", "giftbox"}) {
    EXPECT_EQ(nullptr, registry.FindMeshGenerator(game)) << game;
  }
  // A name without a painter gives an empty optional, not an exception.
  EXPECT_FALSE(DrawSpriteIcon(registry, "wood", 16).has_value());

  registry.AddMeshGenerator("post", Post);
  registry.AddMeshGenerator("pond", Post, MeshSurface::Water);
  registry.AddSpritePainter("star", Star);
  ASSERT_NE(nullptr, registry.FindMeshGenerator("post"));
  // "post" was registered without a surface, so this pins Solid as the default.
  EXPECT_EQ(MeshSurface::Solid, registry.FindMeshGenerator("post")->surface);
  EXPECT_EQ(MeshSurface::Water, registry.FindMeshGenerator("pond")->surface);
  EXPECT_EQ("post", registry.MeshGeneratorNames()[shapes.size()]) << "names keep the order of registration";
  ASSERT_TRUE(DrawSpriteIcon(registry, "star", 16).has_value());
  EXPECT_EQ(16, DrawSpriteIcon(registry, "star", 16)->width);

  // A name given twice or a missing function is a mistake in the registering code
  EXPECT_THROW(registry.AddMeshGenerator("box", Post), std::logic_error);
  // "box" came from the host and "star" from this test, so the two duplicate checks cover both
  // sources of names.
  EXPECT_THROW(registry.AddSpritePainter("star", Star), std::logic_error);
  // The name is still free, which leaves the null function as the only reason to throw.
  EXPECT_THROW(registry.AddMeshGenerator("nothing", nullptr), std::logic_error);
  EXPECT_THROW(registry.AddSpritePainter("nothing", nullptr), std::logic_error);
}

TEST(HostArtTest, AnEnvironmentReadsItsLookFromTheSceneAndRefusesImpossibleFog) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": [
    {"name": "Light", "components": [{"type": "Environment", "fields": {
      "skyTop": [0.1, 0.2, 0.3], "towardsSun": [0, 2, 0], "waterColor": "#336699", "waterHeight": -2.5,
      "fogStart": 10, "fogEnd": 20}}]}]})"}});
  Engine& engine = host.Start();
  host.Step(1);
  const Environment* environment = engine.FindObjectOfType<Environment>();
  ASSERT_NE(nullptr, environment);
  const EnvironmentLook look = environment->Look();
  EXPECT_EQ(Vec3(0.1f, 0.2f, 0.3f), look.skyTop);
  EXPECT_EQ(Vec3(0.0f, 1.0f, 0.0f), look.towardsSun) << "the sun's direction is made unit length";
  EXPECT_EQ(-2.5f, look.waterHeight);
  // The first two hex digits are red: 0x33 is 51, and 51 / 255 = 0.2.
  EXPECT_FLOAT_EQ(0x33 / 255.0f, look.waterColor.r);
  EXPECT_EQ(EnvironmentLook{}.skyHorizon, look.skyHorizon) << "fields not given keep the clear-day defaults";
  EXPECT_TRUE(look.sky && look.sea && look.shadows) << "the clear day has its sky, open water and shadows";

  // Each text breaks one rule: a fog that starts and ends at 30 has no width to fade over, and a
  // zero vector has no direction that could be made unit length.
  for (const char* bad : {R"({"fogStart": 30, "fogEnd": 30})", R"({"towardsSun": [0, 0, 0]})"}) {
    SCOPED_TRACE(bad);
    // A new host for each case, so the error logged for the first text cannot satisfy the check
    // for the second.
    TestHost refused;
    refused.WriteScenes({{"Main", std::string(R"({"objects": [{"name": "Light", "components": [{"type": "Environment", "fields": )") +
                                      bad + "}]}]}"}});
    refused.Start();
    refused.Step(2);
    EXPECT_TRUE(refused.log().HasError("Environment")) << "one clear error line names the component";
    EXPECT_EQ(nullptr, refused.engine().FindObjectOfType<Environment>());
  }
}

TEST(HostArtTest, AnEnvironmentCanAskForAPlainBackgroundWithoutSeaOrShadows) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": [
    {"name": "Look", "components": [{"type": "Environment", "fields": {
      "sky": false, "background": "#8fb3cf", "sea": false, "shadows": false, "fogColor": [1, 0, 0]}}]}]})"}});
  Engine& engine = host.Start();
  host.Step(1);
  const Environment* environment = engine.FindObjectOfType<Environment>();
  ASSERT_NE(nullptr, environment);
  const EnvironmentLook look = environment->Look();
  EXPECT_FALSE(look.sky);
  EXPECT_FALSE(look.sea);
  EXPECT_FALSE(look.shadows);
  EXPECT_FLOAT_EQ(0x8f / 255.0f, look.background.r);
  // The scene asks for pure red fog, so this equality can hold only if the background replaces the
  // given fog colour.
  EXPECT_EQ(Vec3(look.background.r, look.background.g, look.background.b), look.fogColor)
      << "without a sky far things fade into the plain background, not into the fog colour";
}

TEST(HostArtTest, ASceneNamingTheRetiredSceneLookIsRefusedWithWhereItsFieldsWent) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": [
    {"name": "Look", "components": [{"type": "SceneLook", "fields": {"sky": false, "sea": false}}]}]})"}});
  host.Start();
  host.Step(2);
  // Counted after two frames, so an error repeated in the second frame would fail here.
  ASSERT_EQ(1, host.log().Count("SceneLook")) << "one error line";
  EXPECT_TRUE(host.log().HasError("unknown component type 'SceneLook'"));
  EXPECT_TRUE(host.log().HasError("fields of Environment")) << "the line says what to write instead";
  EXPECT_EQ(nullptr, host.engine().FindObject("Look")) << "the scene is refused whole";
}

}  // namespace
}  // namespace dw::test
