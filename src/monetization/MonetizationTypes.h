#pragma once

namespace dw {
class Engine;
}  // namespace dw

/// Registers the component and configuration types of the monetization folder.
void RegisterMonetizationTypes(dw::Engine& engine);
