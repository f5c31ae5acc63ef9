/*
 * Links shape names to generator functions and defines the plain shapes among them. A generator
 * reads its parameters with defaults and limits, then makes one or two builder calls at the
 * origin. The limits keep segment counts at 3 or more and sizes above 0, so the builder is not
 * asked for a shape without volume or sides, apart from faces that are meant to be flat.
 */
#include "platform/meshgen/MeshGenerators.h"

#include <algorithm>
#include <cmath>

#include "platform/object/Registry.h"

namespace dw {

// The names are what mesh files refer to, so renaming one breaks the files that use it.
void RegisterMeshShapes(Registry& registry) {
  registry.AddMeshGenerator("box", GenerateBox);
  registry.AddMeshGenerator("cylinder", GenerateCylinder);
  registry.AddMeshGenerator("cone", GenerateCone);
  registry.AddMeshGenerator("capsule", GenerateCapsule);
  registry.AddMeshGenerator("sphere", GenerateSphere);
  registry.AddMeshGenerator("dome", GenerateDome);
  registry.AddMeshGenerator("plane", GeneratePlane);
  registry.AddMeshGenerator("disc", GenerateDisc);
  registry.AddMeshGenerator("ring", GenerateRing);
  registry.AddMeshGenerator("rock", GenerateRock);
  registry.AddMeshGenerator("log", GenerateLog);
}

void GenerateBox(MeshParameters& p, MeshBuilder& b) {
  const Vec3 size = p.Size("size", Vec3(1.0f));
  b.Box(Vec3(0.0f), size);
}

void GenerateCylinder(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.5f);
  const float height = p.Positive("height", 1.0f);
  const int segments = p.Count("segments", 8, 3, 64);
  b.Frustum(Vec3(0.0f), radius, radius, height, segments);
}

void GenerateCone(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.5f);
  const float height = p.Positive("height", 1.0f);
  const int segments = p.Count("segments", 7, 3, 64);
  // The radius is read first because it is the upper limit here. A top radius equal to it gives a
  // cylinder, and 0 gives a point.
  const float topRadius = p.Between("topRadius", 0.0f, 0.0f, radius);
  b.Frustum(Vec3(0.0f), radius, topRadius, height, segments);
}

void GenerateCapsule(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.5f);
  const float height = p.Positive("height", 2.0f);
  const int segments = p.Count("segments", 10, 4, 64);
  // Two round ends need a height of at least twice the radius. A radius of 0.5 with a height of
  // 0.6 is raised to 1.0, which leaves a ball.
  b.Capsule(Vec3(0.0f), radius, std::max(height, 2.0f * radius), segments);
}

void GenerateSphere(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.5f);
  const int rings = p.Count("rings", 5, 2, 32);
  const int segments = p.Count("segments", 8, 3, 64);
  b.Sphere(Vec3(0.0f), radius, rings, segments);
}

void GenerateDome(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.5f);
  const float latitude = p.Between("latitude", 90.0f, 10.0f, 180.0f);
  const int rings = p.Count("rings", 3, 1, 32);
  const int segments = p.Count("segments", 8, 3, 64);
  const float heightScale = p.Positive("heightScale", 1.0f);
  // A sphere cut flat below the top pole, centred on the origin, closed across the cut
  b.Dome(Vec3(0.0f), radius, latitude, rings, segments, heightScale);
  const float cut = latitude * math::kDegToRad;
  // At 180 degrees the dome reaches the bottom pole and has no rim to close.
  if (latitude < 180.0f) {
    // The lid takes its height and radius from the same angle as the rim. For a radius of 0.5 and
    // 120 degrees it lies at y = -0.25 with a radius of about 0.433. Only the height is scaled, as
    // in the dome itself.
    b.Disc(Vec3(0.0f, radius * heightScale * std::cos(cut), 0.0f), radius * std::sin(cut), segments, false);
  }
}

void GeneratePlane(MeshParameters& p, MeshBuilder& b) {
  const float width = p.Positive("width", 1.0f);
  const float depth = p.Positive("depth", 1.0f);
  const float hx = width * 0.5f;
  const float hz = depth * 0.5f;
  // Counter-clockwise from above, so the single face looks towards +y.
  b.Quad(Vec3(-hx, 0.0f, hz), Vec3(hx, 0.0f, hz), Vec3(hx, 0.0f, -hz), Vec3(-hx, 0.0f, -hz));
}

void GenerateDisc(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 0.5f);
  const float thickness = p.Between("thickness", 0.02f, 0.0f, 100.0f);
  const int segments = p.Count("segments", 16, 3, 128);
  // With no thickness only the upper face is made
  b.Ring(Vec3(0.0f, thickness, 0.0f), 0.0f, radius, thickness, segments);
}

void GenerateRing(MeshParameters& p, MeshBuilder& b) {
  const float radius = p.Positive("radius", 1.0f);
  // The width cannot exceed the radius, so the inner radius below never drops under 0. With the
  // defaults it is 0.85.
  const float width = p.Between("width", 0.15f, 0.001f, radius);
  const float thickness = p.Between("thickness", 0.04f, 0.0f, 100.0f);
  const int segments = p.Count("segments", 24, 3, 128);
  b.Ring(Vec3(0.0f, thickness, 0.0f), radius - width, radius, thickness, segments);
}

}  // namespace dw
