#pragma once
// A hand-made island on the real game: a small service hub of our own (so no ad service or other
// listener steps in), the real templates, clips and services, and level scenes written by the test.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioDevice.h"
#include "platform/base/Math.h"
#include "stock/StockType.h"
#include "support/GameHost.h"

namespace dw::game {
class Backpack;
class Demand;
class SoundService;
}  // namespace dw::game

namespace dw::test {

/// Builders of the scene objects the island tests use, as scene-file JSON.
namespace island {

/// What a test demand does beyond the plain hand-over.
struct DemandSetup {
  /// Keeps what it is given (a deposit demand).
  bool deposit = false;
  /// Takes everything carried at once.
  bool absorbAll = false;
};
/// A demand sign with its stand area (the game's demand template) at `position`.
nlohmann::json DemandAt(const std::string& name, Vec3 position, DemandSetup setup = {});
/// A dock: broken and repaired models and its demand ("<name>/Demand").
nlohmann::json Dock(const std::string& name, Vec3 position, StockType type, int count);
/// How a test lock takes part in the level.
struct LockSetup {
  /// On the main chain rather than optional.
  bool necessary = false;
  /// Objects it shows when opened ("<name>/Unlock0", ...).
  int unlocks = 1;
};
/// A lock with its demand ("<name>/Demand") and the objects it unlocks below it.
nlohmann::json Lock(const std::string& name, Vec3 position, StockType type, int count, LockSetup setup = {});
/// A level scene: ground, player, spawn point, camera, the manager and the given objects.
/// `chain` and `optional` name the objects of the main chain and the optional locks, in order.
std::string Level(const std::vector<nlohmann::json>& objects, const std::vector<std::string>& chain,
                  const std::vector<std::string>& optional = {});

}  // namespace island

/// How the island is set up.
struct IslandOptions {
  /// Level scenes by index ("Level 0", "Level 1", ...); at least one.
  std::vector<std::string> levels;
  /// The hand-over interval of the player configuration.
  float givePerSecond = 0.1f;
  /// Backpack capacity of level 0.
  int capacity = 10;
  /// Values stored before the game starts.
  std::map<std::string, int64_t> storeInts;
  std::map<std::string, std::string> storeStrings;
  /// Asset files written over the real ones: relative path -> text (a converter table of the test's own).
  std::map<std::string, std::string> files;
  /// Runs as inside the editor (`--editor`).
  bool editor = false;
  /// Lets the test keys work (`--test-keys`).
  bool testKeys = false;
};

/// The game booted on our hub, played until the level's chain is prepared.
class IslandRig {
 public:
  explicit IslandRig(IslandOptions options);

  /// Boots and runs until "SplashOff" is fired for the first level; false if it never came.
  bool Start();

  GameHost& game() { return game_; }
  Engine& engine() { return game_.engine(); }
  LogCapture& log() { return game_.log(); }
  DataService& data() { return game_.data(); }
  MechanicManager& mechanics() { return game_.mechanics(); }
  Backpack& backpack();
  SoundService& sound();

  /// The object at a path of the active level scene.
  SceneObject& Find(const std::string& path);
  /// The component of type T on the object at `path`.
  template <class T>
  T& Get(const std::string& path) {
    T* component = Find(path).GetComponent<T>();
    if (component == nullptr) throw std::logic_error("IslandRig: '" + path + "' has no such component");
    return *component;
  }

  /// Puts `count` pooled items of `type` into the player's backpack.
  void GiveItems(StockType type, int count);
  /// Moves the player (its body follows at the next physics step).
  void MovePlayer(Vec3 position);
  /// The world position of an object of the level scene.
  Vec3 PositionOf(const std::string& path) { return Find(path).transform.Position(); }
  /// Runs frames for at least `seconds` of game clock.
  void StepSeconds(double seconds);
  void Step(int frames = 1) { game_.Step(frames); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) { return game_.StepUntil(done, maxFrames); }
  /// The clips played so far, by path ("sounds/handover.wav").
  std::vector<std::string> PlayedClips();
  /// How often a clip was played.
  int PlayedCount(const std::string& clip);

  /// Where the player stands when nothing else is asked (away from every stand).
  static constexpr float kAwayX = -20.0f;

 private:
  GameHost game_;
};

}  // namespace dw::test
