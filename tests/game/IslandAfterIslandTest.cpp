// The real game plays island after island in one run: what a finished island leaves behind must not pile
// up. Each island is a level scene of its own; the build has a handful of them and then starts over, so
// the same scene loaded again must meet exactly the host and game state it met the time before.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "core/TrackObject.h"
#include "core/TrackService.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/object/Scene.h"
#include "platform/object/SceneObject.h"
#include "stock/MechanicManager.h"
#include "stock/StockType.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

/// What lives in the run when an island has just been prepared.
struct Census {
  std::string level;
  /// Objects of each live scene (the splash, the island, those kept across scenes).
  std::map<std::string, size_t> objects;
  size_t liveComponents = 0;
  size_t routines = 0;
  size_t subscriptions = 0;
  size_t pool = 0;

  bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Census& census) {
  out << census.level << ":";
  for (const auto& [scene, count] : census.objects) out << " " << scene << "=" << count;
  return out << " components=" << census.liveComponents << " routines=" << census.routines
             << " subscriptions=" << census.subscriptions << " pool=" << census.pool;
}

Census Count(GameHost& game) {
  Census census;
  census.level = game.LoadedSceneNames().back();
  for (const Scene* scene : game.engine().LiveScenes()) census.objects[scene->Name()] = scene->Objects().size();
  game.engine().GetWorld().ForEachLiveComponent([&](const Component&) { ++census.liveComponents; });
  census.routines = game.engine().GetScheduler().RoutineCount();
  for (const game::TrackObject& key : *game.track().trackList) census.subscriptions += key.actionList.size();
  census.pool = game.mechanics().stockList.size();
  return census;
}

/// A little play on the island, so items leave the pool and come back with the next island.
void PlayABit(GameHost& game) {
  game::MechanicManager& mechanics = game.mechanics();
  for (int i = 0; i < 6; ++i) {
    mechanics.GetStockToBackPack(game::StockType::Wood, mechanics.playerObject->transform.Position());
  }
  game.Step(90);
}

TEST(IslandAfterIsland, AnIslandLoadedAgainFindsTheRunAsItWasTheTimeBefore) {
  GameHost game;
  ASSERT_TRUE(game.StartAndPlay());
  const int levelScenes = game.scenes().sceneNumber;
  ASSERT_GE(levelScenes, 2);

  // Two rounds through every level scene and one more island
  std::vector<Census> seen;
  for (int island = 0; island <= 2 * levelScenes; ++island) {
    seen.push_back(Count(game));
    EXPECT_EQ(game.data().currentLevel, island);
    PlayABit(game);
    const int prepared = game.log().Count("SplashOff is Fired");
    std::vector<game::LevelManager*> managers = game.engine().FindObjectsOfType<game::LevelManager>();
    ASSERT_EQ(managers.size(), 1u);
    managers[0]->LevelFinished();
    ASSERT_TRUE(game.StepUntil([&] { return game.log().Count("SplashOff is Fired") > prepared; }, 1200))
        << "island " << island + 1 << " was never prepared";
  }
  for (size_t i = static_cast<size_t>(levelScenes); i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], seen[i - static_cast<size_t>(levelScenes)]) << "island " << i;
  }
  EXPECT_EQ(game.ErrorLines(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dw::test
