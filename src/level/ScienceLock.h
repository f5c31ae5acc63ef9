#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "level/LevelChain.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "stock/StockType.h"

namespace dw {
class ParticleEffect;
class SceneObject;
class UiImage;
}  // namespace dw

namespace dw::game {

class Demand;

/// What an upgrade station raises.
enum class UpgradeType : int32_t {
  WoodConverter = 0,
  StoneConverter = 1,
  Backpack = 2,
  Axe = 3,
  Pickaxe = 4,
};

}  // namespace dw::game

/// Scene files may name the upgrades ("Axe") as well as number them.
template <>
struct dw::EnumNames<dw::game::UpgradeType> {
  using Type = dw::game::UpgradeType;
  static constexpr bool kDefined = true;
  static const std::vector<std::pair<const char*, Type>>& Values() {
    static const std::vector<std::pair<const char*, Type>> values = {
        {"WoodConverter", Type::WoodConverter}, {"StoneConverter", Type::StoneConverter},
        {"Backpack", Type::Backpack},           {"Axe", Type::Axe},
        {"Pickaxe", Type::Pickaxe}};
    return values;
  }
};

namespace dw::game {

/// An upgrade station: a main-chain element that raises one permanent level once its demand is filled.
class ScienceLock : public dw::Component, public LevelChain {
 public:
  /// Kind of item the upgrade costs.
  StockType stockType = StockType::Wood;
  /// How many items.
  int32_t stockCount = 0;
  /// What the station upgrades.
  UpgradeType upgrade = UpgradeType::WoodConverter;
  /// The ordinary demand that collects the items.
  dw::Ref<Demand> demand;
  /// Shown above the station while it is available.
  dw::Ref<dw::SceneObject> popUp;
  /// The upgrade's picture.
  dw::Ref<dw::UiImage> icon;
  /// Played on completion; may be absent.
  dw::Ref<dw::ParticleEffect> doneFX;

  /// Fields a level scene sets, named as above.
  static void Describe(dw::TypeBuilder<ScienceLock>& type);

  /// Sets the icon's picture (and tool tint), then wires the demand.
  void OnStart() override;

  void ChainAvailable() override;
  void ChainCompleted() override;
  void LoadCompletedChain() override;
  void LockChain() override;

  /// Applies the upgrade: particles, sound 5, the level raised in the progress store.
  void DoUpgrade();
};

}  // namespace dw::game
