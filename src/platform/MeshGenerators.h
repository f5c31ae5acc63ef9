#pragma once
#include <string_view>
#include <vector>

#include "platform/MeshBuilder.h"
#include "platform/MeshParameters.h"

namespace dw {

/// A procedural mesh generator: reads its parameters and adds its triangles.
using MeshGenerator = void (*)(MeshParameters& parameters, MeshBuilder& builder);

/// The generator of that name, or nullptr when there is none.
MeshGenerator FindMeshGenerator(std::string_view name);
/// Every generator name, in a stable order.
std::vector<std::string_view> MeshGeneratorNames();

// Plain shapes (MeshShapes.cpp). Boxes and spheres are centred on the origin; shapes that stand
// (cylinder, cone, capsule, pads) have their base at the origin, y up.
void GenerateBox(MeshParameters& p, MeshBuilder& b);
void GenerateCylinder(MeshParameters& p, MeshBuilder& b);
void GenerateCone(MeshParameters& p, MeshBuilder& b);
void GenerateCapsule(MeshParameters& p, MeshBuilder& b);
void GenerateSphere(MeshParameters& p, MeshBuilder& b);
void GeneratePlane(MeshParameters& p, MeshBuilder& b);
void GenerateDisc(MeshParameters& p, MeshBuilder& b);
void GenerateRing(MeshParameters& p, MeshBuilder& b);

// Props and items (MeshProps.cpp). Items lie along x; tools stand along y from the grip, working end to +z.
void GenerateRock(MeshParameters& p, MeshBuilder& b);
void GenerateLog(MeshParameters& p, MeshBuilder& b);
void GenerateAxe(MeshParameters& p, MeshBuilder& b);
void GeneratePickaxe(MeshParameters& p, MeshBuilder& b);
void GenerateIngot(MeshParameters& p, MeshBuilder& b);

/// A closed, irregular ball: a sphere grid whose corners are pushed in and out by `roughness`, repeatably for `seed`.
void AddLumpyBall(MeshBuilder& b, const Vec3& centre, const Vec3& radii, float roughness, uint32_t seed, int rings,
                  int segments);

}  // namespace dw
