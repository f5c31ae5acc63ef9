/*
 * Writes the error lines for failed game calls and refused files; a refusal is also remembered.
 */
#include "platform/object/FailurePolicy.h"

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/SceneObject.h"

namespace dw {

// A component without an owner is logged at '?'.
void FailurePolicy::LogFailure(const Component& component, const char* call, const std::string& reason) const {
  const std::string where = component.owner_ ? component.owner_->Path() : std::string("?");
  Log::Error("Error in " + component.TypeLabel() + "." + call + " on '" + where + "': " + reason);
}

// The flag is set before the callback, which can therefore already see HadRefusedAsset() as true.
void FailurePolicy::ReportRefused(const std::string& what, const std::exception& error) {
  Log::Error("Refused " + what + ": " + error.what());
  refusedAsset_ = true;
  if (onRefused_) onRefused_();
}

}  // namespace dw
