#pragma once
// A small island for the stock tests: the service hub with the real stock template, configuration
// tables written by the test, a HUD with four counters, and a player carrying a backpack.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/HCService.h"
#include "game/GameTypes.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/object/SceneObject.h"
#include "platform/ui/UiText.h"
#include "presentation/SoundService.h"
#include "presentation/StockInterface.h"
#include "presentation/UIService.h"
#include "stock/Backpack.h"
#include "stock/BackpackAnimator.h"
#include "stock/MechanicManager.h"
#include "stock/PlayerConfiguration.h"
#include "stock/Stock.h"
#include "stock/StockConfigurations.h"
#include "support/TestHost.h"

namespace dw::game {

namespace stocktest {

/// A player configuration file with the given capacity table and step timings.
inline std::string PlayerConfigFile(const std::string& limits = "[10, 20, 30]", float getRate = 0.02f,
                                    float giveRate = 0.03f) {
  return R"({"type": "PlayerConfiguration", "fields": {"StockGetAnimRefreshRate": )" + std::to_string(getRate) +
         R"(, "StockGiveAnimRefreshRate": )" + std::to_string(giveRate) +
         R"(, "StockGivePerSecond": 0.1, "BackpackLimitEachLevel": )" + limits +
         R"(, "skinColors": ["#ff0000", "#00ff00", "#0000ff"]}})";
}

/// The stock configuration of the real item meshes, materials and sprites.
inline std::string StockConfigFile() {
  return R"({"type": "StockConfigurations", "fields": {
    "defaultGlobalSize": [0.8, 0.8, 0.8],
    "Wood": "meshes/WoodItem.json", "Board": "meshes/BoardItem.json",
    "Stone": "meshes/StoneItem.json", "Iron": "meshes/IronItem.json",
    "WoodMat": "materials/WoodItem.json", "BoardMat": "materials/BoardItem.json",
    "StoneMat": "materials/StoneItem.json", "IronMat": "materials/IronItem.json",
    "WoodImage": "sprites/Wood.json", "BoardImage": "sprites/Board.json",
    "StoneImage": "sprites/Rock.json", "IronImage": "sprites/Iron.json"}})";
}

/// A WAV file of a few silent samples.
inline std::string TinyWav() {
  std::string wav = "RIFF";
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto le16 = [&](uint16_t v) {
    wav.push_back(static_cast<char>(v & 0xff));
    wav.push_back(static_cast<char>(v >> 8));
  };
  const uint32_t samples = 8;
  le32(36 + samples * 2);
  wav += "WAVEfmt ";
  le32(16);
  le16(1);
  le16(1);
  le32(8000);
  le32(16000);
  le16(2);
  le16(16);
  wav += "data";
  le32(samples * 2);
  wav.append(samples * 2, '\0');
  return wav;
}

/// Everything but the player: hub, services and HUD.
inline std::string ServiceObjects() {
  std::string sounds = "[";
  for (int i = 0; i < SoundService::kClipCount; ++i) sounds += std::string(i ? ", " : "") + "\"sounds/tick.wav\"";
  sounds += "]";
  std::string counters;
  for (const char* kind : {"Wood", "Board", "Rock", "Iron"}) {
    counters += std::string(counters.empty() ? "" : ",") + R"({"name": ")" + kind + R"(", "components": [
      {"type": "UiText"}, {"type": "UiImage"},
      {"type": "StockInterface", "fields": {"text": "HUD/)" + kind + R"(", "image": "HUD/)" + kind + R"("}}]})";
  }
  return R"(
    {"name": "Services", "components": [
      {"type": "HCService", "fields": {
        "dataService": "Services", "uiService": "Services", "soundService": "Services",
        "mechanicManager": "Services",
        "stockConfigurations": "config/StockConfigurations.json",
        "playerConfiguration": "config/PlayerConfiguration.json"}},
      {"type": "DataService"},
      {"type": "UIService", "fields": {
        "stockUIList": ["HUD/Wood", "HUD/Board", "HUD/Rock", "HUD/Iron"], "backpackIcon": "HUD/BackpackIcon"}},
      {"type": "AudioSource"},
      {"type": "SoundService", "fields": {"sounds": )" +
         sounds + R"(}},
      {"type": "MechanicManager", "fields": {"stock_prefab": "templates/Stock.json"}}
    ]},
    {"name": "HUD", "children": [)" +
         counters + R"(,
      {"name": "BackpackIcon", "active": false, "components": [{"type": "UiImage"}]}
    ]})";
}

/// The player: a kinematic body with a pick-up trigger, the backpack and its animator.
inline std::string PlayerObject(const std::string& backpackFields = "") {
  return R"(
    {"name": "Player", "tag": "Player", "components": [
      {"type": "RigidBody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.7}},
      {"type": "Backpack", "fields": {"backPackObject": "Player/BackpackSlot")" +
         backpackFields + R"(}},
      {"type": "BackpackAnimator"}
    ], "children": [
      {"name": "BackpackSlot", "position": [0.0, 0.6, -0.35]}
    ]})";
}

/// The island of the stock tests, booted and stepped until every component has started.
class StockWorld {
 public:
  /// `extraObjects` are more scene objects (a leading comma included); `playerConfig` replaces the table.
  explicit StockWorld(const std::string& extraObjects = "", const std::string& playerConfig = PlayerConfigFile(),
                      const std::string& backpackFields = "")
      : host_([](dw::Engine& engine) { RegisterGame(engine); }) {
    namespace fs = std::filesystem;
    const fs::path source = DRIFTWOOD_SOURCE_ASSETS;
    for (const char* folder : {"meshes", "materials", "sprites", "templates", "animations"}) {
      fs::create_directory_symlink(source / folder, host_.AssetsDir() / folder);
    }
    host_.WriteAsset("config/PlayerConfiguration.json", playerConfig);
    host_.WriteAsset("config/StockConfigurations.json", StockConfigFile());
    host_.WriteAsset("sounds/tick.wav", TinyWav());
    host_.WriteScenes({{"Main", R"({"objects": [)" + ServiceObjects() + "," + PlayerObject(backpackFields) +
                                    extraObjects + "]}"}});
    host_.Start();
    host_.Step(2);
    player_ = engine().FindWithTag("Player");
    // The game's boot hook asks for the splash scene, which this island does without
    host_.log().Clear();
  }

  dw::test::TestHost& host() { return host_; }
  dw::Engine& engine() { return host_.engine(); }
  HCService& hub() { return *HCService::instance; }
  MechanicManager& manager() { return *hub().mechanicManager; }
  UIService& ui() { return *hub().uiService; }
  SoundService& sound() { return *hub().soundService; }
  dw::SceneObject& player() { return *player_; }
  Backpack& backpack() { return *player().GetComponent<Backpack>(); }
  BackpackAnimator& animator() { return *player().GetComponent<BackpackAnimator>(); }

  /// The text the HUD counter of a kind shows.
  std::string Counter(StockType type) {
    return ui().stockUIList.at(static_cast<size_t>(type))->text->Text();
  }
  /// Whether the backpack-full icon shows.
  bool FullIconShown() { return ui().backpackIcon->ActiveSelf(); }

  /// A pooled item of `type`, active and unparented at `position`, in state `status`.
  Stock& LooseItem(StockType type, dw::Vec3 position = dw::Vec3(0.0f), StockStatus status = StockStatus::Idle) {
    dw::SceneObject& item = manager().GetStock();
    Stock& stock = *item.GetComponent<Stock>();
    item.transform.SetPosition(position);
    stock.ConvertStock(type);
    stock.SetStatus(status);
    item.SetActive(true);
    return stock;
  }

  /// Kinds of the carried items in stack order.
  std::vector<StockType> StackKinds() {
    std::vector<StockType> kinds;
    for (const auto& stock : backpack().stockList) kinds.push_back(stock->stockType);
    return kinds;
  }

  /// Checks the backpack's bookkeeping: counts, kind boundaries and list agree.
  void ExpectConsistent() {
    Backpack& pack = backpack();
    int total = 0;
    for (const auto& [kind, count] : pack.countDictionary) total += count;
    EXPECT_EQ(pack.countDictionary.size(), 4u);
    EXPECT_EQ(static_cast<int>(pack.stockList.size()), total);
    EXPECT_EQ(pack.stockIndexes[3], total);
    int position = 0;
    for (const auto& stock : pack.stockList) {
      const int k = pack.GetIndexOfType(stock->stockType);
      const int groupStart = k == 0 ? 0 : pack.stockIndexes[static_cast<size_t>(k - 1)];
      EXPECT_GE(position, groupStart) << "item at " << position;
      EXPECT_LT(position, pack.stockIndexes[static_cast<size_t>(k)]) << "item at " << position;
      ++position;
    }
  }

 private:
  dw::test::TestHost host_;
  dw::Ref<dw::SceneObject> player_;
};

}  // namespace stocktest

}  // namespace dw::game
