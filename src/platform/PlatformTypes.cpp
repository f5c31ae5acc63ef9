#include "platform/PlatformTypes.h"

#include "platform/Engine.h"
#include "platform/Registry.h"

namespace dw {

void RegisterPlatformTypes(Registry& registry) {
  (void)registry;
}

}  // namespace dw

namespace dw {

void InstallPlatform(Engine& engine) {
  RegisterPlatformTypes(engine.GetRegistry());
}

}  // namespace dw
