#pragma once
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/LoadError.h"

namespace dw {

class AssetCache;
class SceneObject;

/// Where the value being read comes from: for error lines, asset loads and object look-ups.
class LoadContext {
 public:
  /// File being read, as shown in error lines.
  std::string file;
  /// Path of the object being read ('' for a configuration asset).
  std::string objectPath;
  /// Field being read, like "Converter.levels[2].cost".
  std::string field;
  /// Loads the assets that fields name.
  AssetCache* assets = nullptr;
  /// Finds an object by a path relative to the file's roots; unset where references are not allowed.
  std::function<SceneObject*(std::string_view)> findObject;
  /// Work that must wait until every object of the file exists (references).
  std::vector<std::function<void()>>* deferred = nullptr;
  /// How often each list has been read: a list read again (a template override) drops the
  /// references queued into its old elements.
  std::unordered_map<const void*, int>* listReads = nullptr;
  /// The list whose element is being read, and which read of it this is.
  const void* list = nullptr;
  int listRead = 0;

  /// Refuses the file with a reason; the error names file, object and field, and the calling line.
  [[noreturn]] void Fail(const std::string& reason,
                         const std::source_location& where = std::source_location::current()) const {
    throw LoadError(file, objectPath, field, reason, where);
  }
  /// Refuses the file for a field below the current one (used by checks: `FailAt("cost", "...")`).
  [[noreturn]] void FailAt(const std::string& subField, const std::string& reason,
                           const std::source_location& where = std::source_location::current()) const {
    throw LoadError(file, objectPath, field.empty() ? subField : field + "." + subField, reason, where);
  }
};

/// Appends to the field name for the lifetime of the scope (a list index, a record field).
class FieldScope {
 public:
  FieldScope(LoadContext& context, const std::string& suffix) : context_(context), saved_(context.field) {
    context_.field += suffix;
  }
  /// The scope of a list's entry: "[index]" appended.
  FieldScope(LoadContext& context, size_t index) : context_(context), saved_(context.field) {
    context_.field += '[';
    context_.field += std::to_string(index);
    context_.field += ']';
  }
  ~FieldScope() { context_.field = saved_; }
  FieldScope(const FieldScope&) = delete;
  FieldScope& operator=(const FieldScope&) = delete;

 private:
  LoadContext& context_;
  std::string saved_;
};

}  // namespace dw
