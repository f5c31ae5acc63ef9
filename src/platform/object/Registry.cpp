#include "platform/object/Registry.h"

#include <cassert>
#include <stdexcept>

namespace dw {

void Registry::Add(ComponentType entry) {
  if (componentsByName_.count(entry.name) != 0) {
    throw std::logic_error("component type '" + entry.name + "' is registered twice; register each type once");
  }
  componentsByName_[entry.name] = components_.size();
  componentsByType_[std::type_index(*entry.type)] = components_.size();
  components_.push_back(std::move(entry));
}

void Registry::AddAssetType(AssetType entry) {
  if (assetsByName_.count(entry.name) != 0) {
    throw std::logic_error("asset type '" + entry.name + "' is registered twice; register each type once");
  }
  assetsByName_[entry.name] = assets_.size();
  assetsByType_[std::type_index(*entry.type)] = assets_.size();
  assets_.push_back(std::move(entry));
}

const ComponentType* Registry::FindComponent(std::string_view name) const {
  auto it = componentsByName_.find(std::string(name));
  return it == componentsByName_.end() ? nullptr : &components_[it->second];
}

const ComponentType* Registry::FindComponent(const std::type_info& type) const {
  auto it = componentsByType_.find(std::type_index(type));
  return it == componentsByType_.end() ? nullptr : &components_[it->second];
}

const AssetType* Registry::FindAsset(std::string_view name) const {
  auto it = assetsByName_.find(std::string(name));
  return it == assetsByName_.end() ? nullptr : &assets_[it->second];
}

const AssetType* Registry::FindAsset(const std::type_info& type) const {
  auto it = assetsByType_.find(std::type_index(type));
  return it == assetsByType_.end() ? nullptr : &assets_[it->second];
}

}  // namespace dw
