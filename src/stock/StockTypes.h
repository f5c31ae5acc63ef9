#pragma once

namespace dw {
class Engine;
}  // namespace dw

namespace dw::game {

/// Registers the component and configuration types of the stock folder.
void RegisterStockTypes(dw::Engine& engine);

}  // namespace dw::game
