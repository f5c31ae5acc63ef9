/*
 * Reads mesh files and answers typed questions about their parameters, without building any
 * geometry. Read settles which of the two kinds a mesh is: exactly one of the glTF path and the
 * generator name ends up filled, and WithNumber relies on that to tell them apart. Parameters stay
 * as JSON, since only the generator knows which kind each should be; Number, Vector and Text check
 * the kind when asked.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <stdexcept>

#include "platform/base/CodeLocation.h"
#include "platform/object/AssetCache.h"
#include "platform/base/JsonFile.h"
#include "platform/object/JsonNumber.h"
#include "platform/object/LoadContext.h"

namespace dw {
namespace {

// Accepts vectors and colours of 2 to 4 numbers: [1, 2] passes, while [1] and [1, "a"] do not.
bool IsShortNumberList(const nlohmann::json& value) {
  if (!value.is_array() || value.size() < 2 || value.size() > 4) return false;
  for (const auto& item : value) {
    if (!IsJsonNumber<float>(item)) return false;
  }
  return true;
}

std::string Label(std::string_view name) { return "mesh parameter '" + std::string(name) + "'"; }

}  // namespace

float Mesh::Number(std::string_view name, float fallback) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return fallback;
  // The fallback covers only an absent parameter; one of the wrong kind is reported, so a mistake
  // in the file is not hidden behind a default.
  if (!it->is_number()) Misuse(Label(name) + " of '" + Path() + "' is not a number; read it with its own kind");
  return it->get<float>();
}

Vec3 Mesh::Vector(std::string_view name, Vec3 fallback) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return fallback;
  // Loading admits lists of 2 to 4 numbers, so the length has to be checked again here: [1, 2]
  // loads but is no vector.
  if (!it->is_array() || it->size() != 3) {
    Misuse(Label(name) + " of '" + Path() + "' is not [x, y, z]; read it with its own kind");
  }
  return Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

std::string Mesh::Text(std::string_view name, const std::string& fallback) const {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) return fallback;
  if (!it->is_string()) Misuse(Label(name) + " of '" + Path() + "' is not a string; read it with its own kind");
  return it->get<std::string>();
}

std::shared_ptr<Mesh> Mesh::WithNumber(std::string_view name, float value) const {
  if (generator_.empty()) {
    Misuse("Mesh::WithNumber: '" + Path() + "' is a glTF model; only procedural meshes take parameters");
  }
  // Meshes are shared, so the change goes into a copy with its own parameters. MeshCache keys its
  // entries by Mesh pointer, so each copy also gets geometry of its own; keep and reuse the copies
  // instead of making one per frame.
  auto copy = std::make_shared<Mesh>(*this);
  copy->parameters_[std::string(name)] = value;
  return copy;
}

std::shared_ptr<Mesh> Mesh::Read(const std::filesystem::path& file, const std::string& path, const AssetCache& assets) {
  const nlohmann::json document = ReadJsonFile(file, path, kMeshFiles);
  LoadContext context;
  context.file = path;
  if (!document.is_object()) context.Fail("expected {\"generator\": \"...\", ...parameters} or {\"gltf\": \"...\"}");
  auto mesh = std::make_shared<Mesh>();

  if (document.contains("gltf")) {
    context.field = "gltf";
    if (document.contains("generator")) context.Fail("give either \"gltf\" or \"generator\", not both");
    // "gltf" is known to be present, so a size of 1 means it stands alone.
    if (document.size() != 1) context.Fail("a glTF mesh takes no other keys");
    if (!document["gltf"].is_string()) context.Fail("expected a model path under the assets folder");
    mesh->gltfPath_ = document["gltf"].get<std::string>();
    // The model is imported later by the renderer, but a path that cannot work is refused now
    if (std::error_code statusError; !std::filesystem::is_regular_file(assets.Resolve(mesh->gltfPath_, context), statusError)) {
      context.Fail("no model file '" + mesh->gltfPath_ + "'");
    }
    return mesh;
  }

  context.field = "generator";
  if (!document.contains("generator")) context.Fail("missing: name the generator (or give \"gltf\")");
  if (!document["generator"].is_string() || document["generator"].get<std::string>().empty()) {
    context.Fail("expected a generator name");
  }
  mesh->generator_ = document["generator"].get<std::string>();
  for (auto it = document.begin(); it != document.end(); ++it) {
    // The generator's name is not one of its parameters, so it stays out of the map handed to the
    // generator.
    if (it.key() == "generator") continue;
    context.field = it.key();
    const nlohmann::json& value = it.value();
    const bool plain = value.is_boolean() || value.is_string() ||
                       IsShortNumberList(value);
    // A single number goes through the one reader, so an overflow is named as such
    if (value.is_number()) ReadJsonNumber<float>(value, context);
    // Left to refuse here are null, objects, and lists of the wrong length or with unfit items.
    if (!plain && !value.is_number()) context.Fail("a generator parameter is a number, true/false, a string or a list of 2 to 4 numbers");
    mesh->parameters_[it.key()] = value;
  }
  return mesh;
}

void Mesh::InstallLoader(AssetCache& assets) {
  // The loader holds `assets` by reference because Read resolves glTF paths through it.
  assets.SetLoader(typeid(Mesh), [&assets](const std::filesystem::path& file, const std::string& path) {
    return std::shared_ptr<Asset>(Read(file, path, assets));
  });
}

}  // namespace dw
