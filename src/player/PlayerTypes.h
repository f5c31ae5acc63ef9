#pragma once

namespace dw {
class Engine;
}  // namespace dw

/// Registers the component and configuration types of the player folder.
void RegisterPlayerTypes(dw::Engine& engine);
