/*
 * Builds a procedural mesh's triangles by running its named generator, then places them by the
 * mesh's own offset and rotation. A failure is thrown as a LoadError naming the mesh.
 * TransformBounds separately boxes already built bounds after a transform.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/base/LoadError.h"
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
  // Read before RefuseUnread, like the offset, so that neither counts as an unknown parameter of
  // the generator.
  const Vec3 turn = parameters.Offset("rotation");
  MeshBuilder builder;
  generator->generate(parameters, builder);
  parameters.RefuseUnread();
  MeshData data = builder.Finish();
  if (data.indices.empty()) {
    throw LoadError(mesh.Path(), "", "generator", "generator '" + mesh.Generator() + "' made no triangles");
  }
  if (offset != Vec3(0.0f) || turn != Vec3(0.0f)) {
    const Quat rotation = math::Euler(turn);
    for (MeshVertex& v : data.vertices) {
      // Turned about the generator's origin first, then moved, so the offset is not itself
      // rotated. Normals are directions and only turn.
      v.position = rotation * v.position + offset;
      v.normal = glm::normalize(rotation * v.normal);
    }
    // The builder's bounds describe the unplaced shape, so they are taken anew: x from 0 to 1 with
    // an offset of 2 becomes 2 to 3.
    data.boundsMin = data.vertices.front().position;
    data.boundsMax = data.boundsMin;
    for (const MeshVertex& v : data.vertices) {
      data.boundsMin = glm::min(data.boundsMin, v.position);
      data.boundsMax = glm::max(data.boundsMax, v.position);
    }
  }
  return data;
}

void TransformBounds(const Mat4& transform, const Vec3& low, const Vec3& high, Vec3& placedLow, Vec3& placedHigh) {
  placedLow = Vec3(std::numeric_limits<float>::max());
  placedHigh = Vec3(std::numeric_limits<float>::lowest());
  // The bits of `corner` pick low or high for x, y and z: corner 5 (binary 101) is high x, low y,
  // high z. All eight are needed, since a rotation can make any of them the outermost.
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 p((corner & 1) != 0 ? high.x : low.x, (corner & 2) != 0 ? high.y : low.y, (corner & 4) != 0 ? high.z : low.z);
    const Vec3 placed(transform * glm::vec4(p, 1.0f));
    placedLow = glm::min(placedLow, placed);
    placedHigh = glm::max(placedHigh, placed);
  }
}

}  // namespace dw
