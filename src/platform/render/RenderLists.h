#pragma once
#include <algorithm>
#include <vector>

#include "platform/EngineModule.h"

namespace dw {

class Engine;
class Environment;
class MeshRenderer;
class Outline;
class ParticleEffect;
class TrailRenderer;
class UiElement;

/// The components of one kind that are live (enabled on an active object), in the order they came alive.
template <class T>
class LiveList {
 public:
  /// A component came alive.
  void Join(T& component) { items_.push_back(&component); }
  /// A component was disabled, deactivated or destroyed.
  void Leave(T& component) {
    const auto found = std::find(items_.begin(), items_.end(), &component);
    if (found != items_.end()) items_.erase(found);
  }
  /// Every live one.
  const std::vector<T*>& Items() const { return items_; }

 private:
  std::vector<T*> items_;
};

/// What the drawing steps visit each frame, kept up to date by the components themselves as they
/// are enabled and disabled, so no step has to walk every object. `InstallPlatform` adds it first,
/// before any component comes alive.
class RenderLists : public EngineModule {
 public:
  /// The lists of this engine, or nullptr when it has none (an engine without `InstallPlatform`).
  static RenderLists* Of(const Engine& engine);

  LiveList<MeshRenderer> meshRenderers;
  LiveList<Outline> outlines;
  LiveList<ParticleEffect> particles;
  LiveList<TrailRenderer> trails;
  LiveList<Environment> environments;
  LiveList<UiElement> uiElements;
};

}  // namespace dw
