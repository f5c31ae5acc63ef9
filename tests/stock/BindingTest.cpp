/*
 * Starts the whole game on a tiny island and checks that the mechanics manager finds the level's
 * objects and works with them. Unlike the tests built on StockWorld, nothing is linked by hand:
 * the scene text supplies the player, spawn point, camera and level manager, and starting the
 * level must bind them. The later tests then drive the bound manager through a pick-up and an
 * enemy contact, which covers the pool, the backpack, the flight and the sound together.
 */
#include <gtest/gtest.h>

#include "core/HCService.h"
#include "harvest/MineSlasher.h"
#include "level/LevelManager.h"
#include "platform/audio/AudioDevice.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/camera/VirtualCamera.h"
#include "player/SkinChanger.h"
#include "stock/Backpack.h"
#include "stock/MechanicManager.h"
#include "stock/Stock.h"
#include "support/GameHost.h"

namespace dw::game {

namespace {

// An island with nothing but what the binding looks for
const char* const kIsland = R"({"objects": [
  {"name": "Ground", "position": [0.0, -0.5, 0.0], "components": [{"type": "BoxCollider", "fields": {"size": [40.0, 1.0, 40.0]}}]},
  {"name": "SpawnPoint", "tag": "SpawnPoint", "position": [3.0, 0.05, -2.0]},
  {"template": "templates/Player.json", "name": "Player", "position": [0.0, 0.05, 0.0]},
  {"name": "CMvcam", "tag": "CMvcam", "position": [0.0, 9.0, -7.0], "components": [
    {"type": "VirtualCamera", "fields": {"offset": [0.0, 9.0, -7.0]}}]},
  {"name": "LevelManager", "components": [{"type": "LevelManager"}]}
]})";

class BindingTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so the tests can dereference the player and the
  // manager's links without checking them again.
  void SetUp() override { ASSERT_TRUE(game.StartAndPlay()); }
  dw::SceneObject& Player() { return *game.engine().FindWithTag("Player"); }
  // The scene name matters, as the pool test expects its items in the scene called "Level 0".
  dw::test::GameHost game{dw::test::GameHostOptions{.scenes = {{"Level 0", kIsland}}}};
};

TEST_F(BindingTest, TheLevelsPlayerCameraAndToolsAreBound) {
  MechanicManager& manager = game.mechanics();
  dw::SceneObject& player = Player();
  EXPECT_EQ(manager.playerObject.Get(), &player);
  EXPECT_EQ(manager.SpawnPoint, dw::Vec3(3.0f, 0.05f, -2.0f));
  EXPECT_EQ(manager.vcam.Get(), game.engine().FindWithTag("CMvcam")->GetComponent<dw::VirtualCamera>());
  EXPECT_EQ(manager.backpack.Get(), player.GetComponent<Backpack>());
  EXPECT_EQ(manager.mineSlasher.Get(), player.GetComponent<MineSlasher>());
  EXPECT_EQ(manager.skinChanger.Get(), player.GetComponent<SkinChanger>());
  EXPECT_EQ(manager.levelManager.Get(), game.engine().FindObjectOfType<LevelManager>());
  // The streamed text is evaluated only if the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(game.ErrorLines().empty()) << game.ErrorLines().front();
}

TEST_F(BindingTest, ThePoolIsFilledInTheLevelScene) {
  MechanicManager& manager = game.mechanics();
  ASSERT_EQ(manager.stockList.size(), 30u);
  for (const auto& item : manager.stockList) {
    EXPECT_FALSE(item->ActiveSelf());
    EXPECT_EQ(item->GetScene()->Name(), "Level 0");
    EXPECT_EQ(item->GetComponent<Stock>()->stockStatus, StockStatus::None);
  }
}

TEST_F(BindingTest, AHitItemFliesIntoTheBackpackAndLandsWithItsSound) {
  MechanicManager& manager = game.mechanics();
  Backpack& backpack = *manager.backpack;
  // Drops sounds played during the start, so the single sound found below can only come from after
  // this point.
  dw::Audio(game.engine()).ClearPlayed();
  manager.GetStockToBackPack(StockType::Wood, Player().transform.Position() + dw::Vec3(1.5f, 1.0f, 0.0f));
  ASSERT_EQ(backpack.stockList.size(), 1u);
  Stock& wood = *backpack.stockList.front();
  game.Step(60);
  EXPECT_EQ(wood.Owner().transform.LocalPosition(), backpack.stockFixedPositions[0]);
  ASSERT_EQ(dw::Audio(game.engine()).Played().size(), 1u);
  EXPECT_EQ(dw::Audio(game.engine()).Played()[0].clip, "sounds/land.wav");
}

TEST_F(BindingTest, TouchingAnEnemySendsThePlayerBackEmptyHanded) {
  MechanicManager& manager = game.mechanics();
  // Draws three of the 30 pooled items; the size check at the end shows that all three came back.
  for (int i = 0; i < 3; ++i) manager.GetStockToBackPack(StockType::Rock, Player().transform.Position());
  game.Step(30);
  dw::LoadContext requester;
  auto crab = game.engine().Assets().Load<dw::ObjectTemplate>("templates/Enemy.json", requester);
  game.engine().Instantiate(*crab, Player().transform.Position() + dw::Vec3(0.9f, 0.0f, 0.0f), dw::math::Identity());
  // Waits for the contact to empty the pack but gives up after 30 steps, so a missed contact fails
  // the test instead of hanging it.
  ASSERT_TRUE(game.StepUntil([&] { return manager.backpack->stockList.empty(); }, 30));
  EXPECT_NEAR(glm::distance(Player().transform.Position(), dw::Vec3(3.0f, 0.05f, -2.0f)), 0.0f, 0.05f);
  EXPECT_EQ(manager.stockList.size(), 30u);
}

}  // namespace

}  // namespace dw::game
