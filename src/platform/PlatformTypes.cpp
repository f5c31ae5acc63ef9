#include "platform/PlatformTypes.h"

#include "platform/Registry.h"

namespace dw {

void RegisterPlatformTypes(Registry& registry) {
  (void)registry;
}

}  // namespace dw
