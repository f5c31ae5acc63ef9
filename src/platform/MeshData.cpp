/*
 * Turns a mesh asset into triangle data by looking its generator name up in a fixed table and
 * running the function found. The generator reads a MeshParameters and fills a MeshBuilder, whose
 * Finish gives the data returned. Bad input ends in a LoadError that carries the mesh's path.
 */
#include "platform/MeshData.h"

#include <algorithm>
#include <utility>

#include "platform/LoadError.h"
#include "platform/Mesh.h"
#include "platform/MeshGenerators.h"

namespace dw {
namespace {

constexpr std::pair<std::string_view, MeshGenerator> kGenerators[] = {
    {"box", GenerateBox},         {"cylinder", GenerateCylinder}, {"cone", GenerateCone},
    {"capsule", GenerateCapsule}, {"sphere", GenerateSphere},     {"plane", GeneratePlane},
    {"disc", GenerateDisc},       {"ring", GenerateRing},         {"rock", GenerateRock},
    {"log", GenerateLog},         {"axe", GenerateAxe},           {"pickaxe", GeneratePickaxe},
    {"ingot", GenerateIngot},
};

}  // namespace

MeshGenerator FindMeshGenerator(std::string_view name) {
  for (const auto& [generatorName, generator] : kGenerators) {
    if (generatorName == name) return generator;
  }
  return nullptr;
}

std::vector<std::string_view> MeshGeneratorNames() {
  std::vector<std::string_view> names;
  for (const auto& entry : kGenerators) names.push_back(entry.first);
  return names;
}

MeshData BuildMeshData(const Mesh& mesh, const std::filesystem::path& assetsDir) {
  (void)assetsDir;
  if (!mesh.GltfPath().empty()) throw LoadError(mesh.Path(), "", "gltf", "glTF models are not supported yet");
  const MeshGenerator generator = FindMeshGenerator(mesh.Generator());
  if (generator == nullptr) {
    throw LoadError(mesh.Path(), "", "generator", "no mesh generator named '" + mesh.Generator() + "'");
  }
  MeshParameters parameters(mesh);
  MeshBuilder builder;
  generator(parameters, builder);
  // Runs after the generator, since only then is it known which parameters it read.
  parameters.RefuseUnread();
  MeshData data = builder.Finish();
  // A generator can run through without adding a triangle; that counts as a load failure, not as
  // an empty mesh.
  if (data.indices.empty()) {
    throw LoadError(mesh.Path(), "", "generator", "generator '" + mesh.Generator() + "' made no triangles");
  }
  return data;
}

}  // namespace dw
