#pragma once
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object/Scene.h"

namespace dw {

class ObjectBuilder;
class World;
struct WorldServices;

/// How a scene load treats the scenes already loaded.
enum class LoadMode { Single, Additive };

/// An asynchronous scene load or unload; done at least one frame after the request.
class SceneOperation {
 public:
  /// Whether the operation has completed (successfully or not).
  bool IsDone() const { return done_; }
  /// Whether it completed and did what was asked.
  bool Succeeded() const { return succeeded_; }
  /// 0 until done, then 1.
  float Progress() const { return done_ ? 1.0f : 0.0f; }

 private:
  friend class SceneManager;
  bool done_ = false;
  bool succeeded_ = false;
};

/// Scene loading and unloading, the build list, the loaded scenes and the active scene.
class SceneManager {
 public:
  /// Called after a scene's objects are created and before any of their start calls.
  using LoadedHandler = std::function<void(Scene& scene, LoadMode mode)>;

  /// Loads into `world`, from the assets folder of `services`.
  SceneManager(World& world, const WorldServices& services);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  /// Reads `scenes/build.json` under the assets folder; throws `LoadError` when it is unusable.
  void ReadBuildList();
  /// Scene names of the build, in order.
  const std::vector<std::string>& BuildList() const { return build_; }
  /// Number of scenes in the build.
  int SceneCountInBuild() const { return static_cast<int>(build_.size()); }

  /// Requests a load of a scene of the build; it completes at the end of a later frame.
  std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& name, LoadMode mode);
  /// Requests the unload of a loaded scene by name; it completes at the end of a later frame.
  std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name);

  /// Loaded scenes in load order.
  std::vector<std::shared_ptr<Scene>> LoadedScenes() const;
  /// Number of loaded scenes.
  int SceneCount() const;
  /// The first loaded scene of that name, or nullptr.
  std::shared_ptr<Scene> FindLoaded(const std::string& name) const;
  /// The scene new objects belong to.
  std::shared_ptr<Scene> ActiveScene() const { return active_; }
  /// Makes a loaded scene the active one; false if it is not loaded.
  bool SetActiveScene(const std::shared_ptr<Scene>& scene);
  /// Subscribes to the scene-loaded notification for the rest of the run.
  void SubscribeSceneLoaded(LoadedHandler handler) { handlers_.push_back(std::move(handler)); }

  /// Starts loading the first scene at boot; it is the active scene while it loads.
  void LoadFirstScene(const std::string& name);
  /// Completes the operations that are due, in request order (engine, end of frame).
  void CompleteDue(int64_t frame);
  /// Builds ahead, for about `budgetSeconds`, the objects of the loads that frame `frame` completes (a
  /// root object's tree at a time), so that frame only adopts them; true while some are left. What the
  /// game sees does not change: the objects join their scene at the same moment, built or refused alike.
  bool BuildAhead(int64_t frame, double budgetSeconds);
  /// Every scene in the list, loaded or still loading (engine iteration).
  const std::vector<std::shared_ptr<Scene>>& AllScenes() const { return scenes_; }
  /// Whether operations are still waiting.
  bool HasPending() const { return !queue_.empty(); }
  /// Drops every scene (engine shutdown, after components are destroyed).
  void Clear();

 private:
  struct Pending {
    bool load = true;
    std::string name;
    LoadMode mode = LoadMode::Additive;
    int64_t requestFrame = 0;
    std::shared_ptr<Scene> scene;
    std::shared_future<nlohmann::json> document;
    std::string file;
    std::shared_ptr<SceneOperation> operation;
    // Built ahead of the frame that completes the load: the builder part way, then its objects, or
    // what refused the file, kept for that frame to report
    std::unique_ptr<ObjectBuilder> builder;
    std::vector<std::unique_ptr<SceneObject>> objects;
    bool builtAhead = false;
    std::exception_ptr refusal;
  };

  int64_t RequestFrame() const;
  bool CompleteLoad(Pending& pending);
  bool CompleteUnload(Pending& pending);
  void AddScene(const std::shared_ptr<Scene>& scene);
  void RemoveScene(const std::shared_ptr<Scene>& scene);

  World& world_;
  const WorldServices& services_;
  std::vector<std::string> build_;
  std::vector<std::shared_ptr<Scene>> scenes_;
  std::shared_ptr<Scene> active_;
  std::vector<LoadedHandler> handlers_;
  std::vector<Pending> queue_;
  uint64_t nextSceneOrder_ = 1;
};

}  // namespace dw
