/*
 * Starts the game in a test host and checks how it comes up: the order of the start-up actions,
 * the island that gets loaded, the single hub, the device settings and the use of stored data.
 * Many of the tests fill in host options, start the host, step until the log reports the scenes as
 * loaded, and go a few frames further before they look at the result. The hub is reached through a
 * static instance, so a test that takes it away has to put it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "core/MissingConfiguration.h"
#include "core/PriorityActions.h"
#include "core/SceneService.h"
#include "core/TrackService.h"
#include "persistence/DataService.h"
#include "platform/object/SceneObject.h"
#include "presentation/UIService.h"
#include "support/GameHost.h"
#include "support/GameScenes.h"

namespace dw::game {

namespace {

using dw::test::GameHost;
using dw::test::GameHostOptions;
using Names = std::vector<std::string>;

GameHostOptions BareLevels() {
  GameHostOptions options;
  options.scenes = {{"Level 0", dw::test::BareLevel("Island0")}, {"Level 1", dw::test::BareLevel("Island1")}};
  return options;
}

// The index of each text in the captured log, searched in order; -1 where one is missing or early
std::vector<int> Positions(dw::LogCapture& log, const Names& texts) {
  std::vector<int> at;
  int from = 0;
  for (const std::string& text : texts) {
    const int index = log.IndexOf(text, from);
    at.push_back(index);
    // A missing text leaves the start where it was, so the texts after it are still looked for. A
    // text found at index 4 makes the next search begin at 5, so a text listed twice needs two log
    // entries.
    if (index >= 0) from = index + 1;
  }
  return at;
}

void ExpectInOrder(dw::LogCapture& log, const Names& texts) {
  const std::vector<int> at = Positions(log, texts);
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_GE(at[i], 0) << "'" << texts[i] << "' missing or out of order";
}

TEST(Boot, StartUpRunsOnceInItsOrderAndLoadsTheFirstIsland) {
  GameHost host(BareLevels());
  host.Start();
  ASSERT_TRUE(host.StepUntilLogged("Scenes loaded"));
  host.Step(3);
  ExpectInOrder(host.log(), {"RAM:", "Data loaded successfuly", "load all scenes working", "Scenes loaded"});
  EXPECT_EQ(1, host.log().Count("Data loaded successfuly"));
  EXPECT_EQ(1, host.log().Count("Scenes loaded"));
  EXPECT_EQ(0, host.log().Count("KAPATILDI")) << "nothing to unload on the first load";
  EXPECT_EQ(Names({"Splash", "Level 0"}), host.LoadedSceneNames());
  EXPECT_EQ("Level 0", host.engine().Scenes().ActiveScene()->Name());
  EXPECT_TRUE(host.hub().priorityActions->list->empty());
  EXPECT_EQ(Names(), host.ErrorLines());
}

TEST(Boot, TheHubSurvivesSceneChangesAndStaysTheInstance) {
  GameHost host(BareLevels());
  host.Start();
  host.Step(1);
  // The address is compared before and after the load, so another hub taking over would show.
  HCService* hub = HCService::instance.Get();
  ASSERT_NE(nullptr, hub);
  EXPECT_NE("Splash", hub->Owner().GetScene()->Name()) << "kept across scene changes";
  host.StepUntilLogged("Scenes loaded");
  host.Step(2);
  EXPECT_EQ(hub, HCService::instance.Get());
}

TEST(Boot, AHubWithoutATableSaysWhichOneWhenItIsAskedFor) {
  GameHost host(BareLevels());
  host.Start();
  host.Step(1);
  HCService& hub = *HCService::instance;
  EXPECT_NO_THROW(HCService::Players());
  hub.playerConfiguration.reset();
  hub.stockConfigurations.reset();
  hub.converterConfiguration.reset();
  hub.seedConfiguration.reset();
  const std::vector<std::pair<std::string, std::function<void()>>> asks = {
      {"playerConfiguration", [] { HCService::Players(); }},
      {"stockConfigurations", [] { HCService::Stocks(); }},
      {"converterConfiguration", [] { HCService::Converters(); }},
      {"seedConfiguration", [] { HCService::Seeds(); }},
  };
  for (const auto& [field, ask] : asks) {
    try {
      ask();
      // Reached only when nothing was thrown. An exception of an unrelated type passes the catch
      // and fails the test as uncaught.
      ADD_FAILURE() << field << ": no error";
    } catch (const MissingConfiguration& error) {
      EXPECT_EQ("missing reference: HCService." + field + " is not set", std::string(error.what()));
    }
  }
  HCService::SetHCService(nullptr);
  EXPECT_THROW(HCService::Data(), dw::MissingReference) << "no hub at all is the same mistake";
  // Puts the hub back before the host is torn down, so the instance is not left empty.
  HCService::SetHCService(&hub);
}

struct MemoryCase {
  int megabytes;
  int frameRate;
  int quality;
};

class BootMemory : public ::testing::TestWithParam<MemoryCase> {};

// The settings are read straight after Start, without a step, so they must be chosen during
// start-up itself.
TEST_P(BootMemory, PicksFrameRateAndQualityFromTheMemorySize) {
  GameHostOptions options = BareLevels();
  options.memoryMb = GetParam().megabytes;
  GameHost host(options);
  host.Start();
  EXPECT_TRUE(host.log().Contains("RAM:" + std::to_string(GetParam().megabytes)));
  EXPECT_EQ(GetParam().frameRate, host.engine().GetDevice().TargetFrameRate());
  EXPECT_EQ(GetParam().quality, host.engine().GetDevice().QualityLevel());
}

// The pair 4000 and 4001 pins the switch: 4000 still gives 30 frames and quality 0, one more gives
// 60 and quality 1.
INSTANTIATE_TEST_SUITE_P(Sizes, BootMemory,
                         ::testing::Values(MemoryCase{1024, 30, 0}, MemoryCase{4000, 30, 0}, MemoryCase{4001, 60, 1},
                                           MemoryCase{16000, 60, 1}));

TEST(Boot, StartingFromAnotherSceneLoadsTheSplashInItsPlace) {
  GameHostOptions options = BareLevels();
  options.firstScene = "Level 1";
  GameHost host(options);
  host.Start();
  ASSERT_TRUE(host.StepUntilLogged("Scenes loaded"));
  host.Step(3);
  EXPECT_EQ(1, host.log().Count("Data loaded successfuly"));
  EXPECT_EQ(Names({"Splash", "Level 0"}), host.LoadedSceneNames());
  EXPECT_NE(nullptr, host.engine().FindObjectOfType<PriorityActions>()) << "the start-up listener outlived the first scene";
  EXPECT_EQ(Names(), host.ErrorLines());
}

TEST(Boot, LevelScenesFinishingTheirLoadStartNothing) {
  GameHost host(BareLevels());
  host.Start();
  host.StepUntilLogged("Scenes loaded");
  host.Step(3);
  // This second load has an island to unload, hence the KAPATILDI line that the first boot must
  // not write. The data line must still count one, and the action list must stay empty.
  host.scenes().LoadAllScenes();
  host.Step(5);
  EXPECT_EQ(1, host.log().Count("Data loaded successfuly"));
  EXPECT_TRUE(host.log().Contains("Level 0KAPATILDI"));
  EXPECT_TRUE(host.hub().priorityActions->list->empty());
}

TEST(Boot, ASecondHubRemovesItselfAndTheFirstStaysInCharge) {
  GameHost host(BareLevels());
  host.Start();
  host.Step(2);
  HCService* first = HCService::instance.Get();
  dw::SceneObject& other = host.engine().CreateObject("Hub 2");
  dw::Ref<dw::SceneObject> otherRef(&other);
  other.AddComponent<HCService>();
  // Asked before the step as well: the newcomer must not take over even for the one frame it
  // lives.
  EXPECT_EQ(first, HCService::instance.Get());
  host.Step(1);
  EXPECT_FALSE(otherRef) << "destroyed at the end of the frame";
  EXPECT_EQ(first, HCService::instance.Get());
  EXPECT_EQ(Names(), host.ErrorLines());
}

TEST(Boot, StartUpActionsRunHighestFirstAmongOthersOfTheirList) {
  GameHost host(BareLevels());
  host.Start();
  host.StepUntilLogged("Scenes loaded");
  host.Step(3);
  HCService& hub = host.hub();
  // Sets the opposite of what the actions at 125 and 124 produce: splash hidden and one key
  // subscribed. Only so can the probes show when those two have run.
  hub.uiService->SplashArtOff();
  hub.trackService->Subscribe("insAd", [] {});
  auto probe = [&hub](int priority) {
    return [&hub, priority] {
      const bool splash = hub.uiService->splashImage->ActiveSelf();
      const bool busEmpty = hub.trackService->trackList && hub.trackService->trackList->empty();
      dw::Log::Info("probe " + std::to_string(priority) + (splash ? " splash" : " nosplash") + (busEmpty ? " empty" : " keys"));
    };
  };
  // Inserted out of order, so the order in the log can only come from the priorities.
  for (int priority : {97, 126, 121, 123, 99}) hub.priorityActions->Insert(probe(priority), priority);
  // Lines of the first boot would otherwise match the texts searched below.
  host.log().Clear();
  hub.priorityActions->ExecuteActions();
  // Probe 126 still sees the prepared state; by 123 the splash is on and the bus is empty. The
  // data line falls between 123 and 121, the scene load between 121 and 99.
  ExpectInOrder(host.log(), {"probe 126 nosplash keys", "probe 123 splash empty", "Data loaded successfuly", "probe 121",
                             "load all scenes working", "probe 99", "probe 97"});
  EXPECT_TRUE(hub.priorityActions->list->empty());
  ASSERT_NE(nullptr, hub.trackService->findWithKey("SplashOff")) << "subscribed at 100, after the reset";
  EXPECT_EQ(nullptr, hub.trackService->findWithKey("insAd")) << "dropped by the reset at 124";
}

TEST(Boot, AFailingStartUpActionEndsTheRunAndTheListKeepsItsEntries) {
  GameHostOptions options = BareLevels();
  options.scenes["Splash"] = dw::test::EditedSplash([](nlohmann::json& scene) {
    // Takes the data service from the hub in the splash scene, so the action that loads the data
    // fails.
    for (auto& component : scene["objects"][0]["components"]) {
      if (component["type"] == "HCService") component["fields"].erase("dataService");
    }
  });
  GameHost host(options);
  host.Start();
  host.Step(5);
  HCService& hub = host.hub();
  EXPECT_TRUE(hub.uiService->splashImage->ActiveSelf()) << "125 ran";
  ASSERT_NE(nullptr, hub.trackService->trackList) << "124 ran";
  EXPECT_FALSE(host.log().Contains("Data loaded successfuly"));
  EXPECT_FALSE(host.log().Contains("load all scenes working")) << "nothing behind the failure ran";
  EXPECT_EQ(nullptr, hub.trackService->findWithKey("SplashOff"));
  // A full run leaves the list empty, but here the failure must leave six entries in it.
  EXPECT_EQ(6u, hub.priorityActions->list->size());
  EXPECT_TRUE(host.log().HasError("DataService")) << "the host reports the failure";
}

TEST(Boot, AStoredIslandPastTheLastSceneCyclesBack) {
  GameHostOptions options = BareLevels();
  // Behind the splash the build list has two islands, so counting through them in turn puts island
  // 5 on Level 1 (5 % 2 = 1). The stored number itself stays 5.
  options.buildList = Names{"Splash", "Level 0", "Level 1"};
  options.storeInts = {{"currentLevel", 5}, {"MaxWoodConverterLevel", 1}};
  options.storeStrings = {{"skinList", "[false]"}};
  GameHost host(options);
  host.Start();
  ASSERT_TRUE(host.StepUntilLogged("Scenes loaded"));
  host.Step(3);
  EXPECT_EQ(Names({"Splash", "Level 1"}), host.LoadedSceneNames());
  EXPECT_EQ(5, host.data().currentLevel);
}

TEST(Boot, AStoreWithOnlyTheSoundSwitchStartsAsAFirstRunWithSoundOff) {
  GameHostOptions options = BareLevels();
  // The store is not empty, yet this single value must not make it pass for a saved game: level 0
  // and twenty false entries in unlockList are expected.
  options.storeInts = {{"soundOn", 0}};
  GameHost host(options);
  host.Start();
  ASSERT_TRUE(host.StepUntilLogged("Scenes loaded"));
  host.Step(3);
  EXPECT_FALSE(host.data().SoundOn);
  EXPECT_EQ(0, host.data().currentLevel);
  EXPECT_EQ(std::vector<bool>(20, false), host.data().unlockList);
  EXPECT_EQ(Names({"Splash", "Level 0"}), host.LoadedSceneNames());
}

}  // namespace

}  // namespace dw::game
