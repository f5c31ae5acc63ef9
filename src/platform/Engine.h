#pragma once
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/seams/ApplicationEvents.h"
#include "platform/object/AssetCache.h"
#include "platform/object/FailurePolicy.h"
#include "platform/seams/Clock.h"
#include "platform/services/Device.h"
#include "platform/seams/EngineModule.h"
#include "platform/input/Input.h"
#include "platform/input/InputQueue.h"
#include "platform/input/PointerArbiter.h"
#include "platform/base/Log.h"
#include "platform/seams/Platform.h"
#include "platform/base/Random.h"
#include "platform/object/Registry.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneManager.h"
#include "platform/object/Scheduler.h"
#include "platform/object/World.h"

namespace dw {

class FolderLock;
class KeyValueStore;
class ObjectTemplate;

/// How an engine is set up: folders, first scene, clock and device overrides.
struct EngineOptions {
  std::filesystem::path assetsDir;
  std::filesystem::path dataDir;
  /// Scene loaded first; empty means the first scene of the build list.
  std::string firstScene;
  /// No window: the clock advances exactly 1 / target frame rate per frame.
  bool headless = true;
  uint64_t seed = 1;
  std::optional<int> memoryMb;
  bool editor = false;
  /// The developers' keys (X finishes the island, Z the current step, R reloads it) work; they always do
  /// inside the editor.
  bool testKeys = false;
};

/// The host engine: runs the frame loop, the clock, the scheduler and the host modules over its world,
/// and decides what a failing call into game code costs (one error line, play goes on).
class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineOptions& Options() const { return options_; }
  Registry& GetRegistry() { return registry_; }
  AssetCache& Assets() { return assets_; }
  const Clock& GetClock() const { return clock_; }
  Scheduler& GetScheduler() { return scheduler_; }
  SceneManager& Scenes() { return world_.Scenes(); }
  Device& GetDevice() { return device_; }
  Random& GetRandom() { return random_; }
  Input& GetInput() { return input_; }
  /// The frame's raw input: sources (scripted input, the play bot, tests) push their events here in frame
  /// step 1, before the platform's window events; the engine then delivers them all to `GetInput`.
  InputQueue& GetInputQueue() { return inputQueue_; }
  /// Sees every event as it is delivered to `GetInput` (after the pointer rules), with whether the game
  /// is covered then; the session recorder listens here. An empty function listens to nothing.
  void SetInputTap(std::function<void(const InputEvent&, bool covered)> tap) { inputTap_ = std::move(tap); }
  /// The key-value store in the data folder, opened on first use; one in memory when the folder or its store
  /// can't be used (with an error line), so play goes on.
  KeyValueStore& Store();
  /// Closes the store (after `Shutdown`, whose save is already on disk), for a process that ends at once
  /// and leaves the rest of its teardown to the system; asked again, the store opens again.
  void CloseStore();
  /// The machine the run is on: window, events, frame clock, sound, rumble, pictures, fonts.
  Platform& GetPlatform() { return *platform_; }
  /// Replaces the platform (headless from the start); set it before adding the renderer.
  void SetPlatform(std::unique_ptr<Platform> platform);
  /// Whether this run's progress lives only in memory, because the data folder or its store could not be used.
  bool ProgressUnsaved() const;
  /// What claiming the data folder found.
  enum class FolderClaim { Claimed, InUse, Unusable };
  /// Creates the data folder if missing and locks it for the engine's life, then clears what killed runs left;
  /// InUse when another copy of the game holds it. Unusable folders (error line) play on from memory.
  FolderClaim ClaimDataFolder();

  /// Seconds of game clock at the start of this frame.
  double Time() const { return clock_.Time(); }
  /// Clock step of this frame.
  float DeltaTime() const { return clock_.DeltaTime(); }
  /// Index of this frame (the first is 0).
  int64_t FrameCount() const { return clock_.Frame(); }

  /// Adds a host subsystem; the engine owns it and steps it each frame.
  EngineModule& AddModule(std::unique_ptr<EngineModule> module);
  /// The module of type T, or nullptr. Asked for often (every physics query), so the answer for each
  /// type is kept until another module is added.
  template <class T>
  T* FindModule() const {
    const size_t slot = ModuleTypeSlot<T>();
    if (slot >= foundModules_.size()) foundModules_.resize(slot + 1);
    FoundModule& found = foundModules_[slot];
    if (found.modulesSeen != modules_.size()) {
      found.module = nullptr;
      for (const auto& module : modules_) {
        if (T* match = dynamic_cast<T*>(module.get())) {
          found.module = match;
          break;
        }
      }
      found.modulesSeen = modules_.size();
    }
    return static_cast<T*>(found.module);
  }

  /// Registers code to run once in `Boot`, after the first scene load is requested and before it completes.
  void AddBootHook(std::function<void(Engine&)> hook) { bootHooks_.push_back(std::move(hook)); }
  /// Requests the first scene and runs the boot hooks.
  void Boot();
  /// Runs one frame that advances the clock by `delta` seconds (clamped to 0.25 s).
  void RunFrame(double delta);
  /// Runs one frame with the headless step, 1 / target frame rate.
  void RunFrame() { RunFrame(1.0 / device_.TargetFrameRate()); }
  /// Does, for about `budgetSeconds`, work the next frame would otherwise do all at once (the objects of a
  /// scene load it completes are built ahead); true while some is left. A host with a window calls it
  /// before each frame and, while it says true, shows `RunLoadingFrame` and lets the thread go, so no
  /// piece of a load holds the page or the window long. The frame that follows is the same frame,
  /// doing the same for the game; headless hosts need not call it.
  bool PrepareNextFrame(double budgetSeconds);
  /// A frame between game frames while the next one is prepared: only the modules' loading pictures.
  void RunLoadingFrame();
  /// Reports the application going to the background (true) or coming back (false).
  void SetApplicationPaused(bool paused);
  /// Something full-screen covers the game (an ad, as another activity on a phone): while covered, frames
  /// run only the modules' steps (input, drawing, the covering service) and no game time passes; the
  /// game's input sees no press, move or key under the cover (a release under it comes after it).
  void SetCovered(bool covered);
  /// Whether the game is covered.
  bool Covered() const { return covered_; }
  /// Seconds of frames run so far, covered or not (the clock of outside services such as the ad network).
  double HostTime() const { return hostTime_; }
  /// Ends play: every component gets its disabled and destroyed calls, then the modules shut down.
  void Shutdown();
  /// Asks the runner to stop after this frame with an exit code.
  void RequestQuit(int exitCode = 0);
  bool QuitRequested() const { return quitRequested_; }
  int ExitCode() const { return exitCode_; }
  /// Whether a scene or asset file was refused during the run.
  bool HadRefusedAsset() const { return failures_.HadRefusedAsset(); }
  /// Notes a refused file: logs the error line, remembers it for the exit code.
  void ReportRefused(const std::string& what, const std::exception& error) { failures_.ReportRefused(what, error); }

  /// The objects in play and the look-ups over them; the calls below hand over to it.
  World& GetWorld() { return world_; }
  const World& GetWorld() const { return world_; }

  /// A new empty root object in the active scene.
  SceneObject& CreateObject(std::string name) { return world_.CreateObject(std::move(name)); }
  /// A copy of an object template in the active scene (or under `parent`); returns its root.
  SceneObject& Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr) {
    return world_.Instantiate(objectTemplate, parent);
  }
  /// A copy of an object template placed at a world position and rotation.
  SceneObject& Instantiate(const ObjectTemplate& objectTemplate, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr) {
    return world_.Instantiate(objectTemplate, position, rotation, parent);
  }
  /// Destroys the object and its children at the end of the frame.
  void Destroy(SceneObject& object) { world_.Destroy(object); }
  /// Destroys one component at the end of the frame.
  void Destroy(Component& component) { world_.Destroy(component); }
  /// Keeps the object's root across single-mode scene loads.
  void KeepAcrossSceneChanges(SceneObject& object) { world_.KeepAcrossSceneChanges(object); }

  /// The object at a path from a root of the loaded scenes ("Dock 1/Demand"), active or not, or nullptr.
  SceneObject* FindObject(std::string_view path) const { return world_.FindObject(path); }
  /// The first active object with this tag, or nullptr.
  SceneObject* FindWithTag(std::string_view tag) const { return world_.FindWithTag(tag); }
  /// Every active object with this tag.
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const { return world_.FindAllWithTag(tag); }
  /// The first enabled component of type T on an active object, in scene then creation order.
  template <class T>
  T* FindObjectOfType() const {
    return world_.FindObjectOfType<T>();
  }
  /// Every enabled component of type T on active objects, in scene then creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    return world_.FindObjectsOfType<T>();
  }
  /// Visits active objects in scene then creation order until `visit` returns false.
  void ForEachActiveObject(const std::function<bool(SceneObject&)>& visit) const { world_.ForEachActiveObject(visit); }
  /// Scenes whose objects live: the loaded ones in order, then the objects kept across scenes.
  std::vector<Scene*> LiveScenes() const { return world_.LiveScenes(); }

  /// Runs a call into game code; what it throws is logged as one error line and swallowed.
  template <class F>
  bool Guard(const Component& component, const char* call, F&& f) {
    return failures_.Guard(component, call, std::forward<F>(f));
  }
  /// Writes the error line for a failed call into game code.
  void LogFailure(const Component& component, const char* call, const std::string& reason) const {
    failures_.LogFailure(component, call, reason);
  }
  /// What a failing call or a refused file costs, as the World and the scheduler apply it too.
  FailurePolicy& Failures() { return failures_; }

 private:
  void RunCoveredFrame();
  void DeliverInput();
  void RunPhysics();
  void RunFrameTicks();
  void RunEndOfFrame();

  EngineOptions options_;
  Registry registry_;
  AssetCache assets_;
  Clock clock_;
  FailurePolicy failures_;
  Scheduler scheduler_;
  Device device_;
  Random random_;
  Input input_;
  InputQueue inputQueue_;
  PointerArbiter pointerArbiter_;
  std::function<void(const InputEvent&, bool)> inputTap_;
  /// What the platform tells the engine besides input.
  class PlatformEvents : public ApplicationEvents {
   public:
    explicit PlatformEvents(Engine& engine) : engine_(engine) {}
    void RequestQuit(int exitCode) override { engine_.RequestQuit(exitCode); }
    void SetApplicationPaused(bool paused) override { engine_.SetApplicationPaused(paused); }
    void SetScreen(Vec2 pixels, float pointScale) override { engine_.input_.SetScreenSize(pixels, pointScale); }
    void SetSafeArea(const ScreenInsets& safeArea) override { engine_.input_.SetSafeArea(safeArea); }

   private:
    Engine& engine_;
  };
  PlatformEvents platformEvents_{*this};
  /// Outlives the modules, so the renderer frees its GL objects while the window's context lives.
  std::unique_ptr<Platform> platform_;
  World world_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<FolderLock> folderLock_;
  /// Whether the data folder exists as a folder; unset until first checked.
  std::optional<bool> folderUsable_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  // What FindModule answered for each type it was asked for, and how many modules there were then
  struct FoundModule {
    void* module = nullptr;
    size_t modulesSeen = static_cast<size_t>(-1);
  };
  mutable std::vector<FoundModule> foundModules_;
  static size_t NextModuleTypeSlot();
  template <class T>
  static size_t ModuleTypeSlot() {
    static const size_t slot = NextModuleTypeSlot();
    return slot;
  }
  std::vector<std::function<void(Engine&)>> bootHooks_;
  double physicsAccumulator_ = 0.0;
  bool booted_ = false;
  bool storeOpenedAhead_ = false;
  bool shutDown_ = false;
  bool covered_ = false;
  bool hostClockStarted_ = false;
  double hostTime_ = 0.0;
  bool quitRequested_ = false;
  int exitCode_ = 0;
};

}  // namespace dw
