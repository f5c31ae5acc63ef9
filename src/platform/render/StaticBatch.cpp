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

}  // namespace

std::vector<size_t> StaticBatch::Update(GlBackend& gl, const std::vector<DrawItem>& items, int64_t frame) {
  bool mustRebuild = false;
  bool newcomers = false;
  for (const DrawItem& item : items) {
    Track& track = tracks_[item.renderer];
    // A renderer at the address of a destroyed one starts afresh
    const bool same = track.renderer.Get() == item.renderer && track.mesh == item.mesh && track.model == item.model &&
                      track.colors == item.colors;
    if (!same) {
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
  std::vector<std::pair<float, const DrawItem*>> joining;
  for (const DrawItem& item : items) {
    Track& track = tracks_[item.renderer];
    track.batched = track.stillFrames >= kStillFrames && !item.mesh->sea && !item.mesh->data.indices.empty();
    if (track.batched) joining.emplace_back(Footprint(item), &item);
  }
  // Small things first and the wide ground last: the ground's pixels under props, rocks and trees
  // then fail the depth test before they are shaded, which software GL pays for per pixel
  std::stable_sort(joining.begin(), joining.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [footprint, joined] : joining) {
    const DrawItem& item = *joined;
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

void StaticBatch::Release(GlBackend& gl) {
  gl.DeleteMesh(gpu_);
  tracks_.clear();
  batchedCount_ = 0;
}

}  // namespace dw
