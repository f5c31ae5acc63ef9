#pragma once

namespace dw {
class Engine;
}  // namespace dw

namespace dw::game {

/// Name of the benchmark scene in the build list; the level cycle and the splash leave it alone.
inline constexpr const char* kBenchPeerScene = "BenchPeer";

/// Registers the benchmark scene's component types.
void RegisterBenchPeerTypes(dw::Engine& engine);

}  // namespace dw::game
