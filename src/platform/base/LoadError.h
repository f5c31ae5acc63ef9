#pragma once
#include <stdexcept>
#include <string>

namespace dw {

/// A file that cannot be used: names the file, the object path and the field at fault.
class LoadError : public std::runtime_error {
 public:
  LoadError(std::string file, std::string objectPath, std::string field, std::string reason)
      : std::runtime_error(Format(file, objectPath, field, reason)),
        file_(std::move(file)),
        objectPath_(std::move(objectPath)),
        field_(std::move(field)),
        reason_(std::move(reason)) {}

  const std::string& File() const { return file_; }
  const std::string& ObjectPath() const { return objectPath_; }
  const std::string& Field() const { return field_; }
  const std::string& Reason() const { return reason_; }

 private:
  static std::string Format(const std::string& file, const std::string& objectPath, const std::string& field,
                            const std::string& reason) {
    std::string text = "'" + file + "'";
    if (!objectPath.empty()) text += ", object '" + objectPath + "'";
    if (!field.empty()) text += ", field '" + field + "'";
    return text + ": " + reason;
  }

  std::string file_;
  std::string objectPath_;
  std::string field_;
  std::string reason_;
};

}  // namespace dw
