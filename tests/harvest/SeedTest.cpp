/*
 * Covers the life of a harvest node by calling Mine directly instead of swinging a tool. Each hit
 * on a node with health left takes one point and puts one item in the backpack. At zero the node
 * loses its tag, its collider and its visible parts, and a pending ReSpawn call brings them back
 * at full health. The flag passed to Mine decides whether the hit plays its sound. Each test gets
 * a world of its own, so drained nodes do not carry over.
 */
#include <gtest/gtest.h>

#include <set>

#include "harvest/Seed.h"
#include "harvest/SeedConfiguration.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleEffect.h"
#include "platform/object/SceneObject.h"
#include "stock/Backpack.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

// Nodes stand far from the player so that nothing but the test hits them
const char* const kNodes = R"(
  {"template": "templates/Tree.json", "name": "Tree1", "position": [10, 0, 10]},
  {"template": "templates/Tree.json", "name": "Tree2", "position": [14, 0, 10], "overrides": {"": {"Seed": {"spawnTime": 40.0}}}},
  {"template": "templates/Rock.json", "name": "Rock1", "position": [-10, 0, 10]},
  {"name": "Bare", "tag": "Seed", "position": [10, 0, -14], "components": [
    {"type": "BoxCollider"}, {"type": "Seed", "fields": {"health": 3, "maxHealth": 3, "collider": "Bare"}},
    {"type": "Animator", "fields": {"controller": "animations/Seed.json"}}],
   "children": [{"name": "Parts", "children": [{"name": "A"}, {"name": "B"}]}]},
  {"template": "templates/Tree.json", "name": "Weak", "position": [-10, 0, -14], "overrides": {"": {"Seed": {"health": 1, "maxHealth": 4}}}})";

int VisibleParts(const Seed& seed) {
  int shown = 0;
  for (const auto& part : seed.childList) shown += part->ActiveSelf() ? 1 : 0;
  return shown;
}

class SeedTest : public ::testing::Test {
 protected:
  PlayerWorld world{PlayerWorldOptions{.objects = kNodes}};
  void SetUp() override { world.Start(); }
};

TEST_F(SeedTest, EachHitTakesOneHitPointAndYieldsOneItem) {
  Seed& tree = world.NodeAt("Tree1");
  ASSERT_EQ(tree.health, 3);
  EXPECT_TRUE(tree.Mine(false));
  EXPECT_EQ(tree.health, 2);
  EXPECT_EQ(world.Carried(), 1);
  EXPECT_TRUE(tree.Mine(false));
  EXPECT_EQ(tree.health, 1);
  EXPECT_EQ(world.Carried(), 2);
  EXPECT_EQ(world.backpack().countDictionary[StockType::Wood], 2);
  EXPECT_TRUE(tree.Owner().CompareTag("Seed"));
}

TEST_F(SeedTest, RockYieldsRockItems) {
  EXPECT_TRUE(world.NodeAt("Rock1").Mine(false));
  EXPECT_EQ(world.backpack().countDictionary[StockType::Rock], 1);
  EXPECT_EQ(world.backpack().countDictionary[StockType::Wood], 0);
}

// The node is moved after the start to show that the spawn point is worked out once, 1.4 above the
// first position, and does not follow the node.
TEST_F(SeedTest, ItemsAppearAboveWhereTheNodeStoodAtStart) {
  Seed& tree = world.NodeAt("Tree1");
  EXPECT_EQ(tree.outputSpawnPoint, Vec3(10.0f, 1.4f, 10.0f));
  tree.GetTransform().SetPosition(Vec3(20.0f, 0.0f, 20.0f));
  tree.Mine(false);
  EXPECT_EQ(tree.outputSpawnPoint, Vec3(10.0f, 1.4f, 10.0f));
}

TEST_F(SeedTest, LastHitDrainsUntagsAndDisablesTheCollider) {
  Seed& tree = world.NodeAt("Tree1");
  // Only the third hit passes true, which is why three hits leave a single clip below.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tree.Mine(i == 2));
  EXPECT_EQ(tree.health, 0);
  EXPECT_EQ(world.Carried(), 3);
  EXPECT_TRUE(tree.Owner().CompareTag("Untagged"));
  EXPECT_FALSE(tree.collider->Enabled());
  EXPECT_TRUE(tree.IsInvoking("ReSpawn"));
  EXPECT_EQ(VisibleParts(tree), 0);
  // The draining hit still sounds and shakes like any other
  EXPECT_EQ(world.PlayedClips().size(), 1u);
  EXPECT_TRUE(tree.animator->IsTriggerSet("hit"));
}

TEST_F(SeedTest, DrainedNodeOnlyPlaysItsEffect) {
  Seed& tree = world.NodeAt("Tree1");
  for (int i = 0; i < 3; ++i) tree.Mine(false);
  // Half a second at 60 frames per second, well short of the 2 second respawn, so the tree is
  // still drained when it is hit again.
  world.Step(30);
  ParticleEffect& effect = *tree.hitFX;
  // The effect and the trigger are left over from the earlier hits. Clearing both makes the checks
  // below speak for the next hit alone.
  effect.Stop();
  tree.animator->ResetTrigger("hit");
  const size_t clipsBefore = world.PlayedClips().size();

  EXPECT_FALSE(tree.Mine(true));
  EXPECT_TRUE(effect.IsPlaying());
  EXPECT_EQ(tree.health, 0);
  EXPECT_EQ(world.Carried(), 3);
  EXPECT_EQ(world.PlayedClips().size(), clipsBefore);
  EXPECT_FALSE(tree.animator->IsTriggerSet("hit"));
}

// Weak starts with 1 of 4 health, so one hit drains it, and it returns with maxHealth and not with
// the health it started with. The steps of 1.9 and 0.2 seconds bracket the wood time of 2 seconds
// used in this world.
TEST_F(SeedTest, RespawnsAfterItsKindsTimeAtFullHealth) {
  Seed& weak = world.NodeAt("Weak");
  ASSERT_TRUE(weak.Mine(false));
  ASSERT_EQ(weak.health, 0);
  world.StepSeconds(1.9);
  EXPECT_EQ(weak.health, 0);
  EXPECT_TRUE(weak.Owner().CompareTag("Untagged"));
  world.StepSeconds(0.2);
  EXPECT_EQ(weak.health, 4);
  EXPECT_TRUE(weak.Owner().CompareTag("Seed"));
  EXPECT_TRUE(weak.collider->Enabled());
  EXPECT_EQ(VisibleParts(weak), 3);
  world.Step(1);
  EXPECT_TRUE(weak.animator->IsInState("grow"));
}

// Tree2 carries a spawnTime of 40 seconds but returns together with Tree1, so that field does not
// affect the respawn. The rock is still away after 2.05 seconds and back after 3.05.
TEST_F(SeedTest, RespawnTimeDependsOnTheKindOnly) {
  Seed& tree1 = world.NodeAt("Tree1");
  Seed& tree2 = world.NodeAt("Tree2");
  Seed& rock = world.NodeAt("Rock1");
  // Three nodes with three hits each yield nine items, so the limit is raised to leave room for
  // all of them.
  world.backpack().MaxStock = 20;
  for (int i = 0; i < 3; ++i) {
    tree1.Mine(false);
    tree2.Mine(false);
    rock.Mine(false);
  }
  world.StepSeconds(2.05);
  EXPECT_EQ(tree1.health, 3);
  EXPECT_EQ(tree2.health, 3);
  EXPECT_EQ(rock.health, 0);
  world.StepSeconds(1.0);
  EXPECT_EQ(rock.health, 3);
}

// A health state and the number of the tree's three parts that should be visible for it.
struct ViewCase {
  int health;
  int maxHealth;
  int shown;
};

class SeedViewTest : public SeedTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(SeedViewTest, ShowsTheShareOfPartsThatMatchesHealth) {
  Seed& tree = world.NodeAt("Tree1");
  tree.maxHealth = GetParam().maxHealth;
  tree.health = GetParam().health;
  // Health is written straight into the field here, bypassing Mine, so the view has to be
  // refreshed by hand.
  tree.RefreshView();
  EXPECT_EQ(VisibleParts(tree), GetParam().shown);
  // The first parts of the list stay longest
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.childList[static_cast<size_t>(i)]->ActiveSelf(), i < GetParam().shown);
}

// The share is rounded up: 2 of 5 health gives 3 * 2 / 5 = 1.2 and shows 2 parts, and 1 of 5 gives
// 0.6 and shows 1. A node with any health left therefore keeps at least one part, and only zero
// health hides them all.
INSTANTIATE_TEST_SUITE_P(ThreeParts, SeedViewTest,
                         ::testing::Values(ViewCase{5, 5, 3}, ViewCase{4, 5, 3}, ViewCase{3, 5, 2}, ViewCase{2, 5, 2},
                                           ViewCase{1, 5, 1}, ViewCase{0, 5, 0}, ViewCase{3, 3, 3},
                                           ViewCase{1, 3, 1}, ViewCase{1, 1, 3}));

// Bare has child objects but its Seed names no list of parts, so draining it must leave those
// children visible.
TEST_F(SeedTest, NodeWithoutPartsKeepsItsLook) {
  Seed& bare = world.NodeAt("Bare");
  SceneObject& parts = world.Find("Bare/Parts");
  for (int i = 0; i < 3; ++i) bare.Mine(false);
  EXPECT_EQ(bare.health, 0);
  for (SceneObject* part : parts.Children()) EXPECT_TRUE(part->ActiveSelf());
}

TEST_F(SeedTest, HitSoundMatchesTheKind) {
  world.backpack().MaxStock = 20;
  Seed& tree = world.NodeAt("Tree1");
  Seed& rock = world.NodeAt("Rock1");
  tree.Mine(true);
  // This hit passes false and adds no clip, so the list holds exactly one tree clip followed by
  // one rock clip.
  tree.Mine(false);
  rock.Mine(true);
  const std::vector<std::string> clips = world.PlayedClips();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_TRUE(clips[0] == "sounds/s9.wav" || clips[0] == "sounds/s10.wav" || clips[0] == "sounds/s11.wav") << clips[0];
  EXPECT_TRUE(clips[1] == "sounds/s12.wav" || clips[1] == "sounds/s13.wav" || clips[1] == "sounds/s14.wav") << clips[1];
}

TEST_F(SeedTest, HitSoundsCoverEveryClipOfTheKind) {
  world.backpack().MaxStock = 20;
  Seed& tree = world.NodeAt("Tree1");
  std::set<std::string> heard;
  // The clip varies from call to call. If the three are equally likely, the chance that 60 calls
  // miss one of them is about 3 * (2/3)^60, far below one in a billion.
  for (int i = 0; i < 60; ++i) tree.PlaySound();
  for (const std::string& clip : world.PlayedClips()) heard.insert(clip);
  EXPECT_EQ(heard, (std::set<std::string>{"sounds/s9.wav", "sounds/s10.wav", "sounds/s11.wav"}));
}

// Neither a named kind without hit sounds nor a number cast to the enum may play a clip or fail.
TEST_F(SeedTest, OtherKindsPlayNoHitSound) {
  Seed& tree = world.NodeAt("Tree1");
  tree.stockSourceType = StockType::Board;
  tree.PlaySound();
  tree.stockSourceType = static_cast<StockType>(7);
  tree.PlaySound();
  EXPECT_TRUE(world.PlayedClips().empty());
}

}  // namespace
}  // namespace dw::test
