/*
 * Builds scene objects from the JSON of a scene or template in two phases. Build first walks each
 * entry recursively, making objects, components and template copies, while work that needs every
 * object to exist is queued in deferred_. Finish then runs that queue and hands the objects over.
 * A scene goes through BeginScene, BuildNextRoot until it returns false, then FinishScene;
 * BuildTemplate does it all in one call. One flat list owns parents and children alike, and the
 * links between them are plain pointers.
 */
#include "platform/object/ObjectBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/object/AssetCache.h"
#include "platform/object/FieldCodec.h"
#include "platform/object/LoadContext.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Registry.h"
#include "platform/object/World.h"
#include "platform/object/WorldServices.h"

namespace dw {
namespace {

// ApplyFlags refuses any key not listed here, so a new object key has to be added to this list as
// well as read somewhere.
const char* const kObjectKeys[] = {"name",       "tag",      "layer",    "active",   "position", "rotation",
                                   "scale",      "components", "children", "template", "overrides"};

// Placement far past any island: a world matrix built from such values overflows to infinity, and a
// non-finite placement would reach the physics world and every query near it
constexpr float kFarthest = 1000000.0f;
constexpr float kLargestScale = 10000.0f;

// The greatest distance from zero on a single axis, not the length: (-3, 2, 1) gives 3.
float Largest(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

bool IsObjectKey(const std::string& key) {
  for (const char* known : kObjectKeys) {
    if (key == known) return true;
  }
  return false;
}

// Walks a path of child names below `root` ("" or "." is the root itself)
SceneObject* FindBelow(SceneObject* root, std::string_view path) {
  if (path.empty() || path == ".") return root;
  return root->Find(path);
}

}  // namespace

ObjectBuilder::ObjectBuilder(World& world, std::string file) : world_(world), file_(std::move(file)) {}

// Without an object the error path stays empty, and without a resolver findObject stays unset,
// which means references are not allowed. The resolver is copied into the context, while the queue
// and the list counts are shared by all contexts of this builder.
LoadContext ObjectBuilder::Context(const SceneObject* object, const std::string& file, const Resolver* resolver) {
  LoadContext context;
  context.file = file;
  context.objectPath = object ? object->Path() : std::string();
  context.assets = &world_.Services().assets;
  if (resolver) context.findObject = *resolver;
  context.deferred = &deferred_;
  context.listReads = &listReads_;
  return context;
}

std::vector<std::unique_ptr<SceneObject>> ObjectBuilder::BuildScene(const nlohmann::json& document) {
  BeginScene(document);
  while (BuildNextRoot()) {
  }
  return FinishScene();
}

// Checks the document and stores its entries without building any object, so that BuildNextRoot
// can take them one at a time.
void ObjectBuilder::BeginScene(const nlohmann::json& document) {
  LoadContext top = Context(nullptr, file_, nullptr);
  if (!document.is_object()) top.Fail("expected {\"objects\": [...]}");
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (it.key() != "objects") top.Fail("unknown key '" + it.key() + "'");
  }
  // A document without "objects" is accepted as an empty scene.
  sceneRoots_ = document.value("objects", nlohmann::json::array());
  if (!sceneRoots_.is_array()) top.Fail("\"objects\" must be a list");
  nextRoot_ = 0;
  // Scene paths start at a root object of this file
  sceneResolver_ = [this](std::string_view path) { return Below(nullptr, path); };
}

// Builds one root entry with everything below it. Returns false once the entries are used up, and
// also after FinishScene, which leaves no list behind.
bool ObjectBuilder::BuildNextRoot() {
  if (!sceneRoots_.is_array() || nextRoot_ >= sceneRoots_.size()) return false;
  Build(sceneRoots_[nextRoot_++], nullptr, file_, &sceneResolver_);
  return true;
}

std::vector<std::unique_ptr<SceneObject>> ObjectBuilder::FinishScene() {
  // References still to resolve may read the entries: they go only after them
  std::vector<std::unique_ptr<SceneObject>> objects = Finish();
  sceneRoots_ = nlohmann::json();
  return objects;
}

// Passes no outer resolver, so references start at the template's own root. A template without a
// path is reported under the builder's file name.
std::vector<std::unique_ptr<SceneObject>> ObjectBuilder::BuildTemplate(const ObjectTemplate& objectTemplate) {
  Build(objectTemplate.Document(), nullptr, objectTemplate.Path().empty() ? file_ : objectTemplate.Path(), nullptr);
  return Finish();
}

std::vector<std::unique_ptr<SceneObject>> ObjectBuilder::Finish() {
  // References resolve once every object exists, by name look-ups instead of walks over the siblings:
  // a file of many objects, each naming another, would otherwise cost the square of its length.
  // A broken reference refuses the whole file
  if (!deferred_.empty()) {
    // Objects stand in creation order and try_emplace keeps the first entry, so among siblings of
    // the same name the earliest one is found. Root objects are filed under a null parent.
    for (const auto& object : objects_) childrenByName_[object->Parent()].try_emplace(object->Name(), object.get());
    // From here Below uses the index, which is valid because the names no longer change through
    // building.
    resolving_ = true;
  }
  for (size_t i = 0; i < deferred_.size(); ++i) deferred_[i]();
  deferred_.clear();
  listReads_.clear();
  childrenByName_.clear();
  resolving_ = false;
  // A member is not moved by a plain return, and the list of unique pointers cannot be copied.
  return std::move(objects_);
}

// Finds an object by a path of names below root, or from the file's root objects when root is
// null; nullptr when a name is missing. It searches the objects themselves during building and the
// name index while Finish resolves references.
SceneObject* ObjectBuilder::Below(SceneObject* root, std::string_view path) const {
  if (root != nullptr && (path.empty() || path == ".")) return root;
  // Names can still change while objects are being built (a template copy takes its entry's name)
  if (!resolving_) {
    if (root != nullptr) return root->Find(path);
    const size_t slash = path.find('/');
    for (const auto& object : objects_) {
      // Only root objects can match the first name. For "Base/Door/Handle" the slash is at 4, so
      // "Base" is compared here and "Door/Handle" is looked up below it.
      if (object->Parent() != nullptr || object->Name() != path.substr(0, slash)) continue;
      return slash == std::string_view::npos ? object.get() : object->Find(path.substr(slash + 1));
    }
    return nullptr;
  }
  // Each turn uses up one name. With a null root, "Base/Door" finds "Base" under the null key,
  // goes on with "Door" under Base, and stops when the path is empty.
  SceneObject* current = root;
  do {
    const size_t slash = path.find('/');
    const auto children = childrenByName_.find(current);
    if (children == childrenByName_.end()) return nullptr;
    const auto child = children->second.find(std::string(path.substr(0, slash)));
    if (child == children->second.end()) return nullptr;
    current = child->second;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  } while (!path.empty());
  return current;
}

// Creates the object under its final name straight away, so that later errors can show its path;
// an entry without a name becomes "Object". The returned reference stays good as objects_ grows,
// because the list holds pointers.
SceneObject& ObjectBuilder::NewObject(const nlohmann::json& node, SceneObject* parent, const std::string& file) {
  std::string name = "Object";
  if (node.contains("name")) {
    // The object does not exist yet, so a bad name is reported at the parent.
    LoadContext context = Context(parent, file, nullptr);
    context.field = "name";
    FieldCodec<std::string>::Read(node["name"], name, context);
    if (name.empty() || name.find('/') != std::string::npos) context.Fail("object names must be non-empty, without '/'");
  }
  objects_.push_back(std::make_unique<SceneObject>(world_, std::move(name)));
  SceneObject& object = *objects_.back();
  if (parent) {
    // Both directions of the link are written by hand here, so the transform has to be marked
    // stale as well.
    object.parent_ = parent;
    parent->children_.push_back(&object);
    object.transform.MarkStale();
  }
  return object;
}

// Applies only the keys the entry has and leaves the rest as they are. A template's root passes
// through here first with the template's own entry and then with the entry that uses it, so the
// latter wins where both set a value.
void ObjectBuilder::ApplyFlags(SceneObject& object, const nlohmann::json& node, const std::string& file) {
  // The object path is taken before any renaming, so errors further down show the name the object
  // had on entry.
  LoadContext context = Context(&object, file, nullptr);
  for (auto it = node.begin(); it != node.end(); ++it) {
    // Keys such as "components" and "children" pass this check but are read by Build.
    if (!IsObjectKey(it.key())) {
      context.field = it.key();
      context.Fail("unknown object key");
    }
  }
  // For a new object this repeats the name it already has; for a template's root it replaces the
  // template's name.
  if (node.contains("name")) {
    context.field = "name";
    std::string name;
    FieldCodec<std::string>::Read(node["name"], name, context);
    if (name.empty() || name.find('/') != std::string::npos) context.Fail("object names must be non-empty, without '/'");
    object.SetName(std::move(name));
  }
  if (node.contains("tag")) {
    context.field = "tag";
    std::string tag;
    FieldCodec<std::string>::Read(node["tag"], tag, context);
    object.SetTag(std::move(tag));
  }
  if (node.contains("layer")) {
    context.field = "layer";
    int layer = 0;
    FieldCodec<int>::Read(node["layer"], layer, context);
    if (layer < 0 || layer > 31) context.Fail("layers run from 0 to 31");
    object.SetLayer(layer);
  }
  if (node.contains("active")) {
    context.field = "active";
    FieldCodec<bool>::Read(node["active"], object.activeSelf_, context);
  }
  if (node.contains("position")) {
    context.field = "position";
    Vec3 position(0.0f);
    FieldCodec<Vec3>::Read(node["position"], position, context);
    // The limit holds for each axis alone: (900000, 900000, 0) passes, and so does exactly
    // 1000000.
    if (Largest(position) > kFarthest) context.Fail("a position must lie within 1000000 of its parent");
    object.transform.SetLocalPosition(position);
  }
  if (node.contains("rotation")) {
    context.field = "rotation";
    Quat rotation = math::Identity();
    FieldCodec<Quat>::Read(node["rotation"], rotation, context);
    object.transform.SetLocalRotation(rotation);
  }
  if (node.contains("scale")) {
    context.field = "scale";
    Vec3 scale(1.0f);
    FieldCodec<Vec3>::Read(node["scale"], scale, context);
    // The sign does not count: -1 passes, while -20000 is refused.
    if (Largest(scale) > kLargestScale) context.Fail("a scale must be at most 10000 on each axis");
    object.transform.SetLocalScale(scale);
  }
}

// Creates the listed components in file order. Each one gets its enabled flag and fields before it
// is attached, so the object never holds a half-read component.
void ObjectBuilder::AddComponents(SceneObject& object, const nlohmann::json& list, const std::string& file,
                                  const Resolver& resolver) {
  LoadContext context = Context(&object, file, &resolver);
  context.field = "components";
  if (!list.is_array()) context.Fail("expected a list of components");
  for (size_t i = 0; i < list.size(); ++i) {
    const nlohmann::json& entry = list[i];
    // Until the type is known, errors can only point to the entry by its index.
    context.field = "components[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
      context.Fail("expected {\"type\": \"...\", \"fields\": {...}}");
    }
    const std::string typeName = entry["type"].get<std::string>();
    const ComponentType* type = world_.Services().registry.FindComponent(typeName);
    if (type == nullptr) context.Fail(world_.Services().registry.UnknownComponentReason(typeName));
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled") {
        context.Fail("unknown key '" + it.key() + "' in a component entry");
      }
    }
    std::unique_ptr<Component> component = type->create();
    if (entry.contains("enabled")) {
      bool enabled = true;
      FieldCodec<bool>::Read(entry["enabled"], enabled, context);
      // Written directly, as a component without an owner has no world to tell about the change.
      component->enabled_ = enabled;
    }
    // Errors name fields by the registered type name, as files write it
    context.field = type->name;
    if (entry.contains("fields")) type->info->ReadFields(type->self(*component), entry["fields"], context);
    object.Attach(std::move(component));
  }
}

// Changes fields of components that the template already made; it adds neither objects nor
// components. Each key is a path below root, with "" or "." for the root itself, and its value
// maps component names to fields.
void ObjectBuilder::ApplyOverrides(SceneObject& root, const nlohmann::json& overrides, const std::string& file,
                                   const Resolver& resolver) {
  LoadContext context = Context(&root, file, &resolver);
  context.field = "overrides";
  if (!overrides.is_object()) context.Fail("expected {\"child/path\": {\"Component\": {fields}}}");
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    SceneObject* target = FindBelow(&root, it.key());
    context.field = "overrides." + it.key();
    if (target == nullptr) context.Fail("the template has no object at '" + it.key() + "'");
    if (!it.value().is_object()) context.Fail("expected {\"Component\": {fields}}");
    // Errors name the object being overridden rather than the template's root, while references
    // still resolve in the scope of the overriding entry.
    LoadContext targetContext = Context(target, file, &resolver);
    for (auto c = it.value().begin(); c != it.value().end(); ++c) {
      const ComponentType* type = world_.Services().registry.FindComponent(c.key());
      targetContext.field = c.key();
      if (type == nullptr) targetContext.Fail(world_.Services().registry.UnknownComponentReason(c.key()));
      Component* component = nullptr;
      for (const auto& candidate : target->Components()) {
        // Compares the exact type, so a derived component does not match its base's name. If the
        // object has two of the type, the first one is changed.
        if (typeid(*candidate) == *type->type) {
          component = candidate.get();
          break;
        }
      }
      if (component == nullptr) targetContext.Fail("the object has no " + c.key() + " to override");
      targetContext.field = type->name;
      type->info->ReadFields(type->self(*component), c.value(), targetContext);
    }
  }
}

// Builds one entry and, by recursion, its children. A null outer means the entry is the root of a
// template, which then sets the scope for references; otherwise the scope is handed down
// unchanged.
SceneObject& ObjectBuilder::Build(const nlohmann::json& node, SceneObject* parent, const std::string& file,
                                  const Resolver* outer) {
  if (!node.is_object()) {
    LoadContext context = Context(parent, file, nullptr);
    context.Fail("expected an object entry");
  }
  if (node.contains("template")) {
    LoadContext context = Context(parent, file, nullptr);
    context.field = "template";
    if (!node["template"].is_string()) context.Fail("expected a template path");
    auto objectTemplate = world_.Services().assets.Load<ObjectTemplate>(node["template"].get<std::string>(), context);
    // The template is built as if on its own: errors name its file, and its references cannot
    // reach the objects around it by path.
    SceneObject& root = Build(objectTemplate->Document(), parent, objectTemplate->Path(), nullptr);
    ApplyFlags(root, node, file);
    // The keys of this entry belong to the surrounding file, so their references use its scope.
    // Only when this entry is itself a template's root do they start at the new root.
    Resolver scope = outer ? *outer : Resolver([this, &root](std::string_view path) { return Below(&root, path); });
    // Overrides come before the entry's own components and children, so they reach only what the
    // template brought along.
    if (node.contains("overrides")) ApplyOverrides(root, node["overrides"], file, scope);
    if (node.contains("components")) AddComponents(root, node["components"], file, scope);
    if (node.contains("children")) {
      LoadContext childContext = Context(&root, file, nullptr);
      childContext.field = "children";
      if (!node["children"].is_array()) childContext.Fail("expected a list of objects");
      for (const auto& child : node["children"]) Build(child, &root, file, &scope);
    }
    return root;
  }

  SceneObject& object = NewObject(node, parent, file);
  ApplyFlags(object, node, file);
  // The key is a known one and passes ApplyFlags, so it has to be refused here, where there is no
  // template to change.
  if (node.contains("overrides")) {
    LoadContext context = Context(&object, file, nullptr);
    context.field = "overrides";
    context.Fail("overrides need a template");
  }
  // A template's own references are relative to its root
  SceneObject* self = &object;
  Resolver scope = outer ? *outer : Resolver([this, self](std::string_view path) { return Below(self, path); });
  if (node.contains("components")) AddComponents(object, node["components"], file, scope);
  if (node.contains("children")) {
    LoadContext context = Context(&object, file, nullptr);
    context.field = "children";
    if (!node["children"].is_array()) context.Fail("expected a list of objects");
    // Every child gets the same scope, so a reference is written the same way at any depth of the
    // file.
    for (const auto& child : node["children"]) Build(child, &object, file, &scope);
  }
  return object;
}

}  // namespace dw
