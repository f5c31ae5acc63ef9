#pragma once
// A hand-made island holding the game's converter lot template, with a converter table of its own so
// that costs, times and limits are small and every level tells apart from the others.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Math.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiText.h"
#include "production/Converter.h"
#include "production/Demand.h"
#include "stock/StockType.h"
#include "support/IslandRig.h"

namespace dw::test::converter {

/// What tells a wood converter from a stone converter in the tests.
struct Kind {
  const char* label;
  StockType input;
  StockType output;
  const char* inputName;
  const char* outputName;
  /// Name of the machine model's root object.
  const char* model;
  /// Name of the machine body's working state.
  const char* working;
  /// Clip of the finished-product sound.
  const char* productClip;
  /// Store keys of the converter's level and maximum level.
  const char* levelKey;
  const char* maxKey;
};

inline const Kind kWood{"wood",  StockType::Wood, StockType::Board, "Wood",         "Board",
                        "WoodConverter", "Sawing", "sounds/board.wav", "WoodConverterLevel", "MaxWoodConverterLevel"};
inline const Kind kStone{"stone", StockType::Rock, StockType::Iron, "Rock",          "Iron",
                         "StoneConverter", "Crushing", "sounds/product.wav", "StoneConverterLevel", "MaxStoneConverterLevel"};
inline const std::vector<Kind> kKinds = {kWood, kStone};

/// The test's converter table: level colours, costs, seconds per item and deposit limits.
inline std::string Table() {
  nlohmann::json fields = {{"colors", {"#000000", "#ff0000", "#00ff00", "#0000ff", "#ffff00"}},
                           {"WoodConverterPrefab", "templates/WoodConverter.json"},
                           {"WoodConverterCost", {3, 2, 4, 5}},
                           {"WoodConverterTimes", {9.0, 1.0, 0.5, 0.4}},
                           {"StoneConverterPrefab", "templates/StoneConverter.json"},
                           {"StoneConverterCost", {4, 3, 5, 6}},
                           {"StoneConverterTimes", {9.0, 1.5, 0.8, 0.6}},
                           {"ConverterDepositLimit", {9, 5, 6, 7}}};
  return nlohmann::json{{"type", "ConverterConfiguration"}, {"fields", fields}}.dump();
}

/// The converter lot template at `position`, made a converter of `kind`.
inline nlohmann::json Lot(const std::string& name, const Kind& kind, Vec3 position) {
  return {{"template", "templates/Converter.json"},
          {"name", name},
          {"position", {position.x, position.y, position.z}},
          {"overrides", {{"", {{"Converter", {{"input_stock", kind.inputName}, {"output_stock", kind.outputName}}}}}}}};
}

/// An island whose chain is `chain` (named objects of `objects`), with the store holding `stored`.
inline IslandOptions Island(const std::vector<nlohmann::json>& objects, const std::vector<std::string>& chain,
                            std::map<std::string, int64_t> stored) {
  IslandOptions options;
  options.levels = {island::Level(objects, chain)};
  options.files["config/ConverterConfiguration.json"] = Table();
  options.capacity = 20;
  stored.emplace("MaxWoodConverterLevel", 1);
  options.storeInts = std::move(stored);
  options.storeStrings = {{"skinList", "[]"}};
  return options;
}

/// The counter label of the demand at `path` ("0/5"), or "" when the demand is hidden.
inline std::string Shown(IslandRig& rig, const std::string& path) {
  if (!rig.Find(path).ActiveInHierarchy()) return "";
  return rig.Get<UiText>(path + "/Sign/Label").Text();
}

/// Stands the player on the stand of the demand at `path` until `done` holds.
inline bool Deliver(IslandRig& rig, const std::string& demandPath, const std::function<bool()>& done,
                    int maxFrames = 1200) {
  rig.MovePlayer(rig.PositionOf(demandPath + "/Stand"));
  const bool held = rig.StepUntil(done, maxFrames);
  rig.MovePlayer(Vec3(IslandRig::kAwayX, 0.0f, 0.0f));
  rig.Step(2);
  return held;
}

}  // namespace dw::test::converter
