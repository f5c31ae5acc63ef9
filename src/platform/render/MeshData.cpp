#include "platform/render/MeshData.h"

#include <algorithm>
#include <utility>

#include "platform/object/LoadError.h"
#include "platform/render/Mesh.h"
#include "platform/meshgen/MeshGenerators.h"

namespace dw {
namespace {

constexpr std::pair<std::string_view, MeshGenerator> kGenerators[] = {
    {"box", GenerateBox},
    {"cylinder", GenerateCylinder},
    {"cone", GenerateCone},
    {"capsule", GenerateCapsule},
    {"sphere", GenerateSphere},
    {"dome", GenerateDome},
    {"plane", GeneratePlane},
    {"disc", GenerateDisc},
    {"ring", GenerateRing},
    {"rock", GenerateRock},
    {"log", GenerateLog},
    {"axe", GenerateAxe},
    {"pickaxe", GeneratePickaxe},
    {"ingot", GenerateIngot},
    {"bird", GenerateBird},
    {"shark", GenerateShark},
    {"crab", GenerateCrab},
    {"island", GenerateIsland},
    {"sea", GenerateSea},
    {"dock", GenerateDock},
    {"bridge", GenerateBridge},
    {"palm", GeneratePalm},
    {"bush", GenerateBush},
    {"hut", GenerateHut},
    {"fence", GenerateFence},
    {"garden", GenerateGarden},
    {"flag", GenerateFlag},
    {"sign", GenerateSign},
    {"pad", GeneratePad},
    {"crate", GenerateCrate},
    {"giftbox", GenerateGiftbox},
    {"pedestal", GeneratePedestal},
    {"parachute", GenerateParachute},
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
  // Any mesh may be moved and turned off its generator's origin, e.g. a limb hanging from its joint
  const Vec3 offset = parameters.Offset("offset");
  const Vec3 turn = parameters.Offset("rotation");
  MeshBuilder builder;
  generator(parameters, builder);
  parameters.RefuseUnread();
  MeshData data = builder.Finish();
  if (data.indices.empty()) {
    throw LoadError(mesh.Path(), "", "generator", "generator '" + mesh.Generator() + "' made no triangles");
  }
  if (offset != Vec3(0.0f) || turn != Vec3(0.0f)) {
    const Quat rotation = math::Euler(turn);
    for (MeshVertex& v : data.vertices) {
      v.position = rotation * v.position + offset;
      v.normal = glm::normalize(rotation * v.normal);
    }
    data.boundsMin = data.vertices.front().position;
    data.boundsMax = data.boundsMin;
    for (const MeshVertex& v : data.vertices) {
      data.boundsMin = glm::min(data.boundsMin, v.position);
      data.boundsMax = glm::max(data.boundsMax, v.position);
    }
  }
  return data;
}

}  // namespace dw
