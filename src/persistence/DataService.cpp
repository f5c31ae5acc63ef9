/*
 * Holds the player's progress in public fields and moves it to and from the engine's key-value
 * store. LoadData reads the keys, brings levels and colour within usable limits and then sets the
 * flag that lets pausing and disabling save. A key whose value could not be read is remembered
 * with its fallback, and SaveData consults that record so an untouched default does not replace
 * what is stored. The methods that raise a cap or level change the field first and then notify the
 * level, backpack or slasher through HCService, so those objects must exist by then.
 */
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

// Each stored type is first turned into a 64-bit number plus a readable flag, and one shared check
// then decides. A missing key returns the fallback silently and is not recorded in unreadable_, so
// the next save writes it normally.
int32_t DataService::ReadInt(std::string_view key, int32_t fallback) {
  const dw::KeyValueStore::Value stored = GetEngine().Store().Get(key);
  using Type = dw::KeyValueStore::Value::Type;
  int64_t whole = 0;
  bool readable = false;
  std::string shown;
  switch (stored.type) {
    case Type::Missing: return fallback;
    case Type::Integer:
      whole = stored.integer;
      readable = true;
      shown = std::to_string(whole);
      break;
    case Type::Real: {
      // A whole number the store happens to keep as a real is still that number
      readable = std::isfinite(stored.real) && std::trunc(stored.real) == stored.real && std::fabs(stored.real) < 9e18;
      // The 9e18 limit lies below 2^63, about 9.22e18, so this cast cannot overflow. 3.0 becomes
      // 3, while 2.5, NaN and infinity stay unreadable.
      if (readable) whole = static_cast<int64_t>(stored.real);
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
      // The whole text must be consumed: "12" gives 12, but "12.5", "12 " and "+12" are refused,
      // since from_chars stops early or does not start.
      readable = failure == std::errc() && at == end && !stored.text.empty();
      // Long text is cut to 60 characters to keep the log line short.
      shown = "'" + stored.text.substr(0, 60) + (stored.text.size() > 60 ? "...'" : "'");
      break;
    }
    case Type::Blob: shown = "a blob of " + std::to_string(stored.text.size()) + " bytes"; break;
  }
  // Checked in 64 bits, before narrowing: 3000000000 is a readable whole number but exceeds
  // 2147483647, so it takes the fallback instead of wrapping to a negative level.
  const bool inRange = whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max();
  if (readable && inRange) return static_cast<int32_t>(whole);
  dw::Log::Error("Progress store: \"" + std::string(key) + "\" holds " + shown +
                 (readable ? ", out of range" : ", not a whole number") + "; using " + std::to_string(fallback));
  // The stored value stays on disk until this run has a value of its own for the key
  unreadable_[std::string(key)] = fallback;
  return fallback;
}

// Returns the nearest limit for a value outside the range, so a stored axe level of 0 with a low
// limit of 1 becomes 1. It changes neither field nor store; the caller assigns the result.
int32_t DataService::Bound(std::string_view key, int32_t value, int32_t low, int32_t high) const {
  if (value >= low && value <= high) return value;
  const int32_t bounded = std::clamp(value, low, high);
  dw::Log::Error("Progress store: \"" + std::string(key) + "\" holds " + std::to_string(value) +
                 ", outside what the game can use (" + std::to_string(low) + " to " + std::to_string(high) +
                 "); using " + std::to_string(bounded));
  return bounded;
}

int32_t DataService::ToolLevelCap() {
  // Each hit of a contact needs a free slot, and no backpack has more than this many
  return Backpack::stockFixedLength;
}

void DataService::BoundToTables() {
  // The converter, backpack and colour tables read their last entry for any higher number, so only a
  // ceiling far above play keeps the raises from overflowing
  MaxWoodConverterLevel = Bound("MaxWoodConverterLevel", MaxWoodConverterLevel, 0, kLevelCeiling);
  MaxStoneConverterLevel = Bound("MaxStoneConverterLevel", MaxStoneConverterLevel, 0, kLevelCeiling);
  WoodConverterLevel = Bound("WoodConverterLevel", WoodConverterLevel, 0, kLevelCeiling);
  StoneConverterLevel = Bound("StoneConverterLevel", StoneConverterLevel, 0, kLevelCeiling);
  currentLevel = Bound("currentLevel", currentLevel, 0, kLevelCeiling);
  BackpackLevel = Bound("BackpackLevel", BackpackLevel, 0, kLevelCeiling);
  // Tool levels start at 1, unlike the others here, which matches their first-run default. Their
  // upper limit is the backpack's slot count instead of the general ceiling.
  AxeToolsLevel = Bound("AxeToolsLevel", AxeToolsLevel, 1, ToolLevelCap());
  PickaxeToolsLevel = Bound("PickaxeToolsLevel", PickaxeToolsLevel, 1, ToolLevelCap());
  currentColor = Bound("currentColor", currentColor, 0, kLevelCeiling);
}

void DataService::LoadData() {
  dw::KeyValueStore& store = GetEngine().Store();
  // This key stands for an earlier save, as SaveData writes it along with the flags. Without it
  // the run counts as the first and gets 20 cleared flags with no error logged.
  if (store.HasKey("MaxWoodConverterLevel")) {
    // The "null" default is valid JSON but not an array, so a save that lacks its flag list takes
    // the error branch below.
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
  // A missing key counts as on; a stored integer other than 1 means off.
  SoundOn = store.GetInt("soundOn", 1) == 1;
  currentLevel = ReadInt("currentLevel", 0);
  BackpackLevel = ReadInt("BackpackLevel", 0);
  AxeToolsLevel = ReadInt("AxeToolsLevel", 1);
  PickaxeToolsLevel = ReadInt("PickaxeToolsLevel", 1);
  currentColor = ReadInt("currentColor", 0);
  // Before any component sees them: a level the tables can't honour would make loops run away or reads fail
  BoundToTables();
  // Set last, after reading and bounding, because the pause and disable handlers save only when it
  // is true.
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
