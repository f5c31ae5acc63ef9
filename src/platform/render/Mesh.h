#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/object/Asset.h"
#include "platform/base/Math.h"

namespace dw {

class AssetCache;

/// A mesh named by asset files: either a procedural shape (a generator name and its parameters,
/// `{"generator": "log", "radius": 0.2, "length": 1.5}`) or a glTF model file (`{"gltf": "models/Boat.glb"}`).
/// Headless nothing is built from it; the renderer generates or imports the geometry.
class Mesh : public Asset {
 public:
  /// Generator name of a procedural mesh; empty for a glTF model.
  const std::string& Generator() const { return generator_; }
  /// The generator's parameters: name to number, true/false, string or list of 2 to 4 numbers.
  const nlohmann::json& Parameters() const { return parameters_; }
  /// Path of the glTF model under the assets folder; empty for a procedural mesh.
  const std::string& GltfPath() const { return gltfPath_; }
  /// Whether the parameter is given.
  bool HasParameter(std::string_view name) const { return parameters_.contains(name); }
  /// A number parameter, or `fallback` when it is absent; throws std::logic_error when it is not a number.
  float Number(std::string_view name, float fallback) const;
  /// A [x, y, z] parameter, or `fallback` when it is absent; throws std::logic_error when it is not one.
  Vec3 Vector(std::string_view name, Vec3 fallback) const;
  /// A string parameter, or `fallback` when it is absent; throws std::logic_error when it is not one.
  std::string Text(std::string_view name, const std::string& fallback) const;

  /// A copy of this procedural mesh with one number parameter set to `value` (the same path, for error
  /// lines), for a model that shows a few states of one shape, such as a filling ring.
  std::shared_ptr<Mesh> WithNumber(std::string_view name, float value) const;

  /// Reads a mesh file; throws `LoadError` naming `path` and the field at fault.
  static std::shared_ptr<Mesh> Read(const std::filesystem::path& file, const std::string& path, const AssetCache& assets);
  /// Makes `assets` read mesh files with `Read`.
  static void InstallLoader(AssetCache& assets);

 private:
  std::string generator_;
  nlohmann::json parameters_ = nlohmann::json::object();
  std::string gltfPath_;
};

}  // namespace dw
