#pragma once
#include <cstdint>
#include <vector>

#include "platform/object/Asset.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"

namespace dw::game {

/// Backpack capacity per upgrade level, the skin palette and the timings of item flights and hand-overs.
class PlayerConfiguration : public dw::Asset {
 public:
  /// Allowed range of the two flight step timings, in seconds.
  static constexpr float kMinAnimRefreshRate = 0.01f;
  static constexpr float kMaxAnimRefreshRate = 0.05f;
  /// Allowed range of the hand-over interval, in seconds.
  static constexpr float kMinGivePerSecond = 0.04f;
  static constexpr float kMaxGivePerSecond = 0.3f;

  /// Seconds between steps of a hand-over flight.
  float StockGetAnimRefreshRate = 0.02f;
  /// Seconds between steps of a pick-up flight.
  float StockGiveAnimRefreshRate = 0.02f;
  /// Seconds a demand waits after taking an item before booking it (an interval, not a rate).
  float StockGivePerSecond = 0.1f;
  /// Backpack capacity for backpack level 0, 1, 2, ...
  std::vector<int32_t> BackpackLimitEachLevel;
  /// Player skin colours, indexed by colour number.
  std::vector<dw::Color> skinColors;

  /// Fields of the configuration file; refuses empty tables, capacities over 200 and timings out of range.
  static void Describe(dw::TypeBuilder<PlayerConfiguration>& type);

  /// Capacity for a backpack level; from the table's length on, (length - 1) * 10.
  int GetBackpackLimit(int index) const;
  /// Skin colour of a colour number; past the table's end, the last colour.
  dw::Color GetColor(int index) const;
};

}  // namespace dw::game
