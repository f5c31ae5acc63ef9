#include <cmath>

#include "presentation/art/ArtMeshes.h"

namespace dw::game {

void GenerateAxe(MeshParameters& p, MeshBuilder& b) {
  const float length = p.Positive("length", 0.7f);
  // Handle along +y from the grip, head at the top with the blade facing +z; slots: head, edge, handle
  const float handle = length * 0.07f;
  b.Slot(2);
  b.Box(Vec3(0.0f, length * 0.4f, 0.0f), Vec3(handle, length, handle));
  b.Slot(0);
  const float headY = length * 0.8f;
  b.Box(Vec3(0.0f, headY, -length * 0.02f), Vec3(handle * 1.4f, length * 0.14f, length * 0.16f));
  const float l = length;
  const Vec2 blade[] = {{0.06f * l, -0.06f * l}, {0.24f * l, -0.12f * l}, {0.24f * l, 0.12f * l}, {0.06f * l, 0.06f * l}};
  const Vec2 edge[] = {{0.24f * l, -0.12f * l}, {0.3f * l, -0.15f * l}, {0.3f * l, 0.15f * l}, {0.24f * l, 0.12f * l}};
  b.Place(Vec3(0.0f, headY, 0.0f), Vec3(0.0f, -90.0f, 0.0f));
  b.Extrude(blade, 4, handle * 0.8f);
  b.Slot(1);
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
  const Vec3 t(h.x * (1.0f - taper), h.y, h.z * (1.0f - taper));
  const Vec3 lo[] = {{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}};
  const Vec3 hi[] = {{-t.x, h.y, t.z}, {t.x, h.y, t.z}, {t.x, h.y, -t.z}, {-t.x, h.y, -t.z}};
  for (int i = 0; i < 4; ++i) b.Quad(lo[i], lo[(i + 1) % 4], hi[(i + 1) % 4], hi[i]);
  b.Quad(hi[0], hi[1], hi[2], hi[3]);
  b.Quad(lo[3], lo[2], lo[1], lo[0]);
}

}  // namespace dw::game
