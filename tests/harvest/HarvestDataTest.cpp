/*
 * Checks that harvest data either yields the right respawn time or is refused with a message
 * naming the faulty field. The first two tests work on a bare SeedConfiguration without an engine.
 * The parameterised test feeds one broken value per case through a real engine, by one of two
 * routes. Scene text is loaded by the host itself, so the outcome is read from the engine and its
 * log, while a table is loaded by the test, which catches the LoadError.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/GameTypes.h"
#include "harvest/SeedConfiguration.h"
#include "platform/object/LoadContext.h"
#include "platform/base/LoadError.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// The two times set here differ from each other and from the 5 second fallback, so a mixed-up or
// missed lookup cannot pass. Board, Iron and the raw value 9 each return the fallback and log one
// line, which makes the count 3.
TEST(SeedConfigurationTest, RespawnTimeByKind) {
  SeedConfiguration config;
  config.WoodRespawnTime = 7.0f;
  config.RockRespawnTime = 11.0f;
  LogCapture log;
  EXPECT_FLOAT_EQ(config.GetSpawnTime(StockType::Wood), 7.0f);
  EXPECT_FLOAT_EQ(config.GetSpawnTime(StockType::Rock), 11.0f);
  EXPECT_FALSE(log.Contains("Error Unknown Type Of Stock"));
  EXPECT_FLOAT_EQ(config.GetSpawnTime(StockType::Board), 5.0f);
  EXPECT_FLOAT_EQ(config.GetSpawnTime(StockType::Iron), 5.0f);
  EXPECT_FLOAT_EQ(config.GetSpawnTime(static_cast<StockType>(9)), 5.0f);
  EXPECT_EQ(log.Count("Error Unknown Type Of Stock"), 3);
  // A plain line, not an error line
  EXPECT_FALSE(log.HasError());
}

TEST(SeedConfigurationTest, DefaultsAreFiveSeconds) {
  SeedConfiguration config;
  EXPECT_FLOAT_EQ(config.WoodRespawnTime, 5.0f);
  EXPECT_FLOAT_EQ(config.RockRespawnTime, 5.0f);
}

struct RefusedCase {
  const char* name;
  const char* file;
  const char* text;
  // Searched for as a substring of the error text, so it must be spelt exactly as the key in the
  // JSON.
  const char* field;
};

class RefusedDataTest : public ::testing::TestWithParam<RefusedCase> {};

// Bad tables and bad node or tool values refuse their file with a line naming the field
TEST_P(RefusedDataTest, NamesTheField) {
  TestHost host([](Engine& engine) { RegisterGame(engine); });
  const bool isScene = std::string(GetParam().file) == "scene";
  // A table case still needs a scene to start on, so it gets one with a single bare object; that
  // way the table is the only broken data.
  host.WriteScenes({{"Main", isScene ? GetParam().text : R"({"objects": [{"name": "Thing"}]})"}});
  if (!isScene) host.WriteAsset(GetParam().file, GetParam().text);
  Engine& engine = host.Start();
  // No exception reaches the test on this route, so after a few frames it asks the engine for the
  // refusal and the log for the field's name.
  if (isScene) {
    host.Step(3);
    EXPECT_TRUE(engine.HadRefusedAsset()) << GetParam().name;
    EXPECT_TRUE(host.log().HasError(GetParam().field)) << GetParam().name;
    return;
  }
  LoadContext context;
  context.file = "test";
  context.assets = &engine.Assets();
  try {
    // Load has to throw here; reaching the next line means the bad value was taken.
    engine.Assets().Load<SeedConfiguration>(GetParam().file, context);
    ADD_FAILURE() << GetParam().name << " was accepted";
  } catch (const LoadError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().field), std::string::npos) << error.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedDataTest,
    ::testing::Values(
        RefusedCase{"negative wood time", "config/Seed.json",
                    R"({"type": "SeedConfiguration", "fields": {"WoodRespawnTime": -1}})", "WoodRespawnTime"},
        RefusedCase{"negative rock time", "config/Seed.json",
                    R"({"type": "SeedConfiguration", "fields": {"RockRespawnTime": -0.5}})", "RockRespawnTime"},
        RefusedCase{"time as text", "config/Seed.json",
                    R"({"type": "SeedConfiguration", "fields": {"WoodRespawnTime": "5"}})", "WoodRespawnTime"},
        RefusedCase{"zero full health", "scene",
                    R"({"objects": [{"name": "N", "components": [{"type": "Seed", "fields": {"maxHealth": 0}}]}]})",
                    "maxHealth"},
        RefusedCase{"negative health", "scene",
                    R"({"objects": [{"name": "N", "components": [{"type": "Seed", "fields": {"health": -2}}]}]})",
                    "health"},
        RefusedCase{"unknown node kind", "scene",
                    R"({"objects": [{"name": "N", "components": [{"type": "Seed", "fields": {"stockSourceType": "Gold"}}]}]})",
                    "stockSourceType"},
        RefusedCase{"zero sweep radius", "scene",
                    R"({"objects": [{"name": "P", "components": [{"type": "MineSlasher", "fields": {"SphereCastRadius": 0}}]}]})",
                    "SphereCastRadius"},
        RefusedCase{"negative reach", "scene",
                    R"({"objects": [{"name": "P", "components": [{"type": "MineSlasher", "fields": {"MaxLength": -1}}]}]})",
                    "MaxLength"},
        RefusedCase{"negative top speed", "scene",
                    R"({"objects": [{"name": "P", "components": [{"type": "Movement", "fields": {"maxSpeed": -1}}]}]})",
                    "maxSpeed"}));

}  // namespace
}  // namespace dw::test
