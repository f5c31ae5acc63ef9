#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/base/Math.h"
#include "platform/object/LiveComponents.h"
#include "platform/object/Ref.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneManager.h"
#include "platform/object/WorldServices.h"

namespace dw {

class ObjectTemplate;

/// The objects in play: the loaded scenes and the kept one, the components waiting for their start
/// or their destroy, the life calls of components, and look-ups by path, tag and type. Look-ups by
/// type read lists of live components kept per looked-up type, so they neither scan nor cast. It gets
/// what it uses of its host (registry, assets, scheduler, clock, failure policy) at construction.
class World {
 public:
  explicit World(WorldServices services);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// What the objects in play use of their host.
  const WorldServices& Services() const { return services_; }
  /// Scene loading and the loaded scenes.
  SceneManager& Scenes() { return scenes_; }
  const SceneManager& Scenes() const { return scenes_; }
  /// Scenes whose objects live: the loaded ones in order, then the objects kept across scenes.
  std::vector<Scene*> LiveScenes() const;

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
    const std::vector<Component*>& listed = ListOf(typeid(T), &Matches<T>);
    return listed.empty() ? nullptr : Cast<T>(listed.front());
  }
  /// Every enabled component of type T on active objects, in scene then creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    const std::vector<Component*>& listed = ListOf(typeid(T), &Matches<T>);
    std::vector<T*> result;
    result.reserve(listed.size());
    for (Component* c : listed) result.push_back(Cast<T>(c));
    return result;
  }
  /// The live components of type T in the same order as `FindObjectsOfType<T>()`, read in place for
  /// steps that walk them every frame without changing any objects (see `LiveComponents`).
  template <class T>
  LiveComponents<T> LiveOfType() const {
    return LiveComponents<T>(ListOf(typeid(T), &Matches<T>));
  }
  /// Visits active objects in scene then creation order until `visit` returns false.
  void ForEachActiveObject(const std::function<bool(SceneObject&)>& visit) const;
  /// Visits every live component (enabled call delivered, object active) in scene then creation order;
  /// objects and components added during the visit are visited too.
  template <class F>
  void ForEachLiveComponent(F&& visit) const {
    for (Scene* scene : LiveScenes()) {
      for (size_t i = 0; i < scene->objects_.size(); ++i) {
        SceneObject* object = scene->objects_[i].get();
        if (!object->activeInHierarchy_) continue;
        for (size_t j = 0; j < object->components_.size(); ++j) {
          Component* c = object->components_[j].get();
          if (c->live_) visit(*c);
        }
      }
    }
  }

  /// Which per-tick call `ForEachTicking` is for.
  enum class Tick { Frame, Physics };
  /// Visits the live components whose type has its own body for that tick call, in the order of
  /// `ForEachLiveComponent`. Components added during the visit are left out: none of them has started.
  template <class F>
  void ForEachTicking(Tick tick, F&& visit) const {
    // A copy: the visit may switch components on or off, which changes the list
    const std::vector<Component*> due = tick == Tick::Frame ? frameTickers_ : physicsTickers_;
    for (Component* c : due) {
      if (c->live_ && c->owner_->activeInHierarchy_) visit(*c);
    }
  }

  /// Gives the objects of a scene to it, in depth-first file order, and runs their created and enabled calls.
  void Adopt(Scene& scene, std::vector<std::unique_ptr<SceneObject>> objects);
  /// Ends every object of a scene being unloaded: routines stop, disabled and destroyed calls run.
  void DestroySceneObjects(Scene& scene);
  /// Runs the start calls of components enabled since the last frame.
  void RunStarts();
  /// Carries out the destroys asked for during the frame, and those their destroyed calls ask for.
  void RunDestroys();
  /// Ends play: every component gets its disabled and destroyed calls (the objects stay until `DropScenes`).
  void Shutdown();
  /// Deletes every object and forgets the scenes (after shutdown).
  void DropScenes();

  /// An object's active-in-hierarchy flag changed below `root`: enabled or disabled calls follow.
  void ActivationChanged(SceneObject& root);
  /// A component was switched on or off.
  void EnabledChanged(Component& component);
  /// A component was attached to an object already in a scene.
  void ComponentAttached(Component& component);
  /// Moves an object and its children to another scene (it follows its parent, or is kept across scenes).
  void MoveToScene(SceneObject& root, Scene& target);

 private:
  // Where a component stands in look-up order: its scene, then its object, then its place on it
  struct Place {
    uint64_t scene = 0;
    uint64_t object = 0;
    uint64_t component = 0;
    bool operator<(const Place& other) const;
  };
  // The live components of one looked-up type, in look-up order
  struct TypeList {
    bool (*matches)(const Component&) = nullptr;
    std::vector<Component*> components;
  };

  template <class T>
  static bool Matches(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  template <class T>
  static T* Cast(Component* c) {
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(c);
    } else {
      return dynamic_cast<T*>(c);
    }
  }

  SceneObject& InstantiatePlaced(const ObjectTemplate& objectTemplate, SceneObject* parent, const Vec3* position,
                                 const Quat* rotation);
  Scene& NewObjectScene(SceneObject* parent) const;
  void Wake(Component& component);
  void Sleep(Component& component);
  void DestroyOnce(Component& component);
  void Retire(Component& component);
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& component);
  void Join(Scene& scene, std::unique_ptr<SceneObject> object);
  void Leave(SceneObject& object);

  // Look-up lists: which components belong in them and where
  const std::vector<Component*>& ListOf(const std::type_info& type, bool (*matches)(const Component&)) const;
  const std::vector<size_t>& ListsOfType(const Component& component) const;
  Place PlaceOf(const Component& component) const;
  void Relist(Component& component) const;
  void RelistObject(SceneObject& object) const;
  void Unlist(Component& component) const;

  WorldServices services_;
  SceneManager scenes_;
  std::unique_ptr<Scene> keptScene_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<SceneObject>> pendingDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  uint64_t nextObjectPlace_ = 1;
  uint64_t nextComponentPlace_ = 1;
  // A deque, so a list read in place stays where it is when a later look-up adds another
  mutable std::deque<TypeList> lists_;
  mutable std::unordered_map<std::type_index, size_t> listByType_;
  // For each concrete component type, the lists it belongs to; rebuilt when a list is added
  mutable std::unordered_map<std::type_index, std::vector<size_t>> listsOfConcrete_;
  mutable size_t concreteListCount_ = 0;
  // The listed components with a frame or a physics tick of their own, in look-up order
  mutable std::vector<Component*> frameTickers_;
  mutable std::vector<Component*> physicsTickers_;
};

}  // namespace dw
