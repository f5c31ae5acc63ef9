#include <algorithm>
#include <cmath>

#include "presentation/art/ArtMeshes.h"

namespace dw::game {
namespace {

constexpr float kTurn = 6.28318530718f;

// A point of the ring at a share of the way round, starting at the far side (the top of the picture
// from the play camera)
Vec3 Round(float share, float radius, float y) {
  const float angle = share * kTurn;
  return Vec3(std::sin(angle) * radius, y, -std::cos(angle) * radius);
}

// One piece of the raised ring between two shares of the way round: its top and its outer wall
void RingPiece(MeshBuilder& b, float from, float to, float inner, float outer, float top) {
  b.Quad(Round(from, inner, top), Round(to, inner, top), Round(to, outer, top), Round(from, outer, top));
  b.Quad(Round(from, outer, 0.0f), Round(from, outer, top), Round(to, outer, top), Round(to, outer, 0.0f));
}

}  // namespace

void GenerateStand(MeshParameters& p, MeshBuilder& b) {
  const float size = p.Positive("size", 2.0f);
  const float fill = p.Between("fill", 0.0f, 0.0f, 1.0f);
  const int segments = p.Count("segments", 40, 8, 128);
  const float outer = size * 0.5f;
  const float inner = outer * 0.8f;
  // A round pad (slot 0) sunk inside a raised ring: the ring's track (slot 1) turns into the progress
  // colour (slot 2) from the far side round as the stand fills; the piece under the fill line is split
  // there, so any share shows exactly
  b.Ring(Vec3(0.0f, 0.04f, 0.0f), 0.0f, inner, 0.04f, segments);
  for (int i = 0; i < segments; ++i) {
    const float from = static_cast<float>(i) / static_cast<float>(segments);
    const float to = static_cast<float>(i + 1) / static_cast<float>(segments);
    const float split = std::clamp(fill, from, to);
    if (split > from) {
      b.Slot(2);
      RingPiece(b, from, split, inner, outer, 0.09f);
    }
    if (split < to) {
      b.Slot(1);
      RingPiece(b, split, to, inner, outer, 0.09f);
    }
  }
  b.Slot(0);
}

}  // namespace dw::game
