#pragma once
#include <string_view>
#include <vector>

#include "platform/meshgen/MeshBuilder.h"
#include "platform/meshgen/MeshParameters.h"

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
void GenerateDome(MeshParameters& p, MeshBuilder& b);
void GeneratePlane(MeshParameters& p, MeshBuilder& b);
void GenerateDisc(MeshParameters& p, MeshBuilder& b);
void GenerateRing(MeshParameters& p, MeshBuilder& b);

// Props and items (MeshProps.cpp). Items lie along x; tools stand along y from the grip, working end to +z.
void GenerateRock(MeshParameters& p, MeshBuilder& b);
void GenerateLog(MeshParameters& p, MeshBuilder& b);
void GenerateAxe(MeshParameters& p, MeshBuilder& b);
void GeneratePickaxe(MeshParameters& p, MeshBuilder& b);
void GenerateIngot(MeshParameters& p, MeshBuilder& b);

// Creatures (MeshCreatures.cpp), facing +z.
void GenerateBird(MeshParameters& p, MeshBuilder& b);
void GenerateShark(MeshParameters& p, MeshBuilder& b);
void GenerateCrab(MeshParameters& p, MeshBuilder& b);

// Island pieces (MeshIsland.cpp): ground with its top at y = 0, sea surface at y = 0, docks and
// bridges running along -x from their shore end at the origin, plants standing on the origin.
void GenerateIsland(MeshParameters& p, MeshBuilder& b);
void GenerateSea(MeshParameters& p, MeshBuilder& b);
void GenerateDock(MeshParameters& p, MeshBuilder& b);
void GenerateBridge(MeshParameters& p, MeshBuilder& b);
void GeneratePalm(MeshParameters& p, MeshBuilder& b);
void GenerateBush(MeshParameters& p, MeshBuilder& b);

// Buildings and props standing on the origin, fronts facing +z (MeshBuildings.cpp).
void GenerateHut(MeshParameters& p, MeshBuilder& b);
void GenerateFence(MeshParameters& p, MeshBuilder& b);
void GenerateGarden(MeshParameters& p, MeshBuilder& b);
void GenerateFlag(MeshParameters& p, MeshBuilder& b);
void GenerateSign(MeshParameters& p, MeshBuilder& b);
void GeneratePad(MeshParameters& p, MeshBuilder& b);
void GenerateCrate(MeshParameters& p, MeshBuilder& b);
void GenerateGiftbox(MeshParameters& p, MeshBuilder& b);
void GeneratePedestal(MeshParameters& p, MeshBuilder& b);
void GenerateParachute(MeshParameters& p, MeshBuilder& b);

/// A run of fence posts with two rails from `from` to `to`.
void AddFence(MeshBuilder& b, const Vec3& from, const Vec3& to, float height);
/// Planks along -x from the origin on posts; a broken one misses, tilts and sinks planks repeatably for `seed`.
void AddDeck(MeshBuilder& b, float length, float width, int planks, bool broken, uint32_t seed, float postDepth);
/// A closed, irregular ball: a sphere grid whose corners are pushed in and out by `roughness`, repeatably for `seed`.
void AddLumpyBall(MeshBuilder& b, const Vec3& centre, const Vec3& radii, float roughness, uint32_t seed, int rings,
                  int segments);

}  // namespace dw
