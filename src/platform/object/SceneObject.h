#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Transform.h"

namespace dw {

class Engine;
class Scene;
class World;

/// A node of the scene graph: name, tag, active flag, placement, parent and children, and the
/// components it owns.
class SceneObject final : public Object {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  /// Placement in the world and relative to the parent.
  Transform transform;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  /// Exact tag comparison.
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  /// Layer number (0..31); physics queries skip `kIgnoreRaycastLayer`.
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  /// The layer physics queries never see.
  static constexpr int kIgnoreRaycastLayer = 2;

  /// The object's own active flag.
  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and through every parent.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Activates or deactivates the object; enabled/disabled calls follow for it and its children.
  void SetActive(bool active);

  /// The parent, or nullptr for a root object.
  SceneObject* Parent() const { return parent_; }
  /// The children in order.
  const std::vector<SceneObject*>& Children() const { return children_; }
  /// Moves the object under `parent` (nullptr: to the root), keeping its world placement or its local one.
  void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
  /// The child at a relative path of names separated by '/', or nullptr.
  SceneObject* Find(std::string_view path) const;
  /// Names from the root down to this object, separated by '/'.
  std::string Path() const;
  /// Whether `other` is this object or one of its ancestors.
  bool IsChildOf(const SceneObject& other) const;

  /// The scene the object belongs to.
  Scene* GetScene() const { return scene_; }
  /// The objects in play it belongs to.
  World& GetWorld() const { return *world_; }
  /// The engine that runs it, for game code (see `Component::GetEngine`).
  Engine& GetEngine() const;
  /// Whether a destroy has been requested (it happens at the end of the frame).
  bool IsDestroyRequested() const { return destroyRequested_; }

  /// Attaches a new component of type T; created and enabled calls run now if the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->ticks_ = Component::TicksOf<T>();
    T& result = *component;
    Attach(std::move(component));
    return result;
  }
  /// Attaches an already constructed component.
  Component& Attach(std::unique_ptr<Component> component);

  /// First component of type T on this object, or nullptr.
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroyCalled_) continue;
      if (T* match = As<T>(*c)) return match;
    }
    return nullptr;
  }
  /// Every component of type T on this object.
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> result;
    CollectOwn(result);
    return result;
  }
  /// First component of type T on this object or its descendants (depth first); inactive ones only on request.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (SceneObject* child : children_) {
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }
  /// Every component of type T on this object and its descendants (depth first).
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> result;
    CollectInChildren<T>(result, includeInactive);
    return result;
  }
  /// First component of type T on this object or its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
      if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
  }
  /// The components in order.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  friend class Scene;
  friend class ObjectBuilder;

  // A type nothing derives from is told by its exact type, far cheaper than a cast that fails
  template <class T>
  static T* As(Component& c) {
    if constexpr (std::is_final_v<T>) {
      return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
    } else {
      return dynamic_cast<T*>(&c);
    }
  }
  template <class T>
  void CollectOwn(std::vector<T*>& out) const {
    for (const auto& c : components_) {
      if (c->destroyCalled_) continue;
      if (T* match = As<T>(*c)) out.push_back(match);
    }
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    CollectOwn(out);
    for (SceneObject* child : children_) child->CollectInChildren<T>(out, includeInactive);
  }
  void RefreshActiveInHierarchy(bool parentActive);

  World* world_ = nullptr;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once the object joins a scene
  bool destroyRequested_ = false;
  bool keepAcrossScenes_ = false;
  uint64_t place_ = 0;  // order of joining its scene, for look-ups
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace dw
