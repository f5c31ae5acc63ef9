// Driftwood in the browser: the page's address as the command line, the host on the page's canvas,
// and the frame loop driven by the browser's display refresh.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "game/ChainPlayer.h"
#include "game/GameTypes.h"
#include "game/PlayBot.h"
#include "platform/CommandLine.h"
#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/audio/AudioDevice.h"
#include "platform/base/Log.h"
#include "platform/camera/CameraRig.h"
#include "platform/base/LoadError.h"
#include "platform/render/Renderer.h"
#include "platform/services/LocalAdNetwork.h"
#include "platform/web/WebPlatform.h"
#include "platform/web/WebStorage.h"
#include "persistence/DataService.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "player/Movement.h"
#include "presentation/GoalGuide.h"
#include "presentation/PauseMenu.h"
#include "presentation/SoundButton.h"
#include "presentation/StockInterface.h"
#include "presentation/UIService.h"
#include "presentation/Vibration1.h"
#include "production/Demand.h"
#include "production/StandArea.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"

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
  std::optional<int64_t> frames;
  bool stopped = false;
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

void Frame(void* argument) {
  Game& game = *static_cast<Game*>(argument);
  if (game.stopped) return;
  dw::Engine& engine = *game.engine;
  const bool done = engine.QuitRequested() || (game.frames && engine.FrameCount() >= *game.frames);
  if (!done) {
    if (game.interstitialDue) ShowDueInterstitial(game);
    engine.RunFrame(engine.GetPlatform().FrameStep(1.0 / engine.GetDevice().TargetFrameRate()));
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

// A UI element's centre as the page counts: CSS pixels from the top-left corner
std::string PagePlace(dw::Engine& engine, const dw::UiElement& element) {
  const dw::Input& input = engine.GetInput();
  const dw::Vec2 at = input.ToPoints(element.ScreenPosition());
  return "[" + std::to_string(at.x) + "," + std::to_string(input.ScreenPoints().y - at.y) + "]";
}

// Where the wood counter, the sound button, the first stand's label showing and the stick's knob are
std::string UiPlaces(dw::Engine& engine) {
  std::vector<std::string> places;
  const auto& service = dw::game::HCService::instance;
  if (service && service->uiService && !service->uiService->stockUIList.empty()) {
    const auto& wood = service->uiService->stockUIList.front();
    if (wood && wood->text && wood->text->Visible()) places.push_back("\"wood\":" + PagePlace(engine, *wood->text));
  }
  for (const dw::game::SoundButton* sound : engine.FindObjectsOfType<dw::game::SoundButton>()) {
    if (sound->button && sound->button->Visible()) places.push_back("\"sound\":" + PagePlace(engine, *sound->button));
    break;
  }
  // The pause button, and the panel's buttons while it is open
  if (const auto* menu = engine.FindObjectOfType<dw::game::PauseMenu>()) {
    if (menu->pauseButton && menu->pauseButton->Visible()) places.push_back("\"pause\":" + PagePlace(engine, *menu->pauseButton));
    const std::pair<const char*, const dw::Ref<dw::UiButton>*> rows[] = {
        {"resume", &menu->resumeButton}, {"soundSwitch", &menu->soundButton}, {"musicSwitch", &menu->musicButton},
        {"vibrationSwitch", &menu->vibrationButton}, {"qualitySwitch", &menu->qualityButton}};
    for (const auto& [name, button] : rows) {
      if (*button && (*button)->Visible()) places.push_back("\"" + std::string(name) + "\":" + PagePlace(engine, **button));
    }
  }
  const dw::Vec2 screen = engine.GetInput().ScreenSize();
  for (const dw::game::Demand* demand : engine.FindObjectsOfType<dw::game::Demand>()) {
    if (!demand->text || !demand->text->Visible()) continue;
    // Any of it on screen: a label near an edge may be cut by it
    const dw::Vec2 at = demand->text->ScreenPosition();
    const dw::Vec2 half = demand->text->PixelSize() * 0.5f;
    if (at.x + half.x < 0.0f || at.y + half.y < 0.0f || at.x - half.x > screen.x || at.y - half.y > screen.y) continue;
    places.push_back("\"stand\":" + PagePlace(engine, *demand->text));
    break;
  }
  for (const dw::game::Movement* movement : engine.FindObjectsOfType<dw::game::Movement>()) {
    if (!movement->AnalogStick || !movement->AnalogStick->ActiveInHierarchy()) continue;
    if (const auto* knob = movement->AnalogStick->GetComponent<dw::UiElement>()) {
      places.push_back("\"knob\":" + PagePlace(engine, *knob));
    }
  }
  std::string text = "{";
  for (size_t i = 0; i < places.size(); ++i) text += (i == 0 ? "" : ",") + places[i];
  return text + "}";
}

// A screen point in pixels from the bottom left as the page counts: CSS pixels from the top left
std::string PagePoint(dw::Engine& engine, dw::Vec2 pixels) {
  const dw::Input& input = engine.GetInput();
  const dw::Vec2 at = input.ToPoints(pixels);
  return "[" + std::to_string(at.x) + "," + std::to_string(input.ScreenPoints().y - at.y) + "]";
}

// Where the goal shows: the player, the due stand's corners, its count (null while left out) and the
// edge arrow (null while hidden), and the safe area's insets (left, right, top, bottom), in CSS pixels
std::string GoalPlaces(dw::Engine& engine) {
  const auto* guide = engine.FindObjectOfType<dw::game::GoalGuide>();
  const auto* rig = engine.FindModule<dw::CameraRig>();
  const auto& service = dw::game::HCService::instance;
  if (guide == nullptr || rig == nullptr || !service || !service->mechanicManager) return "null";
  const dw::Input& input = engine.GetInput();
  const dw::Vec2 screen = input.ScreenSize();
  const dw::Mat4 viewProjection = rig->CurrentPose().ViewProjection(screen.x / std::max(screen.y, 1.0f));
  const auto project = [&](const dw::Vec3& point) {
    const glm::vec4 clip = viewProjection * glm::vec4(point, 1.0f);
    if (clip.w <= 1e-4f) return std::string("null");
    return PagePoint(engine, (dw::Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * screen);
  };
  const float ratio = input.PointScale();
  const dw::ScreenInsets safe = input.SafeArea();
  std::string text = "{\"safeArea\":[" + std::to_string(safe.left / ratio) + "," + std::to_string(safe.right / ratio) +
                     "," + std::to_string(safe.top / ratio) + "," + std::to_string(safe.bottom / ratio) + "]";
  if (const auto& player = service->mechanicManager->playerObject) {
    text += ",\"player\":" + project(player->transform.Position() + dw::Vec3(0.0f, 0.9f, 0.0f));
  }
  if (const dw::SceneObject* stand = guide->DueStand()) {
    const dw::Vec3 at = stand->transform.Position();
    text += ",\"standCorners\":[" + project(at + dw::Vec3(-1.0f, 0.0f, -1.0f)) + "," + project(at + dw::Vec3(1.0f, 0.0f, -1.0f)) +
            "," + project(at + dw::Vec3(-1.0f, 0.0f, 1.0f)) + "," + project(at + dw::Vec3(1.0f, 0.0f, 1.0f)) + "]";
    text += ",\"stand\":" + project(at);
    for (const dw::game::Demand* demand : engine.FindObjectsOfType<dw::game::Demand>()) {
      if (!demand->standArea || &demand->standArea->Owner() != stand || !demand->text) continue;
      const dw::UiText& label = *demand->text;
      if (!label.Visible()) break;
      const dw::Vec2 size = label.Size();
      text += ",\"label\":{\"at\":" + PagePoint(engine, label.ScreenPosition()) + ",\"size\":[" +
              std::to_string(size.x) + "," + std::to_string(size.y) + "]}";
      break;
    }
  }
  if (const dw::UiImage* arrow = guide->edgeArrow.Get(); arrow != nullptr && arrow->Visible()) {
    text += ",\"arrow\":{\"at\":" + PagePoint(engine, arrow->ScreenPosition()) +
            ",\"turn\":" + std::to_string(arrow->ScreenTurn()) + "}";
  }
  return text + "}";
}

}  // namespace

/// What the page (and a test driving it) can read of the game in play, as one line of JSON: the frame,
/// the level and its chain position, the player's place, what the backpack holds by kind, whether
/// a full-screen ad is open, the pixels per point, where a few UI elements show ("ui", CSS pixels) and
/// where the goal shows on screen ("goal"), the render scale and the scene's drawn size in pixels.
extern "C" EMSCRIPTEN_KEEPALIVE const char* driftwood_state() {
  static std::string text;
  text = "{}";
  if (gGame == nullptr || !gGame->engine) return text.c_str();
  const dw::Engine& engine = *gGame->engine;
  text = "{\"frame\":" + std::to_string(engine.FrameCount());
  const auto& service = dw::game::HCService::instance;
  if (service && service->dataService) {
    text += ",\"currentLevel\":" + std::to_string(service->dataService->currentLevel) +
            ",\"levelProgress\":" + std::to_string(service->dataService->levelProgress) +
            ",\"soundOn\":" + (service->dataService->SoundOn ? "true" : "false");
  }
  if (service && service->mechanicManager && service->mechanicManager->playerObject) {
    const dw::Vec3 at = service->mechanicManager->playerObject->transform.Position();
    text += ",\"player\":[" + std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) + "]";
  }
  if (service && service->mechanicManager && service->mechanicManager->backpack) {
    static const char* const kKinds[] = {"Wood", "Board", "Rock", "Iron"};
    std::map<std::string, int> carried;
    for (const auto& stock : service->mechanicManager->backpack->stockList) {
      const int kind = stock ? static_cast<int>(stock->stockType) : -1;
      if (kind >= 0 && kind < 4) ++carried[kKinds[kind]];
    }
    text += ",\"carried\":{";
    bool first = true;
    for (const auto& [kind, count] : carried) {
      text += (first ? "\"" : ",\"") + kind + "\":" + std::to_string(count);
      first = false;
    }
    text += "}";
  }
  if (const auto* ads = engine.FindModule<dw::LocalAdNetwork>()) {
    text += std::string(",\"adShowing\":") + (ads->IsShowing() ? "true" : "false");
  }
  if (const auto* menu = engine.FindObjectOfType<dw::game::PauseMenu>()) {
    text += std::string(",\"paused\":") + (menu->IsOpen() ? "true" : "false");
  }
  if (const auto* audio = engine.FindModule<dw::AudioDevice>()) {
    text += std::string(",\"music\":") + (audio->MusicSounding() ? "true" : "false") + ",\"musicClip\":\"" +
            audio->MusicClip() + "\"";
  }
  text += ",\"pointScale\":" + std::to_string(gGame->engine->GetInput().PointScale()) + ",\"ui\":" +
          UiPlaces(*gGame->engine);
  text += ",\"goal\":" + GoalPlaces(*gGame->engine);
  if (const auto* drawing = gGame->engine->FindModule<dw::Renderer>()) {
    const dw::RenderStats& drawn = drawing->LastFrameStats();
    text += ",\"renderScale\":" + std::to_string(drawing->Scale().Current()) + ",\"scene\":[" +
            std::to_string(drawn.sceneWidth) + "," + std::to_string(drawn.sceneHeight) + "]";
  }
  text += "}";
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
    // A phone's page starts at no more than 2 drawn pixels per CSS pixel, then fits its frame time
    dw::RendererOptions drawing;
    drawing.fixedScale = line->renderScale;
    drawing.adaptiveScale = !line->renderScale;
    drawing.pixelsPerPointCap = 2.0f;
    engine.AddModule(std::make_unique<dw::Renderer>(engine, drawing));
  } catch (const std::exception& failed) {
    return Refuse(failed.what());
  }
  // The player closes ads with their close button
  if (auto* ads = engine.FindModule<dw::LocalAdNetwork>()) ads->SetClosesByItself(false);
  std::string audioError;
  if (auto sound = engine.GetPlatform().OpenAudio(audioError)) {
    dw::Audio(engine).SetBackend(std::move(sound));
  } else {
    dw::Log::Error("No sound, playing silently: " + audioError);
  }
  engine.Boot();
  emscripten_set_main_loop_arg(Frame, game, 0, 1);
  return 0;
}
