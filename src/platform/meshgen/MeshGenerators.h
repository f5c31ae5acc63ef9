#pragma once
#include "platform/meshgen/MeshBuilder.h"
#include "platform/meshgen/MeshParameters.h"

namespace dw {

class Registry;

/// Registers the generic shapes below under the names mesh files give ("box", "rock", ...).
void RegisterMeshShapes(Registry& registry);

// Plain shapes (MeshShapes.cpp). Boxes and spheres are centred on the origin; shapes that stand
// (cylinder, cone, capsule) have their base at the origin, y up.
void GenerateBox(MeshParameters& p, MeshBuilder& b);
void GenerateCylinder(MeshParameters& p, MeshBuilder& b);
void GenerateCone(MeshParameters& p, MeshBuilder& b);
void GenerateCapsule(MeshParameters& p, MeshBuilder& b);
void GenerateSphere(MeshParameters& p, MeshBuilder& b);
void GenerateDome(MeshParameters& p, MeshBuilder& b);
void GeneratePlane(MeshParameters& p, MeshBuilder& b);
void GenerateDisc(MeshParameters& p, MeshBuilder& b);
void GenerateRing(MeshParameters& p, MeshBuilder& b);

// Natural shapes (MeshNature.cpp). A log lies along x.
void GenerateRock(MeshParameters& p, MeshBuilder& b);
void GenerateLog(MeshParameters& p, MeshBuilder& b);

/// A closed, irregular ball: a sphere grid whose corners are pushed in and out by `roughness`, repeatably for `seed`.
void AddLumpyBall(MeshBuilder& b, const Vec3& centre, const Vec3& radii, float roughness, uint32_t seed, int rings,
                  int segments);

}  // namespace dw
