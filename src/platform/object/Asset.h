#pragma once
#include <string>

namespace dw {

class AssetCache;

/// Base of data loaded from files under the assets folder (configuration tables, templates, clips).
class Asset {
 public:
  virtual ~Asset() = default;
  /// Path relative to the assets folder, as named in files.
  const std::string& Path() const { return path_; }

 private:
  friend class AssetCache;
  std::string path_;
};

}  // namespace dw
