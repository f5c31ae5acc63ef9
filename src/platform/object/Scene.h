#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/object/SceneObject.h"

namespace dw {

/// A loaded (or loading) scene: it owns its objects, kept in order of creation.
class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  /// Position in the build list, or -1.
  int BuildIndex() const { return buildIndex_; }
  /// True once its objects are created and until it is unloaded.
  bool IsLoaded() const { return loaded_; }
  /// Root objects in order.
  std::vector<SceneObject*> RootObjects() const;
  /// Every object in order of creation.
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

 private:
  friend class World;
  friend class SceneManager;

  std::string name_;
  int buildIndex_ = -1;
  uint64_t order_ = 0;  // look-ups visit scenes by this, which grows in load order
  bool loaded_ = false;
  bool unloaded_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace dw
