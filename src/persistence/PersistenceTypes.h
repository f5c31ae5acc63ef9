#pragma once

namespace dw {
class Engine;
}  // namespace dw

/// Registers the component and configuration types of the persistence folder.
void RegisterPersistenceTypes(dw::Engine& engine);
