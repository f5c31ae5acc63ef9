/*
 * Builds item meshes: a dented ball, a log, two hand tools and a tapered bar. Each generator reads
 * its parameters, then feeds quads, boxes, frustums or extrusions to the shared builder. Slot and
 * placement are builder state that applies to whatever is added next, so each has to be set before
 * the shape it is meant for. The tools derive their sizes from one length, so they scale as a
 * whole.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/meshgen/MeshGenerators.h"
#include "platform/meshgen/MeshNoise.h"

namespace dw {
namespace {

// The bits of the float serve as the number, so radii that differ only slightly still give
// different seeds.
uint32_t SeedFrom(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

// Both counts must be at least 1, because they are used as divisors. With 4 rings and 7 segments
// the grid holds 5 * 7 = 35 points and gives 28 quads.
void AddLumpyBall(MeshBuilder& b, const Vec3& centre, const Vec3& radii, float roughness, uint32_t seed, int rings,
                  int segments) {
  // One displaced point per grid corner, so neighbouring faces share edges and the surface stays closed
  std::vector<Vec3> points(static_cast<size_t>((rings + 1) * segments));
  for (int ring = 0; ring <= rings; ++ring) {
    const float polar = math::kPi * static_cast<float>(ring) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const bool pole = ring == 0 || ring == rings;
      const float twist = pole ? 0.0f : (MeshNoise(seed, ring, s + 1000) - 0.5f) * 0.6f;
      const float angle = 2.0f * math::kPi * (static_cast<float>(s) + twist) / static_cast<float>(segments);
      // The factor lies between 1 - roughness and 1 + roughness; at a roughness of 0.6 a corner
      // sits at 0.4 to 1.6 times its radius, so it never reaches the centre.
      const float bump = 1.0f + roughness * (MeshNoise(seed, ring, pole ? 0 : s) - 0.5f) * 2.0f;
      // The sine of pi is not exactly 0 in float arithmetic, so the poles are set by hand to make
      // their corners coincide.
      const float around = pole ? 0.0f : std::sin(polar);
      const Vec3 unit(around * std::cos(angle), pole ? (ring == 0 ? 1.0f : -1.0f) : std::cos(polar), -around * std::sin(angle));
      points[static_cast<size_t>(ring * segments + s)] = centre + unit * radii * bump;
    }
  }
  auto at = [&](int ring, int s) { return points[static_cast<size_t>(ring * segments + (s % segments))]; };
  for (int ring = 0; ring < rings; ++ring) {
    for (int s = 0; s < segments; ++s) {
      // The corners run down and then around, which is counter-clockwise from outside. At a pole
      // two of them coincide, and the builder drops the empty triangle this leaves.
      b.Quad(at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s + 1));
    }
  }
}

void GenerateRock(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.5f);
  const float roughness = p.Between("roughness", 0.25f, 0.0f, 0.6f);
  const float squash = p.Between("squash", 0.8f, 0.1f, 2.0f);
  // Without a seed in the file the shape follows from the radius, so equal radii repeat the same
  // rock.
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
  b.Place(Vec3(-length * 0.5f + bevel, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -90.0f));
  b.Frustum(Vec3(0.0f), radius, radius, length - 2.0f * bevel, segments, false);
  // Has to be read before the end slot is set, or the caller's slot would be lost.
  const int bark = b.CurrentSlot();
  b.Place(Vec3(length * 0.5f - bevel, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -90.0f));
  b.Frustum(Vec3(0.0f), radius, radius * 0.8f, bevel, segments, false);
  b.Place(Vec3(-length * 0.5f + bevel, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 90.0f));
  b.Frustum(Vec3(0.0f), radius, radius * 0.8f, bevel, segments, false);
  b.Slot(endSlot);
  b.Place(Vec3(length * 0.5f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -90.0f));
  b.Frustum(Vec3(0.0f), radius * 0.8f, 0.0f, 0.0f, segments, false);
  b.Place(Vec3(-length * 0.5f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 90.0f));
  b.Frustum(Vec3(0.0f), radius * 0.8f, 0.0f, 0.0f, segments, false);
  b.Slot(bark);
  b.ResetPlacement();
}

void GenerateAxe(MeshParameters& p, MeshBuilder& b) {
  const float length = p.Positive("length", 0.7f);
  // Handle along +y from the grip, head at the top with the blade facing +z; slots: head, edge, handle
  const float handle = length * 0.07f;
  b.Slot(2);
  // The box is centred at 0.4 of the length, so the handle runs from -0.1 to 0.9 of it and the
  // origin falls within the grip.
  b.Box(Vec3(0.0f, length * 0.4f, 0.0f), Vec3(handle, length, handle));
  b.Slot(0);
  const float headY = length * 0.8f;
  b.Box(Vec3(0.0f, headY, -length * 0.02f), Vec3(handle * 1.4f, length * 0.14f, length * 0.16f));
  const float l = length;
  const Vec2 blade[] = {{0.06f * l, -0.06f * l}, {0.24f * l, -0.12f * l}, {0.24f * l, 0.12f * l}, {0.06f * l, 0.06f * l}};
  const Vec2 edge[] = {{0.24f * l, -0.12f * l}, {0.3f * l, -0.15f * l}, {0.3f * l, 0.15f * l}, {0.24f * l, 0.12f * l}};
  // The outlines are drawn with x pointing away from the handle; this turn about y brings that
  // direction to +z and the extrusion's depth across the handle.
  b.Place(Vec3(0.0f, headY, 0.0f), Vec3(0.0f, -90.0f, 0.0f));
  b.Extrude(blade, 4, handle * 0.8f);
  b.Slot(1);
  // The edge starts at 0.24 of the length, where the blade ends, and is thinner, so the two meet
  // without a gap along z.
  b.Extrude(edge, 4, handle * 0.5f);
  b.ResetPlacement();
  b.Slot(0);
}

void GeneratePickaxe(MeshParameters& p, MeshBuilder& b) {
  const float length = p.Positive("length", 0.7f);
  // Handle along +y, the pick across the top pointing +z and -z, bent down; slots: head, handle
  const float handle = length * 0.07f;
  b.Slot(1);
  b.Box(Vec3(0.0f, length * 0.4f, 0.0f), Vec3(handle, length, handle));
  b.Slot(0);
  const float headY = length * 0.84f;
  b.Box(Vec3(0.0f, headY, 0.0f), Vec3(handle * 1.6f, length * 0.12f, length * 0.14f));
  for (float side : {1.0f, -1.0f}) {
    // A turn of 90 degrees about x would lay the spike level along z; the extra 10 tip its point
    // downwards. The sign mirrors this for the other side.
    b.Place(Vec3(0.0f, headY, side * length * 0.06f), Vec3(side * 100.0f, 0.0f, 0.0f));
    b.Frustum(Vec3(0.0f), length * 0.055f, 0.0f, length * 0.34f, 4);
  }
  b.ResetPlacement();
}

void GenerateIngot(MeshParameters& p, MeshBuilder& b) {
  const Vec3 size = p.Size("size", Vec3(0.6f, 0.12f, 0.2f));
  const float taper = p.Between("taper", 0.2f, 0.0f, 0.45f);
  // A bar narrower on top than at its foot, lying along x
  const Vec3 h = size * 0.5f;
  // Only x and z shrink. The default size has halves 0.3, 0.06 and 0.1, so a taper of 0.2 gives a
  // top with halves 0.24 and 0.08 at the same height.
  const Vec3 t(h.x * (1.0f - taper), h.y, h.z * (1.0f - taper));
  const Vec3 lo[] = {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}};
  const Vec3 hi[] = {{-t.x, h.y, t.z}, {t.x, h.y, t.z}, {t.x, h.y, -t.z}, {-t.x, h.y, -t.z}};
  for (int i = 0; i < 4; ++i) b.Quad(lo[i], lo[(i + 1) % 4], hi[(i + 1) % 4], hi[i]);
  b.Quad(hi[0], hi[1], hi[2], hi[3]);
  // The corners are listed counter-clockwise from above, so the underside takes them in reverse to
  // face down.
  b.Quad(lo[3], lo[2], lo[1], lo[0]);
}

}  // namespace dw
