// The whole game (the real Splash scene and its services) on islands written by the test: items are
// handed over at stands, the chain advances, islands change, and progress survives a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HCService.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/audio/AudioDevice.h"
#include "platform/services/KeyValueStore.h"
#include "platform/object/SceneObject.h"
#include "production/Demand.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/IslandRig.h"

namespace dw::test {
namespace {

/// Two docks and one optional lock, all asking for 2 wood.
std::string SmallIsland() {
  // The two name lists at the end set each object's role: the first is the chain, in the order it
  // opens, the second holds the optional locks. With a chain of two, a levelProgress of 0 points
  // at Dock0 and 1 points at Dock1, the last one.
  return island::Level({island::Dock("Dock0", Vec3(0.0f, 0.0f, 10.0f), StockType::Wood, 2),
                        island::Dock("Dock1", Vec3(8.0f, 0.0f, 10.0f), StockType::Wood, 2),
                        island::Lock("Lock0", Vec3(0.0f, 0.0f, -10.0f), StockType::Wood, 2)},
                       {"Dock0", "Dock1"}, {"Lock0"});
}

GameHostOptions RealGame(std::map<std::string, int64_t> ints = {}, std::map<std::string, std::string> strings = {}) {
  GameHostOptions options;
  options.scenes = {{"Level 0", SmallIsland()}, {"Level 1", SmallIsland()}};
  options.buildList = std::vector<std::string>{"Splash", "Level 0", "Level 1"};
  options.storeInts = std::move(ints);
  options.storeStrings = std::move(strings);
  return options;
}

SceneObject& Find(GameHost& game, const std::string& path) {
  // Splits at the first slash: "Dock0/Demand" gives the root name "Dock0" and the path "Demand"
  // below it, while a name without a slash must match a root itself. A root that matches but lacks
  // the child does not end the search. Failure throws, so callers can use the reference without a
  // null check.
  const size_t slash = path.find('/');
  for (Scene* scene : game.engine().LiveScenes()) {
    for (SceneObject* root : scene->RootObjects()) {
      if (root->Name() != path.substr(0, slash)) continue;
      if (slash == std::string::npos) return *root;
      if (SceneObject* found = root->Find(path.substr(slash + 1))) return *found;
    }
  }
  throw std::logic_error("no object at '" + path + "'");
}

/// Carries `count` wood onto the stand of `owner`'s demand and waits until the demand goes offline.
bool Deliver(GameHost& game, const std::string& owner, int count) {
  MechanicManager& mechanics = game.mechanics();
  for (int i = 0; i < count; ++i) mechanics.GetStockToBackPack(StockType::Wood, mechanics.playerObject->transform.Position());
  game.Step(30);
  SceneObject& demand = Find(game, owner + "/Demand");
  mechanics.playerObject->transform.SetPosition(demand.transform.Position());
  // The result is kept before the player is moved off the stand. He is parked far away even when
  // the wait ran out, so the caller's checks run with nobody on a stand.
  const bool done = game.StepUntil([&] { return !demand.ActiveInHierarchy(); }, 900);
  mechanics.playerObject->transform.SetPosition(Vec3(IslandRig::kAwayX, 0.0f, 0.0f));
  game.Step(3);
  return done;
}

int Played(GameHost& game, const std::string& clip) {
  int count = 0;
  for (const AudioDevice::PlayedClip& played : Audio(game.engine()).Played()) count += played.clip == clip ? 1 : 0;
  return count;
}

TEST(IslandPlayTest, DeliveringAtADockAdvancesTheChainWithItsSounds) {
  GameHost game(RealGame());
  ASSERT_TRUE(game.StartAndPlay());
  ASSERT_TRUE(Find(game, "Dock0/Demand").ActiveInHierarchy());
  ASSERT_FALSE(Find(game, "Dock1/Demand").ActiveInHierarchy());

  // Two wood make two handover sounds but one build sound: the first counts items, the second
  // counts docks.
  ASSERT_TRUE(Deliver(game, "Dock0", 2));
  EXPECT_EQ(game.data().levelProgress, 1);
  EXPECT_TRUE(Find(game, "Dock0/Normal").ActiveInHierarchy());
  EXPECT_TRUE(Find(game, "Dock1/Demand").ActiveInHierarchy());
  EXPECT_EQ(Played(game, "sounds/handover.wav"), 2);
  EXPECT_EQ(Played(game, "sounds/build.wav"), 1);
  EXPECT_TRUE(game.log().Contains("insAd is Fired"));
}

TEST(IslandPlayTest, WithSoundSwitchedOffNothingIsHeard) {
  GameHost game(RealGame({{"MaxWoodConverterLevel", 1}, {"soundOn", 0}}));
  ASSERT_TRUE(game.StartAndPlay());
  ASSERT_FALSE(game.data().SoundOn);
  ASSERT_TRUE(Deliver(game, "Dock0", 2));
  EXPECT_EQ(game.data().levelProgress, 1);
  // The played list is not cleared after boot, so this covers the start-up as well as the
  // delivery. With sound on, the same delivery plays three clips.
  EXPECT_TRUE(Audio(game.engine()).Played().empty());
}

TEST(IslandPlayTest, TheLastDockLeadsToTheNextIsland) {
  // Progress 1 opens Dock1, the last of the two docks, so a single delivery finishes the chain.
  GameHost game(RealGame({{"MaxWoodConverterLevel", 1}, {"levelProgress", 1}}));
  ASSERT_TRUE(game.StartAndPlay());
  ASSERT_TRUE(Deliver(game, "Dock1", 2));
  EXPECT_TRUE(game.log().Contains("insAdEnd is Fired"));

  // The ad service ends the island at once after "insAdEnd" (no interstitial is due this early in a
  // run), which clears the chain position
  EXPECT_EQ(game.data().currentLevel, 1);
  EXPECT_EQ(game.data().levelProgress, 0);
  // The first "SplashOff" belongs to the boot, so a count of two means the next island has been
  // prepared too.
  ASSERT_TRUE(game.StepUntil([&] { return game.log().Count("SplashOff is Fired") == 2; }, 400));
  EXPECT_EQ(game.LoadedSceneNames(), (std::vector<std::string>{"Splash", "Level 1"}));
  EXPECT_EQ(game.data().levelProgress, 0);
  // Both islands use the same object names. Level 0 is no longer loaded at this point, so the path
  // finds the Dock0 of Level 1.
  EXPECT_TRUE(Find(game, "Dock0/Demand").ActiveInHierarchy());
}

TEST(IslandPlayTest, AnOpenedOptionalLockStaysOpenAfterARestart) {
  // These live outside the block because the first game is destroyed at its closing brace. The two
  // values are all that passes to the second game, which makes it a real restart. The default of
  // -1 tells a missing key from a stored progress of 0.
  std::string savedUnlocks;
  int64_t savedProgress = -1;
  {
    GameHost game(RealGame());
    ASSERT_TRUE(game.StartAndPlay());
    ASSERT_TRUE(Deliver(game, "Lock0", 2));
    ASSERT_TRUE(Find(game, "Lock0/Unlock0").ActiveInHierarchy());
    // The phone sends the game to the background: progress is saved
    game.engine().SetApplicationPaused(true);
    savedUnlocks = game.store().GetString("skinList", "");
    savedProgress = game.store().GetInt("levelProgress", -1);
  }
  // Searching backwards from position 0 can match just at the start, so this tests the prefix: the
  // flag of Lock0 comes first and is set, whatever the length of the list.
  ASSERT_EQ(savedUnlocks.rfind("[true,", 0), 0u) << savedUnlocks;
  EXPECT_EQ(savedProgress, 0);

  GameHost again(RealGame({{"MaxWoodConverterLevel", 1}, {"levelProgress", savedProgress}}, {{"skinList", savedUnlocks}}));
  ASSERT_TRUE(again.StartAndPlay());
  EXPECT_TRUE(Find(again, "Lock0/Unlock0").ActiveInHierarchy());
  EXPECT_FALSE(Find(again, "Lock0/Demand").ActiveInHierarchy());
  EXPECT_TRUE(Find(again, "Dock0/Demand").ActiveInHierarchy());
}

}  // namespace
}  // namespace dw::test
