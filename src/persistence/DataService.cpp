#include "persistence/DataService.h"

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "harvest/MineSlasher.h"
#include "level/LevelManager.h"
#include "platform/Engine.h"
#include "platform/services/KeyValueStore.h"
#include "platform/base/Log.h"
#include "platform/object/Registry.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"

namespace dw::game {

namespace {

// Accepts exactly one array of booleans; anything else stops the parse at its first token
class BoolArrayReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<bool> flags;
  bool closed = false;

  bool null() override { return false; }
  bool boolean(bool value) override {
    if (!open_ || closed) return false;
    flags.push_back(value);
    return true;
  }
  bool number_integer(number_integer_t) override { return false; }
  bool number_unsigned(number_unsigned_t) override { return false; }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool string(string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override { return false; }
  bool key(string_t&) override { return false; }
  bool end_object() override { return false; }
  bool start_array(std::size_t) override {
    if (open_) return false;
    open_ = true;
    return true;
  }
  bool end_array() override {
    closed = true;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool open_ = false;
};

}  // namespace

void DataService::Describe(dw::TypeBuilder<DataService>& type) { (void)type; }

std::string DataService::UnlockListToJson(const std::vector<bool>& flags) {
  std::string text = "[";
  for (size_t i = 0; i < flags.size(); ++i) {
    if (i > 0) text += ',';
    text += flags[i] ? "true" : "false";
  }
  text += ']';
  return text;
}

std::optional<std::vector<bool>> DataService::UnlockListFromJson(std::string_view text) {
  BoolArrayReader reader;
  const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true);
  if (!ok || !reader.closed) return std::nullopt;
  return std::move(reader.flags);
}

int32_t DataService::ReadInt(std::string_view key, int32_t fallback) const {
  const int64_t value = GetEngine().Store().GetInt(key, fallback);
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    dw::Log::Error("Progress store: \"" + std::string(key) + "\" holds " + std::to_string(value) +
                   ", out of range; using " + std::to_string(fallback));
    return fallback;
  }
  return static_cast<int32_t>(value);
}

void DataService::LoadData() {
  dw::KeyValueStore& store = GetEngine().Store();
  if (store.HasKey("MaxWoodConverterLevel")) {
    const std::string text = store.GetString("skinList", "null");
    if (auto flags = UnlockListFromJson(text)) {
      unlockList = std::move(*flags);
    } else {
      // The stored text stays as it is; the run starts with no optional lock open
      dw::Log::Error("Progress store: \"skinList\" is not a JSON array of booleans (" +
                     text.substr(0, 60) + "); optional unlocks start cleared");
      unlockList.assign(kUnlockCount, false);
    }
  } else {
    unlockList.assign(kUnlockCount, false);
  }
  MaxWoodConverterLevel = ReadInt("MaxWoodConverterLevel", 1);
  MaxStoneConverterLevel = ReadInt("MaxStoneConverterLevel", 1);
  WoodConverterLevel = ReadInt("WoodConverterLevel", 0);
  StoneConverterLevel = ReadInt("StoneConverterLevel", 0);
  levelProgress = ReadInt("levelProgress", 0);
  SoundOn = store.GetInt("soundOn", 1) == 1;
  currentLevel = ReadInt("currentLevel", 0);
  BackpackLevel = ReadInt("BackpackLevel", 0);
  AxeToolsLevel = ReadInt("AxeToolsLevel", 1);
  PickaxeToolsLevel = ReadInt("PickaxeToolsLevel", 1);
  currentColor = ReadInt("currentColor", 0);
  loaded_ = true;
  dw::Log::Info("Data loaded successfuly");
}

void DataService::SaveData() {
  dw::KeyValueStore& store = GetEngine().Store();
  dw::KeyValueStore::Batch batch = store.BeginBatch();
  store.SetInt("MaxWoodConverterLevel", MaxWoodConverterLevel);
  store.SetInt("MaxStoneConverterLevel", MaxStoneConverterLevel);
  store.SetInt("WoodConverterLevel", WoodConverterLevel);
  store.SetInt("StoneConverterLevel", StoneConverterLevel);
  store.SetInt("currentLevel", currentLevel);
  store.SetInt("levelProgress", levelProgress);
  store.SetInt("BackpackLevel", BackpackLevel);
  store.SetInt("AxeToolsLevel", AxeToolsLevel);
  store.SetInt("PickaxeToolsLevel", PickaxeToolsLevel);
  store.SetInt("currentColor", currentColor);
  store.SetInt("soundOn", SoundOn ? 1 : 0);
  store.SetString("skinList", UnlockListToJson(unlockList));
  batch.Commit();
}

void DataService::ClearLevelCache() {
  unlockList.assign(unlockList.size(), false);
  levelProgress = 0;
}

void DataService::SetSound(bool s) {
  SoundOn = s;
  GetEngine().Store().SetInt("soundOn", s ? 1 : 0);
}

int32_t DataService::GetMaxConverterLevel(StockType stockType) const {
  if (stockType == StockType::Wood) return MaxWoodConverterLevel;
  if (stockType == StockType::Rock) return MaxStoneConverterLevel;
  return 0;
}

void DataService::SetMaxConverterLevel(StockType stockType, int32_t i) {
  if (stockType == StockType::Wood) {
    MaxWoodConverterLevel = i;
  } else if (stockType == StockType::Rock) {
    MaxStoneConverterLevel = i;
  } else {
    return;
  }
  HCService::instance->mechanicManager->levelManager->RefreshConverters();
}

int32_t DataService::GetConverterLevel(StockType stockType) const {
  if (stockType == StockType::Wood) return WoodConverterLevel;
  if (stockType == StockType::Rock) return StoneConverterLevel;
  return 0;
}

void DataService::SetConverterLevel(StockType stockType, int32_t i) {
  if (stockType == StockType::Wood) {
    WoodConverterLevel = i;
  } else if (stockType == StockType::Rock) {
    StoneConverterLevel = i;
  }
}

void DataService::IncreaseBackpackLevel() {
  ++BackpackLevel;
  HCService::instance->mechanicManager->backpack->RefreshMaxStock();
}

void DataService::IncreaseAxeLevel() {
  ++AxeToolsLevel;
  RefreshSlashStrength();
}

void DataService::IncreasePickaxeLevel() {
  ++PickaxeToolsLevel;
  RefreshSlashStrength();
}

void DataService::RefreshSlashStrength() {
  HCService::instance->mechanicManager->mineSlasher->SetSlashStrenght(AxeToolsLevel, PickaxeToolsLevel);
}

void DataService::OnApplicationPause(bool paused) {
  // Before the first load the fields are placeholders: saving them would wipe the player's progress
  if (paused && loaded_) SaveData();
}

void DataService::OnDisable() {
  if (loaded_) SaveData();
}

}  // namespace dw::game
