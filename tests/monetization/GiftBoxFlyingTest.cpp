/*
 * Follows the rewarded gift box from its colour choice through hanging, falling and landing to the
 * reward, and checks that the box can replace the free gift. Boxes come from a template, either
 * placed in the level or made while the game runs. The body's flags tell the phases apart: gravity
 * turned on means the box is falling, and kinematic means it has landed. Clicking the box's button
 * asks for an ad, and once that closes the player takes the box's colour, which must survive into
 * a second game started from the saved data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "monetization/AdWorld.h"
#include "monetization/GiftBoxFlying.h"
#include "persistence/DataService.h"
#include "platform/audio/AudioDevice.h"
#include "platform/render/MeshRenderer.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/render/ParticleEffect.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/UiButton.h"
#include "player/SkinChanger.h"
#include "presentation/Giftbox.h"
#include "stock/PlayerConfiguration.h"

namespace dw::test {
namespace {

using nlohmann::json;

json At(Vec3 v) { return json::array({v.x, v.y, v.z}); }

/// The rewarded gift box template placed in the level at `position`.
json GiftAt(const std::string& name, Vec3 position, bool active = true) {
  // The keys beside "template" override the template's own values for this one object. Passing
  // false for `active` places a box that something else must switch on.
  return {{"template", "templates/GiftBoxRewarded.json"}, {"name", name}, {"position", At(position)}, {"active", active}};
}

/// A network that loads at once and keeps an ad open for 2 s.
json QuickAds(double fillRate = 1.0) {
  // A fill rate of 0 gives a network on which no ad becomes ready.
  return {{"fillRate", fillRate}, {"loadDelaySeconds", 0.2}, {"showSeconds", 2.0}, {"failRate", 0.0}};
}

/// Where the test player starts (the level's spawn point).
const Vec3 kPlayerStart(IslandRig::kAwayX, 0.0f, 0.0f);

GiftBoxFlying& BoxAt(AdWorld& world, const std::string& path) { return *world.Find(path).GetComponent<GiftBoxFlying>(); }

/// Another rewarded box made from the template in the running level.
GiftBoxFlying& NewBox(AdWorld& world, Vec3 position) {
  LoadContext requester;
  requester.file = "test";
  const auto made = world.engine().Assets().Load<ObjectTemplate>("templates/GiftBoxRewarded.json", requester);
  // The box is added to the running scene and may not have started when this returns, so callers
  // run a frame or two before they read what it set up.
  return *world.engine().Instantiate(*made, position, math::Identity()).GetComponent<GiftBoxFlying>();
}

RigidBody& PlayerBody(AdWorld& world) { return *world.mechanics().playerObject->GetComponent<RigidBody>(); }

/// Keeps the player walking at `velocity` until `done` holds; false if it never did.
bool WalkUntil(AdWorld& world, Vec3 velocity, const std::function<bool()>& done, int maxFrames = 240) {
  RigidBody& body = PlayerBody(world);
  // The velocity is set again after each frame in which `done` does not hold, so contacts cannot
  // slow the walk. `done` is tested first, so on the last frame the speed left by a push is not
  // overwritten and can be measured.
  return world.game().StepUntil([&] {
    if (done()) return true;
    body.SetVelocity(velocity);
    return false;
  }, maxFrames);
}

Color Worn(AdWorld& world) { return world.mechanics().skinChanger->meshRenderer->GetColor(0); }

TEST(GiftBoxFlyingTest, OffersAPaletteColourThePlayerDoesNotWear) {
  struct Case {
    json palette;
    int worn;
    std::set<int> offered;
  };
  // The third case wears index 7, which is outside a palette of three, so nothing is excluded and
  // all three colours may be offered.
  const Case cases[] = {
      {json::array({"#ff0000", "#00ff00", "#0000ff", "#ffff00"}), 2, {0, 1, 3}},
      {json::array({"#ff0000", "#00ff00"}), 0, {1}},
      {json::array({"#ff0000", "#00ff00", "#0000ff"}), 7, {0, 1, 2}},
      // A single colour leaves nothing else: the box offers that one
      {json::array({"#ff0000"}), 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palette.dump() + " wearing " + std::to_string(c.worn));
    AdWorld world({.ads = QuickAds(), .docks = 1, .storeInts = {{"currentColor", c.worn}}, .palette = c.palette});
    ASSERT_TRUE(world.Start());
    std::vector<GiftBoxFlying*> boxes;
    // Thirty boxes make it very unlikely that an allowed colour is missed: with an even draw among
    // three, the chance is about 1 in 60,000. They hang in a row far from the player so that
    // nothing disturbs them.
    for (int i = 0; i < 30; ++i) boxes.push_back(&NewBox(world, Vec3(2.0f * static_cast<float>(i), 20.0f, -30.0f)));
    world.game().Step(2);
    std::set<int> offered;
    const PlayerConfiguration& table = *world.game().hub().playerConfiguration;
    for (GiftBoxFlying* box : boxes) {
      offered.insert(box->ColorIndex);
      EXPECT_EQ(box->meshRenderer->GetColor(0), table.GetColor(box->ColorIndex));
    }
    EXPECT_EQ(offered, c.offered);
  }
}

TEST(GiftBoxFlyingTest, HangsForTenToTwentyFourWholeSecondsThenFallsAndLandsOnTheGround) {
  AdWorld world({.ads = QuickAds(), .docks = 1});
  ASSERT_TRUE(world.Start());
  std::vector<GiftBoxFlying*> boxes;
  for (int i = 0; i < 12; ++i) boxes.push_back(&NewBox(world, Vec3(3.0f * static_cast<float>(i), 6.0f, -30.0f)));
  world.game().Step();
  // The clock is read after the frame in which the boxes started, so measured waits can be off by
  // about a frame; the 0.02 s tolerances below allow for that.
  const double started = world.engine().Time();
  for (GiftBoxFlying* box : boxes) {
    ASSERT_TRUE(box->HasStarted());
    EXPECT_EQ(box->rb.Get(), box->Owner().GetComponent<RigidBody>());
  }

  std::vector<double> falls(boxes.size(), -1.0);
  ASSERT_TRUE(world.game().StepUntil([&] {
    for (size_t i = 0; i < boxes.size(); ++i) {
      RigidBody& body = *boxes[i]->rb;
      // The first frame with gravity on is stored as the fall time, and -1 marks a box that still
      // hangs. Storing comes before the height check, so a box that has just begun to fall is no
      // longer expected at 6.
      if (falls[i] < 0.0 && body.useGravity) falls[i] = world.engine().Time() - started;
      // Hanging, it stays where it was put
      if (falls[i] < 0.0) {
        EXPECT_FLOAT_EQ(boxes[i]->GetTransform().Position().y, 6.0f);
      }
    }
    return std::all_of(falls.begin(), falls.end(), [](double t) { return t >= 0.0; });
  }, 60 * 26));
  // Rounding puts waits such as 12.01 and 11.99 s into the same whole second, so the set counts
  // truly different waits.
  std::set<long> waits;
  for (double fall : falls) {
    EXPECT_GE(fall, 10.0 - 0.02);
    EXPECT_LE(fall, 24.0 + 0.02);
    EXPECT_NEAR(fall, std::round(fall), 0.02);
    waits.insert(std::lround(fall));
  }
  // Twelve boxes with the same wait would mean that they share one draw and do not each pick their
  // own.
  EXPECT_GT(waits.size(), 1u);

  world.StepSeconds(3.0);
  for (GiftBoxFlying* box : boxes) {
    // A landed box is kinematic, so physics no longer moves it, and both its parachute and its
    // button canvas are off.
    EXPECT_TRUE(box->rb->isKinematic);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.0f, 0.05f);
    EXPECT_FALSE(box->parachute->ActiveSelf());
    EXPECT_FALSE(box->canvasGift->ActiveSelf());
  }
  for (const std::string& line : world.game().ErrorLines()) ADD_FAILURE() << line;
}

TEST(GiftBoxFlyingTest, LandsOnWhateverItFallsOnto) {
  struct Case {
    const char* name;
    json below;
    float top;
  };
  const Vec3 spot(0.0f, 0.0f, -30.0f);
  // `top` is the height at which the box must come to rest. The crate is 2 high with its centre at
  // 1, so its top is at 2; a null entry adds no object and leaves the bare ground.
  const Case cases[] = {
      {"the ground", nullptr, 0.0f},
      {"a crate", {{"name", "Crate"}, {"position", At(spot + Vec3(0.0f, 1.0f, 0.0f))},
                   {"components", json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {2.0, 2.0, 2.0}}}}}})}},
       2.0f},
      {"a tree", {{"template", "templates/Tree.json"}, {"name", "Tree"}, {"position", At(spot)}}, 3.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<json> objects = {GiftAt("Gift", spot + Vec3(0.0f, 8.0f, 0.0f))};
    if (!c.below.is_null()) objects.push_back(c.below);
    AdWorld world({.ads = QuickAds(), .docks = 1, .objects = objects});
    ASSERT_TRUE(world.Start());
    GiftBoxFlying& box = BoxAt(world, "Gift");
    ParticleEffect& burst = *box.particle;
    // The wait must cover the longest hang of 24 s plus the fall. It stops on the landing frame,
    // when the burst has only just begun and can still be seen playing.
    ASSERT_TRUE(world.game().StepUntil([&] { return box.rb->isKinematic; }, 60 * 30));
    EXPECT_TRUE(burst.IsPlaying());
    EXPECT_FALSE(box.parachute->ActiveSelf());
    world.StepSeconds(2.0);
    // The height is checked two seconds after landing, so a box that sank into the object or slid
    // off it would be noticed.
    EXPECT_NEAR(box.GetTransform().Position().y, c.top, 0.05f);
  }
}

TEST(GiftBoxFlyingTest, TouchShowsTheButtonAndPushesThePlayerOnlyBeforeTheBoxHasLanded) {
  // One box hangs in the player's way; the other touches the ground and so has landed at once
  AdWorld world({.ads = QuickAds(),
                 .docks = 1,
                 .objects = {GiftAt("Hanging", kPlayerStart + Vec3(1.5f, 0.5f, 0.0f)),
                             GiftAt("Landed", kPlayerStart + Vec3(1.5f, -0.01f, 8.0f))}});
  // The second box is placed 0.01 below ground level, so it touches the ground from the beginning
  // and is already kinematic when the start is over.
  ASSERT_TRUE(world.Start());
  GiftBoxFlying& hanging = BoxAt(world, "Hanging");
  GiftBoxFlying& landed = BoxAt(world, "Landed");
  ASSERT_FALSE(hanging.rb->isKinematic);
  ASSERT_TRUE(landed.rb->isKinematic);
  ASSERT_FALSE(hanging.canvasGift->ActiveSelf());

  ASSERT_TRUE(WalkUntil(world, Vec3(1.0f, 0.0f, 0.0f), [&] { return hanging.canvasGift->ActiveSelf(); }));
  world.StepSeconds(0.05);
  // Shared with the light box it shoves along, the push still leaves the player far faster than walking
  EXPECT_GT(PlayerBody(world).Velocity().x, 3.0f);
  // Meeting the player is not a landing
  EXPECT_FALSE(hanging.rb->isKinematic);
  EXPECT_TRUE(hanging.parachute->ActiveSelf());

  // The player is moved into the other box's lane at z = 8. Its velocity is cleared because speed
  // left from the first push would spoil the second measurement.
  world.mechanics().playerObject->transform.SetPosition(kPlayerStart + Vec3(0.0f, 0.0f, 8.0f));
  PlayerBody(world).SetVelocity(Vec3(0.0f));
  world.game().Step(2);
  ASSERT_TRUE(WalkUntil(world, Vec3(1.0f, 0.0f, 0.0f), [&] { return landed.canvasGift->ActiveSelf(); }));
  world.StepSeconds(0.05);
  // Walking speed is 1 and a pushed player exceeds 3, so staying below 1.5 means that the landed
  // box gave no push.
  EXPECT_LT(PlayerBody(world).Velocity().x, 1.5f);

  // Walking away hides the button, coming back shows it again
  ASSERT_TRUE(WalkUntil(world, Vec3(-2.0f, 0.0f, 0.0f), [&] { return !landed.canvasGift->ActiveSelf(); }));
  ASSERT_TRUE(WalkUntil(world, Vec3(1.0f, 0.0f, 0.0f), [&] { return landed.canvasGift->ActiveSelf(); }));
  EXPECT_TRUE(landed.rb->isKinematic);
}

TEST(GiftBoxFlyingTest, TheWatchedAdGivesThePlayerTheBoxColourAndTheColourIsKeptForTheNextStart) {
  TempDir saved;
  int offered = -1;
  {
    // This inner block ends the first game before the second one starts. `saved` and `offered` are
    // declared outside it because they carry the result across.
    AdWorld world({.ads = QuickAds(), .docks = 1, .objects = {GiftAt("Gift", kPlayerStart + Vec3(2.0f, 0.0f, 0.0f))}});
    ASSERT_TRUE(world.Start());
    ASSERT_TRUE(world.WaitRewardedReady());
    GiftBoxFlying& box = BoxAt(world, "Gift");
    offered = box.ColorIndex;
    // If the player already wore the offered colour, the later checks would pass without any
    // reward.
    ASSERT_NE(offered, world.game().data().currentColor);
    // The box is destroyed by the reward, so the plain reference must not be used afterwards.
    // These handles turn false once their object is gone, which lets the test ask whether it still
    // exists.
    const Ref<SceneObject> boxObject(&box.Owner());
    const Ref<ParticleEffect> burst = box.particle;
    Audio(world.engine()).ClearPlayed();

    // The box's button asks for the rewarded ad
    box.canvasGift->GetComponentInChildren<UiButton>(true)->Click();
    ASSERT_TRUE(world.network().IsShowing());
    EXPECT_EQ(world.network().ShowingFormat(), AdFormat::Rewarded);
    EXPECT_TRUE(boxObject);
    ASSERT_TRUE(world.WaitAdClosed());
    world.game().Step();

    EXPECT_FALSE(boxObject);
    EXPECT_EQ(world.game().data().currentColor, offered);
    EXPECT_EQ(Worn(world), world.game().hub().playerConfiguration->GetColor(offered));
    ASSERT_TRUE(burst);
    // The burst has no parent any more; as a child it would have been destroyed together with the
    // box. It plays 2.5 above the player and is marked to remove itself when it stops.
    EXPECT_EQ(burst->Owner().Parent(), nullptr);
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_TRUE(burst->DestroyOnStop());
    const Vec3 above = world.mechanics().playerObject->transform.Position() + Vec3(0.0f, 2.5f, 0.0f);
    EXPECT_NEAR(glm::distance(burst->GetTransform().Position(), above), 0.0f, 0.01f);
    std::vector<std::string> played;
    for (const AudioDevice::PlayedClip& clip : Audio(world.engine()).Played()) played.push_back(clip.clip);
    // The list was cleared before the click, so this proves that the reward played the gift sound
    // once and nothing else.
    EXPECT_EQ(played, std::vector<std::string>{"sounds/gift.wav"});
    // The burst removes itself when it ends
    ASSERT_TRUE(world.game().StepUntil([&] { return !burst; }, 120));

    // A later reward with no box in the scene grants nothing
    ASSERT_TRUE(world.WaitRewardedReady());
    Audio(world.engine()).ClearPlayed();
    world.ads().ShowReward();
    ASSERT_TRUE(world.network().IsShowing());
    ASSERT_TRUE(world.WaitAdClosed());
    world.game().Step();
    EXPECT_TRUE(Audio(world.engine()).Played().empty());
    EXPECT_EQ(world.game().data().currentColor, offered);
    for (const std::string& line : world.game().ErrorLines()) ADD_FAILURE() << line;

    // Quitting saves the progress
    world.engine().Shutdown();
    std::filesystem::copy(world.game().DataDir(), saved.Path(), std::filesystem::copy_options::recursive);
  }
  // No stored values are passed in, so the colour can only come from the copied folder.
  AdWorld again({.ads = QuickAds(), .docks = 1, .dataFrom = saved.Path()});
  ASSERT_TRUE(again.Start());
  EXPECT_EQ(again.game().data().currentColor, offered);
  EXPECT_EQ(Worn(again), again.game().hub().playerConfiguration->GetColor(offered));
}

TEST(GiftBoxFlyingTest, TheButtonDoesNothingWhileNoRewardedAdIsLoaded) {
  AdWorld world({.ads = QuickAds(0.0), .docks = 1, .objects = {GiftAt("Gift", kPlayerStart + Vec3(2.0f, 0.0f, 0.0f))}});
  ASSERT_TRUE(world.Start());
  // One second is well past the 0.2 s load delay, so the network has had time to answer and the
  // click really meets a missing ad.
  world.StepSeconds(1.0);
  GiftBoxFlying& box = BoxAt(world, "Gift");
  const int worn = world.game().data().currentColor;
  box.canvasGift->GetComponentInChildren<UiButton>(true)->Click();
  world.StepSeconds(3.0);
  EXPECT_FALSE(world.network().IsShowing());
  // Find throws when the object is missing, so not throwing means that the click did not use up
  // the box.
  EXPECT_NO_THROW(world.Find("Gift"));
  EXPECT_EQ(world.game().data().currentColor, worn);
}

TEST(AbRewardedGiftTest, TheRewardedBoxTakesThePlaceOfTheFreeGift) {
  const Vec3 spot = kPlayerStart + Vec3(0.0f, 0.0f, -10.0f);
  AdWorld world({.ads = QuickAds(),
                 .docks = 1,
                 .objects = {{{"template", "templates/Giftbox.json"}, {"name", "FreeGift"}, {"position", At(spot)}},
                             GiftAt("RewardGift", spot + Vec3(0.0f, 6.0f, 0.0f), false),
                             {{"name", "Variant"},
                              {"components", json::array({{{"type", "AbRewardedGift"},
                                                           {"fields", {{"giftInUse", "FreeGift"}, {"giftRewarded", "RewardGift"}}}}})}}}});
  ASSERT_TRUE(world.Start());
  EXPECT_FALSE(world.Find("FreeGift").ActiveSelf());
  ASSERT_TRUE(world.Find("RewardGift").ActiveSelf());
  GiftBoxFlying& box = BoxAt(world, "RewardGift");
  // Being active is not enough: the box must also have started, or its colour and body would not
  // be set up.
  EXPECT_TRUE(box.HasStarted());
  // The rewarded box is the one the ad service rewards
  EXPECT_EQ(world.engine().FindObjectOfType<GiftBoxFlying>(), &box);
  // The search by type passes over the hidden free gift, although the lookup by name above still
  // finds it.
  EXPECT_EQ(world.engine().FindObjectOfType<Giftbox>(), nullptr);
}

}  // namespace
}  // namespace dw::test
