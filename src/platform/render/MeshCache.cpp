/*
 * Builds mesh geometry on first request and returns the stored entry afterwards. Get uploads
 * through the given backend, and DropUnused and Release must receive that same backend to delete
 * the buffers. Each entry shares ownership of its asset, so the address used as key cannot be
 * reused by another mesh.
 */
#include "platform/render/MeshCache.h"

#include <exception>
#include <string>

#include "platform/base/Log.h"
#include "platform/object/Registry.h"
#include "platform/render/Mesh.h"

namespace dw {

std::vector<LitVertex> ToLitVertices(const MeshData& data) {
  std::vector<LitVertex> vertices;
  vertices.reserve(data.vertices.size());
  for (const MeshVertex& v : data.vertices) {
    LitVertex lit;
    lit.position = v.position;
    lit.normal = v.normal;
    lit.slot = static_cast<float>(v.slot);
    vertices.push_back(lit);
  }
  return vertices;
}

const CachedMesh& MeshCache::Get(GlBackend& gl, const std::shared_ptr<Mesh>& mesh) {
  auto found = entries_.find(mesh.get());
  if (found != entries_.end()) return found->second.mesh;
  Entry entry;
  entry.asset = mesh;
  const MeshGeneratorType* generator = registry_->FindMeshGenerator(mesh->Generator());
  entry.mesh.sea = generator != nullptr && generator->surface == MeshSurface::Water;
  try {
    entry.mesh.data = BuildMeshData(*mesh, *registry_, assetsDir_);
  } catch (const std::exception& error) {
    Log::Error(std::string("Mesh not drawn: ") + error.what());
    // The empty geometry is cached like any other, so a broken mesh is logged once and not rebuilt
    // on each call.
    entry.mesh.data = MeshData{};
  }
  const MeshData& data = entry.mesh.data;
  entry.mesh.centre = (data.boundsMin + data.boundsMax) * 0.5f;
  if (!data.indices.empty()) entry.mesh.gpu = gl.UploadMesh(ToLitVertices(data), data.indices);
  // Map elements stay put when the table grows, so the returned reference holds until the entry is
  // erased.
  return entries_.emplace(mesh.get(), std::move(entry)).first->second.mesh;
}

void MeshCache::DropUnused(GlBackend& gl) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A count of 1 is the cache's own reference.
    if (it->second.asset.use_count() == 1) {
      gl.DeleteMesh(it->second.mesh.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void MeshCache::Release(GlBackend& gl) {
  for (auto& [key, entry] : entries_) gl.DeleteMesh(entry.mesh.gpu);
  entries_.clear();
}

}  // namespace dw
