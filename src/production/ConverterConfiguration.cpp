/*
 * Answers lookups by level from the configuration tables, with the input kind choosing between the
 * wood and stone sets. Table reads go through At, which clamps the level and throws on an empty
 * table, while the check registered in Describe reports bad tables at load. A kind other than wood
 * or rock logs an error and gets a fallback instead of an exception. GetConverterUpgradeCost is
 * not const because it also records the clamped level in index.
 */
#include "production/ConverterConfiguration.h"

#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/base/Log.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Registry.h"
#include "platform/ui/Sprite.h"

namespace dw::game {

namespace {

// A level beyond a table reads its nearest end; the load check keeps every table non-empty
size_t Clamp(int level, size_t length) {
  // Negative levels must be caught before the cast, which would turn them into huge sizes, and a
  // zero length before length - 1 wraps round. With 3 entries, level -2 reads entry 0, level 1
  // entry 1 and level 7 entry 2.
  if (level <= 0 || length == 0) return 0;
  const size_t wanted = static_cast<size_t>(level);
  return wanted < length ? wanted : length - 1;
}

template <typename T>
T At(const std::vector<T>& table, int level, const char* name) {
  // Clamp returns 0 for an empty table too, so without this test the read below would run past the
  // end.
  if (table.empty()) {
    throw std::logic_error(std::string("ConverterConfiguration.") + name + " is empty: give it at least one entry");
  }
  return table[Clamp(level, table.size())];
}

template <typename T>
void CheckTable(const std::vector<T>& table, const char* name, dw::LoadContext& context) {
  if (table.empty()) context.FailAt(name, "needs at least one entry");
  // Compiled only for number tables; colours have no order to compare. Zero passes, while a
  // negative second cost is reported under a name such as WoodConverterCost[1].
  if constexpr (std::is_arithmetic_v<T>) {
    for (size_t i = 0; i < table.size(); ++i) {
      if (table[i] < T{}) context.FailAt(std::string(name) + "[" + std::to_string(i) + "]", "must be 0 or more");
    }
  }
}

}  // namespace

void ConverterConfiguration::Describe(dw::TypeBuilder<ConverterConfiguration>& type) {
  type.Field("colors", &ConverterConfiguration::colors)
      .Field("WoodConverterPrefab", &ConverterConfiguration::WoodConverterPrefab)
      .Field("WoodConverterCost", &ConverterConfiguration::WoodConverterCost)
      .Field("WoodConverterTimes", &ConverterConfiguration::WoodConverterTimes)
      .Field("StoneConverterPrefab", &ConverterConfiguration::StoneConverterPrefab)
      .Field("StoneConverterCost", &ConverterConfiguration::StoneConverterCost)
      .Field("StoneConverterTimes", &ConverterConfiguration::StoneConverterTimes)
      .Field("ConverterDepositLimit", &ConverterConfiguration::ConverterDepositLimit)
      .Field("WoodScienceImage", &ConverterConfiguration::WoodScienceImage)
      .Field("StoneScienceImage", &ConverterConfiguration::StoneScienceImage)
      .Field("BackpackScienceImage", &ConverterConfiguration::BackpackScienceImage)
      .Field("AxeScienceImage", &ConverterConfiguration::AxeScienceImage)
      .Field("PickaxeScienceImage", &ConverterConfiguration::PickaxeScienceImage)
      .Check([](const ConverterConfiguration& config, dw::LoadContext& context) {
        // Only the tables are checked. Templates and images may be left unset, so GetPrefab can
        // return null for wood or rock as well, without an error line.
        CheckTable(config.colors, "colors", context);
        CheckTable(config.WoodConverterCost, "WoodConverterCost", context);
        CheckTable(config.WoodConverterTimes, "WoodConverterTimes", context);
        CheckTable(config.StoneConverterCost, "StoneConverterCost", context);
        CheckTable(config.StoneConverterTimes, "StoneConverterTimes", context);
        CheckTable(config.ConverterDepositLimit, "ConverterDepositLimit", context);
      });
}

dw::Color ConverterConfiguration::GetColor(int Level) const { return At(colors, Level, "colors"); }

std::shared_ptr<dw::ObjectTemplate> ConverterConfiguration::GetPrefab(StockType type) const {
  switch (type) {
    case StockType::Rock: return StoneConverterPrefab;
    case StockType::Wood: return WoodConverterPrefab;
    default: dw::Log::Error("Unexpected Stock Type"); return nullptr;
  }
}

int ConverterConfiguration::GetDepositLimit(int level) const {
  return At(ConverterDepositLimit, level, "ConverterDepositLimit");
}

float ConverterConfiguration::GetTime(StockType type, int Level) const {
  switch (type) {
    case StockType::Rock: return At(StoneConverterTimes, Level, "StoneConverterTimes");
    case StockType::Wood: return At(WoodConverterTimes, Level, "WoodConverterTimes");
    default: dw::Log::Error("Unexpected Stock Type"); return 1.0f;
  }
}

int ConverterConfiguration::GetConverterUpgradeCost(StockType type, int Level) {
  const std::vector<int32_t>* table = nullptr;
  switch (type) {
    case StockType::Rock: table = &StoneConverterCost; break;
    case StockType::Wood: table = &WoodConverterCost; break;
    default: dw::Log::Error("Unexpected Stock Type"); return 1;
  }
  const int cost = At(*table, Level, type == StockType::Rock ? "StoneConverterCost" : "WoodConverterCost");
  // Written after At has succeeded, so a throw or an unexpected kind leaves the earlier value.
  // With 3 costs, level 5 returns the last one and sets index to 2.
  index = static_cast<int>(Clamp(Level, table->size()));
  return cost;
}

}  // namespace dw::game
