/*
 * Checks how saved progress travels between a DataService and the key-value store: what a load
 * takes from the store, which events write back, and how damaged values are handled. A typical
 * test fills the store, loads a new component from it, then compares fields, log lines and stored
 * keys. Components made in one test share that test's store, so a second load stands in for a
 * later run of the game. The presence of MaxWoodConverterLevel acts as the marker of an earlier
 * save: the unlock list is read only when it is there. Numbers out of range are bounded and saved
 * as bounded, while unreadable ones fall back to a default that a save does not write over them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/DataService.h"
#include "platform/services/KeyValueStore.h"
#include "support/RawStore.h"
#include "support/TestHost.h"

namespace dw::game {

namespace {

using Flags = std::vector<bool>;

// Twelve keys make up a full save. Ten share their name with a field, while "soundOn" holds
// SoundOn and "skinList" holds unlockList. A key that is saved but not listed here goes unchecked
// by the save test.
const char* const kAllKeys[] = {"MaxWoodConverterLevel", "MaxStoneConverterLevel", "WoodConverterLevel",
                                "StoneConverterLevel",   "levelProgress",          "soundOn",
                                "currentLevel",          "BackpackLevel",          "AxeToolsLevel",
                                "PickaxeToolsLevel",     "currentColor",           "skinList"};

// A progress component on its own object, on a store the test fills first
class DataServiceTest : public ::testing::Test {
 protected:
  // The scene has to be written before the host starts. It is empty on purpose: with no hub in it,
  // code that reaches for one fails instead of passing quietly.
  void SetUp() override {
    host.WriteScenes({{"Main", R"({"objects": []})"}});
    host.Start();
    host.Step(1);
  }
  dw::KeyValueStore& Store() { return host.engine().Store(); }
  // Leaves the component unloaded, which is a state of its own: until LoadData has run, neither a
  // pause nor a disable may write to the store.
  DataService& Make() { return host.engine().CreateObject("Data").AddComponent<DataService>(); }
  // Every call adds another component on its own object and leaves the earlier ones alive, so what
  // a test reads back through a second call can only have come from the store.
  DataService& Loaded() {
    DataService& data = Make();
    data.LoadData();
    return data;
  }
  // Spelled out by hand rather than with UnlockListToJson, so that the save test does not check
  // the writer against itself. Three true and seventeen false give the default length of 20.
  static std::string FirstThreeTrue() {
    std::string text = "[true,true,true";
    for (int i = 3; i < 20; ++i) text += ",false";
    return text + "]";
  }

  dw::test::TestHost host;
};

// SoundOn is left out because its switch is read even on a first run, so callers check it
// themselves. Maximum converter levels and tool levels start at 1; the remaining numbers start at
// 0.
void ExpectFirstRunValues(const DataService& data) {
  EXPECT_EQ(Flags(20, false), data.unlockList);
  EXPECT_EQ(1, data.MaxWoodConverterLevel);
  EXPECT_EQ(1, data.MaxStoneConverterLevel);
  EXPECT_EQ(0, data.WoodConverterLevel);
  EXPECT_EQ(0, data.StoneConverterLevel);
  EXPECT_EQ(0, data.BackpackLevel);
  EXPECT_EQ(1, data.AxeToolsLevel);
  EXPECT_EQ(1, data.PickaxeToolsLevel);
  EXPECT_EQ(0, data.currentLevel);
  EXPECT_EQ(0, data.levelProgress);
  EXPECT_EQ(0, data.currentColor);
}

// Loading must not store the defaults: a MaxWoodConverterLevel written here would make the next
// load treat the store as an earlier save and look for an unlock list.
TEST_F(DataServiceTest, FirstRunTakesTheDefaultsAndSaysSo) {
  DataService& data = Loaded();
  ExpectFirstRunValues(data);
  EXPECT_TRUE(data.SoundOn);
  EXPECT_TRUE(host.log().Contains("Data loaded successfuly"));
  EXPECT_FALSE(host.log().HasError());
  EXPECT_FALSE(Store().HasKey("MaxWoodConverterLevel")) << "loading writes nothing";
}

TEST_F(DataServiceTest, AStoreHoldingOnlyTheSoundSwitchIsAFirstRunWithThatSwitch) {
  struct Case {
    int64_t stored;
    bool soundOn;
  };
  // Only a stored 1 means on; 2 and -1 both read as off. No round saves, so "soundOn" remains the
  // only key in the store and each load is still a first run.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
    Store().SetInt("soundOn", c.stored);
    DataService& data = Loaded();
    ExpectFirstRunValues(data);
    EXPECT_EQ(c.soundOn, data.SoundOn) << "soundOn stored as " << c.stored;
  }
}

TEST_F(DataServiceTest, SaveWritesEveryKeyAndALaterLoadReadsThemBack) {
  DataService& data = Loaded();
  // Each value set below differs from its first-run default, so a key that is not saved or not
  // read back shows up as a default after the second load.
  data.MaxWoodConverterLevel = 3;
  data.MaxStoneConverterLevel = 2;
  data.WoodConverterLevel = 3;
  data.StoneConverterLevel = 1;
  data.BackpackLevel = 4;
  data.AxeToolsLevel = 2;
  data.PickaxeToolsLevel = 5;
  data.currentLevel = 7;
  data.levelProgress = 6;
  data.currentColor = 2;
  data.SoundOn = false;
  data.unlockList[0] = data.unlockList[1] = data.unlockList[2] = true;
  data.SaveData();

  for (const char* key : kAllKeys) EXPECT_TRUE(Store().HasKey(key)) << key;
  EXPECT_EQ(FirstThreeTrue(), Store().GetString("skinList", ""));
  // The fallback of -1 tells a missing key from a stored 0, which is what a switched-off sound
  // must leave.
  EXPECT_EQ(0, Store().GetInt("soundOn", -1));
  DataService& again = Loaded();
  EXPECT_EQ(3, again.MaxWoodConverterLevel);
  EXPECT_EQ(2, again.MaxStoneConverterLevel);
  EXPECT_EQ(3, again.WoodConverterLevel);
  EXPECT_EQ(1, again.StoneConverterLevel);
  EXPECT_EQ(4, again.BackpackLevel);
  EXPECT_EQ(2, again.AxeToolsLevel);
  EXPECT_EQ(5, again.PickaxeToolsLevel);
  EXPECT_EQ(7, again.currentLevel);
  EXPECT_EQ(6, again.levelProgress);
  EXPECT_EQ(2, again.currentColor);
  EXPECT_FALSE(again.SoundOn);
  EXPECT_EQ(data.unlockList, again.unlockList);
}

TEST_F(DataServiceTest, PauseSavesAndResumeDoesNot) {
  DataService& data = Loaded();
  data.currentLevel = 3;
  // A resume comes first, while level 3 exists only in memory, to show that the call alone writes
  // nothing. The pause then stores 3, and the later change to 4 stays unsaved through the next
  // resume.
  host.engine().SetApplicationPaused(false);
  EXPECT_FALSE(Store().HasKey("currentLevel"));
  host.engine().SetApplicationPaused(true);
  EXPECT_EQ(3, Store().GetInt("currentLevel", -1));
  data.currentLevel = 4;
  host.engine().SetApplicationPaused(false);
  EXPECT_EQ(3, Store().GetInt("currentLevel", -1)) << "coming back writes nothing";
}

TEST_F(DataServiceTest, DisablingSaves) {
  DataService& data = Loaded();
  data.levelProgress = 2;
  data.SetEnabled(false);
  EXPECT_EQ(2, Store().GetInt("levelProgress", -1));
  // Disabling writes the whole set and not just the changed field: the untouched unlock list is
  // stored as well.
  EXPECT_EQ(DataService::UnlockListToJson(Flags(20, false)), Store().GetString("skinList", ""));
}

// An unloaded component still holds its initial values, so saving it would replace level 9 and the
// one-entry unlock list with them. Both events that normally save are tried.
TEST_F(DataServiceTest, AComponentThatNeverLoadedLeavesTheStoreAlone) {
  Store().SetInt("MaxWoodConverterLevel", 4);
  Store().SetInt("currentLevel", 9);
  Store().SetString("skinList", "[true]");
  DataService& data = Make();
  host.engine().SetApplicationPaused(true);
  data.SetEnabled(false);
  EXPECT_EQ(9, Store().GetInt("currentLevel", -1));
  EXPECT_EQ(4, Store().GetInt("MaxWoodConverterLevel", -1));
  EXPECT_EQ("[true]", Store().GetString("skinList", ""));
}

TEST_F(DataServiceTest, SetSoundWritesItsKeyAtOnceAndNothingElse) {
  DataService& data = Loaded();
  // An unsaved level change is left pending, so a full save hidden inside SetSound would reveal
  // itself by creating "currentLevel".
  data.currentLevel = 5;
  data.SetSound(false);
  EXPECT_FALSE(data.SoundOn);
  EXPECT_EQ(0, Store().GetInt("soundOn", -1));
  EXPECT_FALSE(Store().HasKey("currentLevel"));
  data.SetSound(true);
  EXPECT_EQ(1, Store().GetInt("soundOn", -1));
}

// Wood and Rock are the kinds with a stored converter level. Setting Board or Iron to 9 is
// ignored, and reading them, or a kind made from the number 7, gives 0 rather than another kind's
// level.
TEST_F(DataServiceTest, ConverterLevelsAreAddressedByTheirInputKind) {
  DataService& data = Loaded();
  data.SetConverterLevel(StockType::Wood, 2);
  data.SetConverterLevel(StockType::Rock, 3);
  data.SetConverterLevel(StockType::Board, 9);
  data.SetConverterLevel(StockType::Iron, 9);
  EXPECT_EQ(2, data.GetConverterLevel(StockType::Wood));
  EXPECT_EQ(3, data.GetConverterLevel(StockType::Rock));
  EXPECT_EQ(0, data.GetConverterLevel(StockType::Board));
  EXPECT_EQ(0, data.GetConverterLevel(StockType::Iron));
  EXPECT_EQ(0, data.GetConverterLevel(static_cast<StockType>(7)));
  EXPECT_EQ(1, data.GetMaxConverterLevel(StockType::Wood));
  EXPECT_EQ(0, data.GetMaxConverterLevel(StockType::Iron));
}

TEST_F(DataServiceTest, RaisingTheCapOfAKindWithoutAConverterChangesAndRefreshesNothing) {
  DataService& data = Loaded();
  // No hub lives here, so any refresh would fail loudly
  EXPECT_NO_THROW(data.SetMaxConverterLevel(StockType::Board, 5));
  EXPECT_NO_THROW(data.SetMaxConverterLevel(StockType::Iron, 5));
  EXPECT_EQ(1, data.MaxWoodConverterLevel);
  EXPECT_EQ(1, data.MaxStoneConverterLevel);
}

TEST_F(DataServiceTest, ClearLevelCacheKeepsTheLengthAndTheIsland) {
  DataService& data = Loaded();
  // Index 19 is the last of the 20 flags, so clearing has to reach the end of the list while
  // keeping its length.
  data.unlockList[4] = data.unlockList[19] = true;
  data.levelProgress = 5;
  data.currentLevel = 3;
  data.ClearLevelCache();
  EXPECT_EQ(Flags(20, false), data.unlockList);
  EXPECT_EQ(0, data.levelProgress);
  EXPECT_EQ(3, data.currentLevel);
}

// The stored list decides the length: three entries load as three flags and are not padded to 20.
// Spaces and line breaks between JSON tokens are accepted.
TEST_F(DataServiceTest, AnEarlierSaveIsReadBackWhateverItsListLength) {
  Store().SetInt("MaxWoodConverterLevel", 2);
  Store().SetString("skinList", " [ true ,false,\n true ] ");
  DataService& data = Loaded();
  EXPECT_EQ(Flags({true, false, true}), data.unlockList);
  EXPECT_EQ(2, data.MaxWoodConverterLevel);
  EXPECT_FALSE(host.log().HasError());
}

TEST_F(DataServiceTest, TheUnlockListIsReadOnlyBehindTheMarker) {
  Store().SetString("skinList", "[true,true]");
  EXPECT_EQ(Flags(20, false), Loaded().unlockList);
  EXPECT_FALSE(host.log().HasError());
}

TEST_F(DataServiceTest, AnUnreadableUnlockListFallsBackWithOneErrorAndStaysStored) {
  // Properly closed but nested 100000 deep, this text must be rejected like the others without the
  // reader running out of stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  for (const std::string& text : {std::string("null"), std::string(""), std::string("["), std::string("[true,]"),
                                  std::string("{}"), std::string("[[true]]"), std::string("[true] x"),
                                  std::string("\"[true]\""), std::string("[true,1]"), std::string("[true,null]"),
                                  std::string("[true][false]"), std::string("true"), deep}) {
    // Clearing the log makes the count below belong to this round alone, and the marker stored
    // next is what gets the list read at all.
    host.log().Clear();
    Store().SetInt("MaxWoodConverterLevel", 1);
    Store().SetString("skinList", text);
    DataService& data = Loaded();
    EXPECT_EQ(Flags(20, false), data.unlockList) << text.substr(0, 20);
    EXPECT_EQ(1, static_cast<int>(host.log().Count("skinList"))) << text.substr(0, 20);
    EXPECT_TRUE(host.log().HasError("skinList")) << text.substr(0, 20);
    EXPECT_TRUE(host.log().Contains("Data loaded successfuly"));
    EXPECT_EQ(text, Store().GetString("skinList", "?")) << "the stored text is not replaced by loading";
  }
}

// One missing value costs only itself: the flags take their default and an error is logged, yet
// the stored maximum of 3 is still used.
TEST_F(DataServiceTest, AMissingUnlockListBehindTheMarkerFallsBack) {
  Store().SetInt("MaxWoodConverterLevel", 3);
  DataService& data = Loaded();
  EXPECT_EQ(Flags(20, false), data.unlockList);
  EXPECT_EQ(3, data.MaxWoodConverterLevel);
  EXPECT_TRUE(host.log().HasError("skinList"));
}

// However far out, a whole number is brought within bounds like one just past them, never swapped for a
// default: a currentLevel past 32 bits must not send the player back to the first island
TEST_F(DataServiceTest, AWholeNumberBeyond32BitsIsBoundedLikeTheRest) {
  // The literal goes into the store's file as written: a bare number, quoted text or a real. The
  // shown text is how the log prints it, so 1e30 appears as 1e+30.
  struct Case {
    const char* key;
    const char* literal;
    const char* shown;
    int32_t DataService::*field;
    int32_t used;
  };
  const Case cases[] = {
      {"currentLevel", "2147483648", "2147483648", &DataService::currentLevel, DataService::kLevelCeiling},
      {"currentLevel", "1099511627776", "1099511627776", &DataService::currentLevel, DataService::kLevelCeiling},
      {"levelProgress", "9223372036854775807", "9223372036854775807", &DataService::levelProgress, DataService::kLevelCeiling},
      {"AxeToolsLevel", "-1099511627776", "-1099511627776", &DataService::AxeToolsLevel, 1},
      {"BackpackLevel", "'99999999999999999999'", "'99999999999999999999'", &DataService::BackpackLevel, DataService::kLevelCeiling},
      {"StoneConverterLevel", "'-99999999999999999999'", "'-99999999999999999999'", &DataService::StoneConverterLevel, 0},
      {"MaxWoodConverterLevel", "1e30", "1e+30", &DataService::MaxWoodConverterLevel, DataService::kLevelCeiling},
      {"currentColor", "-4294967296.0", "-4.29497e+09", &DataService::currentColor, 0},
  };
  // The order of cases matters. Each round ends up saving every key, so the MaxWoodConverterLevel
  // case finds a readable "skinList" beside it; placed first, it would have none stored, and a
  // missing list logs an error of its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.literal);
    host.log().Clear();
    dw::test::WriteRawValue(Store().Path(), c.key, c.literal);
    DataService& data = Loaded();
    EXPECT_EQ(c.used, data.*c.field);
    std::vector<std::string> errors;
    for (const dw::LogLine& line : host.log().Lines()) {
      if (line.error) errors.push_back(line.text);
    }
    ASSERT_EQ(1u, errors.size());
    // The opening quote is part of the search, so "StoneConverterLevel" cannot match a line about
    // "MaxStoneConverterLevel".
    EXPECT_NE(std::string::npos, errors[0].find(std::string("\"") + c.key + "\" holds " + c.shown + ", outside"))
        << errors[0];
    data.SaveData();
    EXPECT_EQ(c.used, Store().GetInt(c.key, -7)) << "saved as the run uses it, as any bounded value";
    // Disabling saves, so the component is retired before its key is deleted; the other way round,
    // the key would be written again and reach the next round.
    data.Owner().SetActive(false);
    Store().DeleteKey(c.key);
  }
}

// Text counts as a number only when all of it is one: '7' loads as 7, while '7 islands' is refused
// in the next test. Likewise 3.0 loads as 3, but 1.5 is not a whole number.
TEST_F(DataServiceTest, AWholeNumberHeldAsTextOrAsARealReadsAsThatNumber) {
  Store().SetString("currentLevel", "7");
  dw::test::WriteRawValue(Store().Path(), "BackpackLevel", "3.0");
  DataService& data = Loaded();
  EXPECT_EQ(7, data.currentLevel);
  EXPECT_EQ(3, data.BackpackLevel);
  EXPECT_FALSE(host.log().HasError()) << "read as if stored as a number";
}

// What another program may leave under an integer key: reported with its value, the default used, and
// kept on disk until the run has a value of its own, so a save never buries it under a default
TEST_F(DataServiceTest, AnUnreadableIntegerIsReportedAndStaysStoredUntilTheRunChangesIt) {
  struct Case {
    const char* literal;
    const char* shown;
    dw::KeyValueStore::Value::Type type;
  };
  using Type = dw::KeyValueStore::Value::Type;
  for (const Case& c : {Case{"1.5", "holds 1.5,", Type::Real}, Case{"'abc'", "holds 'abc',", Type::Text},
                        Case{"'7 islands'", "holds '7 islands',", Type::Text}, Case{"x'0102'", "blob of 2 bytes", Type::Blob}}) {
    SCOPED_TRACE(c.literal);
    host.log().Clear();
    dw::test::WriteRawValue(Store().Path(), "currentLevel", c.literal);
    DataService& data = Loaded();
    EXPECT_EQ(0, data.currentLevel);
    const std::vector<dw::LogLine> lines = host.log().Lines();
    int reported = 0;
    for (const dw::LogLine& line : lines) {
      if (!line.error) continue;
      ++reported;
      EXPECT_NE(std::string::npos, line.text.find("\"currentLevel\"")) << line.text;
      EXPECT_NE(std::string::npos, line.text.find(c.shown)) << line.text;
    }
    EXPECT_EQ(1, reported);

    // The level still equals the default that stood in for the unreadable value, so this save
    // skips its key and the stored type survives. Once the level becomes 3, the next save replaces
    // the old value.
    data.SaveData();
    EXPECT_EQ(c.type, Store().Get("currentLevel").type) << "a save of the default leaves the stored value";
    EXPECT_EQ(1, Store().GetInt("AxeToolsLevel", -1)) << "the other keys are saved";
    data.currentLevel = 3;
    data.SaveData();
    EXPECT_EQ(3, Store().GetInt("currentLevel", -1)) << "a value of the run's own is saved over it";
    data.Owner().SetActive(false);
  }
}

// These values all fit in 32 bits, so only the game's own limits apply. Tool levels run from 1 to
// ToolLevelCap, so 0 and -3 both become 1; the other fields tried with a negative value stop at 0.
TEST_F(DataServiceTest, StoredLevelsAreBroughtWithinWhatTheGameCanUseBeforeAnyoneReadsThem) {
  struct Case {
    const char* key;
    int64_t stored;
    int32_t DataService::*field;
    int32_t used;
  };
  const Case cases[] = {
      {"AxeToolsLevel", 999999999, &DataService::AxeToolsLevel, DataService::ToolLevelCap()},
      {"PickaxeToolsLevel", 0, &DataService::PickaxeToolsLevel, 1},
      {"AxeToolsLevel", -3, &DataService::AxeToolsLevel, 1},
      {"BackpackLevel", 2147483647, &DataService::BackpackLevel, DataService::kLevelCeiling},
      {"MaxWoodConverterLevel", 2147483647, &DataService::MaxWoodConverterLevel, DataService::kLevelCeiling},
      {"StoneConverterLevel", -1, &DataService::StoneConverterLevel, 0},
      {"currentLevel", 2147483647, &DataService::currentLevel, DataService::kLevelCeiling},
      {"currentColor", -2, &DataService::currentColor, 0},
      {"levelProgress", 2147483647, &DataService::levelProgress, DataService::kLevelCeiling},
      {"levelProgress", -1, &DataService::levelProgress, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
    host.log().Clear();
    Store().SetInt(c.key, c.stored);
    DataService& data = Loaded();
    EXPECT_EQ(c.used, data.*c.field);
    // Bounding must be reported once with the value as stored, not with the one used in its place.
    EXPECT_EQ(1, host.log().Count(std::string("\"") + c.key + "\" holds " + std::to_string(c.stored)));
    data.Owner().SetActive(false);
    Store().DeleteKey(c.key);
  }
  EXPECT_LT(DataService::ToolLevelCap(), 1000) << "a contact hits once per tool level";
}

TEST(UnlockListText, IsCompactJson) {
  EXPECT_EQ("[]", DataService::UnlockListToJson({}));
  EXPECT_EQ("[true,false,true]", DataService::UnlockListToJson({true, false, true}));
  // An empty list is a valid reading, unlike empty text, which the load test above counts as
  // unreadable. Calling value() also fails the test if the text was refused.
  EXPECT_EQ(Flags({}), DataService::UnlockListFromJson("[]").value());
  EXPECT_EQ(Flags({false, true}), DataService::UnlockListFromJson("[false,true]").value());
}

}  // namespace

}  // namespace dw::game
