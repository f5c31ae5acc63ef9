/*
 * Makes files one byte larger than the limit of their kind and checks that loading them throws or
 * logs a refusal giving the actual size and the limit. Asset kinds go through one table of cases,
 * while scenes, the scene list and the settings file are checked where the engine or a service
 * reads them. The last test covers the other side of the boundary, a file of exactly the limit,
 * and a source that has no length to check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/FileLimit.h"
#include "platform/base/JsonFile.h"
#include "platform/base/LoadError.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Sprite.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// A file of `bytes` without writing them: the size is what is refused, before any byte is read
void WriteSized(const std::filesystem::path& file, uint64_t bytes) {
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes the file at the end of this statement, so the brace is written out
  // before the next line changes the length.
  std::ofstream(file) << "{";
  std::filesystem::resize_file(file, bytes);
}

struct OverLimit {
  const char* path;  // the file made too large
  FileLimit limit;
  std::function<void(TestHost&)> load;
  std::string refused;  // the file the refusal names
  // Empty when the oversized file is loaded directly, and the referring field when another file
  // pulls it in.
  std::string field;
};

template <class T>
std::function<void(TestHost&)> LoadAs(const char* path) {
  // Captures the pointer and not the text, so the path must outlive the returned function; the
  // string literals in the table do.
  return [path](TestHost& host) { host.engine().Assets().Load<T>(path, LoadContext{}); };
}

TEST(FileLimitTest, AFileOverItsKindsLimitIsRefusedWithItsSizeAndTheLimit) {
  const OverLimit cases[] = {
      {"templates/Big.json", kTemplateFiles, LoadAs<ObjectTemplate>("templates/Big.json"), "templates/Big.json", ""},
      {"config/Big.json", kConfigFiles, LoadAs<Asset>("config/Big.json"), "config/Big.json", ""},
      {"materials/Big.json", kMaterialFiles, LoadAs<Material>("materials/Big.json"), "materials/Big.json", ""},
      {"meshes/Big.json", kMeshFiles, LoadAs<Mesh>("meshes/Big.json"), "meshes/Big.json", ""},
      {"sprites/Big.json", kSpriteFiles, LoadAs<Sprite>("sprites/Big.json"), "sprites/Big.json", ""},
      {"animations/Big.json", kAnimationFiles, LoadAs<AnimatorController>("animations/Big.json"),
       "animations/Big.json", ""},
      {"sounds/Big.wav", kSoundFiles, LoadAs<AudioClip>("sounds/Big.wav"), "sounds/Big.wav", ""},
      {"sprites/images/Big.png", kImageFiles,
       [](TestHost& host) {
         // The sprite file itself is small, so the refusal comes from the image it names and is
         // reported against the sprite's field.
         host.WriteAsset("sprites/Picture.json", R"({"image": "sprites/images/Big.png"})");
         host.engine().Assets().Load<Sprite>("sprites/Picture.json", LoadContext{});
       },
       "sprites/Picture.json", "image"},
  };
  for (const OverLimit& c : cases) {
    SCOPED_TRACE(c.path);
    TestHost host;
    host.WriteScenes({{"Main", R"({"objects": []})"}});
    host.Start();
    // With the at-the-limit test below, one byte over pins the comparison: the limit itself
    // passes, limit + 1 does not.
    WriteSized(host.AssetsDir() / c.path, c.limit.bytes + 1);
    try {
      c.load(host);
      // ADD_FAILURE does not return, so the remaining kinds are still tried.
      ADD_FAILURE() << "a file over the limit was taken";
    } catch (const LoadError& error) {
      EXPECT_EQ(c.refused, error.File());
      EXPECT_EQ(c.field, error.Field());
      EXPECT_NE(std::string::npos, error.Reason().find(OverLimitReason(c.limit.bytes + 1, c.limit))) << error.what();
    }
  }
}

TEST(FileLimitTest, ScenesTheBuildListAndSettingsOverTheirLimitsAreRefused) {
  {
    TestHost host;
    host.WriteScenes({{"Main", ""}});
    // Replaces the empty scene just written, while the build list still names it.
    WriteSized(host.AssetsDir() / "scenes/Main.json", kSceneFiles.bytes + 1);
    host.Start();
    // The scene's refusal is looked for after some frames; the scene list's, below, right after
    // Start.
    host.Step(3);
    EXPECT_EQ(2, host.engine().ExitCode());
    EXPECT_TRUE(host.log().HasError("'scenes/Main.json': " + OverLimitReason(kSceneFiles.bytes + 1, kSceneFiles)));
  }
  {
    TestHost host;
    WriteSized(host.AssetsDir() / "scenes/build.json", kSceneListFiles.bytes + 1);
    host.Start();
    EXPECT_EQ(2, host.engine().ExitCode());
    EXPECT_TRUE(host.log().HasError("'scenes/build.json': " + OverLimitReason(kSceneListFiles.bytes + 1, kSceneListFiles)));
  }
  TempDir assets;
  TempDir data;
  WriteSized(data.Path() / "settings.json", kSettingsFiles.bytes + 1);
  try {
    AdSettings::Load(assets.Path(), data.Path());
    ADD_FAILURE() << "an oversized settings file was taken";
  } catch (const LoadError& error) {
    EXPECT_EQ(OverLimitReason(kSettingsFiles.bytes + 1, kSettingsFiles), error.Reason());
  }
}

TEST(FileLimitTest, AFileAtItsLimitLoadsAndAnEndlessDeviceIsRefused) {
  TempDir folder;
  // Trailing spaces are valid JSON whitespace, so the text can be padded to the exact limit and
  // still parse.
  std::string text = R"({"icon": "wood"})";
  text.resize(kSpriteFiles.bytes, ' ');
  const std::filesystem::path file = folder.Write("Full.json", text);
  EXPECT_EQ("wood", ReadJsonFile(file, "sprites/Full.json", kSpriteFiles).value("icon", ""));
  try {
    // The device never ends and has no length to report, so the reason says "more than" the limit
    // in place of a size.
    ReadJsonFile("/dev/zero", "sprites/Zero.json", kSpriteFiles);
    ADD_FAILURE() << "/dev/zero was read as a sprite";
  } catch (const LoadError& error) {
    EXPECT_EQ("sprites/Zero.json", error.File());
    EXPECT_EQ("more than the 1048576-byte limit for sprite files", error.Reason());
  }
}

}  // namespace
}  // namespace dw::test
