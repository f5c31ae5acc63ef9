#pragma once
#include <source_location>
#include <stdexcept>
#include <string>

#include "platform/base/CodeLocation.h"

namespace dw {

/// A file that cannot be used: names the file, the object path and the field at fault, and the line of
/// code that refused it (the check that failed).
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string objectPath, std::string field, std::string reason,
            const std::source_location& where = std::source_location::current())
      : std::runtime_error(Format(file, objectPath, field, reason, where)),
        file_(std::move(file)),
        objectPath_(std::move(objectPath)),
        field_(std::move(field)),
        reason_(std::move(reason)),
        where_(where) {}

  const std::string& File() const { return file_; }
  const std::string& ObjectPath() const { return objectPath_; }
  const std::string& Field() const { return field_; }
  const std::string& Reason() const { return reason_; }
  /// The line of code that refused the file.
  const std::source_location& Where() const { return where_; }

 private:
  static std::string Format(const std::string& file, const std::string& objectPath, const std::string& field,
                            const std::string& reason, const std::source_location& where) {
    std::string text = "'" + file + "'";
    if (!objectPath.empty()) text += ", object '" + objectPath + "'";
    if (!field.empty()) text += ", field '" + field + "'";
    return text + ": " + reason + " (refused at " + CodeLocation(where) + ")";
  }

  std::string file_;
  std::string objectPath_;
  std::string field_;
  std::string reason_;
  std::source_location where_;
};

}  // namespace dw
