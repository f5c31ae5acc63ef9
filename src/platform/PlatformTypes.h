#pragma once

namespace dw {

class Engine;
class Registry;

/// Registers the host's own component types (physics, animation, camera, ...) with the registry.
void RegisterPlatformTypes(Registry& registry);
/// Registers the host's component types and adds the host modules every run has (physics, ...).
void InstallPlatform(Engine& engine);

}  // namespace dw
