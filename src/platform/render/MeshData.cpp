/*
 * Runs a mesh's procedural generator and returns the finished triangles with their bounds.
 * Failures leave as exceptions, which MeshCache::Get turns into an empty mesh.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <utility>

#include "platform/object/LoadError.h"
#include "platform/render/Mesh.h"
#include "platform/meshgen/MeshGenerators.h"
#include "platform/object/Registry.h"

namespace dw {
MeshData BuildMeshData(const Mesh& mesh, const Registry& registry, const std::filesystem::path& assetsDir) {
  (void)assetsDir;
  if (!mesh.GltfPath().empty()) throw LoadError(mesh.Path(), "", "gltf", "glTF models are not supported yet");
  const MeshGeneratorType* generator = registry.FindMeshGenerator(mesh.Generator());
  if (generator == nullptr) {
    throw LoadError(mesh.Path(), "", "generator", "no mesh generator named '" + mesh.Generator() + "'");
  }
  MeshParameters parameters(mesh);
  // Any mesh may be moved and turned off its generator's origin, e.g. a limb hanging from its joint
  const Vec3 offset = parameters.Offset("offset");
  const Vec3 turn = parameters.Offset("rotation");
  MeshBuilder builder;
  generator->generate(parameters, builder);
  // Must follow the generator's reads, or parameters it uses would still count as unread.
  parameters.RefuseUnread();
  MeshData data = builder.Finish();
  if (data.indices.empty()) {
    throw LoadError(mesh.Path(), "", "generator", "generator '" + mesh.Generator() + "' made no triangles");
  }
  if (offset != Vec3(0.0f) || turn != Vec3(0.0f)) {
    const Quat rotation = math::Euler(turn);
    for (MeshVertex& v : data.vertices) {
      // Rotation comes first, about the generator's origin, so the offset itself is not turned.
      v.position = rotation * v.position + offset;
      v.normal = glm::normalize(rotation * v.normal);
    }
    // Bounds start from a real vertex, not zero: a mesh spanning x 5 to 6 would otherwise get 0 to
    // 6. Having indices means there is a vertex to start from.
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
