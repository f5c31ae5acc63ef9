/*
 * Keeps the tables that turn names in files, or C++ types, into registered entries. Component and
 * asset entries sit in vectors in order of registration, and their name and type maps hold
 * positions in those vectors, so a reallocation does not upset them. The finders for these entries
 * return pointers into the vectors, which a later registration of the same kind can invalidate.
 */
#include "platform/object/Registry.h"

#include "platform/base/CodeLocation.h"

#include <cassert>
#include <stdexcept>

namespace dw {

void Registry::Add(ComponentType entry) {
  if (componentsByName_.count(entry.name) != 0) {
    Misuse("component type '" + entry.name + "' is registered twice; register each type once");
  }
  // Before the push, size() is the position the new entry will get: with two entries stored, the
  // third is filed under 2.
  componentsByName_[entry.name] = components_.size();
  // Types are not checked for duplicates: one C++ type under two names is found by both, while
  // look-up by type gives the later entry.
  componentsByType_[std::type_index(*entry.type)] = components_.size();
  // Moved last, since the lines above still read its name and type.
  components_.push_back(std::move(entry));
}

void Registry::AddAssetType(AssetType entry) {
  if (assetsByName_.count(entry.name) != 0) {
    Misuse("asset type '" + entry.name + "' is registered twice; register each type once");
  }
  assetsByName_[entry.name] = assets_.size();
  assetsByType_[std::type_index(*entry.type)] = assets_.size();
  assets_.push_back(std::move(entry));
}

void Registry::AddMeshGenerator(std::string name, MeshGenerator generate, MeshSurface surface) {
  if (generate == nullptr) Misuse("mesh generator '" + name + "' has no function; pass one");
  if (FindMeshGenerator(name) != nullptr) {
    Misuse("mesh generator '" + name + "' is registered twice; register each generator once");
  }
  meshGenerators_.push_back(MeshGeneratorType{std::move(name), generate, surface});
}

const MeshGeneratorType* Registry::FindMeshGenerator(std::string_view name) const {
  for (const MeshGeneratorType& entry : meshGenerators_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

std::vector<std::string> Registry::MeshGeneratorNames() const {
  std::vector<std::string> names;
  names.reserve(meshGenerators_.size());
  for (const MeshGeneratorType& entry : meshGenerators_) names.push_back(entry.name);
  return names;
}

void Registry::AddSpritePainter(std::string name, SpritePainter paint) {
  if (paint == nullptr) Misuse("sprite painter '" + name + "' has no function; pass one");
  if (spritePainters_.count(name) != 0) {
    Misuse("sprite painter '" + name + "' is registered twice; register each painter once");
  }
  spritePainters_.emplace(std::move(name), paint);
}

SpritePainter Registry::FindSpritePainter(std::string_view name) const {
  // The map's transparent comparison takes the string_view as it is; the unordered maps need a
  // std::string built for each look-up.
  const auto found = spritePainters_.find(name);
  return found == spritePainters_.end() ? nullptr : found->second;
}

std::vector<std::string> Registry::SpritePainterNames() const {
  std::vector<std::string> names;
  names.reserve(spritePainters_.size());
  for (const auto& [name, paint] : spritePainters_) names.push_back(name);
  return names;
}

const ComponentType* Registry::FindComponent(std::string_view name) const {
  auto it = componentsByName_.find(std::string(name));
  return it == componentsByName_.end() ? nullptr : &components_[it->second];
}

void Registry::RetireComponent(std::string name, std::string instead) {
  if (componentsByName_.count(name) != 0) {
    Misuse("component type '" + name + "' is registered; retire only a name no type has");
  }
  // Retiring a name again replaces its earlier text.
  retiredComponents_[std::move(name)] = std::move(instead);
}

std::string Registry::UnknownComponentReason(std::string_view name) const {
  std::string reason = "unknown component type '" + std::string(name) + "'";
  const auto retired = retiredComponents_.find(name);
  // With "Old" retired in favour of "use New", the result reads: unknown component type 'Old' (no
  // longer exists: use New).
  if (retired != retiredComponents_.end()) reason += " (no longer exists: " + retired->second + ")";
  return reason;
}

const ComponentType* Registry::FindComponent(const std::type_info& type) const {
  // Matches the exact type only: a class derived from a registered one finds nothing by itself.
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
