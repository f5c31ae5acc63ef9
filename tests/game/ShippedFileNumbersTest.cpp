// A number too large for a double (1e999) in place of any number of any shipped file is refused by
// that file's own loader with one line naming the file: the parser's overflow never escapes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/animation/AnimatorController.h"
#include "platform/base/Log.h"
#include "platform/base/LoadError.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualityPresets.h"
#include "platform/services/AdSettings.h"
#include "platform/ui/Sprite.h"
#include "support/Program.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;
using dw::test::ProgramRun;
using dw::test::Quote;
using dw::test::RunProgram;

// Binary mode keeps offsets into the text equal to offsets in the file. A file that can't be
// opened gives an empty string, not an error.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream closes on return, so a loader called next reads the complete new text.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Where each number of a JSON text starts and how long it is; strings are skipped
std::vector<std::pair<size_t, size_t>> NumberSpans(const std::string& text) {
  // Example: {"a1": -2.5, "b": 10} gives (7, 4) and (18, 2); the 1 inside the key is passed over
  // with its string.
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        // Skips the escaped character as well, so \" doesn't end the string early.
        if (text[i] == '\\') ++i;
      }
      // Steps over the closing quote, which would otherwise open a new string and swap inside and
      // outside for the rest of the text.
      ++i;
    } else if (text[i] == '-' || std::isdigit(static_cast<unsigned char>(text[i]))) {
      // A span starts only at a minus or a digit, so the e in true or false never begins one,
      // though an e inside 1e5 belongs to it.
      const size_t start = i;
      while (i < text.size() && std::string_view("+-.eE0123456789").find(text[i]) != std::string_view::npos) ++i;
      spans.emplace_back(start, i - start);
    } else {
      ++i;
    }
  }
  return spans;
}

// The shipped JSON files, as paths under the assets folder
std::vector<std::string> ShippedJsonFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(DRIFTWOOD_SOURCE_ASSETS)) {
    if (entry.path().extension() == ".json") files.push_back(fs::relative(entry.path(), DRIFTWOOD_SOURCE_ASSETS).string());
  }
  // Directory iteration has no fixed order; sorting gives the same sequence on each run.
  std::sort(files.begin(), files.end());
  return files;
}

// Reads one shipped file through the loader the game uses for its folder
void LoadThroughItsLoader(dw::Engine& engine, const std::string& relative) {
  dw::LoadContext requester;
  requester.file = "test";
  dw::AssetCache& assets = engine.Assets();
  // The same path is loaded again and again with different text, so nothing cached from the last
  // load may answer for it.
  assets.Clear();
  const std::string folder = relative.substr(0, relative.find('/'));
  // The two files with readers of their own must be matched before the general config branch,
  // which would take them too.
  if (relative == "config/ads.json") {
    dw::AdSettings::Load(engine.Options().assetsDir, {});
  } else if (relative == "config/quality.json") {
    (void)dw::QualityPresets::Read(engine.Options().assetsDir / relative);
  } else if (folder == "config") {
    assets.LoadAny(typeid(dw::Asset), relative, requester);
  } else if (folder == "templates") {
    assets.Load<dw::ObjectTemplate>(relative, requester);
  } else if (folder == "meshes") {
    assets.Load<dw::Mesh>(relative, requester);
  } else if (folder == "materials") {
    assets.Load<dw::Material>(relative, requester);
  } else if (folder == "sprites") {
    assets.Load<dw::Sprite>(relative, requester);
  } else if (folder == "animations") {
    assets.Load<dw::AnimatorController>(relative, requester);
  } else {
    // A JSON file in a folder not listed above fails the test instead of going unchecked. FAIL
    // leaves this function only; the caller carries on.
    FAIL() << "no loader known for " << relative;
  }
}

TEST(ShippedFileNumbers, AnOverflowingNumberAnywhereInAnAssetIsRefusedByItsLoaderNamingTheFile) {
  dw::test::TempDir folder;
  const fs::path assets = folder.Path() / "assets";
  // Alterations are written to this copy, so the source assets stay as they are.
  fs::copy(DRIFTWOOD_SOURCE_ASSETS, assets, fs::copy_options::recursive);
  dw::EngineOptions options;
  options.assetsDir = assets;
  options.dataDir = folder.Path() / "data";
  options.headless = true;
  dw::Engine engine(options);
  dw::InstallPlatform(engine);
  dw::game::RegisterGame(engine);

  int checked = 0;
  for (const std::string& relative : ShippedJsonFiles()) {
    // rfind with position 0 is a prefix test; scenes have their own test below.
    if (relative.rfind("scenes/", 0) == 0) continue;
    const std::string shipped = ReadText(assets / relative);
    // Each shipped file loads as it is: the refusals below come from the altered number alone
    ASSERT_NO_THROW(LoadThroughItsLoader(engine, relative)) << relative;
    for (const auto& [start, length] : NumberSpans(shipped)) {
      // Each round starts from the shipped text, so one number is bad at a time and the spans stay
      // valid. Replacing 12 with 1e999 makes the text three characters longer, which would shift
      // later offsets if changes piled up.
      std::string altered = shipped;
      altered.replace(start, length, "1e999");
      WriteText(assets / relative, altered);
      // Only LoadError counts as a refusal; another exception type isn't caught here and fails the
      // test.
      try {
        LoadThroughItsLoader(engine, relative);
        ADD_FAILURE() << relative << " with 1e999 at character " << start << " was not refused";
      } catch (const dw::LoadError& refused) {
        EXPECT_NE(std::string::npos, std::string(refused.what()).find(relative)) << refused.what();
      }
      ++checked;
    }
    // Puts the shipped text back, so a later load that reaches this file doesn't meet the last bad
    // number.
    WriteText(assets / relative, shipped);
  }
  // Guards against passing with nothing tested, as would happen if the file list or the spans came
  // back empty.
  EXPECT_GT(checked, 500);
}

// Scenes are read by the scene manager: the boot refuses the scene and the run ends with exit 2
TEST(ShippedFileNumbers, AnOverflowingNumberInASceneEndsTheRunWithOneLineNamingTheScene) {
  for (const std::string& relative : ShippedJsonFiles()) {
    if (relative.rfind("scenes/", 0) != 0 || relative == "scenes/build.json") continue;
    const std::string name = fs::path(relative).stem().string();
    const std::string shipped = ReadText(fs::path(DRIFTWOOD_SOURCE_ASSETS) / relative);
    const auto spans = NumberSpans(shipped);
    ASSERT_FALSE(spans.empty()) << relative;
    // Each try copies the assets and boots an engine, so only the first, middle and last numbers
    // are used: with 9 spans, indexes 0, 4 and 8.
    for (const auto& [start, length] : {spans.front(), spans[spans.size() / 2], spans.back()}) {
      dw::test::TempDir folder;
      const fs::path assets = folder.Path() / "assets";
      fs::copy(DRIFTWOOD_SOURCE_ASSETS, assets, fs::copy_options::recursive);
      std::string altered = shipped;
      altered.replace(start, length, "1e999");
      WriteText(assets / relative, altered);
      // Created before the engine, so lines logged from setup through shutdown can be counted.
      dw::LogCapture log;
      dw::EngineOptions options;
      options.assetsDir = assets;
      options.dataDir = folder.Path() / "data";
      options.headless = true;
      // Boots straight into the altered scene, whichever one the game would normally open first.
      options.firstScene = name;
      dw::Engine engine(options);
      dw::InstallPlatform(engine);
      dw::game::RegisterGame(engine);
      engine.Boot();
      // The refusal may come a few frames after boot; the loop stops at the quit request or after
      // 5 frames.
      for (int frame = 0; frame < 5 && !engine.QuitRequested(); ++frame) engine.RunFrame();
      engine.Shutdown();
      EXPECT_EQ(2, engine.ExitCode()) << relative << " at character " << start;
      EXPECT_EQ(1, log.Count(relative)) << relative << " at character " << start;
    }
  }
}

// From outside: the built program, shipped assets with one number overflowing, exits 2 with one line
TEST(ShippedFileNumbers, TheProgramRefusesAnOverflowingNumberWithExitTwoAndOneLine) {
  for (const std::string relative : {"config/PlayerConfiguration.json", "templates/Converter.json", "animations/Player.json",
                                     "meshes/Axe.json", "scenes/Level 0.json", "config/ads.json",
                                     "config/quality.json"}) {
    dw::test::TempDir folder;
    const fs::path assets = folder.Path() / "assets";
    fs::copy(DRIFTWOOD_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const std::string shipped = ReadText(assets / relative);
    const auto spans = NumberSpans(shipped);
    ASSERT_FALSE(spans.empty()) << relative;
    std::string altered = shipped;
    altered.replace(spans.back().first, spans.back().second, "1e999");
    WriteText(assets / relative, altered);
    const ProgramRun run = RunProgram("--headless --frames 100 --assets " + Quote(assets) + " --data-dir " +
                                      Quote(folder.Path() / "data"));
    // Tested first so that a crash is reported as one, not as a wrong exit code.
    ASSERT_NE(-1, run.exitCode) << relative << " ended by a signal";
    EXPECT_EQ(2, run.exitCode) << relative;
    std::vector<std::string> lines;
    for (const std::string& line : run.err) {
      // Blank lines are dropped, so the count below is of lines with text.
      if (!line.empty()) lines.push_back(line);
    }
    // Fatal on mismatch, because the next line reads lines[0].
    ASSERT_EQ(1u, lines.size()) << relative << ": " << run.errText;
    EXPECT_NE(std::string::npos, lines[0].find(relative)) << lines[0];
  }
}

}  // namespace
