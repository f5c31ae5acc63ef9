// The guide on the first island: it points at the stand of the element that is due while the backpack
// holds what the stand wants, at the nearest tree or the machine's pile while it does not, goes while the
// player stands on its goal, and moves on when the chain advances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/HCService.h"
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

  Vec3 NearestTree(const Vec3& from) {
    Vec3 best(0.0f);
    float bestDistance = std::numeric_limits<float>::max();
    for (Seed* seed : game_.engine().FindObjectsOfType<Seed>()) {
      if (seed->stockSourceType != StockType::Wood || seed->health <= 0) continue;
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

  // The second dock wants boards: with wood alone in the backpack, the sawmill's pile
  CompleteDueElement();
  CompleteDueElement();
  ExpectPointsAt(At("Wood Converter/Pile"), true);
  Carry(StockType::Board, 1);
  ExpectPointsAt(At("Dock 2/Demand/Stand"), false);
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
