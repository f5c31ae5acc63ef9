// Driftwood in the browser: the page's address as the command line, the host on the page's canvas,
// and the frame loop driven by the browser's display refresh.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "game/ChainPlayer.h"
#include "game/GameTypes.h"
#include "game/PlayBot.h"
#include "game/StateProbe.h"
#include "platform/CommandLine.h"
#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/base/LoadError.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebStorage.h"
#include "platform/object/SceneObject.h"
#include "presentation/UIService.h"
#include "presentation/Vibration1.h"
#include "stock/MechanicManager.h"

namespace {

// "?autoplay&seed=3" reads as "--autoplay --seed 3"
EM_JS(char*, PageArguments, (), {
  const words = [];
  new URLSearchParams(location.search).forEach(function(value, key) {
    words.push("--" + key);
    if (value !== "") words.push(value);
  });
  const text = words.join("\n");
  const size = lengthBytesUTF8(text) + 1;
  const copy = _malloc(size);
  stringToUTF8(text, copy, size);
  return copy;
});

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return words;
}

struct Game {
  std::unique_ptr<dw::Engine> engine;
  dw::Renderer* renderer = nullptr;
  std::optional<int64_t> frames;
  bool stopped = false;
  /// Start-up steps taken, one a display frame: the renderer, the sound, the boot
  int startSteps = 0;
  /// The renderer's options, for its own start-up step
  dw::RendererOptions drawing;
  /// `?show-interstitial`: an interstitial opens once the player is on the island and one has loaded
  bool interstitialDue = false;
};

// A flag of the page only, which the desktop's command line does not know: taken out of the words
bool TakeFlag(std::vector<std::string>& words, const std::string& flag) {
  const auto found = std::find(words.begin(), words.end(), flag);
  if (found == words.end()) return false;
  words.erase(found);
  return true;
}

// Opens the interstitial the page's address asked for, as soon as the game can show it
void ShowDueInterstitial(Game& game) {
  const auto& service = dw::game::HCService::instance;
  if (!service || !service->mechanicManager || !service->mechanicManager->playerObject) return;
  auto* ads = game.engine->FindModule<dw::LocalAdNetwork>();
  if (ads == nullptr) return;
  const std::string& unit = ads->Settings().interstitialAdUnit;
  if (!ads->IsInterstitialReady(unit)) return;
  game.interstitialDue = false;
  dw::Log::Info("Showing an interstitial, as the page's address asked");
  ads->ShowInterstitial(unit);
}

// Tells the page (and a test driving it) that the game stopped and why, as the desktop's exit code would
EM_JS(void, ReportStop, (int code), {
  Module.driftwoodExit = code;
  if (Module.onDriftwoodExit) Module.onDriftwoodExit(code);
});

// The sound device: a browser keeps it asleep until the player touches the page
void OpenSound(dw::Engine& engine) {
  std::string audioError;
  if (auto sound = engine.GetPlatform().OpenAudio(audioError)) {
    dw::Audio(engine).SetBackend(std::move(sound));
  } else {
    dw::Log::Error("No sound, playing silently: " + audioError);
  }
}

// The page's splash may go: the island is in play with the game's splash picture down, or a scene
// without the game's services (the benchmark scene) has loaded
bool ReadyToShow(dw::Engine& engine) {
  const auto& hub = dw::game::HCService::instance;
  if (!hub) return engine.Scenes().SceneCount() > 0 && !engine.Scenes().HasPending();
  return hub->mechanicManager && hub->mechanicManager->playerObject && hub->uiService &&
         !(hub->uiService->splashImage && hub->uiService->splashImage->ActiveSelf());
}

// A piece of a frame's preparation (building a scene's objects) takes about this long at most
constexpr double kPreparationSlice = 0.008;

void Frame(void* argument) {
  Game& game = *static_cast<Game*>(argument);
  if (game.stopped) return;
  dw::Engine& engine = *game.engine;
  // Start-up in steps, each its own task of the page, so none holds it long
  if (game.startSteps < 3) {
    switch (game.startSteps++) {
      case 0:
        try {
          game.renderer = &static_cast<dw::Renderer&>(engine.AddModule(std::make_unique<dw::Renderer>(engine, game.drawing)));
        } catch (const std::exception& failed) {
          dw::Log::Error(failed.what());
          game.stopped = true;
          emscripten_cancel_main_loop();
          ReportStop(2);
        }
        break;
      case 1: OpenSound(engine); break;
      default: engine.Boot(); break;
    }
    return;
  }
  const bool done = engine.QuitRequested() || (game.frames && engine.FrameCount() >= *game.frames);
  if (!done) {
    // The next frame's heavy work (a scene's objects) a piece a display frame, under the page's splash
    if (engine.PrepareNextFrame(kPreparationSlice)) {
      engine.RunLoadingFrame();
      return;
    }
    if (game.interstitialDue) ShowDueInterstitial(game);
    engine.RunFrame(engine.GetPlatform().FrameStep(1.0 / engine.GetDevice().TargetFrameRate()));
    if (game.renderer != nullptr && ReadyToShow(engine)) game.renderer->RevealGame();
    return;
  }
  // A normal quit: every component gets its disabled call, so progress is saved and then stored
  game.stopped = true;
  engine.Shutdown();
  dw::WebStorage::StoreNow();
  emscripten_cancel_main_loop();
  ReportStop(engine.ExitCode());
}

Game* gGame = nullptr;

int Refuse(const std::string& line) {
  dw::Log::Error(line);
  ReportStop(2);
  return 2;
}

}  // namespace

/// What the page (and a test driving it) can read of the game in play, as one line of JSON: the
/// game's own description of its state (game/StateProbe.h).
extern "C" EMSCRIPTEN_KEEPALIVE const char* driftwood_state() {
  static std::string text;
  text = gGame != nullptr && gGame->engine ? dw::game::DescribeState(*gGame->engine) : "{}";
  // Frames drawn since the game was shown: the page's splash makes way once one is
  if (gGame != nullptr && gGame->renderer != nullptr && text.size() > 1 && text.back() == '}') {
    text.insert(text.size() - 1, std::string(text.size() > 2 ? "," : "") + "\"drawn\":" +
                                     std::to_string(gGame->renderer->FramesDrawn()));
  }
  return text.c_str();
}

/// Plays the vibration pattern the page put in `Module.vibrationPattern` (off, on, off, ... ms) through
/// the game's haptics, looping from `repeat` (-1: once), to feel or check the phone's vibrator from the
/// page's console. 1 when it played, 0 when there is no game or the pattern was refused.
extern "C" EMSCRIPTEN_KEEPALIVE int driftwood_vibrate(int repeat) {
  if (gGame == nullptr || !gGame->engine) return 0;
  const int count = EM_ASM_INT({ return Array.isArray(Module.vibrationPattern) ? Module.vibrationPattern.length : 0; });
  std::vector<int64_t> pattern;
  for (int i = 0; i < count; ++i) pattern.push_back(EM_ASM_INT({ return Module.vibrationPattern[$0] | 0; }, i));
  try {
    dw::game::Vibration1(*gGame->engine).Vibrate(pattern, repeat);
  } catch (const std::logic_error& refused) {
    dw::Log::Error(std::string("driftwood_vibrate: ") + refused.what());
    return 0;
  }
  return 1;
}

int main() {
  char* raw = PageArguments();
  std::vector<std::string> args = SplitWords(raw);
  std::free(raw);
  const bool showInterstitial = TakeFlag(args, "--show-interstitial");
  std::string error;
  auto line = dw::CommandLine::Parse(args, error);
  if (!line) return Refuse("driftwood: the page's address asks for something unknown: " + error);
  if (line->headless || line->editor || line->reminders || !line->inputFile.empty() || !line->recordFile.empty() ||
      !line->screenshots.empty()) {
    return Refuse("driftwood: the browser build plays in the page only (no headless, editor, reminders, input files, recordings or screenshots)");
  }

  dw::EngineOptions options;
  options.assetsDir = "/assets";
  options.dataDir = dw::WebStorage::kDataFolder;
  options.firstScene = line->firstScene;
  options.seed = line->seed;
  options.memoryMb = line->memoryMb;
  options.testKeys = line->testKeys;

  // The engine outlives main: the browser calls the frames after main has returned
  auto* game = new Game();
  gGame = game;
  game->engine = std::make_unique<dw::Engine>(options);
  game->frames = line->frames;
  game->interstitialDue = showInterstitial;
  dw::Engine& engine = *game->engine;
  if (engine.ClaimDataFolder() == dw::Engine::FolderClaim::InUse) {
    return Refuse("driftwood: the game's saved progress is in use by another tab; close that one first");
  }
  try {
    dw::InstallPlatform(engine);
  } catch (const dw::LoadError& refused) {
    return Refuse(std::string("Refused settings: ") + refused.what());
  }
  dw::game::RegisterGame(engine);
  dw::Audio(engine).KeepRecord(false);
  if (line->autoplay) engine.AddModule(std::make_unique<dw::game::PlayBot>(dw::game::PlayEveryIsland(), false));
  try {
    engine.SetPlatform(dw::WebPlatform::Open());
  } catch (const std::exception& failed) {
    return Refuse(failed.what());
  }
  // The player closes ads with their close button
  if (auto* ads = engine.FindModule<dw::LocalAdNetwork>()) ads->SetClosesByItself(false);
  // A phone's page starts at no more than 2 drawn pixels per CSS pixel, then fits its frame time;
  // the page's splash covers the canvas until the island is in play, and nothing is drawn under it
  game->drawing.fixedScale = line->renderScale;
  game->drawing.adaptiveScale = !line->renderScale;
  game->drawing.pixelsPerPointCap = 2.0f;
  game->drawing.pageCovers = true;
  // The renderer, the sound device and the boot come in the first display frames, each a task of its own
  emscripten_set_main_loop_arg(Frame, game, 0, 1);
  return 0;
}
