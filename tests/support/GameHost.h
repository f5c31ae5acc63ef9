#pragma once
// The real game, headless, on temporary folders: the real assets (or a copy with test scenes swapped
// in), a fresh data folder (optionally holding a store written beforehand), stepped frame by frame.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/services/KeyValueStore.h"
#include "support/TestHost.h"

namespace dw::game {
class HCService;
class DataService;
class SceneService;
class TrackService;
class UIService;
class MechanicManager;
}  // namespace dw::game

namespace dw::test {

/// How a game host is set up before it boots.
struct GameHostOptions {
  /// Scene files to write over (or beside) the real ones: name -> JSON text.
  std::map<std::string, std::string> scenes;
  /// Replaces the build list ("Splash", "Level 0", ... by default the real one).
  std::optional<std::vector<std::string>> buildList;
  /// Other asset files to write over the real ones: relative path -> text.
  std::map<std::string, std::string> files;
  /// Integer values stored before the game starts.
  std::map<std::string, int64_t> storeInts;
  /// Text values stored before the game starts.
  std::map<std::string, std::string> storeStrings;
  /// Device memory reported to the game (the machine's by default).
  std::optional<int> memoryMb;
  /// Scene loaded first (the build list's first by default).
  std::string firstScene;
  /// A data folder of an earlier run whose files are copied into the fresh one (a second start).
  std::filesystem::path dataFrom;
  /// Runs as inside the editor (`--editor`).
  bool editor = false;
  /// Lets the test keys work (`--test-keys`).
  bool testKeys = false;
};

/// Boots the game with `RegisterGame` and exposes its hub and services.
class GameHost {
 public:
  explicit GameHost(GameHostOptions options = {});
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  /// Writes the assets and the store, creates the engine and boots it (no frame runs yet).
  Engine& Start();
  /// Starts, then runs frames until the level's chain is prepared ("SplashOff is Fired"); false if it never came.
  bool StartAndPlay(int maxFrames = 600);
  /// Runs `frames` headless frames.
  void Step(int frames = 1) { host_.Step(frames); }
  /// Runs frames until `done` holds or `maxFrames` have run; true if it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) { return host_.StepUntil(done, maxFrames); }
  /// Runs frames until the log holds a line containing `text`; true if it came.
  bool StepUntilLogged(const std::string& text, int maxFrames = 600);

  Engine& engine() { return host_.engine(); }
  LogCapture& log() { return host_.log(); }
  /// The game's key-value store (the engine's).
  KeyValueStore& store() { return engine().Store(); }
  const std::filesystem::path& AssetsDir() const { return host_.AssetsDir(); }
  const std::filesystem::path& DataDir() const { return host_.DataDir(); }

  /// The live service hub; throws when none has claimed the instance.
  HCService& hub();
  DataService& data();
  SceneService& scenes();
  TrackService& track();
  UIService& ui();
  MechanicManager& mechanics();
  /// Names of the loaded scenes in load order.
  std::vector<std::string> LoadedSceneNames();
  /// Every error line captured so far, one per entry.
  std::vector<std::string> ErrorLines();

  /// The real assets folder of the source tree.
  static std::filesystem::path SourceAssets();

 private:
  void PrepareAssets();
  void PrepareStore();

  GameHostOptions options_;
  TestHost host_;
};

}  // namespace dw::test
