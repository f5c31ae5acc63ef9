/*
 * Checks the tables behind the player and the carried items: which ones load, and what their
 * lookups return. The refusal suite edits one spot of a valid player table and expects the loader
 * to throw, naming the field. Tests of the lookups fill configuration objects in code, which
 * bypasses the loader and allows states such as an empty palette. The last test reads the item
 * looks through the hub of a running world, so they come from the asset files.
 */
#include <gtest/gtest.h>

#include "platform/base/LoadError.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/ui/Sprite.h"
#include "stock/StockWorld.h"

namespace dw::game {

namespace {

struct RefusalCase {
  // Used as the suffix of the generated test name, so it must be unique and made of letters and
  // digits.
  const char* name;
  std::string fields;
  const char* field;
};

// Replaces the first match of `replace` in a valid table. The text must occur exactly as written,
// or the string's replace throws std::out_of_range.
std::string Fields(const std::string& replace, const std::string& with) {
  std::string text = R"("StockGetAnimRefreshRate": 0.02, "StockGiveAnimRefreshRate": 0.02, "StockGivePerSecond": 0.1,
                        "BackpackLimitEachLevel": [10, 20], "skinColors": ["#ff0000", "#00ff00"])";
  if (!replace.empty()) text.replace(text.find(replace), replace.size(), with);
  return text;
}

// Each case builds a host of its own, so a refused table cannot linger in the assets of the next.
class PlayerConfigurationRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PlayerConfigurationRefusalTest, BadTablesAreRefusedNamingTheField) {
  const RefusalCase& c = GetParam();
  dw::test::TestHost host([](dw::Engine& engine) { RegisterGame(engine); });
  host.WriteAsset("config/Player.json", R"({"type": "PlayerConfiguration", "fields": {)" + c.fields + "}}");
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  dw::LoadContext requester;
  requester.file = "test";
  try {
    host.engine().Assets().Load<PlayerConfiguration>("config/Player.json", requester);
    FAIL() << "expected the table to be refused";
  } catch (const dw::LoadError& error) {
    EXPECT_EQ(error.File(), "config/Player.json");
    // A substring match on the field; an index such as [1] in the case also pins which entry was
    // refused.
    EXPECT_NE(error.Field().find(c.field), std::string::npos) << error.what();
  }
}

// The rate cases include the key in the searched text because 0.02 occurs twice; the bare number
// would change the first one whichever rate was meant. The value 201 is one more than the backpack
// has slots, and 0.06 and 0.005 lie on either side of the accepted 0.01 to 0.05.
INSTANTIATE_TEST_SUITE_P(
    PlayerTableFields, PlayerConfigurationRefusalTest,
    ::testing::Values(
        RefusalCase{"NoCapacities", Fields("[10, 20]", "[]"), "BackpackLimitEachLevel"},
        RefusalCase{"CapacityOverTheSlots", Fields("[10, 20]", "[10, 201]"), "BackpackLimitEachLevel[1]"},
        RefusalCase{"NegativeCapacity", Fields("[10, 20]", "[-1]"), "BackpackLimitEachLevel[0]"},
        RefusalCase{"NoColours", Fields(R"(["#ff0000", "#00ff00"])", "[]"), "skinColors"},
        RefusalCase{"GetRateTooSlow", Fields("\"StockGetAnimRefreshRate\": 0.02", "\"StockGetAnimRefreshRate\": 0.06"),
                    "StockGetAnimRefreshRate"},
        RefusalCase{"GiveRateTooFast",
                    Fields("\"StockGiveAnimRefreshRate\": 0.02", "\"StockGiveAnimRefreshRate\": 0.005"),
                    "StockGiveAnimRefreshRate"},
        RefusalCase{"HandOverIntervalTooLong", Fields("\"StockGivePerSecond\": 0.1", "\"StockGivePerSecond\": 0.5"),
                    "StockGivePerSecond"},
        RefusalCase{"HandOverIntervalTooShort", Fields("\"StockGivePerSecond\": 0.1", "\"StockGivePerSecond\": 0.03"),
                    "StockGivePerSecond"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return std::string(param.param.name); });

// Counterpart of the refusals: values on the limits must load. A capacity of 0 and one of 200 both
// pass, as do rates of 0.01 and 0.05 and an interval of 0.3.
TEST(PlayerConfigurationTest, EdgesOfTheEditRangesAreAccepted) {
  dw::test::TestHost host([](dw::Engine& engine) { RegisterGame(engine); });
  host.WriteAsset("config/Player.json", R"({"type": "PlayerConfiguration", "fields": {
      "StockGetAnimRefreshRate": 0.01, "StockGiveAnimRefreshRate": 0.05, "StockGivePerSecond": 0.3,
      "BackpackLimitEachLevel": [0, 200], "skinColors": [[1, 0, 0, 1]]}})");
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  dw::LoadContext requester;
  const auto table = host.engine().Assets().Load<PlayerConfiguration>("config/Player.json", requester);
  EXPECT_EQ(table->BackpackLimitEachLevel, (std::vector<int32_t>{0, 200}));
  EXPECT_EQ(table->GetColor(0), (dw::Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

// Past the table the limit is (length - 1) * 10 and ignores the stored entries: three entries give
// 20, although the last one is 37.
TEST(PlayerConfigurationTest, CapacityPastTheTableComesFromItsLength) {
  PlayerConfiguration config;
  config.BackpackLimitEachLevel = {12, 25, 37};
  EXPECT_EQ(config.GetBackpackLimit(0), 12);
  EXPECT_EQ(config.GetBackpackLimit(2), 37);
  EXPECT_EQ(config.GetBackpackLimit(3), 20);
  EXPECT_EQ(config.GetBackpackLimit(50), 20);
  config.BackpackLimitEachLevel = {15};
  // One entry gives (1 - 1) * 10 = 0, so the first level past such a table has no room at all.
  EXPECT_EQ(config.GetBackpackLimit(1), 0);
  // A negative level throws; it is not clamped to the first entry.
  EXPECT_THROW(config.GetBackpackLimit(-1), std::logic_error);
}

TEST(PlayerConfigurationTest, ColourPastThePaletteIsTheLastOne) {
  PlayerConfiguration config;
  // Three colours, so index 3 is the first one past the palette and must give the same blue as
  // index 1000.
  config.skinColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  EXPECT_EQ(config.GetColor(1), (dw::Color{0, 1, 0, 1}));
  EXPECT_EQ(config.GetColor(3), (dw::Color{0, 0, 1, 1}));
  EXPECT_EQ(config.GetColor(1000), (dw::Color{0, 0, 1, 1}));
  EXPECT_THROW(config.GetColor(-1), std::logic_error);
  // An empty palette has no last colour to fall back on, so even index 0 throws. The loader
  // refuses such a table, but an object filled in code can reach this state.
  config.skinColors.clear();
  EXPECT_THROW(config.GetColor(0), std::logic_error);
}

TEST(StockConfigurationsTest, EachKindHasItsLookAndUnknownKindsAreIron) {
  // Each field gets an object of its own, so comparing pointers shows exactly which field a lookup
  // returned.
  StockConfigurations config;
  config.Wood = std::make_shared<dw::Mesh>();
  config.Board = std::make_shared<dw::Mesh>();
  config.Stone = std::make_shared<dw::Mesh>();
  config.Iron = std::make_shared<dw::Mesh>();
  config.WoodMat = std::make_shared<dw::Material>();
  config.BoardMat = std::make_shared<dw::Material>();
  config.StoneMat = std::make_shared<dw::Material>();
  config.IronMat = std::make_shared<dw::Material>();
  config.WoodImage = std::make_shared<dw::Sprite>();
  config.BoardImage = std::make_shared<dw::Sprite>();
  config.StoneImage = std::make_shared<dw::Sprite>();
  config.IronImage = std::make_shared<dw::Sprite>();
  struct Case {
    // Held as an int so that values outside the four kinds, 7 and -1, can be cast and looked up
    // too; both must give the iron look.
    int kind;
    std::shared_ptr<dw::Mesh> mesh;
    std::shared_ptr<dw::Material> material;
    std::shared_ptr<dw::Sprite> sprite;
  };
  // Kind 2 is the one called Rock elsewhere, and its look is stored in the fields named Stone.
  const Case cases[] = {{0, config.Wood, config.WoodMat, config.WoodImage},
                        {1, config.Board, config.BoardMat, config.BoardImage},
                        {2, config.Stone, config.StoneMat, config.StoneImage},
                        {3, config.Iron, config.IronMat, config.IronImage},
                        {7, config.Iron, config.IronMat, config.IronImage},
                        {-1, config.Iron, config.IronMat, config.IronImage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const auto kind = static_cast<StockType>(c.kind);
    EXPECT_EQ(config.GetStockMesh(kind), c.mesh);
    EXPECT_EQ(config.GetStockMaterial(kind), c.material);
    EXPECT_EQ(config.GetStockSprite(kind), c.sprite);
  }
}

TEST(StockConfigurationsTest, TheItemLooksLoadFromTheAssetsFolder) {
  stocktest::StockWorld world;
  const StockConfigurations& config = *world.hub().stockConfigurations;
  // Covers the four real kinds by number. Only presence is checked, so the artwork can change
  // freely.
  for (int kind = 0; kind < 4; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_TRUE(config.GetStockMesh(static_cast<StockType>(kind)));
    EXPECT_TRUE(config.GetStockMaterial(static_cast<StockType>(kind)));
    EXPECT_TRUE(config.GetStockSprite(static_cast<StockType>(kind)));
  }
  EXPECT_EQ(config.defaultGlobalSize, dw::Vec3(0.8f));
}

}  // namespace

}  // namespace dw::game
