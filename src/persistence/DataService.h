#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Describe.h"
#include "stock/StockType.h"

namespace dw::game {

/// The player's progress for the run, loaded from and saved to the key-value store.
class DataService : public dw::Component {
 public:
  static void Describe(dw::TypeBuilder<DataService>& type);

  /// One flag per optional lock of the current level; true = completed.
  std::vector<bool> unlockList;
  int32_t MaxWoodConverterLevel = 1;
  int32_t MaxStoneConverterLevel = 1;
  int32_t WoodConverterLevel = 0;
  int32_t StoneConverterLevel = 0;
  int32_t BackpackLevel = 0;
  int32_t AxeToolsLevel = 1;
  int32_t PickaxeToolsLevel = 1;
  /// Number of levels finished so far.
  int32_t currentLevel = 0;
  /// Index of the current element in the level's chain.
  int32_t levelProgress = 0;
  int32_t currentColor = 0;
  bool SoundOn = true;

  /// Reads every key of the store, with the first-run defaults for missing ones.
  void LoadData();
  /// Writes every key of the store in one transaction.
  void SaveData();
  /// Clears the level-local progress: unlock flags and chain position.
  void ClearLevelCache();
  /// Switches the sound and stores the switch at once.
  void SetSound(bool s);
  /// Highest level the converter of this input type may reach (0 for other types).
  int32_t GetMaxConverterLevel(StockType stockType) const;
  /// Raises the cap of one converter and lets the level refresh its converters.
  void SetMaxConverterLevel(StockType stockType, int32_t i);
  /// Current level of the converter of this input type (0 for other types).
  int32_t GetConverterLevel(StockType stockType) const;
  /// Records the level of one converter.
  void SetConverterLevel(StockType stockType, int32_t i);
  /// One backpack level up, pushed to the player's backpack.
  void IncreaseBackpackLevel();
  /// One axe level up, pushed to the slasher.
  void IncreaseAxeLevel();
  /// One pickaxe level up, pushed to the slasher.
  void IncreasePickaxeLevel();
  /// Pushes the tool levels to the player's slasher.
  void RefreshSlashStrength();

  void OnApplicationPause(bool paused) override;
  void OnDisable() override;

  /// Highest tool level: a contact makes one hit per free backpack slot, so more than the largest backpack
  /// holds only spins the hit loop.
  static int32_t ToolLevelCap();
  /// Highest stored level, count or colour number the game uses; far above play, far below overflow.
  static constexpr int32_t kLevelCeiling = 1000000;
  /// Number of flags of a first-run unlock list.
  static constexpr int kUnlockCount = 20;
  /// Compact JSON text of a flag list: [true,false,...].
  static std::string UnlockListToJson(const std::vector<bool>& flags);
  /// The flags of a JSON array of booleans, or nothing when the text is anything else.
  static std::optional<std::vector<bool>> UnlockListFromJson(std::string_view text);

 private:
  /// A whole number read from the store, with how to show it when it was kept as text or as a real.
  struct StoredInt {
    int64_t whole = 0;
    std::string shown;
  };
  /// A stored integer; a whole number kept as text or as a real reads as that number (one beyond 64 bits as
  /// the nearest that fits), anything else is reported and gives `fallback`.
  StoredInt ReadInt(std::string_view key, int32_t fallback);
  /// `stored` brought within [low, high], reported when it was outside.
  static int32_t Bound(std::string_view key, const StoredInt& stored, int32_t low, int32_t high);

  /// Keys whose stored value could not be read, with the value used instead; saves leave them as stored
  /// until the run changes that value, so nothing the player had is lost to a default.
  std::map<std::string, int32_t, std::less<>> unreadable_;

  bool loaded_ = false;
};

}  // namespace dw::game
