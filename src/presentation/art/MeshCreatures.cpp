/*
 * Builds the bird, the shark and the crab from simple solids and thin extruded outlines.
 * Measurements are fractions of one size parameter, so a creature keeps its proportions at any
 * size. Parts are modelled in their own axes and moved by Place: a turn of 90 degrees about x
 * points a part's y axis forward along +z and lays a flat outline level. Left and right parts come
 * from one loop over `side`, and slot and placement are reset at the end.
 */
#include <cmath>

#include "presentation/art/ArtMeshes.h"

namespace dw::game {

void GenerateBird(MeshParameters& p, MeshBuilder& b) {
  const float span = p.Positive("wingspan", 0.9f);
  // Flying along +z; slots: feathers, beak and feet
  const float s = span;
  b.Place(Vec3(0.0f, 0.0f, -0.12f * s), Vec3(90.0f, 0.0f, 0.0f));
  b.Capsule(Vec3(0.0f), 0.07f * s, 0.42f * s, 6);
  // The head is given in the model's own coordinates, so the body's turn must be cleared first.
  b.ResetPlacement();
  b.Sphere(Vec3(0.0f, 0.05f * s, 0.26f * s), 0.075f * s, 3, 6);
  for (float side : {1.0f, -1.0f}) {
    // Each wing a thin slab swept back towards the tip (outline: x out along the wing, y forward)
    const Vec2 wing[] = {{0.0f, 0.08f * s}, {0.0f, -0.06f * s}, {0.5f * s, -0.14f * s}, {0.5f * s, -0.06f * s}};
    // A scale of -1 in x mirrors the outline for the other wing. The roots lie inside the body,
    // whose radius is 0.07 s, so no gap shows.
    b.Place(Vec3(side * 0.04f * s, 0.03f * s, 0.0f), Vec3(90.0f, 0.0f, 0.0f), Vec3(side, 1.0f, 1.0f));
    b.Extrude(wing, 4, 0.02f * s);
  }
  const Vec2 tail[] = {{-0.08f * s, 0.0f}, {-0.1f * s, -0.12f * s}, {0.1f * s, -0.12f * s}, {0.08f * s, 0.0f}, {0.0f, 0.06f * s}};
  b.Place(Vec3(0.0f, 0.0f, -0.3f * s), Vec3(90.0f, 0.0f, 0.0f));
  b.Extrude(tail, 5, 0.02f * s);
  b.Slot(1);
  // The beak starts at 0.32 s, a little inside the head, whose front is at 0.26 + 0.075 = 0.335 s.
  b.Place(Vec3(0.0f, 0.04f * s, 0.32f * s), Vec3(90.0f, 0.0f, 0.0f));
  b.Frustum(Vec3(0.0f), 0.03f * s, 0.0f, 0.09f * s, 4);
  b.ResetPlacement();
  b.Slot(0);
}

void GenerateShark(MeshParameters& p, MeshBuilder& b) {
  const float length = p.Positive("length", 2.2f);
  // Swimming along +z with the fin up through the surface; slots: back, belly
  const float l = length;
  const Vec2 fin[] = {{-0.14f * l, 0.0f}, {0.06f * l, 0.0f}, {-0.12f * l, 0.3f * l}};
  const Vec2 tail[] = {{0.0f, 0.03f * l}, {-0.14f * l, 0.16f * l}, {-0.08f * l, 0.0f}, {-0.12f * l, -0.14f * l}, {0.0f, -0.02f * l}};
  // After the turn the local z axis is vertical, so the 0.7 flattens the body from top to bottom.
  b.Place(Vec3(0.0f, 0.0f, -0.05f * l), Vec3(90.0f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 0.7f));
  b.Capsule(Vec3(0.0f, -0.4f * l, 0.0f), 0.1f * l, 0.85f * l, 8);
  // The turn of -90 degrees about y makes the outline's x point forward. The fin's root at 0.06 l
  // is just under the back's top at 0.07 l.
  b.Place(Vec3(0.0f, 0.06f * l, 0.0f), Vec3(0.0f, -90.0f, 0.0f));
  b.Extrude(fin, 3, 0.025f * l);
  b.Place(Vec3(0.0f, 0.0f, -0.45f * l), Vec3(0.0f, -90.0f, 0.0f));
  b.Extrude(tail, 5, 0.02f * l);
  b.Slot(1);
  for (float side : {1.0f, -1.0f}) {
    const Vec2 flipper[] = {{0.0f, 0.06f * l}, {0.0f, -0.04f * l}, {0.22f * l, -0.1f * l}};
    b.Place(Vec3(side * 0.08f * l, -0.06f * l, 0.1f * l), Vec3(90.0f, 0.0f, 0.0f), Vec3(side, 1.0f, 1.0f));
    b.Extrude(flipper, 3, 0.02f * l);
  }
  // The belly is narrower than the back but placed lower: it reaches 0.035 + 0.05 = 0.085 l down
  // against the back's 0.07 l, so it shows only from below.
  b.Place(Vec3(0.0f, -0.035f * l, -0.03f * l), Vec3(90.0f, 0.0f, 0.0f), Vec3(0.85f, 1.0f, 0.5f));
  b.Capsule(Vec3(0.0f, -0.3f * l, 0.0f), 0.1f * l, 0.65f * l, 8);
  b.ResetPlacement();
  b.Slot(0);
}

void GenerateCrab(MeshParameters& p, MeshBuilder& b) {
  const float size = p.Positive("size", 0.8f);
  // Standing on y = 0 facing +z; slots: shell, eyes
  const float s = size;
  b.Place(Vec3(0.0f, 0.28f * s, 0.0f), Vec3(0.0f), Vec3(1.0f, 0.55f, 0.8f));
  b.Sphere(Vec3(0.0f), 0.4f * s, 4, 8);
  for (float side : {1.0f, -1.0f}) {
    for (int leg = 0; leg < 3; ++leg) {
      const float z = (static_cast<float>(leg) - 1.0f) * 0.16f * s;
      // Turned 120 degrees from upright, a leg runs 0.26 s outwards and 0.15 s down from its root.
      b.Place(Vec3(side * 0.34f * s, 0.2f * s, z), Vec3(0.0f, 0.0f, side * -120.0f));
      b.Frustum(Vec3(0.0f), 0.035f * s, 0.02f * s, 0.3f * s, 4);
    }
    b.Place(Vec3(side * 0.3f * s, 0.25f * s, 0.3f * s), Vec3(0.0f, side * 30.0f, 0.0f), Vec3(1.0f, 0.7f, 1.3f));
    b.Sphere(Vec3(0.0f), 0.14f * s, 3, 6);
    b.Slot(1);
    // Stalks and eyes use model coordinates, so the claw's placement must go first. The stalk
    // starts inside the shell.
    b.ResetPlacement();
    b.Frustum(Vec3(side * 0.1f * s, 0.4f * s, 0.22f * s), 0.02f * s, 0.02f * s, 0.12f * s, 4, true);
    b.Sphere(Vec3(side * 0.1f * s, 0.54f * s, 0.22f * s), 0.045f * s, 3, 5);
    // Back to the shell's slot for the legs and claw of the second side.
    b.Slot(0);
  }
  b.ResetPlacement();
}

}  // namespace dw::game
