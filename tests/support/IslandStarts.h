#pragma once
// What the store holds when each shipped island starts in a run played from a fresh save: the levels of
// machines, backpack and tools the islands before it leave (read from the store of a run of --autoplay).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dw::test {

/// One shipped island and the stored levels it starts with.
struct IslandStart {
  int island;
  std::map<std::string, int64_t> levels;
};

/// Every shipped island in play order, the first one first.
inline std::vector<IslandStart> ShippedIslandStarts() {
  return {
      IslandStart{0, {}},
      IslandStart{1, {{"MaxWoodConverterLevel", 2}, {"WoodConverterLevel", 1}, {"AxeToolsLevel", 2}}},
      IslandStart{2, {{"MaxWoodConverterLevel", 2}, {"MaxStoneConverterLevel", 2}, {"WoodConverterLevel", 1},
                      {"StoneConverterLevel", 2}, {"BackpackLevel", 1}, {"AxeToolsLevel", 2}, {"PickaxeToolsLevel", 2}}},
      IslandStart{3, {{"MaxWoodConverterLevel", 3}, {"MaxStoneConverterLevel", 2}, {"WoodConverterLevel", 1},
                      {"StoneConverterLevel", 2}, {"BackpackLevel", 1}, {"AxeToolsLevel", 3}, {"PickaxeToolsLevel", 2}}},
      IslandStart{4, {{"MaxWoodConverterLevel", 3}, {"MaxStoneConverterLevel", 2}, {"WoodConverterLevel", 1},
                      {"StoneConverterLevel", 1}, {"BackpackLevel", 2}, {"AxeToolsLevel", 3}, {"PickaxeToolsLevel", 3}}},
      IslandStart{5, {{"MaxWoodConverterLevel", 4}, {"MaxStoneConverterLevel", 2}, {"WoodConverterLevel", 1},
                      {"StoneConverterLevel", 1}, {"BackpackLevel", 3}, {"AxeToolsLevel", 4}, {"PickaxeToolsLevel", 3}}},
      IslandStart{6, {{"MaxWoodConverterLevel", 4}, {"MaxStoneConverterLevel", 3}, {"WoodConverterLevel", 1},
                      {"StoneConverterLevel", 1}, {"BackpackLevel", 4}, {"AxeToolsLevel", 4}, {"PickaxeToolsLevel", 3}}},
      IslandStart{7, {{"MaxWoodConverterLevel", 4}, {"MaxStoneConverterLevel", 3}, {"WoodConverterLevel", 1},
                      {"StoneConverterLevel", 1}, {"BackpackLevel", 5}, {"AxeToolsLevel", 5}, {"PickaxeToolsLevel", 4}}},
      IslandStart{8, {{"MaxWoodConverterLevel", 5}, {"MaxStoneConverterLevel", 3}, {"WoodConverterLevel", 1},
                      {"StoneConverterLevel", 1}, {"BackpackLevel", 6}, {"AxeToolsLevel", 6}, {"PickaxeToolsLevel", 5}}},
      IslandStart{9, {{"MaxWoodConverterLevel", 5}, {"MaxStoneConverterLevel", 4}, {"WoodConverterLevel", 1},
                      {"StoneConverterLevel", 1}, {"BackpackLevel", 7}, {"AxeToolsLevel", 7}, {"PickaxeToolsLevel", 6}}},
  };
}

}  // namespace dw::test
