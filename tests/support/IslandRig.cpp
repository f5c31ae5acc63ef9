/*
 * Builds a small playable level as JSON and runs it in a GameHost. The island builders return
 * scene objects, Level joins them with the ground, player, camera and LevelManager, and
 * HostOptions adds a hub scene and two configuration files to make the GameHostOptions. Objects
 * refer to each other by name paths, so a name changed in one builder must change in the paths
 * that use it. After Start, the rig's helpers reach the running game through its mechanic manager
 * and engine.
 */
#include "support/IslandRig.h"

#include <stdexcept>

#include "core/HCService.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "presentation/SoundService.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"

namespace dw::test {
namespace {

using nlohmann::json;

json Vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }

// Gives the kind as scene fields spell it. The return after the switch is reached only by a value
// outside the four kinds.
const char* KindName(StockType type) {
  switch (type) {
    case StockType::Wood: return "Wood";
    case StockType::Board: return "Board";
    case StockType::Rock: return "Rock";
    case StockType::Iron: return "Iron";
  }
  return "Iron";
}

/// The clip table in sound-index order, as the game's Splash scene lists it.
json SoundTable() {
  // A clip's place in this list is its sound index: "handover" is 0, "step1" is 3, "chop1" is 9
  // and "cheer" is 17. The spare names hold slots 2, 7 and 8; dropping one would shift every clip
  // after it.
  json sounds = json::array();
  for (const char* name : {"handover", "land", "spare2", "step1", "step2", "build", "board", "spare7", "spare8",
                           "chop1", "chop2", "chop3", "rock1", "rock2", "rock3", "product", "gift", "cheer"}) {
    sounds.push_back(std::string("sounds/") + name + ".wav");
  }
  return sounds;
}

// The paths start at "HUD", so the counter must be a direct child of that object. For "Wood" the
// text is found at "HUD/Wood/Count" and the image at "HUD/Wood/Icon".
json Counter(const std::string& kind) {
  return {{"name", kind},
          {"components", json::array({{{"type", "StockInterface"},
                                       {"fields", {{"text", "HUD/" + kind + "/Count"}, {"image", "HUD/" + kind + "/Icon"}}}}})},
          {"children", json::array({{{"name", "Count"}, {"components", json::array({{{"type", "UiText"}}})}},
                                    {{"name", "Icon"}, {"components", json::array({{{"type", "UiImage"}}})}}})}};
}

/// Our own hub: every service the island needs, and nothing that would answer "insAd" on its own.
std::string HubScene() {
  // All services are components of the one object "Hub", which is why the references share a path.
  // IslandStock.json and IslandPlayer.json are written by HostOptions, while the converter table
  // is the real one unless the test supplies its own. The stockUIList entries must keep the order
  // of StockType, since counters are looked up by the kind's number.
  json hub = {
      {"name", "Hub"},
      {"components",
       json::array({
           {{"type", "HCService"},
            {"fields",
             {{"trackService", "Hub"},
              {"priorityActions", "Hub"},
              {"dataService", "Hub"},
              {"sceneService", "Hub"},
              {"uiService", "Hub"},
              {"notifService", "Hub"},
              {"soundService", "Hub"},
              {"mechanicManager", "Hub"},
              {"stockConfigurations", "config/IslandStock.json"},
              {"converterConfiguration", "config/ConverterConfiguration.json"},
              {"playerConfiguration", "config/IslandPlayer.json"}}}},
           {{"type", "TrackService"}},
           {{"type", "PriorityActions"}},
           {{"type", "DataService"}},
           {{"type", "SceneService"}},
           {{"type", "UIService"},
            {"fields",
             {{"stockUIList", json::array({"HUD/Wood", "HUD/Board", "HUD/Rock", "HUD/Iron"})},
              {"blackScreen", "HUD/BlackScreen"},
              {"splashImage", "HUD/Splash"},
              {"label", "HUD/Label"},
              {"labelAnimator", "HUD/Label"},
              {"backpackIcon", "HUD/BackpackFull"}}}},
           {{"type", "NotificationHCService"}},
           {{"type", "AudioSource"}},
           {{"type", "SoundService"}, {"fields", {{"sounds", SoundTable()}}}},
           {{"type", "MechanicManager"}, {"fields", {{"stock_prefab", "templates/Stock.json"}}}},
       })}};
  // Child names here must match the "HUD/..." paths in the hub's UIService fields. Label carries
  // both a text and an animator because the label and labelAnimator fields point to the same
  // object.
  json hud = {
      {"name", "HUD"},
      {"children",
       json::array({Counter("Wood"), Counter("Board"), Counter("Rock"), Counter("Iron"),
                    {{"name", "BlackScreen"},
                     {"components", json::array({{{"type", "UiImage"}},
                                                 {{"type", "Animator"}, {"fields", {{"controller", "animations/BlackScreen.json"}}}}})}},
                    {{"name", "Splash"}, {"components", json::array({{{"type", "UiImage"}}})}},
                    {{"name", "Label"},
                     {"components", json::array({{{"type", "UiText"}},
                                                 {{"type", "Animator"}, {"fields", {{"controller", "animations/IslandLabel.json"}}}}})}},
                    {{"name", "BackpackFull"}, {"components", json::array({{{"type", "UiImage"}}})}}})}};
  return json{{"objects", json::array({hub, hud})}}.dump();
}

// The second capacity is twice the first, so the default of 10 gives [10, 20] and a test can tell
// the two levels apart.
std::string PlayerConfigurationFile(const IslandOptions& options) {
  json fields = {{"StockGetAnimRefreshRate", 0.02},
                 {"StockGiveAnimRefreshRate", 0.02},
                 {"StockGivePerSecond", options.givePerSecond},
                 {"BackpackLimitEachLevel", json::array({options.capacity, options.capacity * 2})},
                 {"skinColors", json::array({"#e0b080", "#80a0e0"})}};
  return json{{"type", "PlayerConfiguration"}, {"fields", fields}}.dump();
}

std::string StockConfigurationsFile() {
  // The Rock kind goes by "Stone" in these field names, although its sprite file is Rock.json.
  json fields = {{"defaultGlobalSize", json::array({1.0, 1.0, 1.0})},
                 {"Wood", "meshes/WoodItem.json"},
                 {"Board", "meshes/BoardItem.json"},
                 {"Stone", "meshes/StoneItem.json"},
                 {"Iron", "meshes/IronItem.json"},
                 {"WoodMat", "materials/WoodItem.json"},
                 {"BoardMat", "materials/BoardItem.json"},
                 {"StoneMat", "materials/StoneItem.json"},
                 {"IronMat", "materials/IronItem.json"},
                 {"WoodImage", "sprites/Wood.json"},
                 {"BoardImage", "sprites/Board.json"},
                 {"StoneImage", "sprites/Rock.json"},
                 {"IronImage", "sprites/Iron.json"}};
  return json{{"type", "StockConfigurations"}, {"fields", fields}}.dump();
}

// Translates the island's options into those of the game host. firstScene stays empty, so the game
// begins with the build list's first entry, the hub scene.
GameHostOptions HostOptions(const IslandOptions& options) {
  if (options.levels.empty()) throw std::logic_error("IslandRig needs at least one level scene");
  GameHostOptions host;
  std::vector<std::string> build = {"Splash"};
  // Stored under the real splash scene's name, so it takes that file's place and the game's own
  // hub is never loaded beside this one.
  host.scenes["Splash"] = HubScene();
  for (size_t i = 0; i < options.levels.size(); ++i) {
    // The same name serves as scene file and build entry: two levels give the list "Splash",
    // "Level 0", "Level 1". Real levels remain on disk but are not in the list.
    const std::string name = "Level " + std::to_string(i);
    host.scenes[name] = options.levels[i];
    build.push_back(name);
  }
  host.buildList = build;
  host.files["config/IslandPlayer.json"] = PlayerConfigurationFile(options);
  host.files["config/IslandStock.json"] = StockConfigurationsFile();
  // Runs after the two generated files, so a test can replace even those by giving the same path.
  for (const auto& [path, text] : options.files) host.files[path] = text;
  host.storeInts = options.storeInts;
  host.storeStrings = options.storeStrings;
  host.editor = options.editor;
  host.testKeys = options.testKeys;
  return host;
}

}  // namespace

namespace island {

// Both flags are written even when false, so the setup decides them whatever the template holds;
// everything else about the demand comes from the template.
json DemandAt(const std::string& name, Vec3 position, DemandSetup setup) {
  return {{"template", "templates/Demand.json"},
          {"name", name},
          {"position", Vec(position)},
          {"overrides", {{"", {{"Demand", {{"isDepositDemand", setup.deposit}, {"absorbAllIncomings", setup.absorbAll}}}}}}}};
}

// The field paths begin with the dock's own name, so the dock has to be a root object of the
// scene. A dock named "Pier" finds its demand at "Pier/Demand".
json Dock(const std::string& name, Vec3 position, StockType type, int count) {
  // Child positions are relative to the parent, so zero puts the demand right at the dock.
  json demand = DemandAt("Demand", Vec3(0.0f));
  return {{"name", name},
          {"position", Vec(position)},
          {"components", json::array({{{"type", "Dock"},
                                       {"fields",
                                        {{"stock_type", KindName(type)},
                                         {"requirement_count", count},
                                         {"demand", name + "/Demand"},
                                         {"DockBroken", name + "/Broken"},
                                         {"DockNormal", name + "/Normal"},
                                         {"buildFX", name + "/Build"}}}}})},
          {"children", json::array({demand,
                                    {{"name", "Broken"}},
                                    {{"name", "Normal"}, {"active", false}},
                                    {{"name", "Build"}, {"components", json::array({{{"type", "ParticleEffect"}}})}}})}};
}

// Like Dock, this uses paths from the scene root, so it must not be nested below another object.
json Lock(const std::string& name, Vec3 position, StockType type, int count, LockSetup setup) {
  json children = json::array({DemandAt("Demand", Vec3(0.0f))});
  json unlockPaths = json::array();
  // Each object is added twice, as a child and as a path in objectsToUnlock. With two unlocks, a
  // lock named "Gate" lists "Gate/Unlock0" and "Gate/Unlock1"; with none, the list is empty. They
  // start inactive so that a test can see the lock show them.
  for (int i = 0; i < setup.unlocks; ++i) {
    const std::string child = "Unlock" + std::to_string(i);
    children.push_back({{"name", child}, {"active", false}});
    unlockPaths.push_back(name + "/" + child);
  }
  return {{"name", name},
          {"position", Vec(position)},
          {"components", json::array({{{"type", "OptionalLock"},
                                       {"fields",
                                        {{"stockType", KindName(type)},
                                         {"stockCount", count},
                                         {"isNecessary", setup.necessary},
                                         {"demand", name + "/Demand"},
                                         {"objectsToUnlock", unlockPaths}}}}})},
          {"children", children}};
}

// The names in chain and optional must belong to entries in objects, because nothing is checked
// here. Their order is passed on unchanged to the LevelManager.
std::string Level(const std::vector<json>& objects, const std::vector<std::string>& chain,
                  const std::vector<std::string>& optional) {
  json all = json::array();
  // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the player stands. Its
  // 200 width reaches from -100 to 100, which includes kAwayX.
  all.push_back({{"name", "Ground"},
                 {"position", json::array({0.0, -0.5, 0.0})},
                 {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"size", json::array({200.0, 1.0, 200.0})}}}}})}});
  // Spawn point and player share one spot at x = -20, so being placed at the spawn point does not
  // move the player onto a stand near the origin.
  all.push_back({{"name", "SpawnPoint"}, {"tag", "SpawnPoint"}, {"position", json::array({IslandRig::kAwayX, 0.0, 0.0})}});
  all.push_back({{"template", "templates/Player.json"}, {"name", "Player"}, {"position", json::array({IslandRig::kAwayX, 0.0, 0.0})}});
  all.push_back({{"name", "Camera"}, {"tag", "CMvcam"}, {"components", json::array({{{"type", "VirtualCamera"}}})}});
  all.push_back({{"name", "Level"},
                 {"components", json::array({{{"type", "LevelManager"},
                                              {"fields", {{"levelChainObjects", chain}, {"optionalLockObjects", optional}}}}})}});
  for (const json& object : objects) all.push_back(object);
  return json{{"objects", all}}.dump();
}

}  // namespace island

// HostOptions throws on an empty level list, so a rig without levels fails here, before any game
// is set up.
IslandRig::IslandRig(IslandOptions options) : game_(HostOptions(options)) {}

bool IslandRig::Start() { return game_.StartAndPlay(); }

// Goes through the mechanic manager's reference to the backpack, so call it only after Start has
// brought the level up.
Backpack& IslandRig::backpack() { return *mechanics().backpack; }

SoundService& IslandRig::sound() { return *game_.hub().soundService; }

// Throws with the path in the message, so a mistyped name shows up as itself and not as a null
// pointer later on.
SceneObject& IslandRig::Find(const std::string& path) {
  if (SceneObject* object = engine().FindObject(path)) return *object;
  throw std::logic_error("IslandRig: no object at '" + path + "'");
}

// Calls the manager once per item, all from the player's present position. Capacity is not checked
// here, so keep count within what the backpack has room for.
void IslandRig::GiveItems(StockType type, int count) {
  const Vec3 at = mechanics().playerObject->transform.Position();
  for (int i = 0; i < count; ++i) mechanics().GetStockToBackPack(type, at);
}

void IslandRig::MovePlayer(Vec3 position) { mechanics().playerObject->transform.SetPosition(position); }

void IslandRig::StepSeconds(double seconds) {
  const double until = engine().Time() + seconds;
  while (engine().Time() < until) Step();
}

// Copies the audio device's record of played clips in its order, without clearing it, so repeated
// calls return the earlier clips again.
std::vector<std::string> IslandRig::PlayedClips() {
  std::vector<std::string> clips;
  for (const AudioDevice::PlayedClip& played : Audio(engine()).Played()) clips.push_back(played.clip);
  return clips;
}

// Compares the full path, so "sounds/land.wav" matches and "land" does not. The count includes
// clips played during start-up; to test a single action, take the difference between the counts
// before and after it.
int IslandRig::PlayedCount(const std::string& clip) {
  int count = 0;
  for (const std::string& played : PlayedClips()) count += played == clip ? 1 : 0;
  return count;
}

}  // namespace dw::test
