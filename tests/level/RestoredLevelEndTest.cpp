// A save taken during the island-end ad: the stored chain position is the chain's length (or more, when the
// island has fewer elements than when it was saved, or the store is damaged). The island is finished once
// when it loads; whatever the player does before the next island arrives, that island must play normally.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <tuple>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "harvest/Seed.h"
#include "level/LevelManager.h"
#include "persistence/DataService.h"
#include "platform/input/ScriptedInput.h"
#include "platform/object/SceneObject.h"
#include "production/Converter.h"
#include "production/Demand.h"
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
  events[0] = Event{now, Event::Kind::PointerDown, true, Vec2(270.0f, 300.0f), Key::None};
  events[1] = Event{now + 1, Event::Kind::PointerMove, true, Vec2(270.0f, 420.0f), Key::None};
  events[2] = Event{now + 60, Event::Kind::PointerUp, false, Vec2(0.0f, 0.0f), Key::None};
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

// Elements of each island's main chain
constexpr size_t kChainLength[] = {6, 7, 7, 7, 10};

// The levels the islands before an island leave, so the bot's tools and machines fit the island it plays
std::map<std::string, int64_t> LevelsBefore(int island) {
  switch (island) {
    case 0: return {};
    case 1: return {{"MaxWoodConverterLevel", 2}, {"WoodConverterLevel", 1}, {"AxeToolsLevel", 2}};
    case 2:
      return {{"MaxWoodConverterLevel", 2}, {"MaxStoneConverterLevel", 2}, {"WoodConverterLevel", 1},
              {"StoneConverterLevel", 2},   {"BackpackLevel", 1},          {"AxeToolsLevel", 2},
              {"PickaxeToolsLevel", 2}};
    case 3:
      return {{"MaxWoodConverterLevel", 3}, {"MaxStoneConverterLevel", 2}, {"WoodConverterLevel", 1},
              {"StoneConverterLevel", 2},   {"BackpackLevel", 1},          {"AxeToolsLevel", 3},
              {"PickaxeToolsLevel", 2}};
    default:
      return {{"MaxWoodConverterLevel", 3}, {"MaxStoneConverterLevel", 2}, {"WoodConverterLevel", 1},
              {"StoneConverterLevel", 1},   {"BackpackLevel", 2},          {"AxeToolsLevel", 3},
              {"PickaxeToolsLevel", 3}};
  }
}

bool Loaded(GameHost& game, const std::string& scene) {
  for (const std::string& name : game.LoadedSceneNames()) {
    if (name == scene) return true;
  }
  return false;
}

// Chain elements and optional locks of the loaded island that still take items: a machine's own upgrade
// stays open on a built machine, as on any finished island
std::vector<std::string> OpenElements(GameHost& game) {
  std::vector<std::string> open;
  const game::LevelManager* manager = game.engine().FindObjectOfType<game::LevelManager>();
  std::vector<Ref<SceneObject>> elements = manager->levelChainObjects;
  elements.insert(elements.end(), manager->optionalLockObjects.begin(), manager->optionalLockObjects.end());
  for (const Ref<SceneObject>& element : elements) {
    if (const game::Converter* converter = element->GetComponent<game::Converter>()) {
      if (converter->ConverterLevel < 1) open.push_back(element->Name() + " (not built)");
      continue;
    }
    for (const game::Demand* demand : element->GetComponentsInChildren<game::Demand>()) {
      if (demand->IsActiveAndEnabled()) open.push_back(element->Name());
    }
  }
  return open;
}

/// An island and the chain position stored for it.
using RestoredProgress = std::tuple<int, int64_t>;

class RestoredChainEnd : public ::testing::TestWithParam<RestoredProgress> {};

TEST_P(RestoredChainEnd, TheIslandIsFinishedOnceAndTheBotFinishesTheIslandThatFollows) {
  const int island = std::get<0>(GetParam());
  const size_t length = kChainLength[island];
  // -1 stands for the chain's own length, the value a save during the island-end ad holds
  const int64_t stored = std::get<1>(GetParam()) < 0 ? static_cast<int64_t>(length) : std::get<1>(GetParam());
  const bool finished = stored >= static_cast<int64_t>(length);
  const int plays = finished ? island + 1 : island;
  GameHostOptions options;
  options.storeInts = LevelsBefore(std::min(plays, 4));
  options.storeInts["currentLevel"] = island;
  options.storeInts["levelProgress"] = stored;
  // An optional lock done on the finished island is that island's, not the next one's
  options.storeStrings = {{"skinList", "[true,false]"}};
  GameHost game(options);
  game.Start();
  auto& bot = static_cast<PlayBot&>(game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1))));
  ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 300));
  ASSERT_EQ(length, game.engine().FindObjectOfType<game::LevelManager>()->levelChainObjects.size())
      << "the island's chain changed: update kChainLength";

  if (finished) {
    EXPECT_EQ(island + 1, game.data().currentLevel);
    EXPECT_EQ(0, game.data().levelProgress);
    // The finished island stands done under the black screen: nothing on it counts for the next island
    EXPECT_EQ(std::vector<std::string>{}, OpenElements(game));
    const std::string next = "Level " + std::to_string(plays % game.scenes().sceneNumber);
    const std::string old = "Level " + std::to_string(island);
    ASSERT_TRUE(game.StepUntil([&] { return Loaded(game, next) && !Loaded(game, old); }, 60 * 4));
    ASSERT_TRUE(game.StepUntil([&] { return game.log().Count("SplashOff is Fired") == 2; }, 60 * 2));
    EXPECT_EQ(island + 1, game.data().currentLevel) << "finished once";
    EXPECT_EQ(1, game.log().Count("KAPATILDI"));
    EXPECT_EQ(0, game.data().levelProgress);
    EXPECT_EQ(std::vector<bool>({false, false}), game.data().unlockList);
  }

  ASSERT_TRUE(game.StepUntil([&] { return game.data().currentLevel == plays + 1 || bot.Failed(); }, 60 * 60 * 8))
      << "the bot was at '" << bot.CurrentLabel() << "'";
  EXPECT_FALSE(bot.Failed()) << bot.CurrentLabel();
  // Only a value past the ceiling of every stored level is worth a line; past the chain is an island's end
  std::vector<std::string> expected;
  if (stored > game::DataService::kLevelCeiling) {
    expected.push_back("Progress store: \"levelProgress\" holds " + std::to_string(stored) +
                       ", outside what the game can use (0 to 1000000); using 1000000");
  }
  EXPECT_EQ(expected, game.ErrorLines());
}

INSTANTIATE_TEST_SUITE_P(Islands, RestoredChainEnd,
                         ::testing::Combine(::testing::Range(0, 5),
                                            ::testing::Values(int64_t{-1}, int64_t{7}, int64_t{9}, int64_t{199},
                                                              int64_t{200}, int64_t{201}, int64_t{1000000},
                                                              int64_t{2147483647})),
                         [](const ::testing::TestParamInfo<RestoredProgress>& restored) {
                           const int64_t stored = std::get<1>(restored.param);
                           return "Island" + std::to_string(std::get<0>(restored.param)) + "_" +
                                  (stored < 0 ? std::string("ChainLength") : std::to_string(stored));
                         });

}  // namespace
}  // namespace dw::test
