#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/object/Asset.h"
#include "platform/object/Describe.h"
#include "platform/base/Math.h"
#include "stock/StockType.h"

namespace dw {
class ObjectTemplate;
class Sprite;
}  // namespace dw

namespace dw::game {

/// The production chain's tables: machine models, upgrade costs, conversion times, deposit limits, level colours.
class ConverterConfiguration : public dw::Asset {
 public:
  /// Level colours of converter flags, tool tints and upgrade-station icons, indexed by level.
  std::vector<dw::Color> colors;
  /// Machine model of the wood converter.
  std::shared_ptr<dw::ObjectTemplate> WoodConverterPrefab;
  /// Wood converter costs by level; entry 0 is the build cost.
  std::vector<int32_t> WoodConverterCost;
  /// Wood converter seconds per item, by level.
  std::vector<float> WoodConverterTimes;
  /// Machine model of the stone converter.
  std::shared_ptr<dw::ObjectTemplate> StoneConverterPrefab;
  /// Stone converter costs by level; entry 0 is the build cost.
  std::vector<int32_t> StoneConverterCost;
  /// Stone converter seconds per item, by level.
  std::vector<float> StoneConverterTimes;
  /// Deposit limit by level, shared by both kinds.
  std::vector<int32_t> ConverterDepositLimit;
  /// Icons of the five upgrade stations.
  std::shared_ptr<dw::Sprite> WoodScienceImage;
  std::shared_ptr<dw::Sprite> StoneScienceImage;
  std::shared_ptr<dw::Sprite> BackpackScienceImage;
  std::shared_ptr<dw::Sprite> AxeScienceImage;
  std::shared_ptr<dw::Sprite> PickaxeScienceImage;
  /// The clamped level of the last successful cost lookup.
  int index = 0;

  /// Fields of the configuration file, named as above; refuses empty tables and negative costs or times.
  static void Describe(dw::TypeBuilder<ConverterConfiguration>& type);

  /// Colour of a level, clamped into the table.
  dw::Color GetColor(int Level) const;
  /// Machine model of an input kind; no template (and an error line) for a kind other than wood or rock.
  std::shared_ptr<dw::ObjectTemplate> GetPrefab(StockType type) const;
  /// Deposit limit of a level, clamped into the table.
  int GetDepositLimit(int level) const;
  /// Seconds per item of an input kind at a level; 1 (and an error line) for a kind other than wood or rock.
  float GetTime(StockType type, int Level) const;
  /// Upgrade cost of an input kind at a level, remembering the clamped level in `index`; 1 for another kind.
  int GetConverterUpgradeCost(StockType type, int Level);
};

}  // namespace dw::game
