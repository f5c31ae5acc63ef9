#pragma once
#include <cstdint>

#include "platform/base/Math.h"
#include "platform/meshgen/MeshGenerators.h"

namespace dw::game {

// The island's own models, built from the host's shapes and registered by `RegisterArt`.

// Props and items (MeshProps.cpp). Items lie along x; tools stand along y from the grip, working end to +z.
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
/// A stand's round pad inside a ring that fills round from the far side with "fill" (0 to 1), MeshStand.cpp.
void GenerateStand(MeshParameters& p, MeshBuilder& b);
void GenerateCrate(MeshParameters& p, MeshBuilder& b);
void GenerateGiftbox(MeshParameters& p, MeshBuilder& b);
void GeneratePedestal(MeshParameters& p, MeshBuilder& b);
void GenerateParachute(MeshParameters& p, MeshBuilder& b);

/// A run of fence posts with two rails from `from` to `to`.
void AddFence(MeshBuilder& b, const Vec3& from, const Vec3& to, float height);
/// Planks along -x from the origin on posts; a broken one misses, tilts and sinks planks repeatably for `seed`.
void AddDeck(MeshBuilder& b, float length, float width, int planks, bool broken, uint32_t seed, float postDepth);

}  // namespace dw::game
