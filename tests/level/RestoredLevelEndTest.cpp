// A save taken during the island-end ad: the stored chain position is the chain's length. The island is
// finished at once when it loads; whatever the player does before the next island arrives, that island
// must play normally.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/HCService.h"
#include "harvest/Seed.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/object/SceneObject.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

using game::HCService;

SceneObject& Player() { return *HCService::instance->mechanicManager->playerObject; }

/// Puts the player a step in front of the nearest tree, facing it, so the slasher starts swinging.
bool StandAtATree(GameHost& game) {
  SceneObject* tree = nullptr;
  float best = std::numeric_limits<float>::max();
  for (game::Seed* seed : game.engine().FindObjectsOfType<game::Seed>()) {
    if (seed->stockSourceType != StockType::Wood || !seed->Owner().CompareTag("Seed")) continue;
    const float distance = glm::length(seed->Owner().transform.Position() - Player().transform.Position());
    if (distance < best) {
      best = distance;
      tree = &seed->Owner();
    }
  }
  if (tree == nullptr) return false;
  const Vec3 at = tree->transform.Position() + Vec3(0.0f, 0.0f, 1.2f);
  Player().transform.SetPosition(Vec3(at.x, Player().transform.Position().y, at.z));
  Player().transform.SetRotation(math::LookRotation(Vec3(0.0f, 0.0f, -1.0f)));
  return true;
}

/// Drags the stick up the screen for a second, as a finger would; how far the player walked.
float Walk(GameHost& game) {
  using Event = ScriptedInput::Event;
  const int64_t now = game.engine().FrameCount() + 1;
  std::vector<Event> events(3);
  events[0] = Event{now, Event::Kind::PointerDown, true, Vec2(270.0f, 300.0f), ""};
  events[1] = Event{now + 1, Event::Kind::PointerMove, true, Vec2(270.0f, 420.0f), ""};
  events[2] = Event{now + 60, Event::Kind::PointerUp, false, Vec2(0.0f, 0.0f), ""};
  game.engine().AddModule(std::make_unique<ScriptedInput>(std::move(events)));
  const Vec3 start = Player().transform.Position();
  game.Step(64);
  const Vec3 moved = Player().transform.Position() - start;
  return glm::length(Vec3(moved.x, 0.0f, moved.z));
}

TEST(RestoredLevelEnd, ChoppingBeforeTheNextIslandArrivesLeavesThatIslandFullyPlayable) {
  GameHostOptions options;
  options.storeInts = {{"levelProgress", 6}, {"MaxWoodConverterLevel", 1}};
  GameHost game(options);
  ASSERT_TRUE(game.StartAndPlay());
  EXPECT_EQ(1, game.data().currentLevel) << "the finished island counts at once";
  EXPECT_EQ(0, game.data().levelProgress);

  // The player chops on the finished island while the black screen runs
  ASSERT_TRUE(StandAtATree(game));
  ASSERT_TRUE(game.StepUntilLogged("Mined", 100)) << "the player chopped";

  // The next island arrives and is fully playable: the stick walks, the chain is at its start
  game.log().Clear();
  ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 600));
  game.Step(30);
  EXPECT_EQ(1, game.data().currentLevel);
  EXPECT_EQ(0, game.data().levelProgress);
  EXPECT_GT(Walk(game), 1.0f) << "the stick moves the player";
  for (const std::string& error : game.ErrorLines()) ADD_FAILURE() << error;
}

}  // namespace
}  // namespace dw::test
