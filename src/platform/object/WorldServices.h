#pragma once
#include <filesystem>

namespace dw {

class AssetCache;
class Clock;
class Engine;
class FailurePolicy;
class Registry;
class Scheduler;

/// What the objects in play use of their host, handed to a `World` at construction (and through it
/// to its scenes, builders, objects and components). The host owns each of them and outlives the World.
struct WorldServices {
  /// Component types and their fields, mesh generators, sprite painters.
  Registry& registry;
  /// Templates, meshes, materials and the other files objects name.
  AssetCache& assets;
  /// Timed routines and delayed calls.
  Scheduler& scheduler;
  /// The game clock: frame index and time.
  const Clock& clock;
  /// What a failing call into game code or a refused file costs.
  FailurePolicy& failures;
  /// The folder of `scenes/build.json` and the scene files.
  std::filesystem::path assetsDir;
  /// The engine running these objects, which game code reaches through `Component::GetEngine`; null
  /// for a World that runs without one.
  Engine* engine = nullptr;
};

}  // namespace dw
