// The chain of an island: restored from the stored progress, advanced element by element, finished
// into the next island; docks and locks as its elements.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "core/TrackService.h"
#include "level/Dock.h"
#include "level/LevelManager.h"
#include "level/OptionalLock.h"
#include "persistence/DataService.h"
#include "platform/animation/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/input/ScriptedInput.h"
#include "platform/services/KeyValueStore.h"
#include "platform/object/SceneObject.h"
#include "production/Demand.h"
#include "stock/MechanicManager.h"
#include "support/IslandRig.h"

namespace dw::test {
namespace {

/// Five docks in a row along x, each asking for 2 wood, and three optional locks along z.
std::string FiveDocks(int optionalLocks = 3) {
  std::vector<nlohmann::json> objects;
  std::vector<std::string> chain;
  std::vector<std::string> optional;
  for (int i = 0; i < 5; ++i) {
    chain.push_back("Dock" + std::to_string(i));
    // Each object takes its name from the entry just added to the chain, so the two lists cannot
    // drift apart. The docks stand at x = 0, 6, 12, 18 and 24.
    objects.push_back(island::Dock(chain.back(), Vec3(6.0f * static_cast<float>(i), 0.0f, 10.0f), StockType::Wood, 2));
  }
  for (int k = 0; k < optionalLocks; ++k) {
    optional.push_back("Lock" + std::to_string(k));
    objects.push_back(island::Lock(optional.back(), Vec3(6.0f * static_cast<float>(k), 0.0f, -10.0f), StockType::Wood, 2,
                                   {.unlocks = 2}));
  }
  return island::Level(objects, chain, optional);
}

/// A stored game: the marker key, the chain position and the unlock list.
IslandOptions Stored(std::vector<std::string> levels, int levelProgress, const std::string& unlocks = "") {
  IslandOptions options;
  options.levels = std::move(levels);
  options.storeInts = {{"MaxWoodConverterLevel", 1}, {"levelProgress", levelProgress}};
  // Without an unlock text the key is left out of the store altogether, so the game starts from
  // its own default list.
  if (!unlocks.empty()) options.storeStrings = {{"skinList", unlocks}};
  return options;
}

/// The same game with the test keys working (`--test-keys`).
IslandOptions WithTestKeys(IslandOptions options) {
  options.testKeys = true;
  return options;
}

/// What the player sees of a chain element.
enum class Look { Locked, Available, Completed };
// One-letter names let an expected row read like the island itself: {C, A, L, L, L} is one dock
// repaired, the next one open and three still locked.
const Look L = Look::Locked;
const Look A = Look::Available;
const Look C = Look::Completed;

// Every test first calls Boot with a stored game and then looks at the island through the fixture.
// The looks are worked out from which child objects are active, not from the elements' own state,
// so a wrong picture fails even when the progress number is right.
class LevelChainTest : public ::testing::Test {
 protected:
  void Boot(IslandOptions options) {
    // On a second Boot in the same test the new rig is built before the assignment destroys the
    // old one. References taken from the earlier rig are dead afterwards.
    rig_ = std::make_unique<IslandRig>(std::move(options));
    ASSERT_TRUE(rig_->Start()) << "the island never finished preparing";
  }
  IslandRig& rig() { return *rig_; }
  DataService& data() { return rig().data(); }
  LevelManager& manager() { return rig().Get<LevelManager>("Level"); }
  bool Active(const std::string& path) { return rig().Find(path).ActiveInHierarchy(); }

  /// What the player sees of a dock.
  Look DockLook(int i) {
    const std::string dock = "Dock" + std::to_string(i);
    // Exactly one of the two models may be active. Normal means completed; otherwise an active
    // Demand tells an open dock from a locked one.
    const bool repaired = Active(dock + "/Normal");
    EXPECT_NE(repaired, Active(dock + "/Broken")) << dock << " shows both models or neither";
    if (repaired) {
      EXPECT_FALSE(Active(dock + "/Demand")) << dock << " is repaired but still asks for items";
      return Look::Completed;
    }
    return Active(dock + "/Demand") ? Look::Available : Look::Locked;
  }
  /// What the player sees of an optional lock.
  Look LockLook(int k) {
    const std::string lock = "Lock" + std::to_string(k);
    // Only fits locks built with at least two unlock objects, because Unlock0 and Unlock1 must
    // switch together. An inactive pair leaves Demand to tell open from locked.
    const bool open = Active(lock + "/Unlock0");
    EXPECT_EQ(open, Active(lock + "/Unlock1")) << lock << " shows only some of its objects";
    if (open) {
      EXPECT_FALSE(Active(lock + "/Demand")) << lock << " is open but still asks for items";
      return Look::Completed;
    }
    return Active(lock + "/Demand") ? Look::Available : Look::Locked;
  }
  std::vector<Look> Docks() {
    std::vector<Look> looks;
    for (int i = 0; i < 5; ++i) looks.push_back(DockLook(i));
    return looks;
  }
  std::vector<Look> Locks(int count = 3) {
    std::vector<Look> looks;
    for (int k = 0; k < count; ++k) looks.push_back(LockLook(k));
    return looks;
  }
  /// Fills a demand by carrying its items onto its stand.
  void Fill(const std::string& owner, StockType type, int count) {
    rig().GiveItems(type, count);
    rig().StepSeconds(0.5);
    rig().MovePlayer(rig().PositionOf(owner + "/Demand"));
    Demand& demand = rig().Get<Demand>(owner + "/Demand");
    // The stand going inactive is the sign of completion. Waiting for it, up to 600 steps, spares
    // the tests from knowing how long the items take to be handed over.
    ASSERT_TRUE(rig().StepUntil([&] { return !demand.Owner().ActiveInHierarchy(); }, 600))
        << owner << " was never completed";
    // Takes the player clear of the row of stands, so that a stand opened by this completion is
    // not served by accident.
    rig().MovePlayer(Vec3(IslandRig::kAwayX, 0.0f, 0.0f));
    rig().Step(3);
  }
  void PressKey(const std::string& key) {
    ScriptedInput::Event event;
    // The event is set one frame ahead, so it is still to come when the module is added; the two
    // steps below then carry the game past it.
    event.frame = rig().engine().FrameCount() + 1;
    event.kind = ScriptedInput::Event::Kind::Key;
    event.key = KeyFromName(key);
    rig().engine().AddModule(std::make_unique<ScriptedInput>(std::vector<ScriptedInput::Event>{event}));
    rig().Step(2);
  }
  std::string PublisherReports() {
    // If the file does not exist yet nothing is copied and the result is an empty string, so a
    // search for a report simply finds nothing.
    std::ifstream file(rig().game().DataDir() / "publisher.jsonl");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Empty until Boot has run; rig() and the helpers built on it dereference it without a check.
  std::unique_ptr<IslandRig> rig_;
};

// Progress 0 opens only the first dock, whereas the optional locks do not wait for the chain and
// are all open from the start.
TEST_F(LevelChainTest, FreshLevelOpensTheFirstElementAndEveryOptionalLock) {
  Boot(Stored({FiveDocks()}, 0));
  EXPECT_EQ(Docks(), (std::vector<Look>{A, L, L, L, L}));
  EXPECT_EQ(Locks(), (std::vector<Look>{A, A, A}));
  EXPECT_EQ(rig().log().Count("SplashOff is Fired"), 1);
  EXPECT_FALSE(rig().Find("HUD/Splash").ActiveSelf()) << "the splash picture goes when the chain is ready";
  EXPECT_EQ(manager().levelChains.size(), 5u);
  EXPECT_EQ(manager().optionalLocks.size(), 3u);
}

// Progress is the index of the open element: with 2 stored, docks 0 and 1 are completed, dock 2 is
// open and docks 3 and 4 are locked.
TEST_F(LevelChainTest, StoredProgressRestoresEarlierElementsSilently) {
  Boot(Stored({FiveDocks()}, 2));
  EXPECT_EQ(Docks(), (std::vector<Look>{C, C, A, L, L}));
  EXPECT_EQ(rig().PlayedCount("sounds/build.wav"), 0) << "restored elements play no sound";
  EXPECT_FALSE(rig().Get<ParticleEffect>("Dock0/Build").IsPlaying());
  EXPECT_FALSE(rig().Get<ParticleEffect>("Dock1/Build").IsPlaying());
  EXPECT_EQ(data().levelProgress, 2) << "restoring does not advance the chain";
  EXPECT_EQ(rig().log().Count("insAd is Fired"), 0);
}

TEST_F(LevelChainTest, OptionalLocksAreRestoredFromTheUnlockListByPosition) {
  // Flags match locks by index, so the single true at index 1 completes Lock1. The list holds
  // twenty flags for three locks, and the surplus ones have no effect.
  Boot(Stored({FiveDocks()}, 0, "[false,true,false,false,false,false,false,false,false,false,"
                                "false,false,false,false,false,false,false,false,false,false]"));
  EXPECT_EQ(Locks(), (std::vector<Look>{A, C, A}));
  EXPECT_EQ(Docks(), (std::vector<Look>{A, L, L, L, L}));
}

TEST_F(LevelChainTest, AShortStoredUnlockListCountsMissingFlagsAsNotCompletedAndGrows) {
  Boot(Stored({FiveDocks()}, 0, "[true]"));
  EXPECT_EQ(Locks(), (std::vector<Look>{C, A, A}));

  Fill("Lock2", StockType::Wood, 2);
  EXPECT_EQ(LockLook(2), C);
  // Recording index 2 in a list of one flag stretches it to three, and the skipped index 1 is
  // filled with false.
  EXPECT_EQ(data().unlockList, (std::vector<bool>{true, false, true}));
}

TEST_F(LevelChainTest, FillingADockRepairsItAndAdvancesTheChain) {
  Boot(Stored({FiveDocks()}, 0));
  Fill("Dock0", StockType::Wood, 2);

  EXPECT_EQ(Docks(), (std::vector<Look>{C, A, L, L, L}));
  EXPECT_EQ(data().levelProgress, 1);
  EXPECT_EQ(rig().PlayedCount("sounds/build.wav"), 1);
  EXPECT_EQ(rig().log().Count("insAd is Fired"), 1);
  EXPECT_EQ(rig().log().Count("insAdEnd is Fired"), 0);
}

TEST_F(LevelChainTest, TheBuildEffectPlaysWhenADockIsCompleted) {
  Boot(Stored({FiveDocks()}, 0));
  ParticleEffect& effect = rig().Get<ParticleEffect>("Dock0/Build");
  // Completes the dock directly and looks at the effect without stepping, so the effect has no
  // time to run out before the check.
  rig().Get<Dock>("Dock0").ChainCompleted();
  EXPECT_TRUE(effect.IsPlaying());
}

TEST_F(LevelChainTest, InsAdIsFiredBeforeTheNextElementOpens) {
  Boot(Stored({FiveDocks()}, 2));
  std::vector<std::string> seen;
  // The callback runs inside ChainCompleted and notes the state at that very moment. Progress
  // already reads 3 while Dock3 still has no active stand; after the call returns, Dock3 is open.
  // The single entry also shows that the event fired once.
  rig().game().track().Subscribe("insAd", [&] {
    seen.push_back("progress " + std::to_string(data().levelProgress) +
                   (Active("Dock3/Demand") ? " open" : " still locked"));
  });
  rig().Get<Dock>("Dock2").ChainCompleted();

  EXPECT_EQ(seen, std::vector<std::string>{"progress 3 still locked"});
  EXPECT_EQ(data().levelProgress, 3);
  EXPECT_EQ(Docks(), (std::vector<Look>{C, C, C, A, L}));
}

TEST_F(LevelChainTest, CompletingTheLastElementFiresOnlyInsAdEnd) {
  Boot(Stored({FiveDocks()}, 4));
  // Clears what start-up logged, so the counts below cover only this completion. Progress goes
  // from 4 to 5, the length of the chain, and no further element is left to open.
  rig().log().Clear();
  rig().Get<Dock>("Dock4").ChainCompleted();

  EXPECT_EQ(data().levelProgress, 5);
  EXPECT_EQ(rig().log().Count("insAdEnd is Fired"), 1);
  EXPECT_EQ(rig().log().Count("insAd is Fired"), 0);
  EXPECT_EQ(Docks(), (std::vector<Look>{C, C, C, C, C}));
}

TEST_F(LevelChainTest, LevelFinishedMovesToTheNextIslandAfterItsDelay) {
  // The next island has a single optional lock, which is why Locks(1) is used at the end. The
  // stored progress and flags are not at their fresh values, so the resets below can be seen.
  Boot(Stored({FiveDocks(), FiveDocks(1)}, 3, "[true,true,false]"));
  data().AxeToolsLevel = 3;
  data().BackpackLevel = 1;
  data().WoodConverterLevel = 2;
  const int before = data().currentLevel;
  manager().LevelFinished();
  const double finishedAt = rig().engine().Time();

  EXPECT_EQ(data().currentLevel, before + 1);
  EXPECT_EQ(data().levelProgress, 0);
  // The flags are cleared but the list keeps its stored length of three.
  EXPECT_EQ(data().unlockList, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(data().AxeToolsLevel, 3) << "tool, backpack and converter levels stay";
  EXPECT_EQ(data().BackpackLevel, 1);
  EXPECT_EQ(data().WoodConverterLevel, 2);
  rig().Step();
  EXPECT_TRUE(rig().Get<Animator>("HUD/BlackScreen").IsInState("Cover")) << "the black screen plays";

  // Stops just short of the delay to show that neither the report nor the scene load has happened
  // yet, although the stored progress changed at once.
  rig().StepSeconds(LevelManager::kNextLevelDelay - 0.1);
  EXPECT_EQ(PublisherReports().find("\"levelComplete\":true"), std::string::npos) << "reported too early";
  EXPECT_EQ(rig().log().Count("load all scenes working"), 1) << "only the start-up load so far";

  // The first message came from this island's own preparation, so a count of two means that the
  // next island is ready.
  ASSERT_TRUE(rig().StepUntil([&] { return rig().log().Count("SplashOff is Fired") == 2; }));
  EXPECT_GE(rig().engine().Time() - finishedAt, LevelManager::kNextLevelDelay - 0.001);
  EXPECT_EQ(rig().game().LoadedSceneNames(), (std::vector<std::string>{"Splash", "Level 1"}));
  const std::string reports = PublisherReports();
  const std::string finished = "\"event\":\"OnGameFinished\",\"levelComplete\":true,\"score\":0";
  ASSERT_NE(reports.find(finished), std::string::npos) << reports;
  EXPECT_EQ(reports.find(finished, reports.find(finished) + 1), std::string::npos) << "reported once";
  // Searching again from one character past the first match finds only a second report, so npos
  // means there was exactly one.
  EXPECT_EQ(Docks(), (std::vector<Look>{A, L, L, L, L})) << "the next island starts fresh";
  EXPECT_EQ(Locks(1), std::vector<Look>{A});
}

TEST_F(LevelChainTest, AFinishedChainStoredFromAnEarlierRunFinishesTheLevelAtOnce) {
  // Five completed elements on an island of five leave nothing to open, so the level is finished
  // during preparation and currentLevel is already 1 when Boot returns.
  Boot(Stored({FiveDocks(), FiveDocks()}, 5, "[true,false,true]"));

  EXPECT_EQ(data().currentLevel, 1);
  EXPECT_EQ(data().levelProgress, 0);
  EXPECT_EQ(data().unlockList, (std::vector<bool>{false, false, false}));
  // The island stands done while the black screen runs, as the player left it: nothing on it is open, so
  // nothing done there counts towards the next island
  EXPECT_EQ(Docks(), (std::vector<Look>{C, C, C, C, C}));
  // Lock1 was never opened. On an island in play it would look available, but here it stays
  // locked, while the two flagged locks are shown open.
  EXPECT_EQ(Locks(), (std::vector<Look>{C, L, C}));
  EXPECT_TRUE(rig().log().Contains("SplashOff is Fired"));

  ASSERT_TRUE(rig().StepUntil([&] { return rig().log().Count("SplashOff is Fired") == 2; }));
  EXPECT_EQ(rig().game().LoadedSceneNames(), (std::vector<std::string>{"Splash", "Level 1"}));
  EXPECT_EQ(data().currentLevel, 1) << "finished once";
  EXPECT_EQ(Docks(), (std::vector<Look>{A, L, L, L, L})) << "the next island starts fresh";
  EXPECT_EQ(Locks(1), std::vector<Look>{A});
}

// What a step earns is in the store file the moment the step is made, not at the next pause: a second
// reader of the file (the next run after a kill) sees it while the game plays on
TEST_F(LevelChainTest, EveryStepReachesTheStoreFileAtOnce) {
  struct Case {
    const char* step;
    // The steps capture the fixture and run only after the loop has booted a game, so each acts on
    // its own fresh rig.
    std::function<void()> make;
    int64_t levelProgress;
    int64_t currentLevel;
    std::string skinList;
  };
  const std::vector<Case> cases = {
      {"a dock's stand filled", [this] { Fill("Dock1", StockType::Wood, 2); }, 2, 0,
       "[false,false,false]"},
      {"an optional lock opened", [this] { Fill("Lock2", StockType::Wood, 2); }, 1, 0,
       "[false,false,true]"},
      {"the island finished", [this] { manager().LevelFinished(); }, 0, 1, "[false,false,false]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // All cases start from progress 1 on island 0 with no lock opened. Filling Dock1 moves
    // progress to 2, opening Lock2 changes only its flag, and finishing the island resets progress
    // and moves on to island 1.
    Boot(Stored({FiveDocks(), FiveDocks()}, 1, "[false,false,false]"));
    c.make();
    // Opens the file a second time while the game is still running, so only what has already been
    // written can be read. The default of -1 matches no expected number, so a missing key fails
    // too.
    auto reader = KeyValueStore::Open(rig().game().DataDir() / "progress.db");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->GetInt("levelProgress", -1), c.levelProgress);
    EXPECT_EQ(reader->GetInt("currentLevel", -1), c.currentLevel);
    EXPECT_EQ(reader->GetString("skinList", ""), c.skinList);
    // Ends this game before the next case boots; otherwise Boot would build the new one while the
    // old one still existed.
    rig_.reset();
  }
}

TEST_F(LevelChainTest, OptionalLockRecordsItsFlagAndLeavesTheChain) {
  Boot(Stored({FiveDocks()}, 1));
  Fill("Lock1", StockType::Wood, 2);

  EXPECT_EQ(Locks(), (std::vector<Look>{A, C, A}));
  // No unlock list was stored, so the test relies only on there being a flag for each of the three
  // locks.
  ASSERT_GE(data().unlockList.size(), 3u);
  EXPECT_FALSE(data().unlockList[0]);
  EXPECT_TRUE(data().unlockList[1]);
  EXPECT_FALSE(data().unlockList[2]);
  EXPECT_EQ(data().levelProgress, 1);
  EXPECT_EQ(rig().log().Count("insAd is Fired"), 0);
  EXPECT_EQ(rig().PlayedCount("sounds/build.wav"), 0) << "a lock opens without a sound";
}

// A lock marked necessary stands in the chain like a dock: filling it raises progress to 1 and
// opens Dock0. Every flag stays false, including the one for Lock0, so the two kinds of lock do
// not share their records.
TEST_F(LevelChainTest, NecessaryLockAdvancesTheChainAndLeavesTheUnlockList) {
  std::vector<nlohmann::json> objects = {
      island::Lock("Bridge", Vec3(0.0f, 0.0f, 10.0f), StockType::Wood, 2, {.necessary = true, .unlocks = 2}),
      island::Dock("Dock0", Vec3(6.0f, 0.0f, 10.0f), StockType::Wood, 2),
      island::Lock("Lock0", Vec3(0.0f, 0.0f, -10.0f), StockType::Wood, 2, {.unlocks = 2}),
  };
  Boot(Stored({island::Level(objects, {"Bridge", "Dock0"}, {"Lock0"})}, 0));
  EXPECT_FALSE(Active("Bridge/Unlock0"));
  Fill("Bridge", StockType::Wood, 2);

  EXPECT_TRUE(Active("Bridge/Unlock0"));
  EXPECT_TRUE(Active("Bridge/Unlock1"));
  EXPECT_EQ(data().levelProgress, 1);
  EXPECT_TRUE(Active("Dock0/Demand"));
  EXPECT_EQ(data().unlockList, std::vector<bool>(DataService::kUnlockCount, false));
}

// With no unlock objects LockLook has nothing to read, so the recorded flag is the proof of
// completion.
TEST_F(LevelChainTest, LockWithNothingToUnlockStillCompletesAndRecordsItsFlag) {
  std::vector<nlohmann::json> objects = {
      island::Dock("Dock0", Vec3(6.0f, 0.0f, 10.0f), StockType::Wood, 2),
      island::Lock("Empty", Vec3(0.0f, 0.0f, -10.0f), StockType::Wood, 1, {.unlocks = 0}),
  };
  Boot(Stored({island::Level(objects, {"Dock0"}, {"Empty"})}, 0));
  Fill("Empty", StockType::Wood, 1);
  ASSERT_FALSE(data().unlockList.empty());
  EXPECT_TRUE(data().unlockList[0]);
}

TEST_F(LevelChainTest, DockWithoutBuildEffectCompletesWithSoundOnly) {
  nlohmann::json dock = island::Dock("Dock0", Vec3(6.0f, 0.0f, 10.0f), StockType::Wood, 2);
  // Relies on the dock element being the first component that island::Dock writes. The change has
  // to come before the object is copied into the list below.
  dock["components"][0]["fields"]["buildFX"] = nullptr;
  std::vector<nlohmann::json> objects = {dock, island::Dock("Dock1", Vec3(12.0f, 0.0f, 10.0f), StockType::Wood, 2)};
  Boot(Stored({island::Level(objects, {"Dock0", "Dock1"})}, 0));
  rig().log().Clear();
  Fill("Dock0", StockType::Wood, 2);

  EXPECT_FALSE(rig().log().HasError()) << rig().game().ErrorLines().front();
  EXPECT_EQ(rig().PlayedCount("sounds/build.wav"), 1);
  EXPECT_TRUE(Active("Dock0/Normal"));
  EXPECT_EQ(data().levelProgress, 1);
}

TEST_F(LevelChainTest, RestoringADockAsCompletedDoesNotAdvanceTheChain) {
  Boot(Stored({FiveDocks()}, 1));
  // Dock1 is the open element at progress 1, so completing it in the ordinary way would raise
  // progress to 2 and play the sound. The restoring call changes only how it looks.
  rig().Get<Dock>("Dock1").LoadCompletedChain();
  EXPECT_EQ(DockLook(1), C);
  EXPECT_EQ(data().levelProgress, 1);
  EXPECT_EQ(rig().PlayedCount("sounds/build.wav"), 0);
  EXPECT_FALSE(rig().Get<ParticleEffect>("Dock1/Build").IsPlaying());
}

TEST_F(LevelChainTest, DebugKeyZCompletesTheCurrentElement) {
  Boot(WithTestKeys(Stored({FiveDocks()}, 1)));
  PressKey("Z");
  EXPECT_EQ(data().levelProgress, 2);
  EXPECT_EQ(Docks(), (std::vector<Look>{C, C, A, L, L}));
}

// The key has the same results as LevelFinished: the stored position moves on at once, and the
// next scene follows later, seen by the second splash message.
TEST_F(LevelChainTest, DebugKeyXFinishesTheLevel) {
  // The editor lets the keys work as --test-keys does
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "--editor" : "--test-keys");
    IslandOptions options = Stored({FiveDocks(), FiveDocks()}, 1);
    (editor ? options.editor : options.testKeys) = true;
    Boot(options);
    PressKey("X");
    EXPECT_EQ(data().currentLevel, 1);
    EXPECT_EQ(data().levelProgress, 0);
    ASSERT_TRUE(rig().StepUntil([&] { return rig().log().Count("SplashOff is Fired") == 2; }));
    EXPECT_EQ(rig().game().LoadedSceneNames(), (std::vector<std::string>{"Splash", "Level 1"}));
  }
}

// The reload brings back the same island with its progress of 2, so the docks look as they did
// before the key.
TEST_F(LevelChainTest, DebugKeyRReloadsTheLevelScene) {
  Boot(WithTestKeys(Stored({FiveDocks(), FiveDocks()}, 2)));
  PressKey("R");
  ASSERT_TRUE(rig().StepUntil([&] { return rig().log().Count("SplashOff is Fired") == 2; }));
  EXPECT_EQ(rig().game().LoadedSceneNames(), (std::vector<std::string>{"Splash", "Level 0"}));
  EXPECT_EQ(data().currentLevel, 0);
  EXPECT_EQ(Docks(), (std::vector<Look>{C, C, A, L, L}));
}

// A player's keyboard (a desktop, a phone with one) skips nothing
TEST_F(LevelChainTest, TestKeysDoNothingWithoutTheFlag) {
  for (const char* key : {"X", "Z", "R"}) {
    SCOPED_TRACE(key);
    Boot(Stored({FiveDocks(), FiveDocks()}, 1));
    PressKey(key);
    // Gives a wrongly accepted key a further 60 steps to show itself, for instance through a scene
    // loaded a few frames later.
    rig().Step(60);
    EXPECT_EQ(data().currentLevel, 0);
    EXPECT_EQ(data().levelProgress, 1);
    EXPECT_EQ(Docks(), (std::vector<Look>{C, A, L, L, L}));
    EXPECT_EQ(rig().log().Count("SplashOff is Fired"), 1) << "no scene was loaded again";
    EXPECT_EQ(rig().game().LoadedSceneNames(), (std::vector<std::string>{"Splash", "Level 0"}));
  }
}

TEST_F(LevelChainTest, NegativeStoredProgressStartsTheLevelFromItsFirstElement) {
  Boot(Stored({FiveDocks()}, -3));
  // The error has to give both the key and the refused value; the game then carries on from 0
  // instead of stopping.
  EXPECT_TRUE(rig().log().HasError("\"levelProgress\" holds -3"));
  EXPECT_EQ(data().levelProgress, 0);
  EXPECT_EQ(Docks(), (std::vector<Look>{A, L, L, L, L}));
}

TEST_F(LevelChainTest, ChainObjectWithoutAnElementIsReportedAndTheRestIsPrepared) {
  std::vector<nlohmann::json> objects = {
      island::Dock("Dock0", Vec3(0.0f, 0.0f, 10.0f), StockType::Wood, 2),
      {{"name", "Signpost"}},
      island::Dock("Dock1", Vec3(6.0f, 0.0f, 10.0f), StockType::Wood, 2),
  };
  // Signpost has a name but no component, so the chain holds an entry that is no element. It sits
  // between the docks to show that preparation goes on past it: Dock0 opens and Dock1 waits its
  // turn.
  Boot(Stored({island::Level(objects, {"Dock0", "Signpost", "Dock1"})}, 0));
  EXPECT_TRUE(rig().log().HasError("Signpost"));
  EXPECT_TRUE(Active("Dock0/Demand"));
  EXPECT_FALSE(Active("Dock1/Demand"));
}

}  // namespace
}  // namespace dw::test
