#pragma once
#include <string>

#include "platform/object/Ref.h"

namespace dw::game {

/// Thrown when game code asks the hub for a configuration table (or service) it was not given;
/// the host logs it as one error line for the failing step.
class MissingConfiguration : public dw::MissingReference {
 public:
  explicit MissingConfiguration(const std::string& field)
      : dw::MissingReference("missing reference: HCService." + field + " is not set") {}
};

}  // namespace dw::game
