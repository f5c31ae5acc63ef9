#pragma once

namespace dw {
class Engine;
}  // namespace dw

/// Registers the component and configuration types of the level folder.
void RegisterLevelTypes(dw::Engine& engine);
