/*
 * Loads a converter table from JSON through the engine's asset loader and checks the lookups made
 * on it. The fixture writes one well-formed table before the host starts, and its tests read
 * costs, times, limits and colours back, including levels outside the tables and kinds that have
 * no table. The parameterised suite damages that same text one spot at a time and expects the load
 * to throw, with the file and field named in the error. The last test starts the full game instead
 * and checks the table its hub holds.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/HCService.h"
#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/base/LoadError.h"
#include "platform/ui/Sprite.h"
#include "production/ConverterConfiguration.h"
#include "support/GameHost.h"
#include "support/TestHost.h"

namespace dw::game {

namespace {

// Distinct values per table, so a lookup reading the wrong table shows
const char* kTables = R"("colors": ["#ff0000", "#00ff00", [0.0, 0.0, 1.0, 0.5]],
    "WoodConverterCost": [10, 20, 30], "WoodConverterTimes": [5.0, 2.0, 1.5],
    "StoneConverterCost": [11, 22], "StoneConverterTimes": [6.0, 3.0, 2.5, 2.0],
    "ConverterDepositLimit": [1, 2, 3, 4, 5, 6, 7])";

// Swaps the first match of `replace` in the tables for `with`. The text must match kTables
// exactly, spaces included: a miss makes find return npos, and the string's replace then throws
// std::out_of_range.
std::string ConfigFile(const std::string& replace = "", const std::string& with = "") {
  std::string fields = kTables;
  if (!replace.empty()) fields.replace(fields.find(replace), replace.size(), with);
  return R"({"type": "ConverterConfiguration", "fields": {)" + fields + "}}";
}

class ConverterConfigurationTest : public ::testing::Test {
 protected:
  // The config file and scene list are written before Start; the table is then loaded by hand, as
  // no scene object refers to it.
  void SetUp() override {
    host_.WriteAsset("config/Converter.json", ConfigFile());
    host_.WriteScenes({{"Main", R"({"objects": []})"}});
    host_.Start();
    dw::LoadContext requester;
    requester.file = "test";
    config_ = host_.engine().Assets().Load<ConverterConfiguration>("config/Converter.json", requester);
  }

  dw::test::TestHost host_{[](dw::Engine& engine) { RegisterGame(engine); }};
  std::shared_ptr<ConverterConfiguration> config_;
};

// The cost lookup also stores the clamped level in `index`. Wood has three costs, so level 5 gives
// cost 30 and index 2, and level -1 gives cost 10 and index 0.
TEST_F(ConverterConfigurationTest, CostsReadTheKindsTableClampedAndRememberTheLevel) {
  struct Case {
    StockType kind;
    int level;
    int cost;
    int index;
  };
  // The Rock kind reads the tables named Stone: two costs, so level 9 ends at index 1 with cost
  // 22.
  for (const Case& c : {Case{StockType::Wood, 0, 10, 0}, Case{StockType::Wood, 2, 30, 2},
                        Case{StockType::Wood, 5, 30, 2}, Case{StockType::Wood, -1, 10, 0},
                        Case{StockType::Rock, 1, 22, 1}, Case{StockType::Rock, 9, 22, 1}}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " level " + std::to_string(c.level));
    EXPECT_EQ(config_->GetConverterUpgradeCost(c.kind, c.level), c.cost);
    EXPECT_EQ(config_->index, c.index);
  }
}

TEST_F(ConverterConfigurationTest, TimesLimitsAndColoursAreClampedIntoTheirTables) {
  EXPECT_FLOAT_EQ(config_->GetTime(StockType::Wood, 1), 2.0f);
  EXPECT_FLOAT_EQ(config_->GetTime(StockType::Wood, 8), 1.5f);
  EXPECT_FLOAT_EQ(config_->GetTime(StockType::Rock, 3), 2.0f);
  EXPECT_FLOAT_EQ(config_->GetTime(StockType::Rock, -4), 6.0f);
  EXPECT_EQ(config_->GetDepositLimit(6), 7);
  EXPECT_EQ(config_->GetDepositLimit(9), 7);
  EXPECT_EQ(config_->GetDepositLimit(-1), 1);
  // A hex colour without alpha reads as opaque; the third colour is given as numbers and keeps its
  // alpha of 0.5.
  EXPECT_EQ(config_->GetColor(0), (dw::Color{1.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(config_->GetColor(7), (dw::Color{0.0f, 0.0f, 1.0f, 0.5f}));
  EXPECT_FALSE(host_.log().HasError("Unexpected Stock Type"));
}

TEST_F(ConverterConfigurationTest, OtherKindsLogAndFallBackWithoutTouchingTheIndex) {
  // Leaves index at 1. The lookups below ask for level 2, so a stray write would show.
  config_->GetConverterUpgradeCost(StockType::Wood, 1);
  for (StockType kind : {StockType::Board, StockType::Iron}) {
    // Cleared per kind, so an error logged for Board cannot satisfy the check for Iron.
    host_.log().Clear();
    EXPECT_FLOAT_EQ(config_->GetTime(kind, 1), 1.0f);
    EXPECT_EQ(config_->GetConverterUpgradeCost(kind, 2), 1);
    EXPECT_EQ(config_->GetPrefab(kind), nullptr);
    EXPECT_TRUE(host_.log().HasError("Unexpected Stock Type"));
    EXPECT_EQ(config_->index, 1);
  }
}

struct RefusalCase {
  const char* name;
  const char* replace;
  const char* with;
  // Matched as a substring of the reported field, so an entry such as WoodConverterCost[1] pins
  // the position too.
  const char* field;
};

class ConverterConfigurationRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ConverterConfigurationRefusalTest, BadTablesAreRefusedNamingFileAndField) {
  const RefusalCase& c = GetParam();
  dw::test::TestHost host([](dw::Engine& engine) { RegisterGame(engine); });
  host.WriteAsset("config/Converter.json", ConfigFile(c.replace, c.with));
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  dw::LoadContext requester;
  requester.file = "test";
  try {
    host.engine().Assets().Load<ConverterConfiguration>("config/Converter.json", requester);
    // Reached only when the load did not throw; a table that loads fails the case.
    FAIL() << "expected the table to be refused";
  } catch (const dw::LoadError& error) {
    EXPECT_EQ(error.File(), "config/Converter.json");
    EXPECT_NE(error.Field().find(c.field), std::string::npos) << error.what();
  }
}

// Each row changes one table, so the field named can only come from that change. MissingTable also
// removes the comma before the key, which keeps the remaining JSON well formed.
INSTANTIATE_TEST_SUITE_P(
    ConverterTables, ConverterConfigurationRefusalTest,
    ::testing::Values(
        RefusalCase{"NoColours", R"(["#ff0000", "#00ff00", [0.0, 0.0, 1.0, 0.5]])", "[]", "colors"},
        RefusalCase{"NoWoodCosts", "[10, 20, 30]", "[]", "WoodConverterCost"},
        RefusalCase{"NegativeWoodCost", "[10, 20, 30]", "[10, -20, 30]", "WoodConverterCost[1]"},
        RefusalCase{"NoWoodTimes", "[5.0, 2.0, 1.5]", "[]", "WoodConverterTimes"},
        RefusalCase{"NoStoneCosts", "[11, 22]", "[]", "StoneConverterCost"},
        RefusalCase{"NegativeStoneTime", "[6.0, 3.0, 2.5, 2.0]", "[6.0, -3.0]", "StoneConverterTimes[1]"},
        RefusalCase{"NoDepositLimits", "[1, 2, 3, 4, 5, 6, 7]", "[]", "ConverterDepositLimit"},
        RefusalCase{"NegativeDepositLimit", "[1, 2, 3, 4, 5, 6, 7]", "[1, -2]", "ConverterDepositLimit[1]"},
        RefusalCase{"MissingTable", ",\n    \"ConverterDepositLimit\": [1, 2, 3, 4, 5, 6, 7]", "",
                    "ConverterDepositLimit"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

// Amounts are checked only for being positive, so the shipped numbers can be retuned without
// touching this test.
TEST(ConverterConfigurationShipped, TheHubCarriesTheShippedTablesWithTheirIcons) {
  dw::test::GameHost game;
  game.Start();
  // The hub is read only after the scenes have loaded; on failure the first logged error, if there
  // is one, is printed.
  ASSERT_TRUE(game.StepUntilLogged("Scenes loaded")) << (game.ErrorLines().empty() ? "" : game.ErrorLines().front());
  const std::shared_ptr<ConverterConfiguration>& config = game.hub().converterConfiguration;
  ASSERT_NE(config, nullptr);
  EXPECT_GT(config->GetConverterUpgradeCost(StockType::Wood, 0), 0);
  EXPECT_GT(config->GetConverterUpgradeCost(StockType::Rock, 0), 0);
  EXPECT_GT(config->GetTime(StockType::Wood, 1), 0.0f);
  EXPECT_GT(config->GetTime(StockType::Rock, 1), 0.0f);
  EXPECT_GT(config->GetDepositLimit(1), 0);
  EXPECT_GE(config->colors.size(), 2u);
  // Walks pointers to the image fields, so a failure means that field itself holds no sprite.
  for (const auto* icon : {&config->WoodScienceImage, &config->StoneScienceImage, &config->BackpackScienceImage,
                           &config->AxeScienceImage, &config->PickaxeScienceImage}) {
    EXPECT_NE(*icon, nullptr);
  }
  EXPECT_FALSE(game.log().HasError("ConverterConfiguration"));
}

}  // namespace

}  // namespace dw::game
