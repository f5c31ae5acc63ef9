// The graphics presets behind the device's quality levels: the shipped file, refused files, fallback.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Log.h"
#include "platform/base/LoadError.h"
#include "platform/render/QualityPresets.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// A complete, valid level with both optional switches left out. Many of the refused cases further
// down repeat this text with one field changed, so that field is the one the error has to name.
const char* kLevel = R"({"name": "L", "shadows": true, "shadowMapSize": 1024, "multisampling": 0, "renderScale": 0.75, "particleDensity": 0.5})";

// Puts the level under test at index 0 and kLevel at index 1. The second entry is needed because a
// list with one level is refused for its length, and that error could hide the one a case is
// after.
std::string TwoLevels(const std::string& first) { return std::string(R"({"levels": [)") + first + ", " + kLevel + "]}"; }

TEST(QualityPresets, TheShippedLevelZeroIsLighterThanLevelOneInEveryKnob) {
  const QualityPresets shipped = QualityPresets::Read(std::string(DRIFTWOOD_SOURCE_ASSETS) + "/config/quality.json");
  // Ends the test on a short list, because ForLevel gives the nearest preset for a level past the
  // end: with one entry, low and high would be the same preset.
  ASSERT_GE(shipped.Levels().size(), 2u);
  const GraphicsPreset& low = shipped.ForLevel(0);
  const GraphicsPreset& high = shipped.ForLevel(1);
  EXPECT_LT(low.shadowMapSize, high.shadowMapSize);
  EXPECT_LE(low.multisampling, high.multisampling);
  EXPECT_LT(low.renderScale, high.renderScale);
  EXPECT_LT(low.particleDensity, high.particleDensity);
  // The casts give the two flags an order: 0 against 1 passes, 1 against 0 fails. Equal flags pass
  // here, as equal multisampling does; the end of the test pins low.shadows to false.
  EXPECT_LE(static_cast<int>(low.shadows), static_cast<int>(high.shadows));
  // A refused file falls back to the built-in presets: they must look like the shipped ones
  const QualityPresets builtIn = QualityPresets::BuiltIn();
  // Names, flags and whole numbers must match exactly, while the two float knobs may differ by a
  // few rounding steps (EXPECT_FLOAT_EQ allows 4 units in the last place). A change to level 0 or
  // 1 in quality.json has to be made in BuiltIn as well, or this loop fails.
  for (int level : {0, 1}) {
    const GraphicsPreset& a = shipped.ForLevel(level);
    const GraphicsPreset& b = builtIn.ForLevel(level);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.shadows, b.shadows);
    EXPECT_EQ(a.shadowMapSize, b.shadowMapSize);
    EXPECT_EQ(a.multisampling, b.multisampling);
    EXPECT_FLOAT_EQ(a.renderScale, b.renderScale);
    EXPECT_FLOAT_EQ(a.particleDensity, b.particleDensity);
    EXPECT_EQ(a.adaptiveScale, b.adaptiveScale);
    EXPECT_EQ(a.simpleWater, b.simpleWater);
  }
  // Low is really low: no shadows to draw and the plain water
  EXPECT_FALSE(low.shadows);
  EXPECT_TRUE(low.simpleWater);
  EXPECT_FALSE(high.simpleWater);
}

TEST(QualityPresets, TheOptionalSwitchesAreReadAndLeftOutTheyKeepTheirDefaults) {
  const TempDir folder;
  // Level 0 sets both switches to the opposite of their defaults, so a reader that ignored the
  // keys would be caught. Level 1 is kLevel, which has neither key and so shows the defaults:
  // adaptiveScale true, simpleWater false.
  const auto file = folder.Write("config/quality.json", TwoLevels(
      R"({"name": "P", "shadows": false, "shadowMapSize": 512, "multisampling": 0, "renderScale": 0.5, "particleDensity": 0.5,
          "adaptiveScale": false, "simpleWater": true})"));
  const QualityPresets presets = QualityPresets::Read(file);
  EXPECT_FALSE(presets.ForLevel(0).adaptiveScale);
  EXPECT_TRUE(presets.ForLevel(0).simpleWater);
  EXPECT_TRUE(presets.ForLevel(1).adaptiveScale);
  EXPECT_FALSE(presets.ForLevel(1).simpleWater);
}

TEST(QualityPresets, LevelsOutsideTheListTakeTheNearestPreset) {
  const QualityPresets presets = QualityPresets::BuiltIn();
  // ForLevel does the clamping itself: -3 becomes the first preset and 7 the last. Comparing names
  // is enough to tell which preset came back.
  EXPECT_EQ(presets.ForLevel(-3).name, presets.ForLevel(0).name);
  EXPECT_EQ(presets.ForLevel(7).name, presets.Levels().back().name);
}

// One refused file: its text, the path of the offending field as LoadError reports it, such as
// levels[0].shadows, and a fragment that must appear somewhere in the message. The wording around
// the fragment is free to change.
struct BadQuality {
  std::string text;
  std::string field;
  std::string reason;
};

class BadQualityFile : public ::testing::TestWithParam<BadQuality> {};

TEST_P(BadQualityFile, IsRefusedNamingTheLevelAndField) {
  const BadQuality& bad = GetParam();
  const TempDir folder;
  const auto file = folder.Write("config/quality.json", bad.text);
  // A try block in place of EXPECT_THROW, because the error's file and field are checked too. FAIL
  // returns from the test body when Read accepts the text, and an exception of another type passes
  // this catch and is reported by gtest as a failure.
  try {
    (void)QualityPresets::Read(file);
    FAIL() << "accepted " << bad.text;
  } catch (const LoadError& error) {
    EXPECT_EQ(file.string(), error.File());
    EXPECT_EQ(bad.field, error.Field()) << error.what();
    EXPECT_NE(std::string(error.what()).find(bad.reason), std::string::npos) << error.what();
  }
}

// A case should be wrong in one way only, so that the expected field is unambiguous. The shadow
// map sizes show why the reasons differ: 1000 is no power of two, 8192 is one (2 to the 13th) but
// out of range, and 1024.5 is not whole. The misspelt "shadow" stands next to a valid "shadows",
// so the unknown key is refused for itself and not for a missing field.
INSTANTIATE_TEST_SUITE_P(
    Files, BadQualityFile,
    ::testing::Values(
        BadQuality{"[1, 2]", "", "JSON object"}, BadQuality{R"({"levels": {}})", "levels", "list"},
        BadQuality{R"({"level": []})", "level", "not a quality setting"},
        BadQuality{std::string(R"({"levels": [)") + kLevel + "]}", "levels", "levels 0 and 1"},
        BadQuality{TwoLevels("3"), "levels[0]", "object"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 1024, "multisampling": 0, "renderScale": 0.75})"),
                   "levels[0].particleDensity", "missing"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": 1, "shadowMapSize": 1024, "multisampling": 0, "renderScale": 0.75, "particleDensity": 0.5})"),
                   "levels[0].shadows", "true or false"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 1000, "multisampling": 0, "renderScale": 0.75, "particleDensity": 0.5})"),
                   "levels[0].shadowMapSize", "power of two"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 8192, "multisampling": 0, "renderScale": 0.75, "particleDensity": 0.5})"),
                   "levels[0].shadowMapSize", "outside"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 1024.5, "multisampling": 0, "renderScale": 0.75, "particleDensity": 0.5})"),
                   "levels[0].shadowMapSize", "whole number"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 1024, "multisampling": 3, "renderScale": 0.75, "particleDensity": 0.5})"),
                   "levels[0].multisampling", "0, 2, 4 or 8"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 1024, "multisampling": 0, "renderScale": 0, "particleDensity": 0.5})"),
                   "levels[0].renderScale", "outside"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 1024, "multisampling": 0, "renderScale": "full", "particleDensity": 0.5})"),
                   "levels[0].renderScale", "number"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 1024, "multisampling": 0, "renderScale": 0.75, "particleDensity": 1.5})"),
                   "levels[0].particleDensity", "outside"},
        BadQuality{TwoLevels(R"({"name": "L", "shadows": true, "shadowMapSize": 1024, "multisampling": 0, "renderScale": 0.75, "particleDensity": 0.5, "simpleWater": "yes"})"),
                   "levels[0].simpleWater", "true or false"},
        BadQuality{TwoLevels(R"({"name": "", "shadows": true, "shadowMapSize": 1024, "multisampling": 0, "renderScale": 0.75, "particleDensity": 0.5})"),
                   "levels[0].name", "non-empty"},
        BadQuality{TwoLevels(R"({"name": "L", "shadow": true, "shadows": true, "shadowMapSize": 1024, "multisampling": 0, "renderScale": 0.75, "particleDensity": 0.5})"),
                   "levels[0].shadow", "not a graphics setting"},
        BadQuality{R"({"levels": [)", "", ""}));

TEST(QualityPresets, ABrokenFileIsReportedOnceAndTheBuiltInPresetsDraw) {
  const TempDir assets;
  // This level has several faults: shadows is a string, and shadowMapSize and other required
  // fields are absent. A single error line is still expected for the whole file.
  assets.Write("config/quality.json", TwoLevels(R"({"name": "L", "shadows": "yes"})"));
  const LogCapture log;
  // Load takes the assets folder and finds config/quality.json below it, where Read takes the file
  // itself and throws. Here the refusal becomes a log line and a fallback.
  const QualityPresets presets = QualityPresets::Load(assets.Path());
  int errors = 0;
  for (const LogLine& line : log.Lines()) errors += line.error ? 1 : 0;
  EXPECT_EQ(1, errors);
  EXPECT_TRUE(log.HasError("quality.json")) << "the line names the file";
  EXPECT_TRUE(log.HasError("built-in presets")) << "and says what is drawn instead";
  // Level 1 in the broken file is kLevel, valid by itself, yet the built-in preset is expected for
  // it too: one bad level drops the whole file.
  EXPECT_EQ(QualityPresets::BuiltIn().ForLevel(0).shadowMapSize, presets.ForLevel(0).shadowMapSize);
  EXPECT_EQ(QualityPresets::BuiltIn().ForLevel(1).renderScale, presets.ForLevel(1).renderScale);
}

TEST(QualityPresets, WithoutAFileTheBuiltInPresetsDrawSilently) {
  const TempDir assets;
  const LogCapture log;
  const QualityPresets presets = QualityPresets::Load(assets.Path());
  // Not a line of any kind is allowed: a missing file is a normal case, unlike a broken one.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(QualityPresets::BuiltIn().Levels().size(), presets.Levels().size());
}

}  // namespace
}  // namespace dw::test
