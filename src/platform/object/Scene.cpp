/*
 * Derives the roots on each call by filtering the creation-ordered objects for parentless ones.
 */
#include "platform/object/Scene.h"

namespace dw {

std::vector<SceneObject*> Scene::RootObjects() const {
  std::vector<SceneObject*> roots;
  for (const auto& object : objects_) {
    if (object->Parent() == nullptr) roots.push_back(object.get());
  }
  return roots;
}

}  // namespace dw
