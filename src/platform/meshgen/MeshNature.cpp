/*
 * Builds a dented ball and a bevelled log out of parameters that are checked before use. Each
 * generator reads all its values first and only then sends faces to the builder, so a refused
 * value stops it before it adds geometry. The ball is a grid of displaced points joined by quads,
 * while the log is five open frustums, each under its own placement. The log also switches the
 * material slot, and on its way out it restores the slot and clears the placement.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/meshgen/MeshGenerators.h"
#include "platform/meshgen/MeshNoise.h"

namespace dw {
namespace {

// Copies the float's bits rather than its value, so 0.5 gives 0x3f000000. A plain cast would turn
// 0.3 and 0.5 both into 0.
uint32_t SeedFrom(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

void AddLumpyBall(MeshBuilder& b, const Vec3& centre, const Vec3& radii, float roughness, uint32_t seed, int rings,
                  int segments) {
  // One displaced point per grid corner, so neighbouring faces share edges and the surface stays closed
  std::vector<Vec3> points(static_cast<size_t>((rings + 1) * segments));
  for (int ring = 0; ring <= rings; ++ring) {
    const float polar = math::kPi * static_cast<float>(ring) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const bool pole = ring == 0 || ring == rings;
      // The twist stays within 0.3 of a step either way, so neighbouring corners keep at least 0.4
      // of a step between them and cannot swap places. The 1000 draws it from other noise cells
      // than the bump.
      const float twist = pole ? 0.0f : (MeshNoise(seed, ring, s + 1000) - 0.5f) * 0.6f;
      const float angle = 2.0f * math::kPi * (static_cast<float>(s) + twist) / static_cast<float>(segments);
      // All corners of a pole use noise cell 0, which makes them one and the same point; separate
      // bumps would tear the tip open.
      const float bump = 1.0f + roughness * (MeshNoise(seed, ring, pole ? 0 : s) - 0.5f) * 2.0f;
      const float around = pole ? 0.0f : std::sin(polar);
      const Vec3 unit(around * std::cos(angle), pole ? (ring == 0 ? 1.0f : -1.0f) : std::cos(polar), -around * std::sin(angle));
      points[static_cast<size_t>(ring * segments + s)] = centre + unit * radii * bump;
    }
  }
  auto at = [&](int ring, int s) { return points[static_cast<size_t>(ring * segments + (s % segments))]; };
  for (int ring = 0; ring < rings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      b.Quad(at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s + 1));
    }
  }
}

void GenerateRock(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.5f);
  const float roughness = p.Between("roughness", 0.25f, 0.0f, 0.6f);
  const float squash = p.Between("squash", 0.8f, 0.1f, 2.0f);
  const uint32_t seed = p.Seed("seed", SeedFrom(radius));
  const int rings = p.Count("rings", 4, 2, 16);
  const int segments = p.Count("segments", 7, 3, 32);
  AddLumpyBall(b, Vec3(0.0f), Vec3(radius, radius * squash, radius), roughness, seed, rings, segments);
}

void GenerateLog(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.15f);
  const float length = p.Positive("length", 1.0f);
  const int segments = p.Count("segments", 7, 3, 32);
  const int endSlot = p.Count("endSlot", 0, 0, 7);
  // Lying along x; the cut ends are bevelled a little so the rings read at item size
  const float bevel = std::min(radius * 0.25f, length * 0.1f);
  // A turn of -90 degrees about z sends the frustum's +y to +x, so it grows from the left bevel
  // towards the right one.
  b.Place(Vec3(-length * 0.5f + bevel, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -90.0f));
  b.Frustum(Vec3(0.0f), radius, radius, length - 2.0f * bevel, segments, false);
  const int bark = b.CurrentSlot();
  b.Place(Vec3(length * 0.5f - bevel, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -90.0f));
  b.Frustum(Vec3(0.0f), radius, radius * 0.8f, bevel, segments, false);
  b.Place(Vec3(-length * 0.5f + bevel, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 90.0f));
  b.Frustum(Vec3(0.0f), radius, radius * 0.8f, bevel, segments, false);
  b.Slot(endSlot);
  b.Place(Vec3(length * 0.5f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -90.0f));
  // With no height and a top radius of 0, the frustum collapses into a flat round face that closes
  // the end.
  b.Frustum(Vec3(0.0f), radius * 0.8f, 0.0f, 0.0f, segments, false);
  b.Place(Vec3(-length * 0.5f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 90.0f));
  b.Frustum(Vec3(0.0f), radius * 0.8f, 0.0f, 0.0f, segments, false);
  b.Slot(bark);
  b.ResetPlacement();
}

}  // namespace dw
