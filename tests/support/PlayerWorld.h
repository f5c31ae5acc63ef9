#pragma once
// A small island for the player's and the resource nodes' tests: the real hub and service classes on
// test tables, the real player, tree and rock templates, flat ground and a spawn point.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/seams/EngineModule.h"
#include "support/TestHost.h"

namespace dw::game {
class Backpack;
class DataService;
class Hand;
class HCService;
class MechanicManager;
class MineSlasher;
class Movement;
class Seed;
class SkinChanger;
}  // namespace dw::game

namespace dw {
class Animator;
class RigidBody;
class SceneObject;
}  // namespace dw

namespace dw::test {

/// Feeds pointer and key input, as a scripted hand, into the next frame's input queue.
class TouchPad : public EngineModule {
 public:
  /// The pointer goes down at `position` in the next frame.
  void Press(Vec2 position);
  /// The pointer moves to `position` in the next frame.
  void Move(Vec2 position);
  /// The pointer goes up in the next frame.
  void Release();
  /// A key, named as input scripts name it ("Z", "Space"), goes down in the next frame.
  void Key(const std::string& name);

  void BeginFrame(Engine& engine) override;

 private:
  std::deque<InputEvent> pending_;
};

/// What the test island holds besides the hub, the ground, the spawn point and the player.
struct PlayerWorldOptions {
  /// Extra entries of the scene's object list, as JSON text without the surrounding brackets.
  std::string objects;
  /// Overrides of the player template, as the JSON text of an "overrides" object ("" = none).
  std::string playerOverrides;
  /// Respawn delays of the test table.
  float woodRespawnTime = 2.0f;
  float rockRespawnTime = 3.0f;
  /// Skin palette of the test table, as JSON text of a list of colours.
  std::string skinColors = R"(["#ff0000", "#00ff00", "#0000ff", "#ffff00"])";
  /// Backpack capacity per level, as JSON text of a list of counts.
  std::string backpackLimits = "[10, 20, 30]";
  /// Stored tool levels, pushed to the hand when the player is bound.
  int axeLevel = 1;
  int pickaxeLevel = 1;
  /// Other asset files (path -> text), written after the defaults.
  std::vector<std::pair<std::string, std::string>> files;
  /// Runs the engine inside the editor (no haptics).
  bool editor = false;
  /// Error lines are part of the test; otherwise any error line fails it when the world goes.
  bool errorsExpected = false;
};

/// The island, booted and bound: the mechanic manager knows the player, its backpack, slasher and skin.
class PlayerWorld {
 public:
  explicit PlayerWorld(PlayerWorldOptions options = {});
  /// Fails the running test if an error line was logged that it did not expect.
  ~PlayerWorld();

  /// Writes the assets, boots, binds the player to the hub and runs the player's first frame.
  Engine& Start();
  void Step(int frames = 1) { host_.Step(frames); }
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) { return host_.StepUntil(done, maxFrames); }
  /// Runs frames for `seconds` of game clock.
  void StepSeconds(double seconds);

  Engine& engine() { return host_.engine(); }
  LogCapture& log() { return host_.log(); }
  TouchPad& touch() { return *touch_; }

  HCService& hub();
  DataService& data();
  MechanicManager& mechanics();
  SceneObject& player();
  Backpack& backpack();
  MineSlasher& slasher();
  Hand& hand();
  Movement& movement();
  SkinChanger& skin();
  RigidBody& body();
  Animator& playerAnimator();
  /// The object at a path from the scene's roots ("Tree1", "Player/Hand/Axe"); fails the test when absent.
  SceneObject& Find(const std::string& path);
  /// The node component of the object at `path`.
  Seed& NodeAt(const std::string& path);

  /// Items in the backpack.
  int Carried();
  /// Clips played so far, as their asset paths.
  std::vector<std::string> PlayedClips();
  /// Log lines equal to `line`.
  int CountLines(const std::string& line);
  /// Every error line so far.
  std::vector<std::string> ErrorLines();

 private:
  PlayerWorldOptions options_;
  TestHost host_;
  TouchPad* touch_ = nullptr;
  bool started_ = false;
};

}  // namespace dw::test
