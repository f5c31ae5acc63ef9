#include "persistence/DataService.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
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
  // Set once the array has ended; UnlockListFromJson requires it before it accepts the flags.
  bool closed = false;

  bool null() override { return false; }
  bool boolean(bool value) override {
    // A bare true with no array around it arrives here while open_ is still false and is refused.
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
    // A second array can only be a nested one, so [[true]] stops here.
    if (open_) return false;
    open_ = true;
    return true;
  }
  bool end_array() override {
    closed = true;
    return true;
  }
  // Returning false makes sax_parse report failure through its result, so malformed text needs no
  // exception handling.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool open_ = false;
};

}  // namespace

void DataService::Describe(dw::TypeBuilder<DataService>& type) { (void)type; }

// An empty list gives "[]", which UnlockListFromJson reads back as an empty list, not as a
// failure.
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
  // The last argument asks for strict parsing: text after the closing bracket, as in "[true] x",
  // makes the parse fail.
  const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &reader, nlohmann::json::input_format_t::json, true);
  if (!ok || !reader.closed) return std::nullopt;
  // The flags are a member of the reader, not a local variable, so without the move they would be
  // copied into the result.
  return std::move(reader.flags);
}

DataService::StoredInt DataService::ReadInt(std::string_view key, int32_t fallback) {
  const dw::KeyValueStore::Value stored = GetEngine().Store().Get(key);
  using Type = dw::KeyValueStore::Value::Type;
  constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();
  constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
  int64_t whole = 0;
  bool readable = false;
  std::string shown;
  switch (stored.type) {
    case Type::Missing: return StoredInt{fallback, {}};
    case Type::Integer:
      whole = stored.integer;
      readable = true;
      break;
    case Type::Real: {
      // A whole number the store happens to keep as a real is still that number; one past 64 bits is as far
      // out of what the game uses as the largest that fits
      readable = std::isfinite(stored.real) && std::trunc(stored.real) == stored.real;
      if (readable) {
        whole = stored.real >= 9e18 ? kHighest : stored.real <= -9e18 ? kLowest : static_cast<int64_t>(stored.real);
      }
      std::ostringstream text;
      text << stored.real;
      shown = text.str();
      break;
    }
    case Type::Text: {
      // Digits kept as text read as the number they spell, as if stored as one
      const char* begin = stored.text.data();
      const char* end = begin + stored.text.size();
      const auto [at, failure] = std::from_chars(begin, end, whole);
      readable = (failure == std::errc() || failure == std::errc::result_out_of_range) && at == end && !stored.text.empty();
      if (failure == std::errc::result_out_of_range) whole = stored.text.front() == '-' ? kLowest : kHighest;
      shown = "'" + stored.text.substr(0, 60) + (stored.text.size() > 60 ? "...'" : "'");
      break;
    }
    case Type::Blob: shown = "a blob of " + std::to_string(stored.text.size()) + " bytes"; break;
  }
  // A number, however large, is brought within bounds by the caller like any other
  if (readable) return StoredInt{whole, shown};
  dw::Log::Error("Progress store: \"" + std::string(key) + "\" holds " + shown + ", not a whole number; using " +
                 std::to_string(fallback));
  // The stored value stays on disk until this run has a value of its own for the key
  unreadable_[std::string(key)] = fallback;
  return StoredInt{fallback, {}};
}

int32_t DataService::Bound(std::string_view key, const StoredInt& stored, int32_t low, int32_t high) {
  const int64_t value = stored.whole;
  if (value >= low && value <= high) return static_cast<int32_t>(value);
  const int32_t bounded = static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
  const std::string shown = stored.shown.empty() ? std::to_string(value) : stored.shown;
  dw::Log::Error("Progress store: \"" + std::string(key) + "\" holds " + shown +
                 ", outside what the game can use (" + std::to_string(low) + " to " + std::to_string(high) +
                 "); using " + std::to_string(bounded));
  return bounded;
}

int32_t DataService::ToolLevelCap() {
  // Each hit of a contact needs a free slot, and no backpack has more than this many
  return Backpack::stockFixedLength;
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
  // Every number is read first, in the store's order, then brought within what the game can use before any
  // component sees it: a level the tables can't honour would make loops run away or reads fail. The
  // converter, backpack and colour tables read their last entry for any higher number, so only a ceiling
  // far above play keeps the raises from overflowing
  const StoredInt maxWood = ReadInt("MaxWoodConverterLevel", 1);
  const StoredInt maxStone = ReadInt("MaxStoneConverterLevel", 1);
  const StoredInt wood = ReadInt("WoodConverterLevel", 0);
  const StoredInt stone = ReadInt("StoneConverterLevel", 0);
  const StoredInt progress = ReadInt("levelProgress", 0);
  SoundOn = store.GetInt("soundOn", 1) == 1;
  const StoredInt level = ReadInt("currentLevel", 0);
  const StoredInt backpack = ReadInt("BackpackLevel", 0);
  const StoredInt axe = ReadInt("AxeToolsLevel", 1);
  const StoredInt pickaxe = ReadInt("PickaxeToolsLevel", 1);
  const StoredInt color = ReadInt("currentColor", 0);
  MaxWoodConverterLevel = Bound("MaxWoodConverterLevel", maxWood, 0, kLevelCeiling);
  MaxStoneConverterLevel = Bound("MaxStoneConverterLevel", maxStone, 0, kLevelCeiling);
  WoodConverterLevel = Bound("WoodConverterLevel", wood, 0, kLevelCeiling);
  StoneConverterLevel = Bound("StoneConverterLevel", stone, 0, kLevelCeiling);
  // Past the island's chain is the island's business: it counts as finished there
  levelProgress = Bound("levelProgress", progress, 0, kLevelCeiling);
  currentLevel = Bound("currentLevel", level, 0, kLevelCeiling);
  BackpackLevel = Bound("BackpackLevel", backpack, 0, kLevelCeiling);
  AxeToolsLevel = Bound("AxeToolsLevel", axe, 1, ToolLevelCap());
  PickaxeToolsLevel = Bound("PickaxeToolsLevel", pickaxe, 1, ToolLevelCap());
  currentColor = Bound("currentColor", color, 0, kLevelCeiling);
  loaded_ = true;
  dw::Log::Info("Data loaded successfuly");
}

void DataService::SaveData() {
  dw::KeyValueStore& store = GetEngine().Store();
  // Opened before the first write and committed after the last, so the keys of one save belong
  // together.
  dw::KeyValueStore::Batch batch = store.BeginBatch();
  // A key whose stored value could not be read keeps it until the run has a value of its own for it
  const auto put = [&](const char* key, int32_t value) {
    const auto unread = unreadable_.find(key);
    if (unread != unreadable_.end()) {
      // The value still equals the fallback, so the run has not changed it. With an unreadable axe
      // level the field holds 1: saving 1 skips the key, saving 2 writes it.
      if (unread->second == value) return;
      // Once forgotten, the key is written on each later save, even if its value returns to the
      // fallback.
      unreadable_.erase(unread);
    }
    store.SetInt(key, value);
  };
  put("MaxWoodConverterLevel", MaxWoodConverterLevel);
  put("MaxStoneConverterLevel", MaxStoneConverterLevel);
  put("WoodConverterLevel", WoodConverterLevel);
  put("StoneConverterLevel", StoneConverterLevel);
  put("currentLevel", currentLevel);
  put("levelProgress", levelProgress);
  put("BackpackLevel", BackpackLevel);
  put("AxeToolsLevel", AxeToolsLevel);
  put("PickaxeToolsLevel", PickaxeToolsLevel);
  put("currentColor", currentColor);
  store.SetInt("soundOn", SoundOn ? 1 : 0);
  store.SetString("skinList", UnlockListToJson(unlockList));
  batch.Commit();
}

void DataService::ClearLevelCache() {
  // Resets the values but keeps the list's length, so a list of 12 flags remains 12 flags long.
  unlockList.assign(unlockList.size(), false);
  levelProgress = 0;
}

void DataService::SetSound(bool s) {
  SoundOn = s;
  // Stored here directly, so the switch does not wait for the next SaveData, which writes the same
  // key.
  GetEngine().Store().SetInt("soundOn", s ? 1 : 0);
}

int32_t DataService::GetMaxConverterLevel(StockType stockType) const {
  if (stockType == StockType::Wood) return MaxWoodConverterLevel;
  if (stockType == StockType::Rock) return MaxStoneConverterLevel;
  return 0;
}

void DataService::SetMaxConverterLevel(StockType stockType, int32_t i) {
  // A request for 2000000 is recorded as 1000000, which leaves room for later raises without
  // overflow.
  i = std::min(i, kLevelCeiling);
  if (stockType == StockType::Wood) {
    MaxWoodConverterLevel = i;
  } else if (stockType == StockType::Rock) {
    MaxStoneConverterLevel = i;
  } else {
    // Other stock types have no cap to change, so the level is not asked to refresh.
    return;
  }
  HCService::instance->mechanicManager->levelManager->RefreshConverters();
}

int32_t DataService::GetConverterLevel(StockType stockType) const {
  if (stockType == StockType::Wood) return WoodConverterLevel;
  if (stockType == StockType::Rock) return StoneConverterLevel;
  return 0;
}

// Only records the number; unlike SetMaxConverterLevel it does not notify the level. Types other
// than wood and rock are ignored.
void DataService::SetConverterLevel(StockType stockType, int32_t i) {
  if (stockType == StockType::Wood) {
    WoodConverterLevel = i;
  } else if (stockType == StockType::Rock) {
    StoneConverterLevel = i;
  }
}

void DataService::IncreaseBackpackLevel() {
  // Tested before the increment, so the level stops exactly at the ceiling. The backpack is
  // refreshed even when nothing changed.
  if (BackpackLevel < kLevelCeiling) ++BackpackLevel;
  HCService::instance->mechanicManager->backpack->RefreshMaxStock();
}

void DataService::IncreaseAxeLevel() {
  // At the cap the level stays put, yet the slasher still receives the current strengths.
  if (AxeToolsLevel < ToolLevelCap()) ++AxeToolsLevel;
  RefreshSlashStrength();
}

void DataService::IncreasePickaxeLevel() {
  if (PickaxeToolsLevel < ToolLevelCap()) ++PickaxeToolsLevel;
  RefreshSlashStrength();
}

// Sends both tool levels together, so raising one tool also resends the other's unchanged level.
void DataService::RefreshSlashStrength() {
  HCService::instance->mechanicManager->mineSlasher->SetSlashStrenght(AxeToolsLevel, PickaxeToolsLevel);
}

void DataService::OnApplicationPause(bool paused) {
  // Before the first load the fields are placeholders: saving them would wipe the player's progress
  if (paused && loaded_) SaveData();
}

// Saves on disabling as well as on pause, so progress made since the last pause is kept. The
// loaded_ test guards against placeholders here too.
void DataService::OnDisable() {
  if (loaded_) SaveData();
}

}  // namespace dw::game
