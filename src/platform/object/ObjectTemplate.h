#pragma once
#include <nlohmann/json.hpp>

#include "platform/object/Asset.h"

namespace dw {

/// An object template file: a tree of objects that can be copied into a scene any number of times.
class ObjectTemplate : public Asset {
 public:
  explicit ObjectTemplate(nlohmann::json document) : document_(std::move(document)) {}
  /// The root object entry, as in a scene file.
  const nlohmann::json& Document() const { return document_; }

 private:
  nlohmann::json document_;
};

}  // namespace dw
