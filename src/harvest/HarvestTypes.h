#pragma once

namespace dw {
class Engine;
}  // namespace dw

/// Registers the component and configuration types of the harvest folder.
void RegisterHarvestTypes(dw::Engine& engine);
