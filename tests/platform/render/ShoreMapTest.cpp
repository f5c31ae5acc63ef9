// The water's shore map: distances from a waterline, worked out once on a grid and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/ShoreMap.h"

namespace {

using dw::Shore;
using dw::ShoreMap;
using dw::Vec2;
using dw::Vec3;

// Land 20 m wide and 10 m deep with its middle at (30, -5), turned a quarter: its own x runs along
// the world's z
Shore TurnedIsland() {
  Shore shore;
  shore.u = Vec3(0.0f, 1.0f, 5.0f);    // own x = world z + 5
  shore.v = Vec3(-1.0f, 0.0f, 30.0f);  // own z = 30 - world x
  shore.half = Vec2(10.0f, 5.0f);
  return shore;
}

TEST(ShoreMap, DistancesFromAWaterlineAreMetresOutToSeaAndBelowZeroUnderLand) {
  const Shore shore = TurnedIsland();
  struct Case {
    const char* name;
    Vec2 at;
    float metres;
    float within;
  };
  const Case cases[] = {
      {"on the waterline's long side", {25.0f, -5.0f}, 0.0f, 0.05f},
      {"three metres off the long side", {22.0f, -5.0f}, 3.0f, 0.15f},
      {"off the short side", {30.0f, 8.0f}, 3.0f, 0.15f},
      {"two metres inside the land", {27.0f, -5.0f}, -2.0f, 0.2f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.metres, ShoreMap::DistanceTo(shore, c.at), c.within) << c.name;
}

TEST(ShoreMap, TheMapHoldsTheNearestShoresDistanceAndOpenWaterPastItsEdge) {
  Shore second = TurnedIsland();
  second.v.z = -10.0f;  // the same land again, its middle at x = -10
  const ShoreMap map = ShoreMap::Build({TurnedIsland(), second});
  ASSERT_GT(map.width, 2);
  ASSERT_LE(map.width, ShoreMap::kMostTexels);
  // A byte's step and half a texel of slope
  const float within = (ShoreMap::kFarthest - ShoreMap::kNearest) / 255.0f + 0.6f / map.texelsPerMetre.x;
  for (const Vec2 at : {Vec2(22.0f, -5.0f), Vec2(-18.0f, 2.0f), Vec2(10.0f, -5.0f), Vec2(30.0f, 9.0f)}) {
    const float nearest = std::min(ShoreMap::DistanceTo(TurnedIsland(), at), ShoreMap::DistanceTo(second, at));
    EXPECT_NEAR(std::clamp(nearest, ShoreMap::kNearest, ShoreMap::kFarthest), map.DistanceAt(at), within)
        << at.x << ", " << at.y;
  }
  // Past the map's edge (it reaches a margin beyond every waterline) the water is open
  EXPECT_FLOAT_EQ(ShoreMap::kFarthest, map.DistanceAt(Vec2(300.0f, 300.0f)));
  EXPECT_FLOAT_EQ(ShoreMap::kFarthest, map.DistanceAt(map.origin));
}

TEST(ShoreMap, WithoutShoresAllWaterIsOpen) {
  const ShoreMap map = ShoreMap::Build({});
  EXPECT_EQ(1, map.width);
  EXPECT_EQ(1, map.height);
  EXPECT_FLOAT_EQ(ShoreMap::kFarthest, map.DistanceAt(Vec2(0.0f)));
}

}  // namespace
