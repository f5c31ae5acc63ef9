#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/object/FieldCodec.h"
#include "platform/object/TypeInfo.h"

namespace dw {

class Component;
class Asset;
class IconCanvas;
class MeshBuilder;
class MeshParameters;

/// A procedural mesh generator: reads its parameters and adds its triangles.
using MeshGenerator = void (*)(MeshParameters& parameters, MeshBuilder& builder);
/// A procedural sprite picture: paints white and greys into the canvas.
using SpritePainter = void (*)(IconCanvas& canvas);

/// How the renderer shades a generated mesh: solid, or a water surface with waves.
enum class MeshSurface { Solid, Water };

/// A mesh generator mesh files may name as "generator".
struct MeshGeneratorType {
  std::string name;
  MeshGenerator generate = nullptr;
  MeshSurface surface = MeshSurface::Solid;
};

/// A component type the scene files may name.
struct ComponentType {
  std::string name;
  const std::type_info* type = nullptr;
  const TypeInfo* info = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  /// Pointer to the component as its registered type, for fields and operations.
  std::function<void*(Component&)> self;
};

/// A configuration asset type the asset files may name.
struct AssetType {
  std::string name;
  const std::type_info* type = nullptr;
  const TypeInfo* info = nullptr;
  std::function<std::shared_ptr<Asset>()> create;
  std::function<void*(Asset&)> self;
};

/// Every component and configuration asset type the files may name, with their field descriptions.
class Registry {
 public:
  /// Registers a component type under `name`; its fields come from `T::Describe`.
  template <class T>
  void AddComponent(std::string name) {
    ComponentType entry;
    entry.name = std::move(name);
    entry.type = &typeid(T);
    entry.info = &DescribeType<T>();
    entry.create = [] {
      std::unique_ptr<Component> component = std::make_unique<T>();
      component->ticks_ = Component::TicksOf<T>();
      return component;
    };
    entry.self = [](Component& c) -> void* { return static_cast<void*>(&dynamic_cast<T&>(c)); };
    Add(std::move(entry));
  }
  /// Registers a configuration asset type under `name`; its fields come from `T::Describe`.
  template <class T>
  void AddAsset(std::string name) {
    AssetType entry;
    entry.name = std::move(name);
    entry.type = &typeid(T);
    entry.info = &DescribeType<T>();
    entry.create = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
    entry.self = [](Asset& a) -> void* { return static_cast<void*>(&dynamic_cast<T&>(a)); };
    AddAssetType(std::move(entry));
  }

  /// The component type registered under `name`, or nullptr.
  const ComponentType* FindComponent(std::string_view name) const;
  /// The registered entry of a component's exact C++ type, or nullptr.
  const ComponentType* FindComponent(const std::type_info& type) const;
  /// The asset type registered under `name`, or nullptr.
  const AssetType* FindAsset(std::string_view name) const;
  /// The registered entry of an asset's exact C++ type, or nullptr.
  const AssetType* FindAsset(const std::type_info& type) const;
  /// Every registered component type, in order of registration.
  const std::vector<ComponentType>& ComponentTypes() const { return components_; }
  /// Names a component type the files had once and no longer have, with what a file writes instead.
  void RetireComponent(std::string name, std::string instead);
  /// Why a file naming this component type is refused: unknown, and what replaces it if it was retired.
  std::string UnknownComponentReason(std::string_view name) const;

  /// Registers a mesh generator under `name`, the word mesh files give as "generator".
  void AddMeshGenerator(std::string name, MeshGenerator generate, MeshSurface surface = MeshSurface::Solid);
  /// The mesh generator registered under `name`, or nullptr.
  const MeshGeneratorType* FindMeshGenerator(std::string_view name) const;
  /// Every registered generator name, in order of registration.
  std::vector<std::string> MeshGeneratorNames() const;
  /// Registers a sprite painter under `name`, the word sprite files give as "icon".
  void AddSpritePainter(std::string name, SpritePainter paint);
  /// The sprite painter registered under `name`, or nullptr.
  SpritePainter FindSpritePainter(std::string_view name) const;
  /// Every registered painter name, in alphabetical order.
  std::vector<std::string> SpritePainterNames() const;

 private:
  void Add(ComponentType entry);
  void AddAssetType(AssetType entry);

  std::vector<ComponentType> components_;
  std::vector<AssetType> assets_;
  std::unordered_map<std::string, size_t> componentsByName_;
  std::unordered_map<std::type_index, size_t> componentsByType_;
  std::map<std::string, std::string, std::less<>> retiredComponents_;
  std::unordered_map<std::string, size_t> assetsByName_;
  std::unordered_map<std::type_index, size_t> assetsByType_;
  std::vector<MeshGeneratorType> meshGenerators_;
  std::map<std::string, SpritePainter, std::less<>> spritePainters_;
};

}  // namespace dw
