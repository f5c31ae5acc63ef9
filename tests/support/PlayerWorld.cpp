/*
 * Builds a small playable island from asset files in the host's temporary folder, boots an engine
 * on it and gives tests references to its parts. Start copies the real templates, writes test
 * tables and a generated scene over them, then does by hand the binding between the mechanic
 * manager and the player. The accessors look their target up on each call through Find and
 * Require, so they need Start first and throw when something is absent. TouchPad collects input
 * between frames and empties it into the engine's queue when a frame begins. On destruction,
 * unexpected error lines become test failures.
 */
#include "support/PlayerWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/HCService.h"
#include "game/GameTypes.h"
#include "harvest/Hand.h"
#include "harvest/MineSlasher.h"
#include "harvest/Seed.h"
#include "persistence/DataService.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioDevice.h"
#include "platform/physics/RigidBody.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "player/Movement.h"
#include "player/SkinChanger.h"
#include "presentation/SoundService.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"

namespace dw::test {
namespace {

// A short silent 8 kHz mono clip; each sound index gets its own file so tests can tell them apart
std::string SilentWav() {
  // 80 samples at 8000 per second last 10 ms, and at two bytes each they take 160 bytes.
  const uint32_t samples = 80;
  const uint32_t dataBytes = samples * 2;
  std::string wav;
  // Shifting writes the low byte first on every host, as WAV requires: 8000 (0x1F40) becomes 40 1F
  // 00 00.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto put16 = [&](uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xff));
    wav.push_back(static_cast<char>(v >> 8));
  };
  wav += "RIFF";
  // The RIFF size leaves out the first eight bytes of the file: 36 + 160 = 196 here, for a file of
  // 204 bytes.
  put32(36 + dataBytes);
  wav += "WAVEfmt ";
  // The format chunk is 16 bytes long: PCM, one channel, the sample rate, then bytes per second
  // (8000 * 2 = 16000), bytes per sample frame and bits per sample. These must agree with each
  // other if the sample format changes.
  put32(16);
  put16(1);
  put16(1);
  put32(8000);
  put32(16000);
  put16(2);
  put16(16);
  wav += "data";
  put32(dataBytes);
  wav.append(dataBytes, '\0');
  return wav;
}

// Binary mode keeps the bytes unchanged. A file that can't be opened reads as an empty string,
// without an error.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits the path at its first slash: "Player/Hand/Axe" picks the root "Player" and asks it for
// "Hand/Axe". The first root with a matching name decides the result, even when the rest of the
// path isn't below it. Returns null when no root matches.
SceneObject* FindInScenes(Engine& engine, const std::string& path) {
  const size_t slash = path.find('/');
  const std::string first = path.substr(0, slash);
  for (Scene* scene : engine.LiveScenes()) {
    for (SceneObject* root : scene->RootObjects()) {
      if (root->Name() != first) continue;
      return slash == std::string::npos ? root : root->Find(path.substr(slash + 1));
    }
  }
  return nullptr;
}

// Turns a null lookup into a logic_error that names the missing thing, so the accessors can return
// plain references.
template <class T>
T& Require(T* found, const char* what) {
  if (found == nullptr) throw std::logic_error(std::string("the test island has no ") + what);
  return *found;
}

}  // namespace

// Nothing reaches the engine until BeginFrame. Calls made without a step between them arrive in
// the same frame, in call order, so step between Press and Release to hold the pointer down across
// frames.
void TouchPad::Press(Vec2 position) {
  pending_.push_back(InputEvent::Pointer(InputEvent::Kind::PointerDown, InputEvent::Device::Script, 0, position));
}
void TouchPad::Move(Vec2 position) {
  pending_.push_back(InputEvent::Pointer(InputEvent::Kind::PointerMove, InputEvent::Device::Script, 0, position));
}
void TouchPad::Release() {
  pending_.push_back(InputEvent::Pointer(InputEvent::Kind::PointerUp, InputEvent::Device::Script, 0));
}
void TouchPad::Key(const std::string& name) {
  const dw::Key key = KeyFromName(name);
  // An unknown name throws at the call, so a misspelt key shows up here and not as input that
  // never arrives.
  if (key == dw::Key::None) throw std::logic_error("TouchPad.Key: '" + name + "' names no key; use \"Z\", \"Space\", ...");
  pending_.push_back(InputEvent::KeyPress(key));
}
void TouchPad::BeginFrame(Engine& engine) {
  while (!pending_.empty()) {
    engine.GetInputQueue().Push(pending_.front());
    pending_.pop_front();
  }
}

// The game's types without the start-up boot hook: the island loads directly, not behind the splash scene
void RegisterIslandTypes(Engine& engine) {
  engine.GetRegistry().AddComponent<HCService>("HCService");
  RegisterSubsystemTypes(engine);
}

// The lambda reads options_ while host_ is being built. This works because the class declares
// options_ before host_, and members are initialized in that order.
PlayerWorld::PlayerWorld(PlayerWorldOptions options)
    : options_(std::move(options)), host_(&RegisterIslandTypes, [&] {
        EngineOptions engine;
        engine.editor = options_.editor;
        return engine;
      }()) {}

PlayerWorld::~PlayerWorld() {
  // A world that never started reports nothing. ADD_FAILURE records a failure and carries on, so
  // each error line gets its own report.
  if (options_.errorsExpected || !started_) return;
  for (const std::string& line : ErrorLines()) ADD_FAILURE() << "unexpected error line: " << line;
}

Engine& PlayerWorld::Start() {
  // Set before the work begins, so error lines logged during a Start that throws are still
  // reported by the destructor.
  started_ = true;
  namespace fs = std::filesystem;
  // The player's, the nodes' and their look's real files
  const fs::path source = DRIFTWOOD_SOURCE_ASSETS;
  // Copies the regular files directly inside each folder; subfolders are not followed, and a
  // folder that doesn't exist is skipped. Files written later under the same path replace these
  // copies.
  for (const char* folder : {"templates", "animations", "meshes", "materials", "sprites"}) {
    if (!fs::is_directory(source / folder)) continue;
    for (const auto& entry : fs::directory_iterator(source / folder)) {
      if (!entry.is_regular_file()) continue;
      host_.WriteAsset(std::string(folder) + "/" + entry.path().filename().string(), ReadFile(entry.path()));
    }
  }

  // Becomes the inside of a JSON list: "sounds/s0.wav", "sounds/s1.wav" and so on. Entry i names
  // file i, so a path from PlayedClips tells which sound index was played.
  std::string sounds;
  for (int i = 0; i < SoundService::kClipCount; ++i) {
    const std::string clip = "sounds/s" + std::to_string(i) + ".wav";
    host_.WriteAsset(clip, SilentWav());
    sounds += (i ? ", \"" : "\"") + clip + "\"";
  }
  // to_string writes 2.0f as 2.000000, which is a valid JSON number.
  host_.WriteAsset("config/Seed.json", R"({"type": "SeedConfiguration", "fields": {"WoodRespawnTime": )" +
                                           std::to_string(options_.woodRespawnTime) +
                                           R"(, "RockRespawnTime": )" + std::to_string(options_.rockRespawnTime) + "}}");
  // Both option texts go in verbatim, so each must be a complete JSON value with its own brackets.
  host_.WriteAsset("config/Player.json", R"({"type": "PlayerConfiguration", "fields": {
      "BackpackLimitEachLevel": )" + options_.backpackLimits + R"(, "skinColors": )" + options_.skinColors + "}}");
  host_.WriteAsset("meshes/TestItem.json", R"({"generator": "box"})");
  host_.WriteAsset("materials/TestItem.json", R"({"color": "#a0622d"})");
  // All four kinds share one box mesh and one material, so tests can't tell stock kinds apart by
  // their look.
  host_.WriteAsset("config/Stock.json", R"({"type": "StockConfigurations", "fields": {
      "Wood": "meshes/TestItem.json", "Board": "meshes/TestItem.json", "Stone": "meshes/TestItem.json",
      "Iron": "meshes/TestItem.json", "WoodMat": "materials/TestItem.json", "BoardMat": "materials/TestItem.json",
      "StoneMat": "materials/TestItem.json", "IronMat": "materials/TestItem.json"}})");
  host_.WriteAsset("templates/TestStock.json", R"({"name": "Stock", "tag": "Stock", "components": [
      {"type": "Stock"}, {"type": "MeshFilter"}, {"type": "MeshRenderer"},
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.3, 0.3, 0.3]}}]})");
  // Written after the tables and templates so that a test can replace one of them by using its
  // path. The scene files are written later still, so an entry for scenes/Main.json or
  // scenes/build.json would be overwritten.
  for (const auto& [path, text] : options_.files) host_.WriteAsset(path, text);

  // Each counter object carries its own text and image, and its StockInterface refers back to that
  // same object by path. The names must match the stockUIList entries in the scene below.
  std::string counters;
  for (const char* kind : {"Wood", "Board", "Rock", "Iron"}) {
    counters += std::string(counters.empty() ? "" : ", ") + R"({"name": ")" + kind + R"(", "components": [
        {"type": "UiText"}, {"type": "UiImage"},
        {"type": "StockInterface", "fields": {"text": "Hud/)" + kind + R"(", "image": "Hud/)" + kind + R"("}}]})";
  }
  // The leading comma belongs to the optional part, so the player entry stays valid JSON when
  // there are no overrides.
  const std::string overrides = options_.playerOverrides.empty() ? "" : R"(, "overrides": )" + options_.playerOverrides;
  // The services all sit on one object, which is why the hub's service fields all name "Hub". The
  // ground box is 1 high and centred at -0.5, so its top lies at y = 0 and the player starts 0.05
  // above it. The spawn point is 10 units from the player's start, which lets a test tell a
  // respawn from standing still.
  const std::string scene = R"({"objects": [
    {"name": "Hub", "components": [
      {"type": "HCService", "fields": {"dataService": "Hub", "soundService": "Hub", "mechanicManager": "Hub",
        "uiService": "Hub", "seedConfiguration": "config/Seed.json", "stockConfigurations": "config/Stock.json",
        "playerConfiguration": "config/Player.json"}},
      {"type": "DataService"},
      {"type": "AudioSource"},
      {"type": "SoundService", "fields": {"sounds": [)" + sounds + R"(]}},
      {"type": "MechanicManager", "fields": {"stock_prefab": "templates/TestStock.json"}},
      {"type": "UIService", "fields": {"stockUIList": ["Hud/Wood", "Hud/Board", "Hud/Rock", "Hud/Iron"],
        "backpackIcon": "Hud/BackpackFull"}}
    ]},
    {"name": "Hud", "children": [)" + counters + R"(, {"name": "BackpackFull", "components": [{"type": "UiImage"}]}]},
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
    {"name": "SpawnPoint", "tag": "SpawnPoint", "position": [0, 0.05, -10]},
    {"template": "templates/Player.json", "name": "Player", "position": [0, 0.05, 0])" + overrides + "}" +
                            (options_.objects.empty() ? "" : ", " + options_.objects) + "]}";
  host_.WriteScenes({{"Main", scene}});

  Engine& engine = host_.Start();
  // The engine owns the module; touch_ only borrows it, so touch() is usable from here on and only
  // while the engine lives.
  touch_ = static_cast<TouchPad*>(&engine.AddModule(std::make_unique<TouchPad>()));
  // The scene's objects exist before their first frame; bind them before anything of theirs runs
  host_.StepUntil([&] { return FindInScenes(engine, "Player") != nullptr; }, 10);
  // What the level start binds, without a level chain
  MechanicManager& manager = mechanics();
  manager.playerObject = &player();
  manager.SpawnPoint = Find("SpawnPoint").transform.Position();
  manager.backpack = &backpack();
  manager.mineSlasher = &slasher();
  manager.skinChanger = &skin();
  // The levels go in before the refresh, so that it runs with the values from the options.
  data().AxeToolsLevel = options_.axeLevel;
  data().PickaxeToolsLevel = options_.pickaxeLevel;
  data().RefreshSlashStrength();
  host_.Step(1);
  return engine;
}

void PlayerWorld::StepSeconds(double seconds) {
  const double end = engine().Time() + seconds;
  while (engine().Time() + 1e-9 < end) host_.Step(1);
}

// Comes from the static instance, while the other services are looked up on the scene's Hub
// object.
HCService& PlayerWorld::hub() { return Require(HCService::instance.Get(), "live HCService"); }
DataService& PlayerWorld::data() { return Require(Find("Hub").GetComponent<DataService>(), "DataService"); }
MechanicManager& PlayerWorld::mechanics() {
  return Require(Find("Hub").GetComponent<MechanicManager>(), "MechanicManager");
}
SceneObject& PlayerWorld::player() { return Find("Player"); }
Backpack& PlayerWorld::backpack() { return Require(player().GetComponent<Backpack>(), "Backpack on the player"); }
MineSlasher& PlayerWorld::slasher() {
  return Require(player().GetComponent<MineSlasher>(), "MineSlasher on the player");
}
Hand& PlayerWorld::hand() { return Require(Find("Player/Hand").GetComponent<Hand>(), "Hand on Player/Hand"); }
Movement& PlayerWorld::movement() { return Require(player().GetComponent<Movement>(), "Movement on the player"); }
SkinChanger& PlayerWorld::skin() { return Require(player().GetComponent<SkinChanger>(), "SkinChanger on the player"); }
RigidBody& PlayerWorld::body() { return Require(player().GetComponent<RigidBody>(), "RigidBody on the player"); }
Animator& PlayerWorld::playerAnimator() { return Require(player().GetComponent<Animator>(), "Animator on the player"); }

// The temporary message string lives until the full expression ends, so its c_str() stays valid
// inside Require.
SceneObject& PlayerWorld::Find(const std::string& path) {
  return Require(FindInScenes(engine(), path), ("object at '" + path + "'").c_str());
}

Seed& PlayerWorld::NodeAt(const std::string& path) { return Require(Find(path).GetComponent<Seed>(), "Seed there"); }

int PlayerWorld::Carried() { return static_cast<int>(backpack().stockList.size()); }

// Repeated plays stay in the list as separate entries, so a test can count them.
std::vector<std::string> PlayerWorld::PlayedClips() {
  std::vector<std::string> clips;
  for (const auto& played : Audio(engine()).Played()) clips.push_back(played.clip);
  return clips;
}

// Compares whole lines; a line that merely contains the text doesn't count.
int PlayerWorld::CountLines(const std::string& line) {
  int count = 0;
  for (const LogLine& entry : log().Lines()) count += entry.text == line ? 1 : 0;
  return count;
}

// Returns copies, so the result stays usable while the log goes on growing.
std::vector<std::string> PlayerWorld::ErrorLines() {
  std::vector<std::string> lines;
  for (const LogLine& entry : log().Lines()) {
    if (entry.error) lines.push_back(entry.text);
  }
  return lines;
}

}  // namespace dw::test
