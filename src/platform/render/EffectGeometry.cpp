/*
 * Builds vertex data on the CPU: world-space triangles for particle puffs and trail ribbons,
 * appended to the caller's list, and an indexed grid for the sea. Puffs keep no state between
 * frames; each is computed anew from the effect's seed, its playing time and the puff's index.
 * Puffs and ribbons are turned to the camera they are given, so they must be rebuilt when the view
 * changes.
 */
#include "platform/render/EffectGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ParticleEffect.h"
#include "platform/object/SceneObject.h"
#include "platform/render/TrailRenderer.h"

namespace dw {
namespace {

constexpr int kPuffs = 14;

// A fixed pseudo-random number in [0, 1) per puff and channel
float Hash(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  // 24 bits fit a float exactly, so the largest result is 16777215 / 16777216, still below 1.
  return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

// A round puff facing the camera: a solid core that fades to clear at the rim
void AddPuff(Vec3 centre, Vec3 right, Vec3 up, glm::vec4 color, std::vector<EffectVertex>& out) {
  // Each of the eight slices takes nine vertices, one core triangle and two for the fading ring,
  // so a puff is 72 vertices.
  constexpr int kRim = 8;
  constexpr float kCore = 0.7f;
  const glm::vec4 rimColor(color.r, color.g, color.b, 0.0f);
  for (int i = 0; i < kRim; ++i) {
    const float a0 = 2.0f * math::kPi * static_cast<float>(i) / kRim;
    const float a1 = 2.0f * math::kPi * static_cast<float>(i + 1) / kRim;
    const Vec3 d0 = right * std::cos(a0) + up * std::sin(a0);
    const Vec3 d1 = right * std::cos(a1) + up * std::sin(a1);
    out.push_back(EffectVertex{centre, color});
    out.push_back(EffectVertex{centre + d0 * kCore, color});
    out.push_back(EffectVertex{centre + d1 * kCore, color});
    for (const auto& [p, c] : {std::pair{d0 * kCore, color}, std::pair{d0, rimColor}, std::pair{d1, rimColor},
                               std::pair{d0 * kCore, color}, std::pair{d1, rimColor}, std::pair{d1 * kCore, color}}) {
      out.push_back(EffectVertex{centre + p, c});
    }
  }
}

}  // namespace

int AddParticlePuffs(const ParticleEffect& effect, const Billboard& camera, std::vector<EffectVertex>& out,
                     float density) {
  if (!effect.IsPlaying()) return 0;
  int added = 0;
  // Thinning keeps every n-th puff, so the ones drawn are spread over the whole stream
  const int every =
      density >= 1.0f ? 1 : std::clamp(static_cast<int>(std::lround(1.0f / std::max(density, 0.01f))), 1, kPuffs);
  // The floor keeps `fmod` and the division below away from zero.
  const float duration = std::max(effect.Duration(), 0.05f);
  const auto t = static_cast<float>(effect.PlayingSeconds());
  const Vec3 origin = effect.Owner().transform.Position();
  const Color c = effect.GetColor();
  const uint32_t seed = effect.Seed();
  // At density 0.5 the stride is 2 and 7 of the 14 puffs are visited; at 0 it is clamped to 14,
  // which leaves puff 0.
  for (int i = 0; i < kPuffs; i += every) {
    const auto n = static_cast<uint32_t>(i);
    // A burst starts every puff at once; a stream spreads their starts over one duration
    float age = t;
    // With a duration of 1.4 s, puff 7 runs 0.7 s ahead of puff 0, and each starts again at the
    // object when its life ends.
    if (effect.Looping()) age = std::fmod(t + duration * static_cast<float>(i) / kPuffs, duration);
    const float life = age / duration;
    // Looping ages stay below one duration, so this ends bursts only.
    if (life >= 1.0f) continue;
    ++added;
    // Channels come from the puff's own index, not from the number drawn, so thinning leaves the
    // remaining puffs unchanged.
    const float angle = Hash(seed, n * 3) * 2.0f * math::kPi;
    const float speed = 0.6f + 0.9f * Hash(seed, n * 3 + 1);
    const float rise = 0.4f + 0.8f * Hash(seed, n * 3 + 2);
    // Fast at first, then slowing: at half its life a puff has covered 0.75 of its way.
    const float travel = 1.0f - (1.0f - life) * (1.0f - life);
    const float scale = effect.Size();
    const Vec3 centre =
        origin + Vec3(std::cos(angle) * speed, rise, std::sin(angle) * speed) * travel * duration * scale;
    const float size = (0.12f + 0.25f * std::sin(life * math::kPi)) * scale;
    const glm::vec4 color(c.r, c.g, c.b, c.a * (1.0f - life) * 0.9f);
    AddPuff(centre, camera.right * size, camera.up * size, color, out);
  }
  return added;
}

void AddTrailRibbon(const TrailRenderer& trail, double now, const Billboard& camera, std::vector<EffectVertex>& out) {
  const auto& points = trail.Points();
  // A single point has no direction, and `edge` would index before the first point.
  if (points.size() < 2) return;
  const float life = std::max(trail.Time(), 0.01f);
  const float halfWidth = trail.Width() * 0.5f;
  const Color c = trail.GetColor();
  auto edge = [&](size_t i, Vec3& left, Vec3& right, float& alpha) {
    const Vec3 p = points[i].position;
    const Vec3 along = i + 1 < points.size() ? points[i + 1].position - p : p - points[i - 1].position;
    Vec3 side = glm::cross(along, camera.cameraPosition - p);
    const float length = glm::length(side);
    // Where the trail runs straight at the camera or two points coincide, the cross product
    // vanishes and the camera's right axis gives the width.
    side = length > 1e-6f ? side / length * halfWidth : camera.right * halfWidth;
    left = p - side;
    right = p + side;
    // In a 2 s trail a point 0.5 s old keeps 0.75 of the colour's alpha.
    alpha = std::clamp(1.0f - static_cast<float>(now - points[i].time) / life, 0.0f, 1.0f) * c.a;
  };
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    Vec3 l0{0.0f};
    Vec3 r0{0.0f};
    Vec3 l1{0.0f};
    Vec3 r1{0.0f};
    float a0 = 0.0f;
    float a1 = 0.0f;
    // Neighbouring segments compute the same corners for the point they share, so the ribbon has
    // no gaps.
    edge(i, l0, r0, a0);
    edge(i + 1, l1, r1, a1);
    const glm::vec4 c0(c.r, c.g, c.b, a0);
    const glm::vec4 c1(c.r, c.g, c.b, a1);
    out.push_back({l0, c0});
    out.push_back({r0, c0});
    out.push_back({r1, c1});
    out.push_back({l0, c0});
    out.push_back({r1, c1});
    out.push_back({l1, c1});
  }
}

MeshData BuildSeaGrid(float step, float fine, float reach) {
  // Line positions from the middle outwards: even steps, then each step about half as wide again
  std::vector<float> lines{0.0f};
  float at = 0.0f;
  while (at + step <= fine + 1e-3f) lines.push_back(at += step);
  float stride = step;
  while (at < reach - 1e-3f) {
    // With a step of 1 the strides go 2, 3, 5: rounding to whole steps keeps the lines on the
    // lattice, and the added step makes each stride grow.
    stride = std::max(stride + step, std::round(stride * 1.5f / step) * step);
    // A last sliver narrower than the cell before it joins that cell
    at = reach - (at + stride) < stride ? reach : at + stride;
    lines.push_back(at);
  }
  std::vector<float> axis;
  // The mirrored half runs from the outermost line to 0; the other half then skips its own 0, so
  // the middle line is not doubled.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) axis.push_back(-*it);
  axis.insert(axis.end(), lines.begin() + 1, lines.end());

  MeshData data;
  for (float z : axis) {
    for (float x : axis) {
      MeshVertex v;
      v.position = Vec3(x, 0.0f, z);
      data.vertices.push_back(v);
    }
  }
  const auto row = static_cast<uint32_t>(axis.size());
  for (uint32_t z = 0; z + 1 < row; ++z) {
    for (uint32_t x = 0; x + 1 < row; ++x) {
      const uint32_t a = z * row + x;
      // Both triangles wind so that their normals point up, towards +y.
      data.indices.insert(data.indices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
    }
  }
  data.boundsMin = Vec3(axis.front(), 0.0f, axis.front());
  data.boundsMax = Vec3(axis.back(), 0.0f, axis.back());
  return data;
}

}  // namespace dw
