#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "platform/object/Asset.h"
#include "platform/object/LoadContext.h"

namespace dw {

class Registry;

/// Loads each asset file once and shares it; configuration tables are read through the registry.
class AssetCache {
 public:
  /// Reads one kind of non-configuration asset from its file.
  using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, const std::string& path)>;

  AssetCache(std::filesystem::path root, const Registry& registry);

  /// The assets folder.
  const std::filesystem::path& Root() const { return root_; }
  /// The file of a relative asset path; refuses absolute paths and paths that leave the folder.
  std::filesystem::path Resolve(std::string_view path, const LoadContext& requester) const;
  /// Installs the reader for assets of one C++ type.
  void SetLoader(const std::type_info& type, Loader loader);

  /// The asset at `path` as T, loading it on first use; throws `LoadError` naming the requester.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path, const LoadContext& requester) {
    std::shared_ptr<Asset> asset = LoadAny(typeid(T), path, requester);
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed) requester.Fail("asset '" + std::string(path) + "' is not of the expected kind");
    return typed;
  }
  /// The asset at `path`, read with the loader of `type` or as a configuration table.
  std::shared_ptr<Asset> LoadAny(const std::type_info& type, std::string_view path, const LoadContext& requester);
  /// Forgets every cached asset.
  void Clear() { cache_.clear(); }

 private:
  std::shared_ptr<Asset> LoadConfiguration(const std::filesystem::path& file, const std::string& path);

  std::filesystem::path root_;
  const Registry* registry_ = nullptr;
  std::unordered_map<std::type_index, Loader> loaders_;
  std::unordered_map<std::string, std::shared_ptr<Asset>> cache_;
  std::unordered_set<std::string> loading_;
};

}  // namespace dw
