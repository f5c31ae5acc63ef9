#pragma once
#include <memory>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/render/Mesh.h"

namespace dw {

/// Which mesh an object shows; a `MeshRenderer` on the same object gives it its look.
class MeshFilter : public Component {
 public:
  /// Fields: "mesh" (asset path like "meshes/Log.json").
  static void Describe(TypeBuilder<MeshFilter>& type);

  /// Shows another mesh (nullptr: none).
  void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  /// The mesh shown, or nullptr.
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace dw
