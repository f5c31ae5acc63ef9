// Driftwood: command line, host set-up and the frame loop.
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "core/HCService.h"
#include "game/ChainPlayer.h"
#include "game/GameTypes.h"
#include "game/PlayBot.h"
#include "platform/CommandLine.h"
#include "platform/Engine.h"
#include "platform/base/LoadError.h"
#include "platform/render/QualityPresets.h"
#include "platform/base/Log.h"
#include "platform/base/TimingMarks.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/services/LocalNotifications.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/Renderer.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/ScriptedInput.h"
#include "platform/sdl/SdlPlatform.h"
#include "presentation/UIService.h"
#include "stock/MechanicManager.h"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void OnStopSignal(int signal) { gStopSignal = signal; }

/// Catches the stop signals (and lets them through, should the parent have blocked them), so one that
/// comes while the game loads still quits normally and saves.
void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &stops, nullptr);
}

// Run by the loader before any library's start-up code, the earliest a program can take a signal
[[gnu::section(".preinit_array"), gnu::used]] void (*const kCatchStopSignalsFirst)() = CatchStopSignals;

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

/// Why `file` can't be written (created or replaced), or empty when it can.
std::string UnwritableReason(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) return "there is no folder \"" + folder.string() + "\"";
  const auto status = std::filesystem::symlink_status(file, ec);
  if (std::filesystem::is_directory(status)) return "it is a folder";
  // Permissions don't tell everything (root, /proc, a read-only mount): opening it does. A file already
  // there is left as it is; one made for the question is taken away again
  const bool existed = std::filesystem::exists(status);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (!existed) ::unlink(file.c_str());
  return {};
}

// The island is in play once its player exists: the next frame draws it
bool IslandInPlay() {
  const auto& hub = dw::game::HCService::instance;
  return hub && hub->mechanicManager && hub->mechanicManager->playerObject;
}

// The game's splash picture is down (the island shows, not the picture over it)
bool SplashDown() {
  const auto& hub = dw::game::HCService::instance;
  return IslandInPlay() && hub->uiService && !(hub->uiService->splashImage && hub->uiService->splashImage->ActiveSelf());
}

// The start-up picture may go: the island is in play, or a scene without the game's services (the
// benchmark scene) has loaded
bool ReadyToShow(dw::Engine& engine) {
  if (!dw::game::HCService::instance) return engine.Scenes().SceneCount() > 0 && !engine.Scenes().HasPending();
  return SplashDown();
}

// A piece of a frame's preparation (building a scene's objects) takes about this long at most
constexpr double kPreparationSlice = 0.008;

}  // namespace

int main(int argc, char** argv) {
  // Again, in case a library's start-up code set them otherwise
  CatchStopSignals();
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
  // An empty name would quietly start at the first scene, hiding a script's missing variable
  if (line->firstSceneGiven && line->firstScene.empty()) {
    std::fprintf(stderr, "driftwood: --first-scene needs the name of a scene of the build list, like 'Level 2'\n");
    return 2;
  }
  if (line->reminders) {
    // A look at what is scheduled: no engine, no scene, nothing scheduled or delivered
    const dw::LocalNotifications scheduled(line->dataDir);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::fputs(scheduled.Describe(now).c_str(), stdout);
    return 0;
  }
  dw::EngineOptions options;
  options.assetsDir = line->assetsDir.empty() ? DefaultAssetsDir() : line->assetsDir;
  options.dataDir = line->dataDir;
  options.firstScene = line->firstScene;
  options.headless = line->headless;
  options.seed = line->seed;
  options.memoryMb = line->memoryMb;
  options.editor = line->editor;
  options.testKeys = line->testKeys;
  if (options.dataDir.empty()) return 2;

  dw::Engine engine(options);
  // One copy of the game per data folder: a second one would overwrite the first one's progress
  if (engine.ClaimDataFolder() == dw::Engine::FolderClaim::InUse) {
    std::fprintf(stderr, "driftwood: the data folder \"%s\" is in use by another copy of the game; close that one first\n",
                 options.dataDir.c_str());
    return 2;
  }
  // A picture that can't be written is a bad argument, found before play rather than after it
  for (const auto& shot : line->screenshots) {
    const std::filesystem::path file = dw::Renderer::ScreenshotPath(options.dataDir, shot.file, false);
    const std::string problem = UnwritableReason(file);
    if (!problem.empty()) {
      std::fprintf(stderr, "driftwood: --screenshot cannot write \"%s\": %s\n", file.c_str(), problem.c_str());
      return 2;
    }
  }
  // A headless run draws no frame, so a picture asked of it would silently never come
  if (line->headless && !line->screenshots.empty()) {
    std::fprintf(stderr, "driftwood: --screenshot needs drawn frames; leave out --headless (xvfb-run gives a machine without a display one)\n");
    return 2;
  }
  try {
    dw::InstallPlatform(engine);
  } catch (const dw::LoadError& refused) {
    dw::Log::Error(std::string("Refused settings: ") + refused.what());
    return 2;
  }
  // The graphics presets are read here, headless too, so a broken file is refused before play
  // rather than only once a window draws with the built-in ones
  const std::filesystem::path presets = options.assetsDir / "config" / "quality.json";
  if (std::error_code missing; std::filesystem::exists(presets, missing)) {
    try {
      (void)dw::QualityPresets::Read(presets);
    } catch (const dw::LoadError& refused) {
      dw::Log::Error(std::string("Refused the quality presets ") + refused.what());
      return 2;
    }
  }
  dw::game::RegisterGame(engine);
  // Nobody reads back which clips played or which vibrations were asked for; a record kept for hours
  // would only grow
  dw::Audio(engine).KeepRecord(false);
  dw::AndroidBridge::Of(engine).KeepRecord(false);
  if (line->autoplay && !line->inputFile.empty()) {
    std::fprintf(stderr, "driftwood: --autoplay and --input both steer the player; give one of them\n");
    return 2;
  }
  // The play bot plays island after island, as a tireless player would
  if (line->autoplay) engine.AddModule(std::make_unique<dw::game::PlayBot>(dw::game::PlayEveryIsland(), false));
  // A recorded session's script also carries the clock steps of its frames
  dw::ScriptedInput* script = nullptr;
  if (!line->inputFile.empty()) {
    try {
      script = &static_cast<dw::ScriptedInput&>(engine.AddModule(dw::ScriptedInput::Load(line->inputFile)));
    } catch (const dw::LoadError& refused) {
      dw::Log::Error(std::string("Refused input file: ") + refused.what());
      return 2;
    }
  }
  if (!line->recordFile.empty()) {
    std::string problem;
    auto recorder = dw::InputRecorder::Open(engine, line->recordFile, problem);
    if (!recorder) {
      std::fprintf(stderr, "driftwood: --record cannot write the session's input: %s\n", problem.c_str());
      return 2;
    }
    engine.AddModule(std::move(recorder));
  }

  dw::Renderer* renderer = nullptr;
  if (!line->headless) {
    dw::WindowOptions window;
    window.width = line->windowWidth;
    window.height = line->windowHeight;
    window.fullscreen = line->fullscreen;
    window.gles = line->gles;
    dw::RendererOptions drawing;
    drawing.screenshots = line->screenshots;
    // A player's frames fit their time; a picture asked for is drawn the same on every run
    drawing.fixedScale = line->renderScale;
    drawing.adaptiveScale = !line->renderScale && line->screenshots.empty();
    drawing.startPicture = "sprites/Splash.json";
    try {
      engine.SetPlatform(dw::SdlPlatform::Open(window));
      if (line->uncapped && engine.GetPlatform().GetWindow() != nullptr) engine.GetPlatform().GetWindow()->SetVsync(false);
      renderer = &static_cast<dw::Renderer&>(engine.AddModule(std::make_unique<dw::Renderer>(engine, drawing)));
    } catch (const std::exception& failed) {
      dw::Log::Error(failed.what());
      return 2;
    }
    // Reminders that fall due while the game runs also reach the desktop's notification drawer
    std::string displayError;
    if (auto display = dw::OpenDesktopNotifications(displayError)) {
      dw::Notifications(engine).SetDisplay(std::move(display));
    }
    // The player closes ads with their close button
    if (auto* ads = engine.FindModule<dw::LocalAdNetwork>()) ads->SetClosesByItself(false);
    // Sound through SDL_mixer; without an audio device the game plays silently
    std::string audioError;
    if (auto mixer = engine.GetPlatform().OpenAudio(audioError)) {
      dw::Audio(engine).SetBackend(std::move(mixer));
    } else {
      dw::Log::Error("No sound device, playing silently: " + audioError);
    }
  }

  // The start-up and quit benchmarks' moments, when DRIFTWOOD_MARKS names a file for them
  dw::TimingMarks marks;
  engine.Boot();
  // The start-up picture first, before any of the game's work
  if (renderer != nullptr) {
    engine.RunLoadingFrame();
    marks.Mark("first-frame");
  }
  for (int64_t frame = 0; !line->frames || frame < *line->frames; ++frame) {
    if (gStopSignal != 0 || engine.QuitRequested()) break;
    // With a window, the next frame's heavy work (a scene's objects) goes in pieces, the start-up
    // picture showing between them; headless, the frame does it all, as it always has
    while (renderer != nullptr && gStopSignal == 0 && engine.PrepareNextFrame(kPreparationSlice)) {
      engine.RunLoadingFrame();
      marks.Mark("first-frame");
    }
    const bool island = marks.On() && IslandInPlay();
    const bool splashDown = island && SplashDown();
    if (line->uncapped) {
      // Uncapped frames step the clock by the target frame time, as headless ones do, as fast as they draw
      engine.RunFrame();
    } else {
      // The platform's clock: fixed headless; with a window real time capped at the target rate (the
      // engine clamps a long frame and steps physics at its fixed rate from the elapsed time)
      const double step = engine.GetPlatform().FrameStep(1.0 / engine.GetDevice().TargetFrameRate());
      const std::optional<double> recorded = script != nullptr ? script->StepForNextFrame(engine) : std::nullopt;
      engine.RunFrame(recorded.value_or(step));
    }
    if (renderer != nullptr && ReadyToShow(engine)) renderer->RevealGame();
    marks.Mark("first-frame");
    if (island) marks.Mark("island-frame");
    if (splashDown) marks.Mark("splash-down");
    if (splashDown && renderer != nullptr && renderer->CoverOpacity() <= 0.0f) marks.Mark("cover-gone");
  }
  marks.Mark("quit");
  // A normal quit: every component gets its disabled call, so progress is saved
  if (!line->headless) dw::Audio(engine).LeaveOpenAtShutdown();
  engine.Shutdown();
  if (line->headless) return engine.ExitCode();
  // The save is on disk and the store closed. What is left, handing back the sound device, the GL
  // context and the window, the system does at once for a process that ends, while taking them down
  // one by one waits on their threads (a sound buffer's worth for the mixer, the GL driver's shader
  // cache writer): the window goes the moment the player quits
  engine.CloseStore();
  std::fflush(nullptr);
  std::_Exit(engine.ExitCode());
}
