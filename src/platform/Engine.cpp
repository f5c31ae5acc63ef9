#include "platform/Engine.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "platform/HeadlessPlatform.h"
#include "platform/base/DataFolder.h"
#include "platform/base/JsonFile.h"
#include "platform/services/KeyValueStore.h"
#include "platform/object/ObjectBuilder.h"
#include "platform/object/ObjectTemplate.h"

namespace dw {
namespace {

constexpr double kMaxFrameDelta = 0.25;
constexpr int kMaxPhysicsStepsPerFrame = 8;

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (SceneObject* child : root.Children()) CollectSubtree(*child, out);
}

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      assets_(options_.assetsDir, registry_),
      scheduler_(clock_),
      random_(options_.seed),
      platform_(std::make_unique<HeadlessPlatform>()),
      scenes_(*this),
      keptScene_(std::make_unique<Scene>("KeptAcrossScenes", -1)) {
  if (options_.memoryMb) device_.SetSystemMemoryMb(*options_.memoryMb);
  device_.SetEditor(options_.editor);
  // Templates are checked whole when first loaded: a bad one is refused before any copy exists
  assets_.SetLoader(typeid(ObjectTemplate), [this](const std::filesystem::path& file, const std::string& path) {
    auto objectTemplate = std::make_shared<ObjectTemplate>(ReadJsonFile(file, path));
    ObjectBuilder(*this, path).BuildTemplate(*objectTemplate);
    return std::shared_ptr<Asset>(objectTemplate);
  });
}

Engine::~Engine() {
  Shutdown();
}

KeyValueStore& Engine::Store() {
  if (!store_) {
    DataFolder::Ensure(options_.dataDir);
    store_ = KeyValueStore::Open(options_.dataDir / "progress.db");
  }
  return *store_;
}

void Engine::SetPlatform(std::unique_ptr<Platform> platform) {
  if (!platform) throw std::logic_error("Engine.SetPlatform: pass a platform (HeadlessPlatform has no window)");
  platform_ = std::move(platform);
}

EngineModule& Engine::AddModule(std::unique_ptr<EngineModule> module) {
  modules_.push_back(std::move(module));
  return *modules_.back();
}

void Engine::Boot() {
  if (booted_) return;
  booted_ = true;
  try {
    scenes_.ReadBuildList();
  } catch (const LoadError& error) {
    ReportRefused("build list", error);
    return;
  }
  const std::string first = options_.firstScene.empty() && !scenes_.BuildList().empty() ? scenes_.BuildList().front()
                                                                                         : options_.firstScene;
  scenes_.LoadFirstScene(first);
  for (auto& hook : bootHooks_) {
    try {
      hook(*this);
    } catch (const std::exception& error) {
      Log::Error(std::string("Error in boot hook: ") + error.what());
    }
  }
}

void Engine::RequestQuit(int exitCode) {
  quitRequested_ = true;
  if (exitCode_ == 0) exitCode_ = exitCode;
}

void Engine::ReportRefused(const std::string& what, const std::exception& error) {
  Log::Error("Refused " + what + ": " + error.what());
  refusedAsset_ = true;
  RequestQuit(2);
}

void Engine::LogFailure(const Component& component, const char* call, const std::string& reason) const {
  const std::string where = component.owner_ ? component.owner_->Path() : std::string("?");
  Log::Error("Error in " + component.TypeLabel() + "." + call + " on '" + where + "': " + reason);
}

// ---- frame loop ----

void Engine::RunFrame(double delta) {
  if (!booted_) Boot();
  if (shutDown_) return;
  delta = std::clamp(delta, 0.0, kMaxFrameDelta);
  // Counted like the game clock, which it equals until the game is first covered
  if (hostClockStarted_) hostTime_ += delta;
  hostClockStarted_ = true;
  if (covered_) {
    RunCoveredFrame();
    return;
  }
  clock_.BeginFrame(delta);
  input_.BeginFrame();
  // Step 1, input: the modules' sources (scripted input, the play bot), then the window's events
  for (auto& module : modules_) module->BeginFrame(*this);
  platform_->PumpEvents(*this);
  if (clock_.Frame() > 0) physicsAccumulator_ += delta;
  RunPhysics();
  RunStarts();
  RunFrameTicks();
  scheduler_.RunDue();
  for (auto& module : modules_) module->LateFrame(*this);
  RunEndOfFrame();
}

void Engine::RunCoveredFrame() {
  // The game's loop stands still: no physics, starts, ticks, routines or scene operations
  clock_.Hold();
  input_.BeginFrame();
  for (auto& module : modules_) module->BeginFrame(*this);
  platform_->PumpEvents(*this);
  for (auto& module : modules_) module->LateFrame(*this);
  for (auto& module : modules_) module->EndFrame(*this);
}

void Engine::SetCovered(bool covered) {
  covered_ = covered;
  input_.SetCovered(covered);
}

void Engine::RunPhysics() {
  const float step = static_cast<float>(Clock::kPhysicsStep);
  int steps = 0;
  while (physicsAccumulator_ + 1e-9 >= Clock::kPhysicsStep && steps < kMaxPhysicsStepsPerFrame) {
    for (Scene* scene : LiveScenes()) {
      for (size_t i = 0; i < scene->objects_.size(); ++i) {
        SceneObject* object = scene->objects_[i].get();
        if (!object->activeInHierarchy_) continue;
        for (size_t j = 0; j < object->components_.size(); ++j) {
          Component* c = object->components_[j].get();
          if (c->live_ && c->started_) Guard(*c, "OnPhysicsTick", [&] { c->OnPhysicsTick(step); });
        }
      }
    }
    for (auto& module : modules_) module->PhysicsStep(*this, step);
    clock_.CountPhysicsStep();
    scheduler_.AfterPhysicsStep();
    physicsAccumulator_ -= Clock::kPhysicsStep;
    ++steps;
  }
  // Past the cap the time is dropped rather than owed to later frames
  if (steps == kMaxPhysicsStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, Clock::kPhysicsStep);
}

void Engine::RunStarts() {
  std::vector<Ref<Component>> due;
  due.swap(pendingStart_);
  for (const Ref<Component>& ref : due) {
    Component* c = ref.Get();
    if (c == nullptr || c->started_ || c->destroyCalled_) continue;
    if (!c->live_) continue;  // started when it is enabled again
    c->started_ = true;
    Guard(*c, "OnStart", [&] { c->OnStart(); });
  }
}

void Engine::RunFrameTicks() {
  const float dt = clock_.DeltaTime();
  for (Scene* scene : LiveScenes()) {
    for (size_t i = 0; i < scene->objects_.size(); ++i) {
      SceneObject* object = scene->objects_[i].get();
      if (!object->activeInHierarchy_) continue;
      for (size_t j = 0; j < object->components_.size(); ++j) {
        Component* c = object->components_[j].get();
        if (c->live_ && c->started_) Guard(*c, "OnFrame", [&] { c->OnFrame(dt); });
      }
    }
  }
}

void Engine::RunEndOfFrame() {
  // Destroy calls may ask for more destroys; run until none is left
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Ref<SceneObject>> objects;
    objects.swap(pendingDestroy_);
    for (const auto& ref : objects) {
      if (SceneObject* object = ref.Get()) DestroyNow(*object);
    }
    std::vector<Ref<Component>> components;
    components.swap(pendingComponentDestroy_);
    for (const auto& ref : components) {
      if (Component* component = ref.Get()) DestroyComponentNow(*component);
    }
  }
  scenes_.CompleteDue(clock_.Frame());
  for (auto& module : modules_) module->EndFrame(*this);
}

void Engine::SetApplicationPaused(bool paused) {
  for (Scene* scene : LiveScenes()) {
    for (size_t i = 0; i < scene->objects_.size(); ++i) {
      SceneObject* object = scene->objects_[i].get();
      for (size_t j = 0; j < object->components_.size(); ++j) {
        Component* c = object->components_[j].get();
        if (c->live_) Guard(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
      }
    }
  }
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  std::vector<SceneObject*> all;
  for (Scene* scene : LiveScenes()) {
    for (const auto& object : scene->objects_) all.push_back(object.get());
  }
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) {
      scheduler_.StopAll(*c);
      Sleep(*c);
    }
  }
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) {
      if (c->created_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      }
    }
  }
  for (auto& module : modules_) module->Shutdown(*this);
  scenes_.Clear();
  keptScene_->objects_.clear();
}

// ---- objects ----

SceneObject& Engine::CreateObject(std::string name) {
  std::vector<std::unique_ptr<SceneObject>> objects;
  objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *objects.back();
  Scene* scene = scenes_.ActiveScene() ? scenes_.ActiveScene().get() : keptScene_.get();
  Adopt(*scene, std::move(objects));
  return object;
}

SceneObject& Engine::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent) {
  return InstantiatePlaced(objectTemplate, parent, nullptr, nullptr);
}

SceneObject& Engine::Instantiate(const ObjectTemplate& objectTemplate, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
  return InstantiatePlaced(objectTemplate, parent, &position, &rotation);
}

SceneObject& Engine::InstantiatePlaced(const ObjectTemplate& objectTemplate, SceneObject* parent, const Vec3* position,
                                       const Quat* rotation) {
  std::vector<std::unique_ptr<SceneObject>> objects = ObjectBuilder(*this, objectTemplate.Path()).BuildTemplate(objectTemplate);
  SceneObject& root = *objects.front();
  Scene* scene = parent && parent->scene_ ? parent->scene_
                                          : (scenes_.ActiveScene() ? scenes_.ActiveScene().get() : keptScene_.get());
  if (parent) {
    root.parent_ = parent;
    parent->children_.push_back(&root);
  }
  // Placed before its created calls run, so they see where it stands
  if (position && rotation) root.transform.SetPositionAndRotation(*position, *rotation);
  Adopt(*scene, std::move(objects));
  return root;
}

void Engine::Destroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingDestroy_.emplace_back(&object);
}

void Engine::Destroy(Component& component) { pendingComponentDestroy_.emplace_back(&component); }

void Engine::KeepAcrossSceneChanges(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_ != nullptr) root = root->parent_;
  root->keepAcrossScenes_ = true;
  if (root->scene_ != keptScene_.get()) MoveToScene(*root, *keptScene_);
}

std::vector<Scene*> Engine::LiveScenes() const {
  std::vector<Scene*> result;
  for (const auto& scene : scenes_.AllScenes()) result.push_back(scene.get());
  result.push_back(keptScene_.get());
  return result;
}

void Engine::ForEachActiveObject(const std::function<bool(SceneObject&)>& visit) const {
  for (Scene* scene : LiveScenes()) {
    for (size_t i = 0; i < scene->objects_.size(); ++i) {
      SceneObject& object = *scene->objects_[i];
      if (object.activeInHierarchy_ && !visit(object)) return;
    }
  }
}

SceneObject* Engine::FindObject(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view rootName = path.substr(0, slash);
  for (Scene* scene : LiveScenes()) {
    for (SceneObject* root : scene->RootObjects()) {
      if (root->Name() != rootName || root->IsDestroyRequested()) continue;
      if (slash == std::string_view::npos) return root;
      if (SceneObject* object = root->Find(path.substr(slash + 1))) return object;
    }
  }
  return nullptr;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  SceneObject* result = nullptr;
  ForEachActiveObject([&](SceneObject& object) {
    if (object.tag_ != tag) return true;
    result = &object;
    return false;
  });
  return result;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> result;
  ForEachActiveObject([&](SceneObject& object) {
    if (object.tag_ == tag) result.push_back(&object);
    return true;
  });
  return result;
}

// ---- life of components ----

void Engine::Adopt(Scene& scene, std::vector<std::unique_ptr<SceneObject>> objects) {
  std::vector<SceneObject*> order;
  order.reserve(objects.size());
  for (auto& object : objects) {
    object->scene_ = &scene;
    order.push_back(object.get());
    scene.objects_.push_back(std::move(object));
  }
  const std::unordered_set<SceneObject*> batch(order.begin(), order.end());
  for (SceneObject* object : order) {
    if (object->parent_ == nullptr || batch.count(object->parent_) == 0) {
      object->RefreshActiveInHierarchy(object->parent_ ? object->parent_->activeInHierarchy_ : true);
    }
  }
  // Depth-first file order: each component gets its created call, then its enabled call
  std::vector<Ref<SceneObject>> refs(order.begin(), order.end());
  for (const auto& ref : refs) {
    SceneObject* object = ref.Get();
    if (object == nullptr || !object->activeInHierarchy_) continue;
    for (size_t j = 0; j < object->components_.size(); ++j) Wake(*object->components_[j]);
  }
}

void Engine::ActivationChanged(SceneObject& root) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  std::vector<std::pair<Ref<SceneObject>, bool>> before;
  before.reserve(subtree.size());
  for (SceneObject* object : subtree) before.emplace_back(object, object->activeInHierarchy_);
  root.RefreshActiveInHierarchy(root.parent_ ? root.parent_->activeInHierarchy_ : true);
  for (const auto& [ref, wasActive] : before) {
    SceneObject* object = ref.Get();
    if (object == nullptr || object->activeInHierarchy_ == wasActive) continue;
    for (size_t j = 0; j < object->components_.size(); ++j) {
      Component& c = *object->components_[j];
      if (object->activeInHierarchy_) {
        Wake(c);
      } else {
        scheduler_.StopAll(c);
        Sleep(c);
      }
    }
  }
}

void Engine::Wake(Component& c) {
  if (c.destroyCalled_ || !c.owner_->activeInHierarchy_) return;
  if (!c.created_) {
    c.created_ = true;
    Guard(c, "OnCreate", [&] { c.OnCreate(); });
  }
  if (!c.enabled_ || c.live_ || !c.owner_->activeInHierarchy_) return;
  c.live_ = true;
  if (!c.started_) pendingStart_.emplace_back(&c);
  Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::Sleep(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::ComponentAttached(Component& component) {
  if (component.owner_->activeInHierarchy_) Wake(component);
}

void Engine::DestroyNow(SceneObject& root) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  for (SceneObject* object : subtree) {
    for (const auto& c : object->components_) {
      scheduler_.StopAll(*c);
      scheduler_.CancelInvoke(*c);
      Sleep(*c);
    }
  }
  for (SceneObject* object : subtree) {
    for (const auto& c : object->components_) {
      if (c->created_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      }
    }
  }
  if (root.parent_ != nullptr) {
    auto& siblings = root.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root), siblings.end());
    root.parent_ = nullptr;
  }
  Scene* scene = root.scene_;
  const std::unordered_set<SceneObject*> doomed(subtree.begin(), subtree.end());
  auto& objects = scene->objects_;
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [&](const std::unique_ptr<SceneObject>& o) { return doomed.count(o.get()) != 0; }),
                objects.end());
}

void Engine::DestroyComponentNow(Component& c) {
  scheduler_.StopAll(c);
  scheduler_.CancelInvoke(c);
  Sleep(c);
  if (c.created_ && !c.destroyCalled_) {
    c.destroyCalled_ = true;
    Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
  }
  auto& list = c.owner_->components_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
             list.end());
}

void Engine::DestroySceneObjects(Scene& scene) {
  std::vector<SceneObject*> all;
  for (const auto& object : scene.objects_) all.push_back(object.get());
  // Their routines end first, so none of them runs again during the teardown
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) {
      scheduler_.StopAll(*c);
      scheduler_.CancelInvoke(*c);
    }
  }
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) Sleep(*c);
  }
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) {
      if (c->created_ && !c->destroyCalled_) {
        c->destroyCalled_ = true;
        Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
      }
    }
  }
  // Objects kept across scenes may have children here no longer; cut links that point out
  for (SceneObject* object : all) {
    if (object->parent_ != nullptr && object->parent_->scene_ != &scene) {
      auto& siblings = object->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
    }
  }
  scene.objects_.clear();
}

void Engine::MoveToScene(SceneObject& root, Scene& target) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  Scene* source = root.scene_;
  if (source == nullptr || source == &target) return;
  const std::unordered_set<SceneObject*> moving(subtree.begin(), subtree.end());
  auto& from = source->objects_;
  for (auto& object : from) {
    if (object && moving.count(object.get()) != 0) {
      object->scene_ = &target;
      target.objects_.push_back(std::move(object));
    }
  }
  from.erase(std::remove(from.begin(), from.end(), nullptr), from.end());
}

}  // namespace dw
