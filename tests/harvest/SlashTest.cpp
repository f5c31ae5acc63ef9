/*
 * Follows a swing from start to end. The slasher sweeps ahead of the player, and a tagged node in
 * reach, with room in the backpack, makes it ready the hand with the matching tool. The tool's
 * contact then mines the node as many times as its strength allows, and the swing ends when its
 * animation loop has run far enough, which clears the hand for the next sweep. Most tests place a
 * node ahead and step frames; the HandContactTest ones keep nodes out of reach and call the
 * contact handler themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "harvest/Hand.h"
#include "harvest/MineSlasher.h"
#include "harvest/Seed.h"
#include "platform/services/AndroidBridge.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/object/SceneObject.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/textFX.h"
#include "stock/Backpack.h"
#include "support/PlayerWorld.h"

namespace dw::test {
namespace {

// The player stands at the origin facing +z; a node 1.2 ahead is in reach of the sweep and the tool
std::string NodeAhead(const std::string& kind, const std::string& fields = "") {
  // The fields text must be a whole JSON object with its braces, since it is pasted in as it is.
  // When it is empty the overrides are left out and the template's own values stand.
  const std::string overrides = fields.empty() ? "" : R"(, "overrides": {"": {"Seed": )" + fields + "}}";
  return R"({"template": "templates/)" + kind + R"(.json", "name": ")" + kind + R"(1", "position": [0, 0, 1.2])" +
         overrides + "}";
}

// Counts the clips of both kinds, s9 to s11 for wood and s12 to s14 for rock, and leaves out other
// sounds the world may play.
int HitSounds(PlayerWorld& world) {
  int count = 0;
  for (const std::string& clip : world.PlayedClips()) {
    for (int i = 9; i <= 14; ++i) count += clip == "sounds/s" + std::to_string(i) + ".wav" ? 1 : 0;
  }
  return count;
}

size_t Vibrations(PlayerWorld& world) { return AndroidBridge::Vibrations(world.engine()).size(); }

// slash_Ready is false from the start of a swing until its end, so its opposite tells whether one
// is running.
bool Swinging(PlayerWorld& world) { return !world.slasher().slash_Ready; }

TEST(SlashTest, TreeInReachStartsASwingWithTheAxe) {
  PlayerWorld world({.objects = NodeAhead("Tree")});
  world.Start();
  Hand& hand = world.hand();
  EXPECT_TRUE(Swinging(world));
  EXPECT_TRUE(world.slasher().SeedFound);
  EXPECT_EQ(world.slasher().firstSeedType, StockType::Wood);
  EXPECT_TRUE(world.playerAnimator().GetBool("OnAction"));
  EXPECT_TRUE(hand.isActive);
  EXPECT_TRUE(hand.axe->ActiveSelf());
  EXPECT_FALSE(hand.pickaxe->ActiveSelf());
  EXPECT_TRUE(hand.trail->Enabled());
  EXPECT_TRUE(hand.coll->Enabled());

  // The swing is already under way after the start, but the item needs a physics contact, so it is
  // given a few frames to arrive.
  ASSERT_TRUE(world.StepUntil([&] { return world.Carried() == 1; }, 10));
  EXPECT_EQ(world.NodeAt("Tree1").health, 2);
  ASSERT_EQ(Vibrations(world), 1u);
  EXPECT_EQ(AndroidBridge::Vibrations(world.engine())[0].milliseconds, 70);
  EXPECT_EQ(world.CountLines("Tree1Mined"), 1);
  EXPECT_EQ(HitSounds(world), 1);
}

TEST(SlashTest, RockInReachBringsThePickaxeAndItsStrength) {
  PlayerWorld world({.objects = NodeAhead("Rock"), .pickaxeLevel = 2});
  world.Start();
  Hand& hand = world.hand();
  EXPECT_EQ(world.slasher().firstSeedType, StockType::Rock);
  EXPECT_TRUE(hand.pickaxe->ActiveSelf());
  EXPECT_FALSE(hand.axe->ActiveSelf());
  // The strength is the number of hits per contact: 2 takes the rock from 3 health to 1 and yields
  // two items, yet the whole contact makes only one hit sound.
  EXPECT_EQ(hand.slashStrenght, 2);
  ASSERT_TRUE(world.StepUntil([&] { return world.Carried() == 2; }, 10));
  EXPECT_EQ(world.backpack().countDictionary[StockType::Rock], 2);
  EXPECT_EQ(world.NodeAt("Rock1").health, 1);
  EXPECT_EQ(HitSounds(world), 1);
}

// Finding a node and swinging at it are separate decisions. With a limit of 0 the rock is still
// found, but the lack of room keeps the tool hidden and the hand off.
TEST(SlashTest, FullBackpackStartsNoSwing) {
  PlayerWorld world({.objects = NodeAhead("Rock"), .backpackLimits = "[0]"});
  world.Start();
  world.Step(30);
  EXPECT_TRUE(world.slasher().slash_Ready);
  EXPECT_TRUE(world.slasher().SeedFound);
  EXPECT_FALSE(world.playerAnimator().GetBool("OnAction"));
  EXPECT_FALSE(world.hand().pickaxe->ActiveSelf());
  EXPECT_FALSE(world.hand().coll->Enabled());
  EXPECT_EQ(Vibrations(world), 0u);
  EXPECT_EQ(world.Carried(), 0);
  EXPECT_EQ(world.NodeAt("Rock1").health, 3);
}

// Two different reasons for no target: the tree is a node but stands too far away, and the crate
// is close enough but is not a node.
TEST(SlashTest, NothingInReachStartsNoSwing) {
  PlayerWorld world({.objects = R"({"template": "templates/Tree.json", "name": "Far", "position": [0, 0, 4]},
                                   {"name": "Crate", "position": [0, 0.2, 1.0],
                                    "components": [{"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4]}}]})"});
  world.Start();
  world.Step(20);
  EXPECT_FALSE(world.slasher().SeedFound);
  EXPECT_TRUE(world.slasher().slash_Ready);
  EXPECT_FALSE(world.playerAnimator().GetBool("OnAction"));
}

TEST(SlashTest, AnObjectThatIsNotANodeDoesNotHideTheNodeBehindIt) {
  // The crate overlaps the sweep's start, so it comes first in the hit list
  PlayerWorld world({.objects = NodeAhead("Rock") + R"(, {"name": "Crate", "position": [0, 0.15, 0.6],
      "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]})"});
  world.Start();
  // Makes sure the sweep really met the crate as well as the rock; with the rock alone the test
  // would prove nothing.
  ASSERT_GE(world.slasher().hitList.size(), 2u);
  EXPECT_TRUE(world.slasher().SeedFound);
  EXPECT_EQ(world.slasher().firstSeedType, StockType::Rock);
  EXPECT_TRUE(world.hand().pickaxe->ActiveSelf());
}

TEST(SlashTest, SwingEndsOnceItsLoopPassesEightyPercent) {
  // 50 health lets the tree outlast the swing, so the swing can end only by its animation.
  PlayerWorld world({.objects = NodeAhead("Tree", R"({"health": 50, "maxHealth": 50})")});
  world.Start();
  ASSERT_TRUE(Swinging(world));
  Animator& animator = world.playerAnimator();
  // The slasher reads the time the animator reached in the frame before
  float seen = animator.GetCurrentStateNormalizedTime(0);
  int frames = 0;
  while (Swinging(world) && frames < 200) {
    // Taken before the step, because this is the value the slasher will see during it. A swing
    // that goes on after the step must have read 0.8 or less.
    seen = animator.GetCurrentStateNormalizedTime(0);
    world.Step(1);
    ++frames;
    if (Swinging(world)) {
      EXPECT_LE(seen, 0.8f) << "the swing went on past 80 % at frame " << frames;
    }
  }
  ASSERT_FALSE(Swinging(world));
  // The last reading lies between 0.8 and 1, so the fraction ended this swing, and the whole
  // number bound was not reached and stays at 1.
  EXPECT_GT(seen, 0.8f);
  EXPECT_LT(seen, 1.0f);
  EXPECT_EQ(world.slasher().refreshBugFix, 1);
  // The literal is split because a hex escape takes in every hex digit after it, so an unsplit 1
  // would become part of the escape. That last digit is the bound in force when the swing ended.
  EXPECT_EQ(world.CountLines("Garip yer triggerland\xC4\xB1" "1"), 1);
  EXPECT_GE(world.CountLines("Hand list temizlendi"), 1);
  EXPECT_FALSE(world.playerAnimator().GetBool("OnAction"));
  EXPECT_FALSE(world.hand().isActive);
  EXPECT_TRUE(world.hand().slashList.empty());
  EXPECT_FALSE(world.hand().axe->ActiveSelf());
  EXPECT_FALSE(world.hand().trail->Enabled());
  EXPECT_FALSE(world.hand().coll->Enabled());
}

TEST(SlashTest, LoopThatJumpsPastEightyPercentEndsAtTheWholeNumberBound) {
  // 0.26 of the loop per frame: readings 0.26, 0.52, 0.78, 1.04 never show a fraction above 0.8
  PlayerWorldOptions options{.objects = NodeAhead("Tree", R"({"health": 50, "maxHealth": 50})"),
                             .playerOverrides = R"({"": {"Animator": {"controller": "animations/FastSwing.json"}}})"};
  // The clip lasts 1 second and runs at speed 15.6, so a frame of 1/60 second advances it by 0.26.
  options.files.push_back({"animations/FastSwing.json", R"({
    "parameters": {"isRunning": false, "x": 0.0, "OnAction": false},
    "clips": {"S": {"length": 1.0, "tracks": {}}},
    "defaultState": "idle",
    "states": {"idle": {"loop": true}, "swing": {"clip": "S", "loop": true, "speed": 15.6}},
    "transitions": [
      {"from": "idle", "to": "swing", "conditions": [{"bool": "OnAction", "is": true}]},
      {"from": "swing", "to": "idle", "conditions": [{"bool": "OnAction", "is": false}]}
    ]})"});
  PlayerWorld world(options);
  world.Start();
  ASSERT_TRUE(Swinging(world));
  int firstFrames = 0;
  // The frame limit turns a swing that never ends into a failed check instead of a hanging test.
  while (Swinging(world) && firstFrames < 40) {
    world.Step(1);
    ++firstFrames;
  }
  // At 1.04 the fraction is only 0.04, but the reading has passed the bound of 1. That ends the
  // swing and moves the bound up to 2, while the logged line still carries the old 1.
  EXPECT_EQ(world.slasher().refreshBugFix, 2);
  EXPECT_EQ(world.CountLines("Garip yer triggerland\xC4\xB1" "1"), 1);

  // The next swing starts at once and now ends by its fraction (1.82), the bound staying at 2
  ASSERT_TRUE(world.StepUntil([&] { return Swinging(world); }, 5));
  int frames = 0;
  while (Swinging(world) && frames < 40) {
    world.Step(1);
    ++frames;
  }
  // 1.82 is seven steps of 0.26, and as the slasher reads the time of the frame before, the end
  // falls in the eighth frame.
  EXPECT_EQ(frames, 8);
  // The first swing ended three readings earlier, at 1.04 instead of 1.82
  EXPECT_EQ(firstFrames, frames - 3);
  EXPECT_EQ(world.slasher().refreshBugFix, 2);
  EXPECT_EQ(world.CountLines("Garip yer triggerland\xC4\xB1" "2"), 1);
}

// With strength 1 the tree's 3 health take three separate swings, each with its own vibration and
// log line.
TEST(SlashTest, EachSwingHitsANodeOnceUntilItDrainsThenWaitsForTheRespawn) {
  PlayerWorld world({.objects = NodeAhead("Tree")});
  world.Start();
  Seed& tree = world.NodeAt("Tree1");
  ASSERT_TRUE(world.StepUntil([&] { return tree.health == 0; }, 300));
  EXPECT_EQ(world.Carried(), 3);
  EXPECT_EQ(Vibrations(world), 3u);
  EXPECT_EQ(world.CountLines("Tree1Mined"), 3);
  // A drained node is no target: no swing while it is away
  world.StepSeconds(1.5);
  // 1.5 seconds is less than the 2 second respawn of wood, so the tree is still away. Once it
  // returns with 3 health, the next swing starts without any input and leaves it at 2.
  EXPECT_TRUE(world.slasher().slash_Ready);
  EXPECT_FALSE(world.slasher().SeedFound);
  EXPECT_EQ(world.Carried(), 3);
  ASSERT_TRUE(world.StepUntil([&] { return world.Carried() == 4; }, 120));
  EXPECT_EQ(tree.health, 2);
}

TEST(SlashTest, StrengthBeyondHitPointsHitsADrainedNodeWithoutYield) {
  // The limit of 5 leaves room for all three hits, so only the 2 health cuts the yield. The third
  // hit finds the node drained: it brings no item, but still adds a text effect and a log line.
  PlayerWorld world({.objects = NodeAhead("Tree", R"({"health": 2})"), .backpackLimits = "[5]", .axeLevel = 3});
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return world.NodeAt("Tree1").health == 0; }, 10));
  world.Step(1);
  EXPECT_EQ(world.Carried(), 2);
  EXPECT_EQ(HitSounds(world), 1);
  EXPECT_EQ(world.engine().FindObjectsOfType<textFX>().size(), 3u);
  EXPECT_EQ(world.CountLines("Tree1Mined"), 3);
  EXPECT_EQ(Vibrations(world), 1u);
  EXPECT_TRUE(world.Find("Tree1").CompareTag("Untagged"));
}

TEST(SlashTest, StrengthBeyondFreeSlotsHitsOnlyWhileThereIsRoom) {
  // Room is checked before each hit, unlike the node's health. The first hit fills the single
  // slot, so the other two do not happen at all and leave neither a text effect nor a log line.
  PlayerWorld world({.objects = NodeAhead("Tree"), .backpackLimits = "[1]", .axeLevel = 3});
  world.Start();
  ASSERT_TRUE(world.StepUntil([&] { return world.Carried() == 1; }, 10));
  world.Step(3);
  EXPECT_EQ(world.Carried(), 1);
  EXPECT_EQ(world.NodeAt("Tree1").health, 2);
  EXPECT_EQ(world.engine().FindObjectsOfType<textFX>().size(), 1u);
  EXPECT_EQ(world.CountLines("Tree1Mined"), 1);
  EXPECT_EQ(Vibrations(world), 1u);
}

TEST(SlashTest, AnUpgradeDuringASwingCountsFromTheNextSwing) {
  PlayerWorld world({.objects = NodeAhead("Tree", R"({"health": 9, "maxHealth": 9})")});
  world.Start();
  ASSERT_TRUE(Swinging(world));
  // The tool has not touched the tree yet: its contact comes with the next physics step
  ASSERT_EQ(world.Carried(), 0);
  // The axe strength comes first, then the pickaxe strength. Both are stored at once, but the
  // strength in use was set when this swing began and stays at 1, so this swing yields 1 item and
  // the next one 3, which makes 4.
  world.slasher().SetSlashStrenght(3, 2);
  EXPECT_EQ(world.hand().axeStrenght, 3);
  EXPECT_EQ(world.hand().pickaxeStrength, 2);
  EXPECT_EQ(world.hand().slashStrenght, 1);
  ASSERT_TRUE(world.StepUntil([&] { return !Swinging(world); }, 120));
  EXPECT_EQ(world.Carried(), 1);
  ASSERT_TRUE(world.StepUntil([&] { return world.Carried() > 1; }, 120));
  EXPECT_EQ(world.Carried(), 4);
}

TEST(SlashTest, InsideTheEditorThereAreNoHaptics) {
  PlayerWorld world({.objects = NodeAhead("Tree"), .editor = true});
  world.Start();
  // The hit itself works as usual in the editor and the item is carried; only the vibration is
  // left out.
  ASSERT_TRUE(world.StepUntil([&] { return world.Carried() == 1; }, 10));
  EXPECT_FALSE(world.hand().isEditor);
  EXPECT_EQ(world.hand().vibration, nullptr);
  EXPECT_EQ(Vibrations(world), 0u);
}

// Contacts the hand gets outside of the sweep's control
class HandContactTest : public ::testing::Test {
 protected:
  // Both objects stand about 14 units from the player, beyond the sweep, so no swing starts by
  // itself and the contacts are the ones the tests make.
  PlayerWorld world{PlayerWorldOptions{.objects = R"(
      {"template": "templates/Tree.json", "name": "Tree1", "position": [10, 0, 10]},
      {"name": "Crate", "tag": "Crate", "position": [-10, 0, 10],
       "components": [{"type": "BoxCollider"}]})"}};
  // Plain pointers to colliders that belong to the world, looked up in SetUp and valid only while
  // the world exists.
  Collider* tree = nullptr;
  Collider* crate = nullptr;
  void SetUp() override {
    world.Start();
    world.Step(1);
    tree = world.Find("Tree1").GetComponent<Collider>();
    crate = world.Find("Crate").GetComponent<Collider>();
  }
};

TEST_F(HandContactTest, ContactsOutsideASwingAreIgnored) {
  world.hand().isActive = false;
  world.hand().OnTriggerEnter(*tree);
  EXPECT_EQ(world.Carried(), 0);
  EXPECT_EQ(Vibrations(world), 0u);
}

TEST_F(HandContactTest, ContactsWithAnythingButANodeAreIgnored) {
  // The hand is given a tool and switched on first, so that the crate is the only reason for the
  // contact to be ignored. An ignored object must not enter the hit list either.
  world.hand().SetHand(StockType::Wood);
  world.hand().SetStatus(true);
  world.hand().OnTriggerEnter(*crate);
  EXPECT_EQ(world.Carried(), 0);
  EXPECT_EQ(Vibrations(world), 0u);
  EXPECT_TRUE(world.hand().slashList.empty());
}

TEST_F(HandContactTest, ANodeIsHitOncePerSwing) {
  world.hand().SetHand(StockType::Wood);
  world.hand().SetStatus(true);
  world.hand().OnTriggerEnter(*tree);
  world.hand().OnTriggerEnter(*tree);
  EXPECT_EQ(world.Carried(), 1);
  EXPECT_EQ(Vibrations(world), 1u);
  // The hit list is what blocks the second contact. Clearing it, as happens at the end of a swing,
  // lets the same node be hit again.
  world.hand().ClearList();
  world.hand().OnTriggerEnter(*tree);
  EXPECT_EQ(world.Carried(), 2);
}

TEST_F(HandContactTest, APickaxeTouchingATreeHitsWithThePickaxeStrength) {
  world.slasher().SetSlashStrenght(1, 2);
  // The tool in hand sets the strength and the node sets the yield: a pickaxe of strength 2 takes
  // 2 health from the tree and brings two wood items.
  world.hand().SetHand(StockType::Rock);
  world.hand().SetStatus(true);
  world.hand().OnTriggerEnter(*tree);
  EXPECT_EQ(world.backpack().countDictionary[StockType::Wood], 2);
  EXPECT_EQ(world.NodeAt("Tree1").health, 1);
  // The list gets one entry per hit and not per node, so a single contact of strength 2 enters the
  // tree twice. Its size is therefore no count of the nodes touched.
  EXPECT_EQ(std::count_if(world.hand().slashList.begin(), world.hand().slashList.end(),
                          [&](const Ref<SceneObject>& hit) { return hit == &tree->Owner(); }),
            2);
}

TEST_F(HandContactTest, ClearHandHidesBothToolsAndDisarms) {
  world.hand().SetHand(StockType::Rock);
  // A tool was brought out just before, so there is something for this call to hide.
  world.hand().ClearHand();
  EXPECT_FALSE(world.hand().axe->ActiveSelf());
  EXPECT_FALSE(world.hand().pickaxe->ActiveSelf());
  EXPECT_FALSE(world.hand().trail->Enabled());
  EXPECT_FALSE(world.hand().coll->Enabled());
}

}  // namespace
}  // namespace dw::test
