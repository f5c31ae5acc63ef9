// Driftwood: command line, host set-up and the frame loop.
#include <chrono>
#include <csignal>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/GameTypes.h"
#include "platform/CommandLine.h"
#include "platform/Engine.h"
#include "platform/LoadError.h"
#include "platform/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/ScriptedInput.h"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) { gStopSignal = signal; }

// Installed copies carry their assets beside the program; a build tree uses the source folder
std::filesystem::path DefaultAssetsDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path beside = exe.parent_path() / "assets";
    if (std::filesystem::is_regular_file(beside / "scenes" / "build.json", ec)) return beside;
  }
  return DRIFTWOOD_SOURCE_ASSETS;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto line = dw::CommandLine::Parse(args, error);
  if (!line) {
    std::fprintf(stderr, "driftwood: %s\n\n%s", error.c_str(), dw::CommandLine::Usage().c_str());
    return 2;
  }
  if (line->help) {
    std::fputs(dw::CommandLine::Usage().c_str(), stdout);
    return 0;
  }
  if (line->version) {
    std::printf("driftwood %s\n", DRIFTWOOD_VERSION);
    return 0;
  }
  // Until the window lands, a play without --headless runs the headless game at its own pace
  const bool paced = !line->headless;
  if (paced) dw::Log::Info("This build has no window yet: playing headless in real time (Ctrl-C quits and saves)");

  dw::EngineOptions options;
  options.assetsDir = line->assetsDir.empty() ? DefaultAssetsDir() : line->assetsDir;
  options.dataDir = line->dataDir;
  options.firstScene = line->firstScene;
  options.headless = true;
  options.seed = line->seed;
  options.memoryMb = line->memoryMb;
  options.editor = line->editor;
  if (options.dataDir.empty()) return 2;

  dw::Engine engine(options);
  try {
    dw::InstallPlatform(engine);
  } catch (const dw::LoadError& refused) {
    dw::Log::Error(std::string("Refused settings: ") + refused.what());
    return 2;
  }
  RegisterGame(engine);
  if (!line->inputFile.empty()) {
    try {
      engine.AddModule(dw::ScriptedInput::Load(line->inputFile));
    } catch (const dw::LoadError& refused) {
      dw::Log::Error(std::string("Refused input file: ") + refused.what());
      return 2;
    }
  }

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  engine.Boot();
  for (int64_t frame = 0; !line->frames || frame < *line->frames; ++frame) {
    if (gStopSignal != 0 || engine.QuitRequested()) break;
    engine.RunFrame();
    if (paced) std::this_thread::sleep_for(std::chrono::microseconds(1000000 / engine.GetDevice().TargetFrameRate()));
  }
  // A normal quit: every component gets its disabled call, so progress is saved
  engine.Shutdown();
  return engine.ExitCode();
}
