/*
 * Turns a GameHostOptions into a running headless game. The constructor only keeps the options and
 * passes the engine settings on; Start then lays out the asset folder, seeds the key-value store
 * and boots last, so what the game reads at boot is already on disk. The service accessors go
 * through the process-wide HCService::instance, so they need a live hub, and two games cannot run
 * side by side.
 */
#include "support/GameHost.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "core/TrackService.h"
#include "game/GameTypes.h"
#include "persistence/DataService.h"
#include "presentation/UIService.h"
#include "stock/MechanicManager.h"

namespace dw::test {
namespace {

// Picks out only the settings the engine takes itself; scenes, files and stored values reach the
// game through the folders that PrepareAssets and PrepareStore fill.
EngineOptions OptionsOf(const GameHostOptions& options) {
  EngineOptions engine;
  engine.memoryMb = options.memoryMb;
  engine.firstScene = options.firstScene;
  engine.editor = options.editor;
  engine.testKeys = options.testKeys;
  return engine;
}

}  // namespace

// The argument is moved into options_ first and the engine settings are read from there, so
// options_ must stay declared before host_ in the class.
GameHost::GameHost(GameHostOptions options)
    : options_(std::move(options)), host_([](Engine& engine) { RegisterGame(engine); }, OptionsOf(options_)) {}

GameHost::~GameHost() = default;

std::filesystem::path GameHost::SourceAssets() { return DRIFTWOOD_SOURCE_ASSETS; }

// Works in layers, each written over the one before: linked folders, copied scenes, the test's
// scenes, the build list, then single files.
void GameHost::PrepareAssets() {
  namespace fs = std::filesystem;
  const fs::path source = SourceAssets();
  const fs::path target = host_.AssetsDir();
  // Everything but the scenes is the real folder; the scenes are copied so tests can swap some
  for (const auto& entry : fs::directory_iterator(source)) {
    const fs::path name = entry.path().filename();
    if (name == "scenes") continue;
    fs::create_directory_symlink(entry.path(), target / name);
  }
  fs::create_directories(target / "scenes");
  for (const auto& entry : fs::directory_iterator(source / "scenes")) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), target / "scenes" / entry.path().filename());
  }
  for (const auto& [name, text] : options_.scenes) host_.WriteAsset("scenes/" + name + ".json", text);
  if (options_.buildList) {
    nlohmann::json build;
    build["scenes"] = *options_.buildList;
    host_.WriteAsset("scenes/build.json", build.dump());
  }
  for (const auto& [path, text] : options_.files) {
    const fs::path file = target / path;
    // A file below a linked folder would land in the source tree: copy that folder first
    const fs::path top = target / fs::path(path).begin()->string();
    // For "config/IslandPlayer.json" the top is the linked "config". Once copied it is a plain
    // folder, so a second file below it skips this step.
    if (fs::is_symlink(top)) {
      // The link's target has to be read before the link goes; removing a symlink leaves the
      // folder it points to alone.
      const fs::path real = fs::read_symlink(top);
      fs::remove(top);
      fs::copy(real, top, fs::copy_options::recursive);
    }
    host_.WriteAsset(path, text);
  }
}

void GameHost::PrepareStore() {
  if (!options_.dataFrom.empty()) {
    std::filesystem::copy(options_.dataFrom, host_.DataDir(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // With nothing to seed, no store is opened here and a copied one stays as the earlier run left
  // it.
  if (options_.storeInts.empty() && options_.storeStrings.empty()) return;
  auto store = KeyValueStore::Open(host_.DataDir() / "progress.db");
  if (!store) throw std::runtime_error("GameHost: the test store could not be opened in " + host_.DataDir().string());
  for (const auto& [key, value] : options_.storeInts) store->SetInt(key, value);
  for (const auto& [key, value] : options_.storeStrings) store->SetString(key, value);
}

Engine& GameHost::Start() {
  // The hub's instance is process-wide: a second live game would refuse its own hub
  if (HCService::instance) throw std::logic_error("GameHost: another game is still running; end it before starting this one");
  PrepareAssets();
  PrepareStore();
  return host_.Start();
}

bool GameHost::StartAndPlay(int maxFrames) {
  Start();
  return StepUntilLogged("SplashOff is Fired", maxFrames);
}

// Searches the whole captured log, so a line from before the call counts too; clear the log first
// to wait for a fresh one.
bool GameHost::StepUntilLogged(const std::string& text, int maxFrames) {
  return host_.StepUntil([&] { return host_.log().Contains(text); }, maxFrames);
}

HCService& GameHost::hub() {
  HCService* hub = HCService::instance.Get();
  if (hub == nullptr) throw std::logic_error("GameHost: no live HCService; call Start() and step a frame first");
  return *hub;
}

DataService& GameHost::data() { return *hub().dataService; }
SceneService& GameHost::scenes() { return *hub().sceneService; }
TrackService& GameHost::track() { return *hub().trackService; }
UIService& GameHost::ui() { return *hub().uiService; }
MechanicManager& GameHost::mechanics() { return *hub().mechanicManager; }

std::vector<std::string> GameHost::LoadedSceneNames() {
  std::vector<std::string> names;
  for (const auto& scene : engine().Scenes().LoadedScenes()) names.push_back(scene->Name());
  return names;
}

std::vector<std::string> GameHost::ErrorLines() {
  std::vector<std::string> errors;
  for (const LogLine& line : host_.log().Lines()) {
    if (line.error) errors.push_back(line.text);
  }
  return errors;
}

}  // namespace dw::test
