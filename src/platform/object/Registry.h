#pragma once
#include <functional>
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
    entry.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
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

 private:
  void Add(ComponentType entry);
  void AddAssetType(AssetType entry);

  std::vector<ComponentType> components_;
  std::vector<AssetType> assets_;
  std::unordered_map<std::string, size_t> componentsByName_;
  std::unordered_map<std::type_index, size_t> componentsByType_;
  std::unordered_map<std::string, size_t> assetsByName_;
  std::unordered_map<std::type_index, size_t> assetsByType_;
};

}  // namespace dw
