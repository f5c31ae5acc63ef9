#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/object/SceneObject.h"

namespace dw {

class World;
class ObjectTemplate;
class LoadContext;

/// Builds object trees from scene files and templates, off-scene: fields set, references resolved,
/// no host calls yet. Throws `LoadError` on the first fault, leaving nothing behind.
class ObjectBuilder {
 public:
  /// Builds objects of `world` from `file` (named in error lines).
  ObjectBuilder(World& world, std::string file);

  /// Builds every object of a scene document `{"objects": [...]}`, in creation order.
  std::vector<std::unique_ptr<SceneObject>> BuildScene(const nlohmann::json& document);
  /// The same in pieces, for a load spread over several frames: `BeginScene` checks the document,
  /// each `BuildNextRoot` builds one root object's tree (false once none is left), `FinishScene`
  /// resolves the references and hands the objects over. Each throws `LoadError` as `BuildScene` would.
  void BeginScene(const nlohmann::json& document);
  bool BuildNextRoot();
  std::vector<std::unique_ptr<SceneObject>> FinishScene();
  /// Builds one copy of a template, in creation order (the root first).
  std::vector<std::unique_ptr<SceneObject>> BuildTemplate(const ObjectTemplate& objectTemplate);

 private:
  using Resolver = std::function<SceneObject*(std::string_view)>;

  SceneObject& Build(const nlohmann::json& node, SceneObject* parent, const std::string& file, const Resolver* outer);
  SceneObject& NewObject(const nlohmann::json& node, SceneObject* parent, const std::string& file);
  void ApplyFlags(SceneObject& object, const nlohmann::json& node, const std::string& file);
  void AddComponents(SceneObject& object, const nlohmann::json& list, const std::string& file, const Resolver& resolver);
  void ApplyOverrides(SceneObject& root, const nlohmann::json& overrides, const std::string& file,
                      const Resolver& resolver);
  LoadContext Context(const SceneObject* object, const std::string& file, const Resolver* resolver);
  std::vector<std::unique_ptr<SceneObject>> Finish();
  /// The object at a path of child names below `root` (nullptr: the file's root objects), or nullptr.
  SceneObject* Below(SceneObject* root, std::string_view path) const;

  World& world_;
  std::string file_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<std::function<void()>> deferred_;
  std::unordered_map<const void*, int> listReads_;
  // Each parent's children by name (the first of a name, as a walk finds it), kept while references resolve
  std::unordered_map<const SceneObject*, std::unordered_map<std::string, SceneObject*>> childrenByName_;
  bool resolving_ = false;
  // The scene begun: its root entries, the next one to build and the look-up its paths start from
  nlohmann::json sceneRoots_;
  size_t nextRoot_ = 0;
  Resolver sceneResolver_;
};

}  // namespace dw
