/*
 * Maintains the parent and child links of the scene graph and passes changes on to the World.
 * Activation, reparenting and attaching update the object's own fields first and call the World
 * only when scene_ is set, so an object outside a scene just stores the change. Path and IsChildOf
 * climb parent_, while Find and RefreshActiveInHierarchy descend children_, so both directions
 * must change together.
 */
#include "platform/object/SceneObject.h"

#include <algorithm>

#include <stdexcept>

#include "platform/base/CodeLocation.h"
#include "platform/object/World.h"
#include "platform/object/WorldServices.h"

namespace dw {

SceneObject::SceneObject(World& world, std::string name)
    : transform(*this), world_(&world), name_(std::move(name)) {}

Engine& SceneObject::GetEngine() const {
  Engine* engine = world_->Services().engine;
  // The dereference below relies on Misuse not returning.
  if (engine == nullptr) {
    Misuse("GetEngine on '" + Path() + "': its World runs without an engine; reach the World, "
                           "its scheduler and registry through GetWorld().Services() instead");
  }
  return *engine;
}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (scene_ != nullptr) world_->ActivationChanged(*this);
}

void SceneObject::RefreshActiveInHierarchy(bool parentActive) {
  // Under an inactive parent the result is false even if activeSelf_ is true; the own flag is
  // kept, so a later refresh can restore it.
  activeInHierarchy_ = parentActive && activeSelf_;
  for (SceneObject* child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
  if (parent == parent_) return;
  // IsChildOf counts the object itself, so this also refuses self-parenting. A cycle would make
  // Path recurse without end.
  if (parent != nullptr && parent->IsChildOf(*this)) {
    Misuse("SetParent: '" + parent->Path() + "' is below '" + Path() +
                           "'; an object cannot become its own descendant");
  }
  // Read before the links change, while the old parent still determines them.
  const Vec3 worldPosition = transform.Position();
  const Quat worldRotation = transform.Rotation();
  const Vec3 worldScale = transform.LossyScale();

  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  transform.MarkStale();

  if (keepWorldPlacement) {
    transform.SetPosition(worldPosition);
    transform.SetRotation(worldRotation);
    const Vec3 parentScale = parent_ ? parent_->transform.LossyScale() : Vec3(1.0f);
    // World scale 6 under parent scale 2 gives local scale 3; an axis where the parent scale is 0
    // takes the world value, avoiding a division by zero.
    transform.SetLocalScale(Vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                                 parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                                 parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z));
  }
  if (scene_ != nullptr) {
    // An object always lives in its parent's scene
    if (parent_ != nullptr && parent_->scene_ != scene_ && parent_->scene_ != nullptr) {
      world_->MoveToScene(*this, *parent_->scene_);
    }
    world_->ActivationChanged(*this);
  }
}

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* current = this;
  // An empty path returns this object. Only the first child of each name is followed, with no
  // retry through a later namesake.
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const SceneObject* child : current->children_) {
      if (child->name_ == name) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

bool SceneObject::IsChildOf(const SceneObject& other) const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (o == &other) return true;
  }
  return false;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
  Component& attached = *component;
  // The owner is set before the World is told of the component.
  attached.owner_ = this;
  components_.push_back(std::move(component));
  if (scene_ != nullptr) world_->ComponentAttached(attached);
  return attached;
}

}  // namespace dw
