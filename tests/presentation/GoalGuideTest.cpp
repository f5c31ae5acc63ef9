// The guide on the first islands: it points at the stand of the element that is due while the backpack
// holds what the stand wants; while it does not, at the next step that makes it back along the chain (the
// machine's pile holding some, the machine's input stand while the backpack holds its input, the nearest
// tree or rock that feeds it); it goes while the player stands on its goal, and moves on the frame the
// need changes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "production/Converter.h"
#include "stock/Stockpile.h"
#include "harvest/Seed.h"
#include "persistence/DataService.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "presentation/GoalGuide.h"
#include "stock/MechanicManager.h"
#include "support/GameHost.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

class GoalGuideTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.StartAndPlay());
    game_.Step(2);
    pad_ = &static_cast<TouchPad&>(game_.engine().AddModule(std::make_unique<TouchPad>()));
    guide_ = game_.engine().FindObjectOfType<GoalGuide>();
    ASSERT_NE(nullptr, guide_);
  }

  Vec3 At(const std::string& path) {
    SceneObject* object = game_.engine().FindObject(path);
    EXPECT_NE(nullptr, object) << path;
    return object != nullptr ? object->transform.Position() : Vec3(0.0f);
  }

  // Completes the element that is due, as the Z key does, and lets the camera turn pass
  void CompleteDueElement() {
    const int before = game_.data().levelProgress;
    pad_->Key("Z");
    ASSERT_TRUE(game_.StepUntil([&] { return game_.data().levelProgress == before + 1; }, 10));
    game_.Step(2);
  }

  void Carry(StockType kind, int count) {
    for (int i = 0; i < count; ++i) game_.mechanics().GetStockToBackPack(kind, Vec3(0.0f, 1.0f, 0.0f));
    game_.Step(2);
  }

  Vec3 NearestTree(const Vec3& from) { return NearestNode(StockType::Wood, from); }

  Vec3 NearestNode(StockType kind, const Vec3& from) {
    Vec3 best(0.0f);
    float bestDistance = std::numeric_limits<float>::max();
    for (Seed* seed : game_.engine().FindObjectsOfType<Seed>()) {
      if (seed->stockSourceType != kind || seed->health <= 0) continue;
      const Vec3 at = seed->GetTransform().Position();
      const float distance = std::hypot(at.x - from.x, at.z - from.z);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = at;
      }
    }
    return best;
  }

  void ExpectPointsAt(const Vec3& goal, bool source) {
    EXPECT_TRUE(guide_->Showing());
    EXPECT_EQ(source, guide_->GoalIsSource());
    EXPECT_NEAR(goal.x, guide_->Goal().x, 0.01f);
    EXPECT_NEAR(goal.z, guide_->Goal().z, 0.01f);
    // The arrow lies at the player's feet turned towards the goal; the marker floats above the goal
    SceneObject* arrow = guide_->arrow.Get();
    SceneObject* marker = guide_->marker.Get();
    ASSERT_TRUE(arrow->ActiveInHierarchy());
    ASSERT_TRUE(marker->ActiveInHierarchy());
    const Vec3 player = game_.mechanics().playerObject->transform.Position();
    const Vec3 ahead = arrow->transform.Rotation() * Vec3(0.0f, 0.0f, 1.0f);
    const Vec2 toGoal = glm::normalize(Vec2(goal.x - player.x, goal.z - player.z));
    EXPECT_GT(glm::dot(Vec2(ahead.x, ahead.z), toGoal), 0.99f);
    EXPECT_LT(glm::length(Vec2(arrow->transform.Position().x - player.x, arrow->transform.Position().z - player.z)), 2.0f);
    EXPECT_NEAR(goal.x, marker->transform.Position().x, 0.01f);
    EXPECT_GT(marker->transform.Position().y, goal.y + 2.0f);
  }

  // The test key Z completes the due element
  GameHost game_{[] {
    GameHostOptions options;
    options.testKeys = true;
    return options;
  }()};
  GoalGuide* guide_ = nullptr;
  TouchPad* pad_ = nullptr;
};

TEST_F(GoalGuideTest, PointsAtTheDueStandAndMovesOnWhenTheChainAdvances) {
  Carry(StockType::Wood, 3);
  ExpectPointsAt(At("Dock 1/Demand/Stand"), false);

  // The wood converter's build stand is next; it wants wood too, which the backpack still holds
  CompleteDueElement();
  ExpectPointsAt(At("Wood Converter/Upgrade/Stand"), false);

  // Standing on the stand: nothing to point at
  game_.mechanics().playerObject->transform.SetPosition(At("Wood Converter/Upgrade/Stand") + Vec3(0.0f, 0.05f, 0.0f));
  game_.Step(2);
  EXPECT_FALSE(guide_->Showing());
  EXPECT_FALSE(guide_->arrow->ActiveInHierarchy());
  EXPECT_FALSE(guide_->marker->ActiveInHierarchy());
}

TEST_F(GoalGuideTest, PointsAtASourceWhileTheBackpackLacksWhatTheStandWants) {
  // Nothing carried: the nearest tree, then the stand once wood is in the backpack
  ExpectPointsAt(NearestTree(game_.mechanics().playerObject->transform.Position()), true);
  Carry(StockType::Wood, 1);
  ExpectPointsAt(At("Dock 1/Demand/Stand"), false);

  // The second dock wants boards: with wood alone in the backpack, the sawmill's input stand
  CompleteDueElement();
  CompleteDueElement();
  ExpectPointsAt(At("Wood Converter/Deposit/Stand"), true);
  Carry(StockType::Board, 1);
  ExpectPointsAt(At("Dock 2/Demand/Stand"), false);
}

bool PileHolds(const Stockpile& pile) {
  for (const Ref<SceneObject>& item : pile.stockObjects) {
    if (item) return true;
  }
  return false;
}

// From the second dock's want of boards back to the trees, fed through the real sawmill: each need of the
// chain and where the guide goes for it, in the order a player meets them
TEST_F(GoalGuideTest, FollowsTheChainBackFromTheBoardsADockWantsToTheTrees) {
  CompleteDueElement();
  CompleteDueElement();
  SceneObject* sawmill = game_.engine().FindObject("Wood Converter");
  const Stockpile& pile = *sawmill->GetComponent<Converter>()->stockpile;
  ASSERT_FALSE(PileHolds(pile));
  SceneObject& player = *game_.mechanics().playerObject;

  struct Case {
    const char* need;
    std::function<void()> make;
    GoalGuide::Target aim;
    std::function<Vec3()> goal;
    SceneObject* named;
  };
  const std::vector<Case> cases = {
      {"carries nothing, pile empty: the nearest tree", [] {}, GoalGuide::Target::Node,
       [&] { return NearestTree(player.transform.Position()); }, nullptr},
      {"carries logs: the sawmill's input stand", [&] { Carry(StockType::Wood, 2); }, GoalGuide::Target::Input,
       [&] { return At("Wood Converter/Deposit/Stand"); }, sawmill},
      {"the sawmill's pile holds boards: the pile",
       [&] {
         // Hands the logs over on the input stand and waits for the first board, frame by frame: the guide
         // turns to the pile on the frame the board lands
         player.transform.SetPosition(At("Wood Converter/Deposit/Stand") + Vec3(0.0f, 0.05f, 0.0f));
         bool landed = false;
         for (int frame = 0; frame < 1200 && !landed; ++frame) {
           game_.Step(1);
           landed = PileHolds(pile);
           if (!landed) {
             EXPECT_NE(GoalGuide::Target::Pile, guide_->Aim()) << "frame " << frame;
           }
         }
         ASSERT_TRUE(landed);
         EXPECT_EQ(GoalGuide::Target::Pile, guide_->Aim()) << "on the frame the board landed";
         player.transform.SetPosition(At("Dock 2/Demand/Stand") + Vec3(0.0f, 0.05f, 6.0f));
         game_.Step(2);
       },
       GoalGuide::Target::Pile, [&] { return At("Wood Converter/Pile"); }, sawmill},
      {"carries boards: the dock's stand", [&] { Carry(StockType::Board, 1); }, GoalGuide::Target::Stand,
       [&] { return At("Dock 2/Demand/Stand"); }, game_.engine().FindObject("Dock 2")},
  };
  for (const Case& step : cases) {
    SCOPED_TRACE(step.need);
    step.make();
    EXPECT_EQ(step.aim, guide_->Aim());
    ExpectPointsAt(step.goal(), step.aim != GoalGuide::Target::Stand);
    EXPECT_EQ(step.named, guide_->NamedGoal());
  }
}

// The same on the second island, where a station wants iron from the smelter, fed by rocks
TEST(GoalGuide, LeadsFromIronBackToTheSmelterAndTheRocks) {
  GameHostOptions options;
  options.storeInts = {{"currentLevel", 1}, {"levelProgress", 2}};
  GameHost game(options);
  ASSERT_TRUE(game.StartAndPlay());
  game.Step(2);
  const GoalGuide* guide = game.engine().FindObjectOfType<GoalGuide>();
  ASSERT_NE(nullptr, guide);
  SceneObject* smelter = game.engine().FindObject("Stone Converter");
  ASSERT_NE(nullptr, smelter);
  SceneObject& player = *game.mechanics().playerObject;

  EXPECT_EQ(GoalGuide::Target::Node, guide->Aim());
  float nearest = std::numeric_limits<float>::max();
  for (Seed* seed : game.engine().FindObjectsOfType<Seed>()) {
    if (seed->stockSourceType != StockType::Rock || seed->health <= 0) continue;
    const Vec3 at = seed->GetTransform().Position();
    nearest = std::min(nearest, std::hypot(at.x - player.transform.Position().x, at.z - player.transform.Position().z));
  }
  const Vec3 goal = guide->Goal();
  EXPECT_NEAR(nearest, std::hypot(goal.x - player.transform.Position().x, goal.z - player.transform.Position().z), 0.01f);

  game.mechanics().GetStockToBackPack(StockType::Rock, Vec3(0.0f, 1.0f, 0.0f));
  game.Step(2);
  EXPECT_EQ(GoalGuide::Target::Input, guide->Aim());
  EXPECT_EQ(smelter, guide->NamedGoal());
  const Vec3 input = game.engine().FindObject("Stone Converter/Deposit/Stand")->transform.Position();
  EXPECT_NEAR(input.x, guide->Goal().x, 0.01f);
  EXPECT_NEAR(input.z, guide->Goal().z, 0.01f);
}

TEST(GoalGuide, StaysHiddenWhileTheSplashPictureCoversTheGame) {
  GameHost game;
  game.Start();
  game.Step(3);
  const GoalGuide* guide = game.engine().FindObjectOfType<GoalGuide>();
  ASSERT_NE(nullptr, guide);
  EXPECT_FALSE(guide->Showing());
  ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 600));
  game.Step(2);
  EXPECT_TRUE(guide->Showing());
}

}  // namespace
}  // namespace dw::test
