#pragma once

namespace dw {
class Engine;
}  // namespace dw

/// Registers the component and configuration types of the presentation folder.
void RegisterPresentationTypes(dw::Engine& engine);
