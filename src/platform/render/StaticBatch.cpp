#include "platform/render/StaticBatch.h"

#include <algorithm>
#include <utility>

#include "platform/render/MeshCache.h"
#include "platform/render/MeshRenderer.h"

namespace dw {
namespace {

// Ground covered by the item's bounds, seen from above (square metres)
float Footprint(const DrawItem& item) {
  Vec3 low(0.0f);
  Vec3 high(0.0f);
  TransformBounds(item.model, item.mesh->data.boundsMin, item.mesh->data.boundsMax, low, high);
  return (high.x - low.x) * (high.z - low.z);
}

// Wide, low land: the island's ground and beach. The sun stands high, so such ground shades only its
// own far slopes, which face away from the sun and are dark already; it casts nothing else
bool IsGround(const DrawItem& item) {
  Vec3 low(0.0f);
  Vec3 high(0.0f);
  TransformBounds(item.model, item.mesh->data.boundsMin, item.mesh->data.boundsMax, low, high);
  const float narrower = std::min(high.x - low.x, high.z - low.z);
  return narrower >= StaticBatch::kGroundWidth && high.y - low.y <= narrower * StaticBatch::kGroundFlatness;
}

}  // namespace

std::vector<size_t> StaticBatch::Update(GlBackend& gl, const std::vector<DrawItem>& items, int64_t frame) {
  bool mustRebuild = false;
  bool newcomers = false;
  // A new track starts at 0, so a renderer first seen at frame 100 and left unchanged reaches 10
  // at frame 110.
  for (const DrawItem& item : items) {
    Track& track = tracks_[item.renderer];
    // A renderer at the address of a destroyed one starts afresh
    const bool same = track.renderer.Get() == item.renderer && track.mesh == item.mesh && track.model == item.model &&
                      track.colors == item.colors;
    if (!same) {
      // The merged mesh still holds this renderer's old geometry, so the rebuild cannot wait for
      // the join interval.
      if (track.batched) mustRebuild = true;
      track.renderer = Ref<MeshRenderer>(item.renderer);
      track.mesh = item.mesh;
      track.model = item.model;
      track.colors = item.colors;
      track.stillFrames = 0;
      track.batched = false;
    } else if (track.stillFrames < kStillFrames) {
      ++track.stillFrames;
    }
    track.seenFrame = frame;
    if (!track.batched && track.stillFrames >= kStillFrames && !item.mesh->sea) newcomers = true;
  }
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (it->second.seenFrame != frame) {
      if (it->second.batched) mustRebuild = true;
      it = tracks_.erase(it);
    } else {
      ++it;
    }
  }
  // After a rebuild at frame 110, a renderer that settles at 115 is drawn singly until 140. The
  // very low starting value of lastRebuildFrame_ lets the first newcomers join without waiting.
  if (mustRebuild || (newcomers && frame - lastRebuildFrame_ >= kJoinInterval)) Rebuild(gl, items, frame);

  std::vector<size_t> single;
  for (size_t i = 0; i < items.size(); ++i) {
    if (!tracks_[items[i].renderer].batched) single.push_back(i);
  }
  return single;
}

void StaticBatch::Rebuild(GlBackend& gl, const std::vector<DrawItem>& items, int64_t frame) {
  std::vector<LitVertex> vertices;
  std::vector<uint32_t> indices;
  batchedCount_ = 0;
  struct Joining {
    bool ground = false;
    float footprint = 0.0f;
    const DrawItem* item = nullptr;
  };
  std::vector<Joining> joining;
  for (const DrawItem& item : items) {
    Track& track = tracks_[item.renderer];
    track.batched = track.stillFrames >= kStillFrames && !item.mesh->sea && !item.mesh->data.indices.empty();
    if (track.batched) joining.push_back(Joining{IsGround(item), Footprint(item), &item});
  }
  // Small things first and the wide ground last: the ground's pixels under props, rocks and trees
  // then fail the depth test before they are shaded, which software GL pays for per pixel; and the
  // shadow casters are the indices before the ground's
  std::stable_sort(joining.begin(), joining.end(), [](const Joining& a, const Joining& b) {
    return a.ground != b.ground ? b.ground : a.footprint < b.footprint;
  });
  casterIndexCount_ = 0;
  for (const Joining& joined : joining) {
    const DrawItem& item = *joined.item;
    if (!joined.ground) casterIndexCount_ = static_cast<int32_t>(indices.size() + item.mesh->data.indices.size());
    ++batchedCount_;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    const auto base = static_cast<uint32_t>(vertices.size());
    for (const MeshVertex& v : item.mesh->data.vertices) {
      LitVertex lit;
      lit.position = Vec3(item.model * glm::vec4(v.position, 1.0f));
      lit.normal = glm::normalize(normalMatrix * v.normal);
      const Color c = item.colors.empty() ? Color{}
                                          : item.colors[std::min(static_cast<size_t>(std::max(v.slot, 0)),
                                                                 item.colors.size() - 1)];
      lit.color = glm::vec4(c.r, c.g, c.b, c.a);
      lit.slot = -1.0f;
      vertices.push_back(lit);
    }
    for (uint32_t index : item.mesh->data.indices) indices.push_back(base + index);
  }
  gl.DeleteMesh(gpu_);
  if (!indices.empty()) gpu_ = gl.UploadMesh(vertices, indices);
  lastRebuildFrame_ = frame;
  ++rebuilds_;
}

GpuMesh StaticBatch::CasterGeometry() const {
  GpuMesh casters = gpu_;
  casters.indexCount = std::min(casterIndexCount_, gpu_.indexCount);
  return casters;
}

void StaticBatch::Release(GlBackend& gl) {
  gl.DeleteMesh(gpu_);
  casterIndexCount_ = 0;
  tracks_.clear();
  batchedCount_ = 0;
}

}  // namespace dw
