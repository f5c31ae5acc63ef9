#pragma once

namespace dw {
class Engine;
}  // namespace dw

namespace dw::game {

/// Registers the component and configuration types of the presentation folder.
void RegisterPresentationTypes(dw::Engine& engine);

}  // namespace dw::game
