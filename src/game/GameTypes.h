#pragma once

namespace dw {
class Engine;
}  // namespace dw

/// Registers the game's component and configuration types and its boot hook with the engine.
void RegisterGame(dw::Engine& engine);
