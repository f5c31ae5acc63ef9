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

#include "platform/object/AssetCache.h"
#include "platform/Clock.h"
#include "platform/services/Device.h"
#include "platform/EngineModule.h"
#include "platform/input/Input.h"
#include "platform/base/Log.h"
#include "platform/Platform.h"
#include "platform/base/Random.h"
#include "platform/object/Registry.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneManager.h"
#include "platform/object/Scheduler.h"

namespace dw {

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
};

/// The host engine: owns the scenes and runs the frame loop, the scheduler and the host modules.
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
  SceneManager& Scenes() { return scenes_; }
  Device& GetDevice() { return device_; }
  Random& GetRandom() { return random_; }
  Input& GetInput() { return input_; }
  /// The key-value store in the data folder, opened on first use.
  KeyValueStore& Store();
  /// The machine the run is on: window, events, frame clock, sound, rumble, pictures, fonts.
  Platform& GetPlatform() { return *platform_; }
  /// Replaces the platform (headless from the start); set it before adding the renderer.
  void SetPlatform(std::unique_ptr<Platform> platform);

  /// Seconds of game clock at the start of this frame.
  double Time() const { return clock_.Time(); }
  /// Clock step of this frame.
  float DeltaTime() const { return clock_.DeltaTime(); }
  /// Index of this frame (the first is 0).
  int64_t FrameCount() const { return clock_.Frame(); }

  /// Adds a host subsystem; the engine owns it and steps it each frame.
  EngineModule& AddModule(std::unique_ptr<EngineModule> module);
  /// The module of type T, or nullptr.
  template <class T>
  T* FindModule() const {
    for (const auto& module : modules_) {
      if (T* match = dynamic_cast<T*>(module.get())) return match;
    }
    return nullptr;
  }

  /// Registers code to run once in `Boot`, after the first scene load is requested and before it completes.
  void AddBootHook(std::function<void(Engine&)> hook) { bootHooks_.push_back(std::move(hook)); }
  /// Requests the first scene and runs the boot hooks.
  void Boot();
  /// Runs one frame that advances the clock by `delta` seconds (clamped to 0.25 s).
  void RunFrame(double delta);
  /// Runs one frame with the headless step, 1 / target frame rate.
  void RunFrame() { RunFrame(1.0 / device_.TargetFrameRate()); }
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
  bool HadRefusedAsset() const { return refusedAsset_; }
  /// Notes a refused file: logs the error line, remembers it for the exit code.
  void ReportRefused(const std::string& what, const std::exception& error);

  /// A new empty root object in the active scene.
  SceneObject& CreateObject(std::string name);
  /// A copy of an object template in the active scene (or under `parent`); returns its root.
  SceneObject& Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent = nullptr);
  /// A copy of an object template placed at a world position and rotation.
  SceneObject& Instantiate(const ObjectTemplate& objectTemplate, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  /// Destroys the object and its children at the end of the frame.
  void Destroy(SceneObject& object);
  /// Destroys one component at the end of the frame.
  void Destroy(Component& component);
  /// Keeps the object's root across single-mode scene loads.
  void KeepAcrossSceneChanges(SceneObject& object);

  /// The object at a path from a root of the loaded scenes ("Dock 1/Demand"), active or not; nullptr when
  /// there is none. Roots already asked to be destroyed are passed over.
  SceneObject* FindObject(std::string_view path) const;
  /// The first active object with this tag, or nullptr.
  SceneObject* FindWithTag(std::string_view tag) const;
  /// Every active object with this tag.
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  /// The first enabled component of type T on an active object, in scene then creation order.
  template <class T>
  T* FindObjectOfType() const {
    T* result = nullptr;
    ForEachActiveObject([&](SceneObject& o) {
      for (const auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        if (T* match = dynamic_cast<T*>(c.get())) {
          result = match;
          return false;
        }
      }
      return true;
    });
    return result;
  }
  /// Every enabled component of type T on active objects, in scene then creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> result;
    ForEachActiveObject([&](SceneObject& o) {
      for (const auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        if (T* match = dynamic_cast<T*>(c.get())) result.push_back(match);
      }
      return true;
    });
    return result;
  }
  /// Visits active objects in scene then creation order until `visit` returns false.
  void ForEachActiveObject(const std::function<bool(SceneObject&)>& visit) const;
  /// Scenes whose objects live: the loaded ones in order, then the objects kept across scenes.
  std::vector<Scene*> LiveScenes() const;

  /// Runs a call into game code; what it throws is logged as one error line and swallowed.
  template <class F>
  bool Guard(const Component& component, const char* call, F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& error) {
      LogFailure(component, call, error.what());
    } catch (...) {
      LogFailure(component, call, "unknown exception");
    }
    return false;
  }
  /// Writes the error line for a failed call into game code.
  void LogFailure(const Component& component, const char* call, const std::string& reason) const;

 private:
  friend class SceneObject;
  friend class Component;
  friend class SceneManager;

  // Life of components, driven by activation, scene membership and destruction
  SceneObject& InstantiatePlaced(const ObjectTemplate& objectTemplate, SceneObject* parent, const Vec3* position,
                                 const Quat* rotation);
  void Adopt(Scene& scene, std::vector<std::unique_ptr<SceneObject>> objects);
  void ActivationChanged(SceneObject& root);
  void Wake(Component& component);
  void Sleep(Component& component);
  void ComponentAttached(Component& component);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void DestroySceneObjects(Scene& scene);
  void MoveToScene(SceneObject& root, Scene& target);
  void RunStarts();
  void RunCoveredFrame();
  void RunPhysics();
  void RunFrameTicks();
  void RunEndOfFrame();

  EngineOptions options_;
  Registry registry_;
  AssetCache assets_;
  Clock clock_;
  Scheduler scheduler_;
  Device device_;
  Random random_;
  Input input_;
  /// Outlives the modules, so the renderer frees its GL objects while the window's context lives.
  std::unique_ptr<Platform> platform_;
  SceneManager scenes_;
  std::unique_ptr<Scene> keptScene_;
  std::unique_ptr<KeyValueStore> store_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  std::vector<std::function<void(Engine&)>> bootHooks_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  double physicsAccumulator_ = 0.0;
  bool booted_ = false;
  bool shutDown_ = false;
  bool covered_ = false;
  bool hostClockStarted_ = false;
  double hostTime_ = 0.0;
  bool quitRequested_ = false;
  int exitCode_ = 0;
  bool refusedAsset_ = false;
};

}  // namespace dw
