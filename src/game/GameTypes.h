#pragma once

namespace dw {
class Engine;
}  // namespace dw

namespace dw::game {

/// Registers the game's component and configuration types and its boot hook with the engine.
void RegisterGame(dw::Engine& engine);

/// Registers the types of every subsystem but the core (hub, services, boot hook); for hosts that load an
/// island without the splash scene.
void RegisterSubsystemTypes(dw::Engine& engine);

}  // namespace dw::game
