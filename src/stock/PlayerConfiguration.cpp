/*
 * Binds the player tuning values to their names in the configuration file, checks them while
 * loading, and answers lookups by backpack level and colour number. The check attached in Describe
 * reports faulty values through the load context, and GetBackpackLimit relies on it for a table
 * that is not empty. Both lookups refuse a negative index. Past the end of its table neither
 * fails: the capacity is computed from the table's length, and the colour stays at the last entry.
 */
#include "stock/PlayerConfiguration.h"

#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/object/Registry.h"
#include "stock/Backpack.h"

namespace dw::game {

namespace {

// A timing outside its edit range refuses the file, naming the field and the range
void CheckRange(float value, float low, float high, const char* field, dw::LoadContext& context) {
  // Both bounds are allowed themselves, so a flight step of exactly 0.01 or 0.05 seconds passes.
  if (value < low || value > high) {
    std::ostringstream range;
    range << "must lie within " << low << " to " << high << " seconds";
    context.FailAt(field, range.str());
  }
}

}  // namespace

void PlayerConfiguration::Describe(dw::TypeBuilder<PlayerConfiguration>& type) {
  type.Field("StockGetAnimRefreshRate", &PlayerConfiguration::StockGetAnimRefreshRate)
      .Field("StockGiveAnimRefreshRate", &PlayerConfiguration::StockGiveAnimRefreshRate)
      .Field("StockGivePerSecond", &PlayerConfiguration::StockGivePerSecond)
      .Field("BackpackLimitEachLevel", &PlayerConfiguration::BackpackLimitEachLevel)
      .Field("skinColors", &PlayerConfiguration::skinColors)
      .Check([](const PlayerConfiguration& config, dw::LoadContext& context) {
        CheckRange(config.StockGetAnimRefreshRate, kMinAnimRefreshRate, kMaxAnimRefreshRate,
                   "StockGetAnimRefreshRate", context);
        CheckRange(config.StockGiveAnimRefreshRate, kMinAnimRefreshRate, kMaxAnimRefreshRate,
                   "StockGiveAnimRefreshRate", context);
        CheckRange(config.StockGivePerSecond, kMinGivePerSecond, kMaxGivePerSecond, "StockGivePerSecond", context);
        // With an empty table GetBackpackLimit would give (0 - 1) * 10 = -10 for level 0.
        if (config.BackpackLimitEachLevel.empty()) {
          context.FailAt("BackpackLimitEachLevel", "needs at least one capacity (the one of backpack level 0)");
        }
        for (size_t i = 0; i < config.BackpackLimitEachLevel.size(); ++i) {
          const int32_t limit = config.BackpackLimitEachLevel[i];
          if (limit < 0 || limit > Backpack::stockFixedLength) {
            context.FailAt("BackpackLimitEachLevel[" + std::to_string(i) + "]",
                           "a capacity lies within 0 to " + std::to_string(Backpack::stockFixedLength));
          }
        }
        if (config.skinColors.empty()) context.FailAt("skinColors", "needs at least one colour");
      });
}

// With 21 entries, level 20 reads the last one, and level 21 or 50 gives (21 - 1) * 10 = 200.
int PlayerConfiguration::GetBackpackLimit(int index) const {
  if (index < 0) throw std::logic_error("GetBackpackLimit takes a backpack level of 0 or more");
  const int length = static_cast<int>(BackpackLimitEachLevel.size());
  if (index < length) return BackpackLimitEachLevel[static_cast<size_t>(index)];
  return (length - 1) * 10;
}

// With three colours, number 2 and number 9 both give the third. The empty palette is refused
// first because back() on an empty vector is undefined.
dw::Color PlayerConfiguration::GetColor(int index) const {
  if (index < 0) throw std::logic_error("GetColor takes a colour number of 0 or more");
  if (skinColors.empty()) throw std::logic_error("GetColor needs a palette: give skinColors at least one colour");
  const size_t at = static_cast<size_t>(index);
  return at < skinColors.size() ? skinColors[at] : skinColors.back();
}

}  // namespace dw::game
