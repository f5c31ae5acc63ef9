/*
 * Words the refusal of an oversized file; the caller compares the sizes.
 */
#include "platform/base/FileLimit.h"

namespace dw {

std::string OverLimitReason(uint64_t bytes, const FileLimit& limit) {
  return std::to_string(bytes) + " bytes, over the " + std::to_string(limit.bytes) + "-byte limit for " + limit.kind;
}

}  // namespace dw
