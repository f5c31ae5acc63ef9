/*
 * Queues scene loads and unloads and carries them out in request order, at a later frame than the
 * request. A load starts reading its file when requested; BuildAhead can then build its objects in
 * small steps within a time budget, and CompleteDue finishes whatever is left, hands the objects
 * to the world and calls the handlers. The queue entry carries the document, builder, objects and
 * any stored exception between these stages. A scene counts as loaded only after its objects are
 * adopted.
 */
#include "platform/object/SceneManager.h"

#include <algorithm>
#include <chrono>

#include "platform/base/JsonFile.h"
#include "platform/base/LoadError.h"
#include "platform/base/Log.h"
#include "platform/object/FailurePolicy.h"
#include "platform/object/LoadContext.h"
#include "platform/object/ObjectBuilder.h"
#include "platform/object/World.h"
#include "platform/object/WorldServices.h"
#include "platform/seams/Clock.h"

namespace dw {
namespace {

// A scene's name is a path under scenes/: one that climbs out of the assets folder, or reaches a file
// through a link that points outside it, would load whatever file lies there
bool NamesSceneFile(const std::filesystem::path& assets, const std::string& name) {
  // The system would end the path at an embedded null, so the file opened would differ from the
  // name checked here.
  if (name.find('\0') != std::string::npos) return false;
  const std::filesystem::path relative = std::filesystem::path("scenes") / (name + ".json");
  for (const auto& part : relative) {
    if (part == ".." || part == ".") return false;
  }
  std::error_code error;
  // Both paths are made canonical, with links resolved, so that the comparison below is between
  // real locations. An absolute name replaces the "scenes" prefix when joined and is caught there
  // too.
  const std::filesystem::path root = std::filesystem::canonical(assets, error);
  if (error) return false;
  const std::filesystem::path file = std::filesystem::canonical(root / relative, error);
  if (error || !std::filesystem::is_regular_file(file, error)) return false;
  // With root /a/assets, /a/assets/scenes/X.json becomes scenes/X.json and passes, while
  // /a/other/X.json becomes ../other/X.json and is refused.
  const std::filesystem::path inside = file.lexically_relative(root);
  return !inside.empty() && *inside.begin() != "..";
}

}  // namespace

SceneManager::SceneManager(World& world, const WorldServices& services) : world_(world), services_(services) {}

SceneManager::~SceneManager() {
  // Parsing threads still running must finish before the queue goes away
  for (auto& pending : queue_) {
    // Unload entries have no document, and waiting on an invalid future is undefined.
    if (pending.document.valid()) pending.document.wait();
  }
}

void SceneManager::ReadBuildList() {
  const std::string display = "scenes/build.json";
  const nlohmann::json document = ReadJsonFile(services_.assetsDir / "scenes" / "build.json", display, kSceneListFiles);
  LoadContext context;
  context.file = display;
  context.field = "scenes";
  if (!document.is_object() || !document.contains("scenes") || !document["scenes"].is_array() ||
      document["scenes"].empty()) {
    context.Fail("expected {\"scenes\": [\"Splash\", ...]} with at least one scene");
  }
  build_.clear();
  const std::filesystem::path& assets = services_.assetsDir;
  for (const auto& name : document["scenes"]) {
    if (!name.is_string() || name.get<std::string>().empty()) context.Fail("scene names must be non-empty strings");
    // Each accepted name is pushed below, so the size is the index of the current one: the third
    // name is reported as scenes[2].
    context.field = "scenes[" + std::to_string(build_.size()) + "]";
    if (!NamesSceneFile(assets, name.get<std::string>())) {
      context.Fail("scene '" + name.get<std::string>() + "' does not name a file inside the assets folder (scenes/" +
                   name.get<std::string>() + ".json)");
    }
    // The position in this list becomes the scene's build index in LoadSceneAsync.
    build_.push_back(name.get<std::string>());
  }
}

std::shared_ptr<SceneOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadMode mode) {
  auto operation = std::make_shared<SceneOperation>();
  const auto it = std::find(build_.begin(), build_.end(), name);
  if (it == build_.end()) {
    Log::Error("Scene '" + name + "' cannot be loaded: it is not in the build list (scenes/build.json)");
    // Nothing is queued for an unlisted name, so the operation is finished here; otherwise a
    // caller waiting on it would never stop.
    operation->done_ = true;
    return operation;
  }
  Pending pending;
  pending.load = true;
  pending.name = name;
  pending.mode = mode;
  pending.requestFrame = RequestFrame();
  pending.scene = std::make_shared<Scene>(name, static_cast<int>(it - build_.begin()));
  pending.file = "scenes/" + name + ".json";
  const std::filesystem::path path = services_.assetsDir / pending.file;
  // Read and parse off the main thread; the objects are created on it when the operation completes
  // (the browser build has no threads: there the reading waits for that moment)
#ifdef __EMSCRIPTEN__
  constexpr std::launch kReading = std::launch::deferred;
#else
  constexpr std::launch kReading = std::launch::async;
#endif
  // Path and display name are captured by value, so the reading thread touches nothing of the
  // manager. An exception from reading is kept in the future and comes out at get(), on the thread
  // that builds the objects.
  pending.document = std::async(kReading, [path, display = pending.file] {
                       return ReadJsonFile(path, display, kSceneFiles);
                     }).share();
  pending.operation = operation;
  queue_.push_back(std::move(pending));
  return operation;
}

int64_t SceneManager::RequestFrame() const {
  // Requests made before the first frame count as made in a frame before it
  return services_.clock.Started() ? services_.clock.Frame() : -1;
}

void SceneManager::LoadFirstScene(const std::string& name) {
  LoadSceneAsync(name, LoadMode::Single);
  // The queue is still empty if the name was refused.
  if (queue_.empty()) return;
  // The first scene is active while it loads, so boot code creates its objects in it
  AddScene(queue_.back().scene);
  active_ = queue_.back().scene;
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto operation = std::make_shared<SceneOperation>();
  // The scene is fixed at request time, so a later load under the same name does not change which
  // one is unloaded.
  std::shared_ptr<Scene> scene = FindLoaded(name);
  if (!scene) {
    Log::Error("Scene '" + name + "' cannot be unloaded: it is not loaded");
    operation->done_ = true;
    return operation;
  }
  Pending pending;
  pending.load = false;
  pending.name = name;
  pending.requestFrame = RequestFrame();
  pending.scene = scene;
  pending.operation = operation;
  queue_.push_back(std::move(pending));
  return operation;
}

std::vector<std::shared_ptr<Scene>> SceneManager::LoadedScenes() const {
  std::vector<std::shared_ptr<Scene>> result;
  for (const auto& scene : scenes_) {
    if (scene->loaded_) result.push_back(scene);
  }
  return result;
}

int SceneManager::SceneCount() const { return static_cast<int>(LoadedScenes().size()); }

std::shared_ptr<Scene> SceneManager::FindLoaded(const std::string& name) const {
  for (const auto& scene : scenes_) {
    if (scene->loaded_ && scene->name_ == name) return scene;
  }
  return nullptr;
}

bool SceneManager::SetActiveScene(const std::shared_ptr<Scene>& scene) {
  if (!scene || !scene->loaded_) return false;
  active_ = scene;
  return true;
}

void SceneManager::CompleteDue(int64_t frame) {
  // In request order, each at least one frame after its request
  while (!queue_.empty() && queue_.front().requestFrame < frame) {
    // Taken out of the queue before it runs: a scene-loaded handler may request more scenes, and
    // growing the queue would invalidate a reference into it. A request made in frame 10 is
    // completed by a call with frame 11 at the earliest.
    Pending pending = std::move(queue_.front());
    queue_.erase(queue_.begin());
    const bool succeeded = pending.load ? CompleteLoad(pending) : CompleteUnload(pending);
    pending.operation->succeeded_ = succeeded;
    pending.operation->done_ = true;
  }
}

// Works on the loads that CompleteDue would complete in the given frame. Returns true when it
// stopped for time or for a file still being read, and false when it got through them with time
// left.
bool SceneManager::BuildAhead(int64_t frame, double budgetSeconds) {
  using Clock = std::chrono::steady_clock;
  // A negative budget counts as zero. The clock is checked only after a step, so even then a load
  // whose file is ready advances by one step per call.
  const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(std::max(budgetSeconds, 0.0)));
  for (Pending& pending : queue_) {
    // Operations complete in request order: the first one not due in that frame ends the due ones
    if (pending.requestFrame >= frame) break;
    if (!pending.load || pending.builtAhead) continue;
    try {
      // A builder left from an earlier call is resumed at its next root.
      if (!pending.builder) {
        // A file still being read on its thread is waited for here, a frame at a time, not by the frame
        if (pending.document.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return true;
        // Stored in the entry only once BeginScene has succeeded, so a stored builder can always
        // be continued. A deferred read reports no timeout above and is run by get() here.
        auto builder = std::make_unique<ObjectBuilder>(world_, pending.file);
        builder->BeginScene(pending.document.get());
        pending.builder = std::move(builder);
        if (Clock::now() >= until) return true;
      }
      while (pending.builder->BuildNextRoot()) {
        if (Clock::now() >= until) return true;
      }
      pending.objects = pending.builder->FinishScene();
    } catch (...) {
      // Reported by the frame that completes the load, as if it had built the file itself
      pending.refusal = std::current_exception();
      pending.objects.clear();
    }
    // Reached after success and failure alike, so a refused load is not tried again.
    pending.builder.reset();
    pending.builtAhead = true;
    if (Clock::now() >= until) return true;
  }
  return false;
}

bool SceneManager::CompleteLoad(Pending& pending) {
  std::vector<std::unique_ptr<SceneObject>> objects;
  try {
    // Rethrown inside this try so that a fault found ahead takes the same path as one found now.
    // Other scenes are still untouched at this point, so a refused Single load leaves them in
    // place.
    if (pending.refusal) std::rethrow_exception(pending.refusal);
    if (pending.builtAhead) {
      objects = std::move(pending.objects);
    } else if (pending.builder) {
      // Begun ahead and not finished: the rest now
      while (pending.builder->BuildNextRoot()) {
      }
      objects = pending.builder->FinishScene();
    } else {
      objects = ObjectBuilder(world_, pending.file).BuildScene(pending.document.get());
    }
  } catch (const LoadError& error) {
    services_.failures.ReportRefused("scene '" + pending.name + "'", error);
    // Has an effect only for the first scene, which was added before it loaded.
    RemoveScene(pending.scene);
    return false;
  }
  if (pending.mode == LoadMode::Single) {
    // Iterates over a copy because RemoveScene erases from scenes_.
    for (const auto& other : std::vector<std::shared_ptr<Scene>>(scenes_)) {
      if (other != pending.scene) RemoveScene(other);
    }
  }
  // The first scene is already listed by LoadFirstScene and must not be added twice.
  if (std::find(scenes_.begin(), scenes_.end(), pending.scene) == scenes_.end()) AddScene(pending.scene);
  world_.Adopt(*pending.scene, std::move(objects));
  pending.scene->loaded_ = true;
  if (pending.mode == LoadMode::Single || !active_) active_ = pending.scene;
  // The size is read again on each pass, so a handler added by another is called too. One that
  // throws is logged and the rest still run.
  for (size_t i = 0; i < handlers_.size(); ++i) {
    try {
      handlers_[i](*pending.scene, pending.mode);
    } catch (const std::exception& error) {
      Log::Error("Error in the scene-loaded notification for '" + pending.name + "': " + error.what());
    }
  }
  return true;
}

bool SceneManager::CompleteUnload(Pending& pending) {
  // An earlier request in the queue, such as a Single load or a second unload of the same scene,
  // may already have removed it.
  if (!pending.scene->loaded_) return false;
  RemoveScene(pending.scene);
  return true;
}

void SceneManager::AddScene(const std::shared_ptr<Scene>& scene) {
  scene->order_ = nextSceneOrder_++;
  scenes_.push_back(scene);
}

void SceneManager::RemoveScene(const std::shared_ptr<Scene>& scene) {
  auto it = std::find(scenes_.begin(), scenes_.end(), scene);
  if (it == scenes_.end()) return;
  world_.DestroySceneObjects(*scene);
  scene->loaded_ = false;
  scene->unloaded_ = true;
  // Searched for again, since the iterator from above would not survive a change to scenes_ during
  // the destruction.
  scenes_.erase(std::find(scenes_.begin(), scenes_.end(), scene));
  // The active role passes to the earliest added scene that remains.
  if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front();
}

void SceneManager::Clear() {
  for (auto& pending : queue_) {
    if (pending.document.valid()) pending.document.wait();
  }
  queue_.clear();
  for (const auto& scene : scenes_) {
    scene->objects_.clear();
    // Callers may still hold the scene through a shared pointer, so it must stop reporting itself
    // as loaded.
    scene->loaded_ = false;
  }
  scenes_.clear();
  active_.reset();
}

}  // namespace dw
