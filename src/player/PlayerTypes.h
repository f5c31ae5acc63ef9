#pragma once

namespace dw {
class Engine;
}  // namespace dw

namespace dw::game {

/// Registers the component and configuration types of the player folder.
void RegisterPlayerTypes(dw::Engine& engine);

}  // namespace dw::game
