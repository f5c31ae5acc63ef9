/*
 * Builds the buildings and standing props from boxes, frustums, rings and extruded outlines.
 * Generators read their sizes from MeshParameters by name, with a default, and then add shapes to
 * the MeshBuilder. The builder keeps a current slot and a current placement that apply to the
 * shapes added after them, so the order of calls matters. A generator that changes either one puts
 * it back to slot 0 or no placement before it returns, and its first shapes rely on starting that
 * way. Outlines given to Extrude run anticlockwise.
 */
#include <algorithm>
#include <cmath>

#include "presentation/art/ArtMeshes.h"
#include "platform/meshgen/MeshNoise.h"

namespace dw::game {

void GenerateHut(MeshParameters& p, MeshBuilder& b) {
  const float width = p.Positive("width", 2.4f);
  const float depth = p.Positive("depth", 2.0f);
  const float height = p.Positive("height", 1.4f);
  const float roof = p.Positive("roof", 1.0f);
  // Standing on y = 0, door facing +z; slots: walls, roof, door and window frames
  b.Box(Vec3(0.0f, height * 0.5f, 0.0f), Vec3(width, height, depth));
  b.Slot(1);
  const float overhang = 0.25f;
  const float hw = width * 0.5f + overhang;
  const Vec2 gable[] = {{-hw, 0.0f}, {hw, 0.0f}, {0.0f, roof}};
  // The roof's base sinks 5 cm into the walls so that no gap shows under it.
  b.Place(Vec3(0.0f, height - 0.05f, 0.0f));
  // The gable lies in the x-y plane and is extruded along z, the overhang added at front and back
  // as it was at the sides.
  b.Extrude(gable, 3, depth + 2.0f * overhang);
  b.ResetPlacement();
  b.Slot(2);
  const float doorHeight = std::min(height * 0.75f, 1.1f);
  // The door's centre is 2 cm outside the wall and the slab is 6 cm thick, so it stands out 5 cm
  // and keeps 1 cm inside. Its size is capped: the default hut gets a door 1.05 high and 0.6 wide.
  b.Box(Vec3(0.0f, doorHeight * 0.5f, depth * 0.5f + 0.02f), Vec3(std::min(width * 0.3f, 0.6f), doorHeight, 0.06f));
  for (float side : {1.0f, -1.0f}) {
    b.Box(Vec3(side * width * 0.5f + side * 0.02f, height * 0.6f, 0.0f), Vec3(0.06f, height * 0.3f, depth * 0.3f));
  }
  b.Slot(0);
}

void AddFence(MeshBuilder& b, const Vec3& from, const Vec3& to, float height) {
  const Vec3 span = to - from;
  const float length = glm::length(span);
  // Gaps are at most 0.8: a run of 3 gives ceil(3.75) + 1 = 5 posts, 0.75 apart. The minimum of 2
  // puts a post at both ends and keeps the division by posts - 1 below valid for a run of no
  // length.
  const int posts = std::max(2, static_cast<int>(std::ceil(length / 0.8f)) + 1);
  // A positive turn about y swings +x towards -z, hence the negated z. The run is turned about y
  // alone, so `from` and `to` should be at the same height.
  const float yaw = std::atan2(-span.z, span.x) * math::kRadToDeg;
  for (int i = 0; i < posts; ++i) {
    const Vec3 at = from + span * (static_cast<float>(i) / static_cast<float>(posts - 1));
    b.Place(at, Vec3(0.0f, yaw, 0.0f));
    b.Box(Vec3(0.0f, height * 0.5f, 0.0f), Vec3(0.08f, height, 0.08f));
  }
  // Rails are single boxes as long as the run, built along x around its midpoint. The slot is left
  // alone, so the fence takes the one its caller chose.
  b.Place(from + span * 0.5f, Vec3(0.0f, yaw, 0.0f));
  for (float rail : {0.35f, 0.8f}) b.Box(Vec3(0.0f, height * rail, 0.0f), Vec3(length, 0.06f, 0.04f));
  b.ResetPlacement();
}

void GenerateFence(MeshParameters& p, MeshBuilder& b) {
  const float length = p.Positive("length", 3.0f);
  const float height = p.Positive("height", 0.7f);
  // Along +x from the origin
  AddFence(b, Vec3(0.0f), Vec3(length, 0.0f, 0.0f), height);
}

void GenerateGarden(MeshParameters& p, MeshBuilder& b) {
  const float width = p.Positive("width", 3.0f);
  const float depth = p.Positive("depth", 2.4f);
  const int rows = p.Count("rows", 3, 1, 20);
  // The seed varies the plant sizes only; their positions and kinds are fixed by row and column.
  const uint32_t seed = p.Seed("seed", 13u);
  // Raised beds (slot 0) with plants (slot 1) behind a low fence (slot 2) open at the front (+z)
  const float bed = depth / static_cast<float>(rows);
  for (int r = 0; r < rows; ++r) {
    // Beds are centred in equal strips: with depth 2.4 and 3 rows the centres are -0.8, 0 and 0.8,
    // and the 0.6 factor below leaves paths between them.
    const float z = -depth * 0.5f + bed * (static_cast<float>(r) + 0.5f);
    b.Slot(0);
    b.Box(Vec3(0.0f, 0.06f, z), Vec3(width - 0.3f, 0.12f, bed * 0.6f));
    b.Slot(1);
    // The default width of 3 gives 2.6 / 0.45, cut down to 5 plants; a narrow garden still gets
    // one in each row.
    const int plants = std::max(1, static_cast<int>((width - 0.4f) / 0.45f));
    for (int k = 0; k < plants; ++k) {
      const float x = -(width - 0.6f) * 0.5f + (width - 0.6f) * (static_cast<float>(k) + 0.5f) / static_cast<float>(plants);
      const float size = 0.12f + 0.08f * MeshNoise(seed, r, k);
      // Cones and balls alternate like a chessboard. A cone starts at the bed's top, y = 0.12,
      // while a ball is raised by its radius to rest on it.
      if ((r + k) % 2 == 0) {
        b.Frustum(Vec3(x, 0.12f, z), size, 0.0f, size * 2.2f, 5);
      } else {
        b.Sphere(Vec3(x, 0.12f + size, z), size, 3, 5);
      }
    }
  }
  b.Slot(2);
  const float hx = width * 0.5f;
  const float hz = depth * 0.5f;
  // The default gate is 0.8 wide, from x = -0.4 to 0.4; narrower gardens use 30% of their width,
  // so both front runs keep a length.
  const float gate = std::min(0.8f, width * 0.3f);
  AddFence(b, Vec3(-hx, 0.0f, hz), Vec3(-hx, 0.0f, -hz), 0.5f);
  AddFence(b, Vec3(-hx, 0.0f, -hz), Vec3(hx, 0.0f, -hz), 0.5f);
  AddFence(b, Vec3(hx, 0.0f, -hz), Vec3(hx, 0.0f, hz), 0.5f);
  AddFence(b, Vec3(-hx, 0.0f, hz), Vec3(-gate * 0.5f, 0.0f, hz), 0.5f);
  AddFence(b, Vec3(gate * 0.5f, 0.0f, hz), Vec3(hx, 0.0f, hz), 0.5f);
  b.Slot(0);
}

void GenerateFlag(MeshParameters& p, MeshBuilder& b) {
  const float height = p.Positive("height", 1.0f);
  const float width = p.Positive("width", 0.45f);
  // Pole (slot 0) from the origin up, cloth (slot 1) flying towards +x from its top
  const float pole = std::max(0.015f, height * 0.025f);
  b.Frustum(Vec3(0.0f), pole, pole, height, 6);
  // The ball's lower side reaches below the pole's top, which closes the joint.
  b.Sphere(Vec3(0.0f, height + pole, 0.0f), pole * 1.6f, 3, 6);
  b.Slot(1);
  const float clothHeight = width * 0.65f;
  // The cloth starts at the pole's surface, and the middle point at 0.8 of the width cuts the
  // notch of a swallowtail. Its y values are negative because it hangs down from the placement.
  const Vec2 cloth[] = {{pole, -clothHeight}, {width, -clothHeight * 0.85f}, {width * 0.8f, -clothHeight * 0.5f},
                        {width, -clothHeight * 0.15f}, {pole, 0.0f}};
  b.Place(Vec3(0.0f, height - 0.02f * height, 0.0f));
  b.Extrude(cloth, 5, pole * 0.5f);
  b.ResetPlacement();
  b.Slot(0);
}

void GenerateSign(MeshParameters& p, MeshBuilder& b) {
  const float height = p.Positive("height", 1.4f);
  const float width = p.Positive("width", 0.9f);
  const float board = p.Positive("board", 0.5f);
  // A post (slot 0) from the origin with a board (slot 1) at its top facing +z
  b.Box(Vec3(0.0f, height * 0.5f, 0.0f), Vec3(0.1f, height, 0.1f));
  b.Slot(1);
  // The board's top is level with the post's. Its back, at z = 0.045, lies 5 mm inside the post's
  // front at 0.05, so the two touch.
  b.Box(Vec3(0.0f, height - board * 0.5f, 0.07f), Vec3(width, board, 0.05f));
  b.Slot(0);
}

void GeneratePad(MeshParameters& p, MeshBuilder& b) {
  const float size = p.Positive("size", 2.0f);
  // The limit of half the size keeps the inner size from going below zero.
  const float border = p.Between("border", 0.12f, 0.0f, size * 0.5f);
  const bool round = p.Flag("round", false);
  // A flat mark lifted 1 cm off the ground (no flicker against it): fill (slot 0) inside a raised border (slot 1)
  const float h = size * 0.5f;
  if (round) {
    // The rings' heights of 0.03 and 0.05 match the tops of the boxes in the square pad, so both
    // forms have the same step between fill and border.
    b.Ring(Vec3(0.0f, 0.03f, 0.0f), 0.0f, h - border, 0.02f, 24);
    b.Slot(1);
    if (border > 0.0f) b.Ring(Vec3(0.0f, 0.05f, 0.0f), h - border, h, 0.04f, 24);
  } else {
    b.Box(Vec3(0.0f, 0.02f, 0.0f), Vec3(size - 2.0f * border, 0.02f, size - 2.0f * border));
    b.Slot(1);
    if (border > 0.0f) {
      b.Box(Vec3(0.0f, 0.03f, h - border * 0.5f), Vec3(size, 0.04f, border));
      b.Box(Vec3(0.0f, 0.03f, -h + border * 0.5f), Vec3(size, 0.04f, border));
      // These two strips are shorter by a border at each end, so they fit between the front and
      // back strips instead of overlapping them in the corners.
      b.Box(Vec3(h - border * 0.5f, 0.03f, 0.0f), Vec3(border, 0.04f, size - 2.0f * border));
      b.Box(Vec3(-h + border * 0.5f, 0.03f, 0.0f), Vec3(border, 0.04f, size - 2.0f * border));
    }
  }
  b.Slot(0);
}

void GenerateCrate(MeshParameters& p, MeshBuilder& b) {
  const float size = p.Positive("size", 0.8f);
  // Boards (slot 0) inside a frame of edge battens (slot 1), standing on y = 0
  const float h = size * 0.5f;
  const float batten = size * 0.1f;
  // Smaller than the frame by half a batten in total, so the boards lie 0.02 behind the battens on
  // each face of a crate of 0.8.
  b.Box(Vec3(0.0f, h, 0.0f), Vec3(size - batten * 0.5f));
  b.Slot(1);
  // Four sign pairs times three directions give the twelve edges. Uprights take the full size and
  // the level battens lose two thicknesses, so they end against the uprights.
  for (float u : {-1.0f, 1.0f}) {
    for (float v : {-1.0f, 1.0f}) {
      const float eu = u * (h - batten * 0.5f);
      const float ev = v * (h - batten * 0.5f);
      b.Box(Vec3(eu, h, ev), Vec3(batten, size, batten));
      b.Box(Vec3(0.0f, h + ev, eu), Vec3(size - 2.0f * batten, batten, batten));
      b.Box(Vec3(eu, h + ev, 0.0f), Vec3(batten, batten, size - 2.0f * batten));
    }
  }
  b.Slot(0);
}

void GenerateGiftbox(MeshParameters& p, MeshBuilder& b) {
  const float size = p.Positive("size", 0.6f);
  // Standing on y = 0: box (slot 0), ribbons and bow (slot 1)
  const float h = size * 0.5f;
  b.Box(Vec3(0.0f, h * 0.9f, 0.0f), Vec3(size * 0.96f, size * 0.9f, size * 0.96f));
  // The lid covers 0.81 to 0.99 of the height and is wider than the box, which leaves a lip.
  b.Box(Vec3(0.0f, size * 0.9f, 0.0f), Vec3(size, size * 0.18f, size));
  b.Slot(1);
  const float band = size * 0.16f;
  // Ribbons are 2% larger than the lid, so they stand out from its surface instead of lying in the
  // same plane.
  b.Box(Vec3(0.0f, h, 0.0f), Vec3(band, size * 1.02f, size * 1.02f));
  b.Box(Vec3(0.0f, h, 0.0f), Vec3(size * 1.02f, size * 1.02f, band));
  for (float side : {1.0f, -1.0f}) {
    // The tilt changes sign with the side, so both halves of the bow slope down outwards.
    b.Place(Vec3(side * size * 0.12f, size * 1.08f, 0.0f), Vec3(0.0f, 0.0f, side * -35.0f));
    b.Box(Vec3(0.0f), Vec3(size * 0.26f, size * 0.12f, band * 0.9f));
  }
  b.ResetPlacement();
  b.Slot(0);
}

void GeneratePedestal(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.45f);
  const float height = p.Positive("height", 0.9f);
  // A stone column (slot 0) with a tilted board on top (slot 1) facing +z
  b.Frustum(Vec3(0.0f), radius * 1.2f, radius * 1.2f, height * 0.12f, 8);
  // Starts where the base ends; the two heights, 12% and 88%, add up to `height`.
  b.Frustum(Vec3(0.0f, height * 0.12f, 0.0f), radius * 0.8f, radius * 0.7f, height * 0.88f, 8);
  b.Slot(1);
  // A positive turn about x lowers the +z edge, so the board's top leans towards the front.
  b.Place(Vec3(0.0f, height + radius * 0.1f, 0.0f), Vec3(25.0f, 0.0f, 0.0f));
  b.Box(Vec3(0.0f), Vec3(radius * 2.0f, radius * 0.15f, radius * 1.5f));
  b.ResetPlacement();
  b.Slot(0);
}

void GenerateParachute(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.8f);
  const float height = p.Positive("height", 0.5f);
  const int gores = p.Count("gores", 8, 3, 32);
  const float drop = p.Positive("drop", 1.0f);
  // A canopy of gores alternating slots 0 and 1, open below, its lines (slot 2) meeting `drop` under
  // the rim where the load hangs (the origin)
  const int rings = 3;
  auto point = [&](int ring, int segment) {
    // Ring 0 is the crown and ring 3 the rim, in steps of 30 degrees. The rim lies at y = `drop`,
    // which puts the origin that far below it.
    const float polar = (math::kPi * 0.5f) * static_cast<float>(ring) / static_cast<float>(rings);
    const float angle = 2.0f * math::kPi * static_cast<float>(segment) / static_cast<float>(gores);
    const float r = radius * std::sin(polar);
    return Vec3(r * std::cos(angle), drop + height * std::cos(polar), -r * std::sin(angle));
  };
  for (int s = 0; s < gores; ++s) {
    // With an even count the slots alternate all the way round; with an odd one, such as 5, the
    // first and last gores are neighbours in slot 0.
    b.Slot(s % 2);
    for (int ring = 0; ring < rings; ++ring) {
      // At ring 0 the radius is zero, so both crown points coincide and the quad narrows to a
      // triangle.
      b.Quad(point(ring, s), point(ring + 1, s), point(ring + 1, s + 1), point(ring, s + 1));
      // Its inside, seen from below
      b.Quad(point(ring, s + 1), point(ring + 1, s + 1), point(ring + 1, s), point(ring, s));
    }
  }
  b.Slot(2);
  // Every second seam carries a line, four for the default eight gores.
  for (int s = 0; s < gores; s += 2) {
    const Vec3 rim = point(rings, s);
    const Vec3 mid = rim * 0.5f;
    const float len = glm::length(rim);
    const Vec3 dir = rim / len;
    const float pitch = std::asin(dir.y) * math::kRadToDeg;
    const float yaw = std::atan2(-dir.z, dir.x) * math::kRadToDeg;
    // The bar lies along x around the midpoint between origin and rim. It has to be pitched about
    // z first and then yawed about y to point at the rim; the defaults give a length of 1.28 and a
    // pitch of about 51 degrees.
    b.Place(mid, Vec3(0.0f, yaw, pitch));
    b.Box(Vec3(0.0f), Vec3(len, 0.015f, 0.015f));
  }
  b.ResetPlacement();
  b.Slot(0);
}

}  // namespace dw::game
