/*
 * Turns a relative asset path into one shared object, reading its file on the first request.
 * LoadAny looks in the cache, has Resolve check the path, marks the path as loading, then hands
 * the file to the loader set for the requested type. Without such a loader it goes to
 * LoadConfiguration, which picks the class from the file's own "type" through the registry, so a
 * loader must be set before the first load of its type.
 */
#include "platform/object/AssetCache.h"

#include "platform/base/JsonFile.h"
#include "platform/object/Registry.h"

namespace dw {
namespace {

constexpr size_t kMaxFileName = 255;

}  // namespace

AssetCache::AssetCache(std::filesystem::path root, const Registry& registry)
    : root_(std::move(root)), registry_(&registry) {}

void AssetCache::SetLoader(const std::type_info& type, Loader loader) {
  loaders_[std::type_index(type)] = std::move(loader);
}

std::filesystem::path AssetCache::Resolve(std::string_view path, const LoadContext& requester) const {
  const std::filesystem::path relative(path);
  if (path.empty() || relative.is_absolute()) {
    requester.Fail("asset path '" + std::string(path) + "' must be relative to the assets folder");
  }
  // Refuses ".." wherever it stands, even in "a/../b", which would end up inside the folder again.
  for (const auto& part : relative) {
    if (part == "..") requester.Fail("asset path '" + std::string(path) + "' leaves the assets folder");
    // No file system takes a longer name; asking for one would fail deep inside the look-up
    if (part.native().size() > kMaxFileName) {
      requester.Fail("asset path '" + std::string(path) + "' has a name longer than " + std::to_string(kMaxFileName) +
                     " characters");
    }
  }
  return root_ / relative;
}

std::shared_ptr<Asset> AssetCache::LoadAny(const std::type_info& type, std::string_view path,
                                           const LoadContext& requester) {
  const std::string key(path);
  // A key gets into the cache only after passing every check below, so a hit needs none of them.
  // The requested type is not compared here; the cast in Load does that.
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  const std::filesystem::path file = Resolve(path, requester);
  // With an error code passed in, a failing file query gives false instead of throwing, so the
  // requester is still named.
  std::error_code statusError;
  if (!std::filesystem::is_regular_file(file, statusError)) requester.Fail("no asset file '" + key + "'");
  // If a.json loads b.json and that loads a.json, the second insert of a.json finds it present and
  // ends the recursion.
  if (!loading_.insert(key).second) requester.Fail("asset '" + key + "' includes itself");
  // Takes the mark off on every way out. After a throw, a leftover mark would make the next try
  // fail as a self-include.
  struct Done {
    std::unordered_set<std::string>& set;
    const std::string& key;
    ~Done() { set.erase(key); }
  } done{loading_, key};

  std::shared_ptr<Asset> asset;
  auto loader = loaders_.find(std::type_index(type));
  asset = loader != loaders_.end() ? loader->second(file, key) : LoadConfiguration(file, key);
  asset->path_ = key;
  cache_[key] = asset;
  return asset;
}

std::shared_ptr<Asset> AssetCache::LoadConfiguration(const std::filesystem::path& file, const std::string& path) {
  const Json document = ReadJsonFile(file, path, kConfigFiles);
  LoadContext context;
  context.file = path;
  context.assets = this;
  if (!document.is_object() || !document.contains("type") || !document["type"].is_string()) {
    context.Fail("expected {\"type\": \"...\", \"fields\": {...}}");
  }
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (it.key() != "type" && it.key() != "fields") context.Fail("unknown key '" + it.key() + "'");
  }
  const std::string typeName = document["type"].get<std::string>();
  const AssetType* assetType = registry_->FindAsset(typeName);
  if (assetType == nullptr) context.Fail("unknown asset type '" + typeName + "'");
  std::shared_ptr<Asset> asset = assetType->create();
  const Json fields = document.value("fields", Json::object());
  // Makes field errors start with the type name.
  context.field = assetType->name;
  assetType->info->ReadFields(assetType->self(*asset), fields, context);
  return asset;
}

}  // namespace dw
