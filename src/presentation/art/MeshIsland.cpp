/*
 * Builds the land, the sea, the decks over the water and the plants. Shapes vary through
 * MeshNoise, which is looked up by seed and indices, so the same parameters give the same mesh
 * again and changing an index pattern changes existing models. GenerateIsland joins rings of
 * outline points into surfaces and then strews details over the grass. Dock and bridge share
 * AddDeck, and the bridge adds rails on top. Faces list their corners anticlockwise as seen from
 * outside.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "presentation/art/ArtMeshes.h"
#include "platform/meshgen/MeshNoise.h"

namespace dw::game {
namespace {

/// A point of a rounded rectangle's outline (a superellipse) at angle `a`, grown by `grow` metres.
Vec3 Outline(float a, float halfWidth, float halfDepth, float grow, float wobble, float y) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  // The square root bulges the circle towards a rectangle: at 45 degrees the factor is 0.84
  // instead of 0.71. It is taken of the absolute value, since a negative one has no real root, and
  // copysign restores the side.
  const float px = std::copysign(std::pow(std::abs(c), 0.5f), c);
  const float pz = std::copysign(std::pow(std::abs(s), 0.5f), s);
  // z is negated so that growing angles run anticlockwise seen from above, the order that makes
  // the top's triangles face up.
  return Vec3(px * (halfWidth + grow + wobble), y, -pz * (halfDepth + grow + wobble));
}

// Lighter patches, grass tufts, flowers and pebbles strewn over the grass so the ground is not one
// colour: slots 2 (patches), 3 (tufts), 4 (flowers), 5 (pebbles), placed repeatably for `seed`
void AddGroundDetail(MeshBuilder& b, int count, float halfWidth, float halfDepth, float y, uint32_t seed) {
  // Picks a place within 85% of the half sizes, clear of the grass's straight sides. Each kind
  // reads its own two noise columns, so a tuft and a flower with the same index land apart.
  auto spot = [&](int i, int kind) {
    const float u = MeshNoise(seed + 101u, i, kind * 2) * 1.7f - 0.85f;
    const float v = MeshNoise(seed + 101u, i, kind * 2 + 1) * 1.7f - 0.85f;
    return Vec3(u * halfWidth, y, v * halfDepth);
  };
  // Every index gives a tuft, and the remainders thin out the rest: a count of 8 makes 8 tufts, 4
  // flowers, 2 patches and 2 pebbles.
  for (int i = 0; i < count; ++i) {
    const float size = MeshNoise(seed + 7u, i, 0);
    if (i % 4 == 0) {
      b.Slot(2);
      // Lifted 8 mm so that the patch does not lie in the same plane as the grass.
      b.Disc(spot(i, 0) + Vec3(0.0f, 0.008f, 0.0f), 0.5f + 0.9f * size, 7, true);
    }
    b.Slot(3);
    const Vec3 tuft = spot(i, 1);
    for (int blade = 0; blade < 3; ++blade) {
      // Steps of 2.1 radians, about 120 degrees, spread the three blades round the tuft; the size
      // term turns the whole tuft.
      const float a = static_cast<float>(blade) * 2.1f + size * 3.0f;
      const Vec3 at = tuft + Vec3(std::cos(a) * 0.06f, 0.0f, std::sin(a) * 0.06f);
      b.Frustum(at, 0.045f, 0.0f, 0.16f + 0.14f * MeshNoise(seed, i, blade + 3), 3, false);
    }
    if (i % 2 == 0) {
      b.Slot(4);
      const Vec3 flower = spot(i, 2) + Vec3(0.0f, 0.07f, 0.0f);
      b.Disc(flower, 0.07f + 0.04f * size, 5, true);
    }
    if (i % 4 == 1) {
      b.Slot(5);
      b.Place(spot(i, 3), Vec3(0.0f, size * 90.0f, 0.0f), Vec3(1.0f, 0.55f, 0.8f));
      // Centred on the ground, so the lower half of the pebble is buried.
      b.Sphere(Vec3(0.0f), 0.08f + 0.07f * size, 2, 5);
      b.ResetPlacement();
    }
  }
}

}  // namespace

void GenerateIsland(MeshParameters& p, MeshBuilder& b) {
  const float width = p.Positive("width", 16.0f);
  const float depth = p.Positive("depth", 20.0f);
  // At 0.4 of the shorter side the beach still leaves grass, as the half size is 0.5 of it.
  const float beach = p.Between("beach", 1.5f, 0.0f, std::min(width, depth) * 0.4f);
  const float shore = p.Between("shore", 2.0f, 0.1f, 50.0f);
  const float below = p.Positive("below", 2.0f);
  const float grassHeight = p.Between("grassHeight", 0.0f, 0.0f, 1.0f);
  const float wobble = p.Between("wobble", 0.35f, 0.0f, 3.0f);
  const uint32_t seed = p.Seed("seed", 7u);
  const int segments = p.Count("segments", 48, 8, 256);
  const int props = p.Count("props", 0, 0, 400);
  // The top is flat at y = 0 (grass in slot 1, optionally raised by grassHeight) out to width x depth; the sand (slot 0)
  // rims it and slopes under the water to `shore` metres further out
  const float hx = width * 0.5f;
  const float hz = depth * 0.5f;
  std::vector<Vec3> grass, edge, top, bottom;
  for (int i = 0; i < segments; ++i) {
    const float a = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float w = wobble * (MeshNoise(seed, i, 0) - 0.5f);
    const float sandWobble = wobble * (MeshNoise(seed, i, 1) - 0.5f);
    // Grass and edge share the wobble `w`, so the step between them stands upright. The outer rim
    // gets none and keeps the exact width and depth.
    grass.push_back(Outline(a, hx - beach, hz - beach, 0.0f, w, grassHeight));
    edge.push_back(Outline(a, hx - beach, hz - beach, 0.0f, w, 0.0f));
    top.push_back(Outline(a, hx, hz, 0.0f, 0.0f, 0.0f));
    bottom.push_back(Outline(a, hx, hz, shore, sandWobble, -below));
  }
  const Vec3 centreTop(0.0f, grassHeight, 0.0f);
  const Vec3 centreBottom(0.0f, -below, 0.0f);
  for (int i = 0; i < segments; ++i) {
    // The modulo joins the last point to the first and closes the ring.
    const int j = (i + 1) % segments;
    b.Slot(1);
    b.Triangle(centreTop, grass[static_cast<size_t>(i)], grass[static_cast<size_t>(j)]);
    if (grassHeight > 0.0f) b.Quad(edge[static_cast<size_t>(i)], edge[static_cast<size_t>(j)], grass[static_cast<size_t>(j)], grass[static_cast<size_t>(i)]);
    b.Slot(0);
    if (beach > 0.0f) b.Quad(edge[static_cast<size_t>(i)], top[static_cast<size_t>(i)], top[static_cast<size_t>(j)], edge[static_cast<size_t>(j)]);
    b.Quad(top[static_cast<size_t>(i)], bottom[static_cast<size_t>(i)], bottom[static_cast<size_t>(j)], top[static_cast<size_t>(j)]);
    // The corners are taken in reverse order, j before i, so the bottom faces down.
    b.Triangle(centreBottom, bottom[static_cast<size_t>(j)], bottom[static_cast<size_t>(i)]);
  }
  if (props > 0) AddGroundDetail(b, props, hx - beach, hz - beach, grassHeight, seed);
  // Needed after the details too, which leave the builder in whichever slot they used last.
  b.Slot(0);
}

void GenerateSea(MeshParameters& p, MeshBuilder& b) {
  const float width = p.Positive("width", 80.0f);
  const float depth = p.Positive("depth", 80.0f);
  const int cells = p.Count("cells", 20, 1, 200);
  const float wave = p.Between("wave", 0.06f, 0.0f, 5.0f);
  const uint32_t seed = p.Seed("seed", 11u);
  // A grid at y = 0 with small repeatable bumps: facets that catch the sun at different angles
  auto at = [&](int i, int k) {
    const float x = width * (static_cast<float>(i) / static_cast<float>(cells) - 0.5f);
    const float z = depth * (static_cast<float>(k) / static_cast<float>(cells) - 0.5f);
    const bool rim = i == 0 || k == 0 || i == cells || k == cells;
    // The rim stays at y = 0 so the sea has a level border; inside, noise from 0 to 1 becomes a
    // height between -wave and +wave.
    const float y = rim ? 0.0f : wave * (MeshNoise(seed, i, k) - 0.5f) * 2.0f;
    return Vec3(x, y, z);
  };
  for (int i = 0; i < cells; ++i) {
    for (int k = 0; k < cells; ++k) {
      // Neighbouring cells work out their shared corners again, and the repeatable noise gives the
      // same heights, so there are no cracks.
      b.Quad(at(i, k + 1), at(i + 1, k + 1), at(i + 1, k), at(i, k));
    }
  }
}

void AddDeck(MeshBuilder& b, float length, float width, int planks, bool broken, uint32_t seed, float postDepth) {
  // Along -x from the origin (the shore end); slots: planks, posts
  const float plank = length / static_cast<float>(planks);
  const float thickness = 0.08f;
  const float deckY = 0.06f;
  for (int i = 0; i < planks; ++i) {
    const float x = -plank * (static_cast<float>(i) + 0.5f);
    const float roll = MeshNoise(seed, i, 0);
    // The plank at the shore is kept, so a broken deck still begins at the land.
    if (broken && i > 0 && roll < 0.35f) continue;
    const float tilt = broken ? (MeshNoise(seed, i, 1) - 0.5f) * 24.0f : 0.0f;
    const float sag = broken ? -0.12f * MeshNoise(seed, i, 2) : 0.0f;
    const float shortBy = broken ? width * 0.35f * MeshNoise(seed, i, 3) : 0.0f;
    b.Slot(0);
    // Moving a shortened plank sideways by half of what it lost keeps one end at the deck's edge;
    // `roll` picks which end.
    b.Place(Vec3(x, deckY - thickness * 0.5f + sag, shortBy * 0.5f * (roll < 0.6f ? 1.0f : -1.0f)), Vec3(tilt, 0.0f, tilt * 0.3f));
    b.Box(Vec3(0.0f), Vec3(plank * 0.86f, thickness, width - shortBy));
  }
  b.ResetPlacement();
  b.Slot(1);
  // At least two posts on a side, so posts - 1 can be a divisor. Ten planks give 4, at -0.1,
  // -1.33, -2.67 and -3.9 for a length of 4: the end posts are drawn in by 0.1.
  const int posts = std::max(2, planks / 3 + 1);
  for (int i = 0; i < posts; ++i) {
    const float x = -length * static_cast<float>(i) / static_cast<float>(posts - 1) - (i == 0 ? 0.1f : 0.0f) +
                    (i == posts - 1 ? 0.1f : 0.0f);
    for (float side : {1.0f, -1.0f}) {
      const bool snapped = broken && MeshNoise(seed, i, side > 0.0f ? 5 : 6) < 0.4f;
      // A snapped post ends 0.25 below the water level at y = 0, while a whole one rises 0.1 above
      // the deck.
      const float top = snapped ? -0.25f : deckY + 0.1f;
      b.Frustum(Vec3(x, -postDepth, side * (width * 0.5f - 0.05f)), 0.09f, 0.08f, top + postDepth, 6);
    }
  }
  b.Slot(0);
}

void GenerateDock(MeshParameters& p, MeshBuilder& b) {
  const float length = p.Positive("length", 4.0f);
  const float width = p.Positive("width", 1.6f);
  const int planks = p.Count("planks", 10, 2, 100);
  const bool broken = p.Flag("broken", false);
  const uint32_t seed = p.Seed("seed", 3u);
  const float posts = p.Positive("postDepth", 1.6f);
  AddDeck(b, length, width, planks, broken, seed, posts);
}

void GenerateBridge(MeshParameters& p, MeshBuilder& b) {
  const float length = p.Positive("length", 6.0f);
  const float width = p.Positive("width", 1.6f);
  const int planks = p.Count("planks", 16, 2, 200);
  const float postDepth = p.Positive("postDepth", 1.6f);
  // The seed is 0 because an unbroken deck does not depend on it.
  AddDeck(b, length, width, planks, false, 0u, postDepth);
  // Hand rails on both sides, one post every few planks
  b.Slot(1);
  // Sixteen planks give 5 posts on each side, 1.5 apart for a length of 6.
  const int posts = std::max(2, planks / 4 + 1);
  for (float side : {1.0f, -1.0f}) {
    const float z = side * (width * 0.5f - 0.05f);
    for (int i = 0; i < posts; ++i) {
      const float x = -length * static_cast<float>(i) / static_cast<float>(posts - 1);
      // Posts run from y = 0.05, just under the deck's top at 0.06, to the middle of the rail at
      // 0.85.
      b.Box(Vec3(x, 0.45f, z), Vec3(0.08f, 0.8f, 0.08f));
    }
    b.Box(Vec3(-length * 0.5f, 0.85f, z), Vec3(length + 0.1f, 0.06f, 0.08f));
  }
  b.Slot(0);
}

void GeneratePalm(MeshParameters& p, MeshBuilder& b) {
  const float height = p.Positive("height", 3.2f);
  const int leaves = p.Count("leaves", 6, 3, 16);
  const uint32_t seed = p.Seed("seed", 5u);
  // A leaning trunk of stacked rings (slot 0) under a crown of drooping leaves (slot 1)
  const int pieces = 5;
  const float piece = height / static_cast<float>(pieces);
  Vec3 at(0.0f);
  for (int i = 0; i < pieces; ++i) {
    const float r0 = 0.16f - 0.015f * static_cast<float>(i);
    // Pieces are 2% longer than their step so they overlap. Each narrows to 85%, and the next
    // starts wider again, which gives the trunk its rings.
    b.Frustum(at, r0, r0 * 0.85f, piece * 1.02f, 6);
    // The sideways step grows with `i`, so the trunk bends more towards the top. The steps add up
    // to 0.5 at the default height, and `at` ends as the crown's centre.
    at += Vec3(0.05f * static_cast<float>(i) * height / 3.2f, piece, 0.0f);
  }
  b.Slot(1);
  const Vec2 leaf[] = {{0.0f, -0.12f}, {1.3f, -0.05f}, {1.5f, 0.0f}, {1.3f, 0.05f}, {0.0f, 0.12f}};
  const float scale = height / 3.2f;
  for (int i = 0; i < leaves; ++i) {
    const float turn = 360.0f * static_cast<float>(i) / static_cast<float>(leaves) + 20.0f * MeshNoise(seed, i, 0);
    const float droop = 20.0f + 15.0f * MeshNoise(seed, i, 1);
    // Each leaf in the plane of its outline (x out, y across), laid flat and turned round the trunk
    const Mat4 place = glm::translate(Mat4(1.0f), at) * glm::mat4_cast(math::Euler(Vec3(0.0f, turn, 0.0f))) *
                       glm::mat4_cast(math::Euler(Vec3(0.0f, 0.0f, -droop))) *
                       glm::mat4_cast(math::Euler(Vec3(90.0f, 0.0f, 0.0f))) * glm::scale(Mat4(1.0f), Vec3(scale));
    b.Place(place);
    b.Extrude(leaf, 5, 0.03f);
  }
  b.ResetPlacement();
  // A ball over the point where the leaves meet hides their inner ends.
  b.Sphere(at + Vec3(0.0f, -0.05f, 0.0f), 0.16f * scale, 3, 6);
  b.Slot(0);
}

void GenerateBush(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.6f);
  const uint32_t seed = p.Seed("seed", 9u);
  const int lumps = p.Count("lumps", 3, 1, 8);
  // A few lumpy balls sitting on the ground, the biggest in the middle
  for (int i = 0; i < lumps; ++i) {
    const float angle = 2.0f * math::kPi * static_cast<float>(i) / static_cast<float>(lumps);
    const float r = radius * (i == 0 ? 1.0f : 0.65f + 0.2f * MeshNoise(seed, i, 7));
    // The outer lumps stand 0.75 of the radius from the middle, close enough to merge with the
    // first. Lump 0 takes a share of the circle too, so with three the others sit at 120 and 240
    // degrees.
    const float off = i == 0 ? 0.0f : radius * 0.75f;
    // The centre is at 0.75 r and the vertical radius is 0.8 r, so before any lumpiness a ball
    // sinks 0.05 r into the ground.
    const Vec3 centre(off * std::cos(angle), r * 0.75f, off * std::sin(angle));
    AddLumpyBall(b, centre, Vec3(r, r * 0.8f, r), 0.2f, seed + static_cast<uint32_t>(i), 3, 6);
  }
}

}  // namespace dw::game
