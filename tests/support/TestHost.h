#pragma once
// A headless engine on temporary folders, stepped frame by frame, for tests.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/PlatformTypes.h"
#include "support/TempDir.h"

namespace dw::game {}

namespace dw::test {

/// Tests name the game's types as the game does.
using namespace dw::game;


/// A headless engine with its own assets and data folders; the log is captured and kept quiet.
class TestHost {
 public:
  /// `registerTypes` adds the component types the test's files name (platform types are always there).
  explicit TestHost(std::function<void(Engine&)> registerTypes = {}, EngineOptions options = {});
  ~TestHost();

  /// Writes an asset file (e.g. "scenes/Main.json").
  void WriteAsset(const std::string& relative, const std::string& text) { assets_.Write(relative, text); }
  /// Writes the build list and one scene file per entry of `scenes` (name, JSON text).
  void WriteScenes(const std::vector<std::pair<std::string, std::string>>& scenes);
  /// Creates the engine (after the asset files are written) and boots it.
  Engine& Start();
  /// The engine; Start() must have run.
  Engine& engine() { return *engine_; }
  /// Runs `frames` headless frames.
  void Step(int frames = 1);
  /// Runs frames until `done` holds or `maxFrames` have run; true if it held.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600);

  const std::filesystem::path& AssetsDir() const { return assets_.Path(); }
  const std::filesystem::path& DataDir() const { return data_.Path(); }
  LogCapture& log() { return log_; }

 private:
  TempDir assets_;
  TempDir data_;
  LogCapture log_;
  std::function<void(Engine&)> registerTypes_;
  EngineOptions options_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace dw::test
