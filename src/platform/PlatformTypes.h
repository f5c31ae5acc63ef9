#pragma once

namespace dw {

class Registry;

/// Registers the host's own component types (physics, animation, camera, ...) with the registry.
void RegisterPlatformTypes(Registry& registry);

}  // namespace dw
