#pragma once
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "platform/render/GlBackend.h"
#include "platform/render/MeshData.h"

namespace dw {

class Mesh;
class Registry;

/// A mesh asset's geometry, built once: on the GPU for drawing and kept on the CPU for the static batch.
struct CachedMesh {
  GpuMesh gpu;
  MeshData data;
  /// Middle of the bounds, in the mesh's own space (the outline grows away from it).
  Vec3 centre{0.0f};
  /// Whether the geometry is a water surface (drawn with waves, never batched).
  bool sea = false;
};

/// Builds and uploads each mesh asset's geometry on first use and keeps it while the asset lives.
/// A mesh whose geometry cannot be built logs one error line and draws nothing.
class MeshCache {
 public:
  /// Builds with the generators of `registry`, which must outlive the cache.
  MeshCache(std::filesystem::path assetsDir, const Registry& registry)
      : assetsDir_(std::move(assetsDir)), registry_(&registry) {}

  /// The geometry of `mesh` (never null; empty geometry when it could not be built).
  const CachedMesh& Get(GlBackend& gl, const std::shared_ptr<Mesh>& mesh);
  /// Whether `mesh`'s geometry is built already.
  bool Has(const Mesh* mesh) const { return entries_.count(mesh) != 0; }
  /// Frees the GPU side of meshes no one else holds any more.
  void DropUnused(GlBackend& gl);
  /// Frees every GPU mesh.
  void Release(GlBackend& gl);

 private:
  struct Entry {
    std::shared_ptr<Mesh> asset;
    CachedMesh mesh;
  };
  std::filesystem::path assetsDir_;
  const Registry* registry_ = nullptr;
  std::unordered_map<const Mesh*, Entry> entries_;
};

/// The lit vertices of CPU geometry, slots kept for the draw's slot colours.
std::vector<LitVertex> ToLitVertices(const MeshData& data);

}  // namespace dw
