/*
 * Checks how SceneService turns the stored level into a level scene, loads it and swaps it for the
 * next. A table tests the index arithmetic alone; the other tests start a whole game host with a
 * chosen store and build list, then read the results from the loaded scenes, the log and the
 * publisher's report file. Tests that load twice change currentLevel between the loads if they
 * want another island, because the stored level decides which scene comes next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "persistence/DataService.h"
#include "platform/object/SceneObject.h"
#include "support/GameHost.h"
#include "support/GameScenes.h"

namespace dw::game {

namespace {

using dw::test::GameHost;
using dw::test::GameHostOptions;
using Names = std::vector<std::string>;

struct IndexCase {
  int level;
  int scenes;
  int index;
};

class SceneIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(SceneIndex, StoredLevelPicksTheLevelSceneAndCycles) {
  EXPECT_EQ(GetParam().index, SceneService::SceneIndex(GetParam().level, GetParam().scenes))
      << "level " << GetParam().level << " of " << GetParam().scenes << " scenes";
}

// The index is the level modulo the scene count, kept non-negative: level 11 of 5 gives 1, and
// level -1 of 3 gives 2, where the plain C++ remainder would be -1.
INSTANTIATE_TEST_SUITE_P(Table, SceneIndex,
                         ::testing::Values(IndexCase{0, 2, 0}, IndexCase{1, 2, 1}, IndexCase{2, 2, 0},
                                           IndexCase{5, 2, 1}, IndexCase{0, 5, 0}, IndexCase{4, 5, 4},
                                           IndexCase{5, 5, 0}, IndexCase{7, 5, 2}, IndexCase{11, 5, 1},
                                           IndexCase{3, 1, 0}, IndexCase{-1, 3, 2}, IndexCase{-6, 3, 0}));

class SceneServiceTest : public ::testing::Test {
 protected:
  void Boot(std::map<std::string, int64_t> store = {}, Names buildList = {"Splash", "Level 0", "Level 1", "Level 2"}) {
    GameHostOptions options;
    // BenchPeer is supplied as a scene in every boot, but it belongs to the build only when
    // buildList names it.
    options.scenes = {{"Level 0", dw::test::BareLevel("Island0")}, {"Level 1", dw::test::BareLevel("Island1")},
                      {"Level 2", dw::test::BareLevel("Island2")}, {"BenchPeer", dw::test::BareLevel("Bench")}};
    options.buildList = std::move(buildList);
    options.storeInts = std::move(store);
    host = std::make_unique<GameHost>(options);
    host->Start();
    ASSERT_TRUE(host->StepUntilLogged("Scenes loaded"));
    host->Step(3);
  }
  // The levels reported to the publisher kit, in order
  std::vector<int> StartedLevels() const {
    // The report file holds one JSON object per line. Other events are skipped, and a file that
    // cannot be opened gives an empty list.
    std::vector<int> levels;
    std::ifstream in(host->DataDir() / "publisher.jsonl");
    for (std::string line; std::getline(in, line);) {
      const auto report = nlohmann::json::parse(line);
      if (report["event"] == "OnGameStarted") levels.push_back(report["level"].get<int>());
    }
    return levels;
  }
  // The log is cleared first, or the "Scenes loaded" line left by Boot would end the wait at once.
  // The three extra frames run only if the wait succeeded, and the comma expression then yields
  // true.
  bool LoadedAgain() {
    host->log().Clear();
    host->scenes().LoadAllScenes();
    return host->StepUntil([&] { return host->log().Contains("Scenes loaded"); }) && (host->Step(3), true);
  }

  std::unique_ptr<GameHost> host;
};

TEST_F(SceneServiceTest, CountsTheLevelScenesOfTheBuild) {
  Boot();
  EXPECT_EQ(3, host->scenes().sceneNumber);
  EXPECT_EQ("Level 0", host->scenes().levelSceneName);
}

TEST_F(SceneServiceTest, TheBenchmarkSceneInTheBuildIsNoLevelOfTheCycle) {
  // Five scenes are in the build but three count as levels, so level 3 gives 3 % 3 = 0. Were
  // BenchPeer counted, 3 % 4 would give index 3 instead.
  Boot({{"currentLevel", 3}}, Names({"Splash", "Level 0", "Level 1", "Level 2", "BenchPeer"}));
  EXPECT_EQ(3, host->scenes().sceneNumber);
  EXPECT_EQ("Level 0", host->scenes().levelSceneName) << "level 3 of three islands comes round to the first";
}

TEST_F(SceneServiceTest, ActivationMakesTheLevelActiveAndReportsTheStartOnce) {
  Boot({{"currentLevel", 2}});
  EXPECT_EQ("Level 2", host->engine().Scenes().ActiveScene()->Name());
  EXPECT_EQ(std::vector<int>({2}), StartedLevels());
}

// With three level scenes, 7 % 3 = 1 picks "Level 1", while the report keeps the unwrapped 7.
TEST_F(SceneServiceTest, ALevelPastTheLastSceneWrapsAround) {
  Boot({{"currentLevel", 7}});
  EXPECT_EQ(Names({"Splash", "Level 1"}), host->LoadedSceneNames());
  EXPECT_EQ(std::vector<int>({7}), StartedLevels()) << "the report names the stored level, not the scene";
}

TEST_F(SceneServiceTest, LoadingAgainUnloadsTheLevelSceneAndLoadsTheNext) {
  Boot();
  // This Ref does not keep the object alive: it tests false once the old scene's objects are
  // destroyed, which is how the test sees the unload.
  dw::Ref<dw::SceneObject> oldMarker(host->engine().Scenes().FindLoaded("Level 0")->RootObjects().front());
  host->data().currentLevel = 1;
  ASSERT_TRUE(LoadedAgain());
  EXPECT_TRUE(host->log().Contains("Level 0KAPATILDI"));
  EXPECT_LT(host->log().IndexOf("Level 0KAPATILDI"), host->log().IndexOf("Scenes loaded"));
  EXPECT_FALSE(oldMarker) << "the old level's objects are gone";
  EXPECT_EQ(Names({"Splash", "Level 1"}), host->LoadedSceneNames());
  EXPECT_EQ("Level 1", host->engine().Scenes().ActiveScene()->Name());
  EXPECT_EQ(std::vector<int>({0, 1}), StartedLevels());
  // LoadedAgain cleared the log, so this counts the second load alone: one reload must announce
  // itself once.
  EXPECT_EQ(1, host->log().Count("Scenes loaded"));
}

TEST_F(SceneServiceTest, ReloadingTheSameLevelBringsAFreshCopy) {
  Boot({{"currentLevel", 1}});
  // The scene name is the same before and after, so names cannot prove a reload. The dead Ref, the
  // closing log line and the second start report for level 1 do.
  dw::Ref<dw::SceneObject> oldMarker(host->engine().Scenes().FindLoaded("Level 1")->RootObjects().front());
  ASSERT_TRUE(LoadedAgain());
  EXPECT_TRUE(host->log().Contains("Level 1KAPATILDI"));
  EXPECT_FALSE(oldMarker);
  EXPECT_EQ(Names({"Splash", "Level 1"}), host->LoadedSceneNames());
  EXPECT_NE(nullptr, host->engine().Scenes().FindLoaded("Level 1")->RootObjects().front());
  EXPECT_EQ(std::vector<int>({1, 1}), StartedLevels());
}

TEST_F(SceneServiceTest, AfterTheLastSceneTheFirstComesAgain) {
  Boot({{"currentLevel", 2}});
  host->data().currentLevel = 3;
  ASSERT_TRUE(LoadedAgain());
  EXPECT_EQ(Names({"Splash", "Level 0"}), host->LoadedSceneNames());
  EXPECT_EQ(Names(), host->ErrorLines());
}

// Goes without the fixture because Boot insists on a completed load. Here a fixed five frames are
// stepped, after which the error must name "Level 0" and the splash must still be the one loaded
// scene.
TEST(SceneServiceBuild, ABuildWithoutLevelScenesSaysWhatIsMissing) {
  GameHostOptions options;
  options.buildList = Names({"Splash"});
  GameHost host(options);
  host.Start();
  host.Step(5);
  EXPECT_TRUE(host.log().Contains("load all scenes working"));
  EXPECT_TRUE(host.log().HasError("Level 0"));
  EXPECT_EQ(Names({"Splash"}), host.LoadedSceneNames());
}

}  // namespace

}  // namespace dw::game
