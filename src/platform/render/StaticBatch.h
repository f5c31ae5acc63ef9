#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/GlBackend.h"
#include "platform/base/Math.h"
#include "platform/object/Ref.h"

namespace dw {

class MeshRenderer;
struct CachedMesh;

/// One mesh renderer to draw this frame.
struct DrawItem {
  MeshRenderer* renderer = nullptr;
  const CachedMesh* mesh = nullptr;
  Mat4 model{1.0f};
  std::vector<Color> colors;
};

/// Merges scenery that stands still into one mesh drawn with one call. A renderer joins once its
/// placement, mesh and colours have stayed the same for `kStillFrames` frames; it leaves (and the
/// batch is rebuilt at once) as soon as any of them changes or it is no longer drawn. Newcomers are
/// gathered and joined together, at most once every `kJoinInterval` frames, so a stream of things
/// coming to rest does not rebuild the batch every frame.
class StaticBatch {
 public:
  static constexpr int kStillFrames = 10;
  static constexpr int kJoinInterval = 30;
  /// Still land at least this wide both ways (metres) and at most `kGroundFlatness` of that high is
  /// ground, which the batch joins last and which casts no shadow.
  static constexpr float kGroundWidth = 20.0f;
  static constexpr float kGroundFlatness = 0.25f;

  /// Takes this frame's items; returns the indices of those to draw one by one (the rest are in the batch).
  std::vector<size_t> Update(GlBackend& gl, const std::vector<DrawItem>& items, int64_t frame);
  /// The merged geometry (empty when nothing is batched).
  const GpuMesh& Geometry() const { return gpu_; }
  /// The part of it that casts shadows: everything but the ground.
  GpuMesh CasterGeometry() const;
  /// Renderers drawn through the batch.
  int BatchedCount() const { return batchedCount_; }
  /// Times the batch was rebuilt so far.
  int64_t Rebuilds() const { return rebuilds_; }
  /// Frees the GPU mesh.
  void Release(GlBackend& gl);

 private:
  struct Track {
    Ref<MeshRenderer> renderer;
    const CachedMesh* mesh = nullptr;
    Mat4 model{1.0f};
    std::vector<Color> colors;
    int stillFrames = 0;
    bool batched = false;
    int64_t seenFrame = 0;
  };
  void Rebuild(GlBackend& gl, const std::vector<DrawItem>& items, int64_t frame);

  std::unordered_map<const MeshRenderer*, Track> tracks_;
  GpuMesh gpu_;
  int32_t casterIndexCount_ = 0;
  int batchedCount_ = 0;
  int64_t lastRebuildFrame_ = -1000000;
  int64_t rebuilds_ = 0;
};

}  // namespace dw
