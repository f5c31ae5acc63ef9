#pragma once
#include "level/LevelChain.h"
#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "platform/object/Ref.h"
#include "platform/object/Routine.h"
#include "stock/StockType.h"

namespace dw {
class MeshFilter;
class ParticleEffect;
class SceneObject;
}  // namespace dw

namespace dw::game {

class ConverterAnim;
class Demand;
class Stock;
class StockHolder;
class Stockpile;

/// A machine that turns deposited input items into output items (wood into boards, stone into iron);
/// a chain element of its island, built and upgraded through its upgrade demand.
class Converter : public dw::Component, public LevelChain {
 public:
  /// Input kind, Wood or Rock; selects the configuration rows and the stored levels.
  StockType input_stock = StockType::Wood;
  /// Output kind: Board for wood, Iron for stone.
  StockType output_stock = StockType::Board;
  /// The input slot, a deposit demand.
  dw::Ref<Demand> depositDemand;
  /// The build and upgrade demand, an ordinary demand.
  dw::Ref<Demand> upgradeDemand;
  /// The output pile.
  dw::Ref<Stockpile> stockpile;
  /// The input rack that shows the deposited count.
  dw::Ref<StockHolder> stockHolder;
  /// Played on every build and upgrade.
  dw::Ref<dw::ParticleEffect> buildFX;
  /// The machine model's component, set when the model is made.
  dw::Ref<ConverterAnim> converterAnim;
  /// 0 = not built; 1 and more = level of the built machine.
  int ConverterLevel = 0;
  /// The mesh filter on the converter's own object, found when it is created.
  dw::Ref<dw::MeshFilter> meshFilter;
  /// The item being converted.
  dw::Ref<Stock> temp;
  /// True while a conversion cycle runs.
  bool isConverting = false;
  /// True once the machine model exists.
  bool meshCreated = false;

  /// Fields a scene sets: "input_stock", "output_stock", "depositDemand", "upgradeDemand", "stockpile",
  /// "stockHolder", "buildFX", "ConverterLevel".
  static void Describe(dw::TypeBuilder<Converter>& type);

  /// Finds the mesh filter on its own object.
  void OnCreate() override;
  /// Wires both demands and the rack and takes the stored level of its input kind.
  void OnStart() override;

  /// Becomes the current chain element: not built, build demand shown.
  void ChainAvailable() override;
  /// Built by its build demand: the machine is made and the chain moves on.
  void ChainCompleted() override;
  /// Lies in the finished part of the chain: built at the stored level, silently.
  void LoadCompletedChain() override;
  /// Lies ahead in the chain: everything hidden.
  void LockChain() override;

  /// Shows, hides and configures the two demands and the pile for the current level.
  void RefreshStatus();
  /// The finish action of the upgrade demand: builds the machine or raises its level.
  void UpgradeConverter();
  /// The convert-ready action of the deposit demand: starts a cycle when idle and an item is deposited.
  void TryConvert();

  /// One level up: sound, effect, stored level, model, demands and flag.
  void UpgradeDone();
  /// Makes the machine model once.
  void CreateMesh();
  /// One conversion cycle: an output item rides through the machine and lands on the pile.
  dw::Routine ConvertingProcess();
  /// The deposit event handler: the rack follows the deposited count.
  void RefreshStockHolder(dw::SceneObject& obj);

 private:
  /// The stored level of the input kind (0 for another kind).
  int StoredLevel() const;
  /// The maximum level of the input kind (0 for another kind).
  int MaxLevel() const;

  /// True between `LockChain` and the chain reaching this converter; a refresh then leaves it hidden.
  bool locked_ = false;
};

}  // namespace dw::game
