/*
 * Plays the game in-process on fuzzed files and leaves the asset copy ready for the next input.
 * The fuzz targets enter through RunGame, or through RunOnShippedFile, which picks the file to
 * replace and then calls RunGame. All runs share one scratch folder, so they must come one after
 * another: each empties the data folder, overlays its files, drives an engine and copies the
 * shipped assets back.
 */
#include "FuzzGame.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/base/Log.h"
#include "platform/input/ScriptedInput.h"
#include "platform/base/LoadError.h"

namespace dw::fuzz {
namespace {

namespace fs = std::filesystem;

// Creates missing parent folders first, because opening an ofstream does not; binary mode keeps
// the fuzzed bytes unchanged.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// One scratch folder per process: a copy of the assets, a data folder and the input script
struct Scratch {
  fs::path root;
  fs::path assets;
  fs::path data;

  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "driftwood-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so the folder's real name can be read from pattern
    // only after this call.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    root = pattern;
    assets = root / "assets";
    data = root / "data";
    fs::copy(DRIFTWOOD_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    // Quiet unless asked: a campaign runs the game millions of times
    if (std::getenv("DRIFTWOOD_FUZZ_ECHO") == nullptr) Log::SetEcho(false);
  }
  ~Scratch() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root, ignored);
  }
};

// Built on the first call, so the asset tree is copied once per process instead of once per input.
Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

}  // namespace

std::vector<std::string> ShippedFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(DRIFTWOOD_SOURCE_ASSETS) / folder)) {
    if (entry.path().extension() == ".json") files.push_back(folder + "/" + entry.path().filename().string());
  }
  // Directory order is unspecified; sorting keeps PickFile's choice the same for the same bytes.
  std::sort(files.begin(), files.end());
  return files;
}

// Candidate order decides, not position in the bytes: with a.json before b.json, bytes holding "b"
// and later "a", both quoted, pick a.json. The list must not be empty, and the result refers into
// it.
const std::string& PickFile(const std::vector<std::string>& candidates, std::string_view bytes) {
  for (const std::string& candidate : candidates) {
    const fs::path stem = fs::path(candidate).stem();
    if (bytes.find("\"" + stem.string() + "\"") != std::string_view::npos) return candidate;
  }
  return candidates.front();
}

void RunGame(const GameRun& run) {
  Scratch& scratch = TheScratch();
  std::error_code ignored;
  fs::remove_all(scratch.data, ignored);
  fs::create_directories(scratch.data);
  for (const auto& [relative, text] : run.assetFiles) WriteFile(scratch.assets / relative, text);
  if (run.settings != nullptr) WriteFile(scratch.data / "settings.json", *run.settings);
  // Runs after settings.json is written, so the hook sees that file and may replace it.
  if (run.prepareData) run.prepareData(scratch.data);
  const fs::path script = scratch.root / "input.jsonl";
  if (run.inputScript != nullptr) WriteFile(script, *run.inputScript);

  // As the program's main does it, headless
  {
    EngineOptions options;
    options.assetsDir = scratch.assets;
    options.dataDir = scratch.data;
    options.firstScene = run.firstScene;
    options.headless = true;
    Engine engine(options);
    bool refused = false;
    try {
      InstallPlatform(engine);
    } catch (const LoadError&) {
      // A LoadError here or from the script counts as a valid rejection: the engine is neither
      // booted nor shut down. Other exceptions escape to the fuzzer.
      refused = true;
    }
    if (!refused) {
      game::RegisterGame(engine);
      if (run.inputScript != nullptr) {
        try {
          engine.AddModule(ScriptedInput::Load(script));
        } catch (const LoadError&) {
          refused = true;
        }
      }
    }
    if (!refused) {
      engine.Boot();
      for (int frame = 0; frame < run.frames && !engine.QuitRequested(); ++frame) engine.RunFrame();
      engine.Shutdown();
    }
  }

  // Put the shipped files back for the next input
  for (const auto& [relative, text] : run.assetFiles) {
    fs::copy_file(fs::path(DRIFTWOOD_SOURCE_ASSETS) / relative, scratch.assets / relative,
                  fs::copy_options::overwrite_existing);
  }
}

void RunOnShippedFile(const std::string& folder, const uint8_t* data, size_t size) {
  // Filled from the first call's folder and then kept, so a process must stay with one folder.
  static const std::vector<std::string> candidates = ShippedFiles(folder);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  GameRun run;
  const std::string& file = PickFile(candidates, bytes);
  run.assetFiles[file] = bytes;
  // A scene file is played from its own start
  if (folder == "scenes" && file != "scenes/build.json") run.firstScene = fs::path(file).stem().string();
  RunGame(run);
}

}  // namespace dw::fuzz
