#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/base/Math.h"

namespace dw {

class Mesh;
class Registry;

/// One corner of a flat-shaded triangle: the face normal is repeated on each corner, and `slot`
/// says which material slot of the mesh renderer colours it.
struct MeshVertex {
  Vec3 position{0.0f, 0.0f, 0.0f};
  Vec3 normal{0.0f, 1.0f, 0.0f};
  int32_t slot = 0;
};

/// CPU geometry of a mesh asset, ready for upload: triangles as index triples into `vertices`.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  /// Number of material slots the triangles use (highest slot + 1, at least 1).
  int slotCount = 1;
  Vec3 boundsMin{0.0f, 0.0f, 0.0f};
  Vec3 boundsMax{0.0f, 0.0f, 0.0f};
};

/// The box around a mesh's bounds (`low` to `high` in its own space) once `transform` has placed them.
void TransformBounds(const Mat4& transform, const Vec3& low, const Vec3& high, Vec3& placedLow, Vec3& placedHigh);

/// Builds the geometry of a mesh asset: the procedural generator of that name in `registry` with its
/// parameters, or the glTF file under `assetsDir`. Throws `LoadError` naming the mesh for an unknown
/// generator or a bad file.
MeshData BuildMeshData(const Mesh& mesh, const Registry& registry, const std::filesystem::path& assetsDir);

}  // namespace dw
