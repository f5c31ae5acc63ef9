/*
 * Takes objects into scenes, drives their components through created, enabled, started, disabled
 * and destroyed calls, and keeps sorted lists for look-ups by type. New objects pass through
 * Adopt, which joins them to a scene, settles their active flags, lists their components and only
 * then wakes them. Start calls and destroys are queued and carried out when RunStarts and
 * RunDestroys are called. Flags on the component decide which life call is still owed, and each
 * flag is set before its call, so a call that re-enters this class does not repeat it. Components
 * must leave the lists before their scene, place or memory changes.
 */
#include "platform/object/World.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/base/JsonFile.h"
#include "platform/object/AssetCache.h"
#include "platform/object/FailurePolicy.h"
#include "platform/object/ObjectBuilder.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Scheduler.h"

namespace dw {
namespace {

// Parents go in before their children, depth first. The result is a snapshot of raw pointers, so
// it does not follow later changes to the tree.
void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (SceneObject* child : root.Children()) CollectSubtree(*child, out);
}

}  // namespace

// Scene outweighs object and object outweighs component: {1, 9, 4} comes before {2, 1, 1}, and {2,
// 1, 1} before {2, 1, 3}.
bool World::Place::operator<(const Place& other) const {
  if (scene != other.scene) return scene < other.scene;
  if (object != other.object) return object < other.object;
  return component < other.component;
}

// services_ is declared ahead of scenes_, so it is already filled when scenes_ receives it;
// swapping the two members would pass on an object not yet constructed.
World::World(WorldServices services)
    : services_(std::move(services)),
      scenes_(*this, services_),
      keptScene_(std::make_unique<Scene>("KeptAcrossScenes", -1)) {
  // Kept objects come after every loaded scene in look-ups
  keptScene_->order_ = std::numeric_limits<uint64_t>::max();
  // Templates are checked whole when first loaded: a bad one is refused before any copy exists
  services_.assets.SetLoader(typeid(ObjectTemplate), [this](const std::filesystem::path& file, const std::string& path) {
    auto objectTemplate = std::make_shared<ObjectTemplate>(ReadJsonFile(file, path, kTemplateFiles));
    // The build serves as the check: its objects are dropped at the end of this statement and
    // never reach Adopt, so no created calls come from loading a template.
    ObjectBuilder(*this, path).BuildTemplate(*objectTemplate);
    return std::shared_ptr<Asset>(objectTemplate);
  });
}

World::~World() = default;

// The returned vector is a fresh copy, so callers can walk it while scenes are added to the
// manager. The kept scene is last, matching its highest order number.
std::vector<Scene*> World::LiveScenes() const {
  std::vector<Scene*> result;
  for (const auto& scene : scenes_.AllScenes()) result.push_back(scene.get());
  result.push_back(keptScene_.get());
  return result;
}

// ---- objects ----

Scene& World::NewObjectScene(SceneObject* parent) const {
  // A parent that is not in a scene yet gives no answer, so the choice falls to the active scene,
  // and to the kept scene when none is active.
  if (parent != nullptr && parent->scene_ != nullptr) return *parent->scene_;
  return scenes_.ActiveScene() ? *scenes_.ActiveScene() : *keptScene_;
}

SceneObject& World::CreateObject(std::string name) {
  std::vector<std::unique_ptr<SceneObject>> objects;
  objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *objects.back();
  Adopt(NewObjectScene(nullptr), std::move(objects));
  return object;
}

SceneObject& World::Instantiate(const ObjectTemplate& objectTemplate, SceneObject* parent) {
  return InstantiatePlaced(objectTemplate, parent, nullptr, nullptr);
}

SceneObject& World::Instantiate(const ObjectTemplate& objectTemplate, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
  return InstantiatePlaced(objectTemplate, parent, &position, &rotation);
}

SceneObject& World::InstantiatePlaced(const ObjectTemplate& objectTemplate, SceneObject* parent, const Vec3* position,
                                      const Quat* rotation) {
  std::vector<std::unique_ptr<SceneObject>> objects =
      ObjectBuilder(*this, objectTemplate.Path()).BuildTemplate(objectTemplate);
  // The builder's first object is taken as the root, and its list must not be empty. The reference
  // stays good after the move into Adopt because only the owning pointers move.
  SceneObject& root = *objects.front();
  Scene& scene = NewObjectScene(parent);
  if (parent) {
    // Linked before Adopt runs, so the copy takes its active state from this parent instead of
    // counting as an active root. The link also has to precede the placing below, which sets a
    // world position through the parents.
    root.parent_ = parent;
    parent->children_.push_back(&root);
    root.transform.MarkStale();
  }
  // Placed before its created calls run, so they see where it stands
  if (position && rotation) root.transform.SetPositionAndRotation(*position, *rotation);
  Adopt(scene, std::move(objects));
  return root;
}

void World::Destroy(SceneObject& object) {
  // The flag keeps an object from being queued twice. It also makes FindObject pass over a root at
  // once, although the object lives on until RunDestroys.
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingDestroy_.emplace_back(&object);
}

// Nothing marks the component here, so it may be queued more than once; RunDestroys skips a
// reference that no longer yields a component.
void World::Destroy(Component& component) { pendingComponentDestroy_.emplace_back(&component); }

// Works on the topmost ancestor, so asking for a child keeps its whole tree, siblings included. A
// tree already in the kept scene is not moved again and keeps its place in look-ups.
void World::KeepAcrossSceneChanges(SceneObject& object) {
  SceneObject* root = &object;
  while (root->parent_ != nullptr) root = root->parent_;
  root->keepAcrossScenes_ = true;
  if (root->scene_ != keptScene_.get()) MoveToScene(*root, *keptScene_);
}

// ---- look-ups ----

void World::ForEachActiveObject(const std::function<bool(SceneObject&)>& visit) const {
  for (Scene* scene : LiveScenes()) {
    // Indexed with the size read again each round, because a visit may create objects: growth of
    // the vector would break iterators, and the new objects at its end are visited too.
    for (size_t i = 0; i < scene->objects_.size(); ++i) {
      SceneObject& object = *scene->objects_[i];
      if (object.activeInHierarchy_ && !visit(object)) return;
    }
  }
}

// For "Dock 1/Demand" the slash is at 6, so the root name is "Dock 1" and "Demand" is searched
// below it. Several roots may share a name: when one lacks the rest of the path, the search goes
// on with the next.
SceneObject* World::FindObject(std::string_view path) const {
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

SceneObject* World::FindWithTag(std::string_view tag) const {
  SceneObject* result = nullptr;
  ForEachActiveObject([&](SceneObject& object) {
    if (object.tag_ != tag) return true;
    result = &object;
    return false;
  });
  return result;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> result;
  ForEachActiveObject([&](SceneObject& object) {
    if (object.tag_ == tag) result.push_back(&object);
    return true;
  });
  return result;
}

// ---- look-up lists ----
// A component is listed while it is enabled, attached, and its object is in a scene and active in the
// hierarchy: exactly what a scan of the scenes would accept. Lists are sorted by place, which follows
// the order of the scenes, of the objects in them and of the components on each object.

World::Place World::PlaceOf(const Component& c) const {
  // Needs an owner that is in a scene; both are dereferenced unchecked.
  return Place{c.owner_->scene_->order_, c.owner_->place_, c.place_};
}

// The scan meets components in place order, so the new list starts out sorted. The returned
// reference stays valid, but its contents change as components are listed and unlisted.
const std::vector<Component*>& World::ListOf(const std::type_info& type, bool (*matches)(const Component&)) const {
  const auto found = listByType_.find(std::type_index(type));
  if (found != listByType_.end()) return lists_[found->second].components;
  // First look-up of this type: one scan fills its list, later changes keep it
  TypeList list;
  list.matches = matches;
  for (Scene* scene : LiveScenes()) {
    for (const auto& object : scene->objects_) {
      for (const auto& c : object->components_) {
        if (c->listed_ && matches(*c)) list.components.push_back(c.get());
      }
    }
  }
  // The size before the push is the index the new list is about to get: with two lists present it
  // is 2.
  listByType_.emplace(std::type_index(type), lists_.size());
  lists_.push_back(std::move(list));
  // The cached memberships were worked out without the new list; kept as they are, later changes
  // would never reach it.
  listsOfConcrete_.clear();
  return lists_.back().components;
}

// Whether a list matches depends on the component's concrete class alone, so the answer for one
// instance serves all of that class. The reference holds until ListOf adds a list and clears the
// cache.
const std::vector<size_t>& World::ListsOfType(const Component& component) const {
  const std::type_index concrete(typeid(component));
  auto found = listsOfConcrete_.find(concrete);
  if (found != listsOfConcrete_.end()) return found->second;
  std::vector<size_t> belongs;
  for (size_t i = 0; i < lists_.size(); ++i) {
    if (lists_[i].matches(component)) belongs.push_back(i);
  }
  return listsOfConcrete_.emplace(concrete, std::move(belongs)).first->second;
}

// Brings the lists in line with the component's present state and does nothing when they already
// agree, so it may be called after any change of owner, scene, activity or enabling. Unlisting
// through here still needs the old owner and scene in place.
void World::Relist(Component& c) const {
  const SceneObject* owner = c.owner_;
  const bool wanted = owner != nullptr && owner->scene_ != nullptr && owner->activeInHierarchy_ && c.enabled_;
  if (wanted == c.listed_) return;
  if (!wanted) {
    Unlist(c);
    return;
  }
  c.listed_ = true;
  const Place place = PlaceOf(c);
  const auto insert = [&](std::vector<Component*>& list) {
    // Binary search for the first entry that stands after this one. With objects at places 2, 5
    // and 9 in one scene, a component of object 7 goes in front of the one of object 9.
    const auto at = std::upper_bound(list.begin(), list.end(), place,
                                     [&](const Place& p, const Component* other) { return p < PlaceOf(*other); });
    list.insert(at, &c);
  };
  for (size_t index : ListsOfType(c)) insert(lists_[index].components);
  if ((c.ticks_ & Component::kTicksOnFrame) != 0) insert(frameTickers_);
  if ((c.ticks_ & Component::kTicksOnPhysics) != 0) insert(physicsTickers_);
}

// Finds the entry by its place, so the component must still have the scene and place numbers it
// was inserted with. If these changed first, the search would miss it and leave its pointer in the
// list.
void World::Unlist(Component& c) const {
  if (!c.listed_) return;
  c.listed_ = false;
  const Place place = PlaceOf(c);
  const auto erase = [&](std::vector<Component*>& list) {
    auto at = std::lower_bound(list.begin(), list.end(), place,
                               [&](const Component* other, const Place& p) { return PlaceOf(*other) < p; });
    if (at != list.end() && *at == &c) list.erase(at);
  };
  for (size_t index : ListsOfType(c)) erase(lists_[index].components);
  if ((c.ticks_ & Component::kTicksOnFrame) != 0) erase(frameTickers_);
  if ((c.ticks_ & Component::kTicksOnPhysics) != 0) erase(physicsTickers_);
}

void World::RelistObject(SceneObject& object) const {
  for (const auto& c : object.components_) Relist(*c);
}

// Object places grow with each join, so appending keeps the scene's vector sorted by place. A
// component place of 0 means not numbered yet; components that come from another scene keep their
// numbers and thus their order on the object.
void World::Join(Scene& scene, std::unique_ptr<SceneObject> object) {
  object->scene_ = &scene;
  object->place_ = nextObjectPlace_++;
  for (const auto& c : object->components_) {
    if (c->place_ == 0) c->place_ = nextComponentPlace_++;
  }
  scene.objects_.push_back(std::move(object));
}

void World::Leave(SceneObject& object) {
  for (const auto& c : object.components_) Unlist(*c);
}

// ---- life of components ----

void World::Adopt(Scene& scene, std::vector<std::unique_ptr<SceneObject>> objects) {
  std::vector<SceneObject*> order;
  order.reserve(objects.size());
  for (auto& object : objects) {
    order.push_back(object.get());
    Join(scene, std::move(object));
  }
  const std::unordered_set<SceneObject*> batch(order.begin(), order.end());
  for (SceneObject* object : order) {
    // Refreshes just the tops of the batch, those with no parent or a parent outside it. A root
    // counts its parent as active.
    if (object->parent_ == nullptr || batch.count(object->parent_) == 0) {
      object->RefreshActiveInHierarchy(object->parent_ ? object->parent_->activeInHierarchy_ : true);
    }
  }
  // The whole batch is listed before the first created call, so a look-up by type in that call
  // already finds components that come later in the batch.
  for (SceneObject* object : order) RelistObject(*object);
  // Depth-first file order: each component gets its created call, then its enabled call
  std::vector<Ref<SceneObject>> refs(order.begin(), order.end());
  for (const auto& ref : refs) {
    SceneObject* object = ref.Get();
    if (object == nullptr || !object->activeInHierarchy_) continue;
    // A created call may attach components to the same object, hence the index. Those are woken on
    // attachment, and a second Wake finds nothing left to do.
    for (size_t j = 0; j < object->components_.size(); ++j) Wake(*object->components_[j]);
  }
}

void World::ActivationChanged(SceneObject& root) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  std::vector<std::pair<Ref<SceneObject>, bool>> before;
  before.reserve(subtree.size());
  // The old flags have to be saved before the refresh overwrites them. Comparing later leaves out
  // objects whose state did not change, such as a child that is itself switched off.
  for (SceneObject* object : subtree) before.emplace_back(object, object->activeInHierarchy_);
  root.RefreshActiveInHierarchy(root.parent_ ? root.parent_->activeInHierarchy_ : true);
  for (SceneObject* object : subtree) RelistObject(*object);
  for (const auto& [ref, wasActive] : before) {
    SceneObject* object = ref.Get();
    if (object == nullptr || object->activeInHierarchy_ == wasActive) continue;
    for (size_t j = 0; j < object->components_.size(); ++j) {
      Component& c = *object->components_[j];
      if (object->activeInHierarchy_) {
        Wake(c);
      } else {
        // Routines stop when the object goes inactive, but delayed calls are not cancelled here.
        // Switching off just the component, in EnabledChanged, stops neither.
        services_.scheduler.StopAll(c);
        Sleep(c);
      }
    }
  }
}

void World::EnabledChanged(Component& c) {
  Relist(c);
  if (c.enabled_ && c.owner_->activeInHierarchy_) {
    Wake(c);
  } else if (!c.enabled_) {
    Sleep(c);
  }
}

void World::ComponentAttached(Component& c) {
  // The number must be set before Relist, which sorts by it.
  c.place_ = nextComponentPlace_++;
  Relist(c);
  if (c.owner_->activeInHierarchy_) Wake(c);
}

// Safe to repeat: created_ and live_ let each call through once per state. An inactive object
// delays even the created call, while a disabled component on an active object does get it.
void World::Wake(Component& c) {
  if (c.destroyCalled_ || !c.owner_->activeInHierarchy_) return;
  if (!c.created_) {
    c.created_ = true;
    services_.failures.Guard(c, "OnCreate", [&] { c.OnCreate(); });
  }
  // Tested again because OnCreate may have disabled the component, deactivated its object or
  // already led to its enabled call.
  if (!c.enabled_ || c.live_ || !c.owner_->activeInHierarchy_) return;
  c.live_ = true;
  if (!c.started_) pendingStart_.emplace_back(&c);
  services_.failures.Guard(c, "OnEnable", [&] { c.OnEnable(); });
}

void World::Sleep(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  services_.failures.Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::DestroyOnce(Component& c) {
  // A component that never had its created call gets no destroyed call either.
  if (!c.created_ || c.destroyCalled_) return;
  c.destroyCalled_ = true;
  services_.failures.Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
}

void World::Retire(Component& c) {
  services_.scheduler.StopAll(c);
  services_.scheduler.CancelInvoke(c);
  Sleep(c);
}

void World::RunStarts() {
  std::vector<Ref<Component>> due;
  // Swapped out first, so components enabled by a start call go into the emptied queue and wait
  // for the next run.
  due.swap(pendingStart_);
  for (const Ref<Component>& ref : due) {
    Component* c = ref.Get();
    // A component switched off and on before its first start is queued twice; started_ drops the
    // second entry.
    if (c == nullptr || c->started_ || c->destroyCalled_) continue;
    if (!c->live_) continue;  // started when it is enabled again
    c->started_ = true;
    services_.failures.Guard(*c, "OnStart", [&] { c->OnStart(); });
  }
}

void World::RunDestroys() {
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
}

// Works in passes over the whole subtree: every component is disabled before the first destroyed
// call, and nothing is freed until all those calls are done, so they can still reach their
// neighbours.
void World::DestroyNow(SceneObject& root) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  for (SceneObject* object : subtree) {
    for (const auto& c : object->components_) Retire(*c);
  }
  for (SceneObject* object : subtree) {
    for (const auto& c : object->components_) DestroyOnce(*c);
  }
  if (root.parent_ != nullptr) {
    auto& siblings = root.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &root), siblings.end());
    root.parent_ = nullptr;
    root.transform.MarkStale();
  }
  // The look-up lists hold raw pointers and are searched through owner and scene, so this comes
  // before the objects are freed.
  for (SceneObject* object : subtree) Leave(*object);
  Scene* scene = root.scene_;
  const std::unordered_set<SceneObject*> doomed(subtree.begin(), subtree.end());
  auto& objects = scene->objects_;
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [&](const std::unique_ptr<SceneObject>& o) { return doomed.count(o.get()) != 0; }),
                objects.end());
}

// The erase at the end frees the component, so the reference is dead on return.
void World::DestroyComponentNow(Component& c) {
  Retire(c);
  DestroyOnce(c);
  Unlist(c);
  auto& list = c.owner_->components_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& p) { return p.get() == &c; }),
             list.end());
}

void World::DestroySceneObjects(Scene& scene) {
  std::vector<SceneObject*> all;
  for (const auto& object : scene.objects_) all.push_back(object.get());
  // Their routines end first, so none of them runs again during the teardown
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) {
      services_.scheduler.StopAll(*c);
      services_.scheduler.CancelInvoke(*c);
    }
  }
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) Sleep(*c);
  }
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) DestroyOnce(*c);
  }
  // Objects kept across scenes may have children here no longer; cut links that point out
  for (SceneObject* object : all) {
    if (object->parent_ != nullptr && object->parent_->scene_ != &scene) {
      auto& siblings = object->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
    }
  }
  for (SceneObject* object : all) Leave(*object);
  scene.objects_.clear();
}

// Moves ownership without any life calls. With A, B and C at places 1, 2 and 3 and the next number
// 10, moving A and C gives them 10 and 11: they keep their order and come last in the target.
void World::MoveToScene(SceneObject& root, Scene& target) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  Scene* source = root.scene_;
  if (source == nullptr || source == &target) return;
  const std::unordered_set<SceneObject*> moving(subtree.begin(), subtree.end());
  auto& from = source->objects_;
  for (auto& object : from) {
    if (object && moving.count(object.get()) != 0) {
      SceneObject& moved = *object;
      // Leave searches by the old scene and place, Join replaces both, and RelistObject inserts
      // under the new ones, so these three calls cannot be reordered.
      Leave(moved);
      Join(target, std::move(object));
      RelistObject(moved);
    }
  }
  // Moved objects left null slots behind, which later walks over the scene would dereference.
  from.erase(std::remove(from.begin(), from.end(), nullptr), from.end());
}

// All components are disabled before any is destroyed, and no object is freed, so destroyed calls
// may still use other objects.
void World::Shutdown() {
  std::vector<SceneObject*> all;
  for (Scene* scene : LiveScenes()) {
    for (const auto& object : scene->objects_) all.push_back(object.get());
  }
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) {
      services_.scheduler.StopAll(*c);
      Sleep(*c);
    }
  }
  for (SceneObject* object : all) {
    for (const auto& c : object->components_) DestroyOnce(*c);
  }
}

void World::DropScenes() {
  for (Scene* scene : LiveScenes()) {
    // Empties the look-up and tick lists of these components while owners and scenes still exist
    // to find them by.
    for (const auto& object : scene->objects_) Leave(*object);
  }
  scenes_.Clear();
  keptScene_->objects_.clear();
}

}  // namespace dw
