#pragma once

namespace dw {
class Engine;
}  // namespace dw

/// Registers the component and configuration types of the core folder.
void RegisterCoreTypes(dw::Engine& engine);
