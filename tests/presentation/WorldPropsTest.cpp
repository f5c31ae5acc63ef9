/*
 * Runs the world's moving props frame by frame: seagulls, a shark, floating text and gift boxes.
 * Seagulls are written as JSON into the scene of a StockWorld or a bare TestHost, while the other
 * props are instantiated from their templates through Template. Each test steps the host and reads
 * back transforms, animator states, velocities or the log. Where a prop picks times, pairs or
 * colours by itself, the tests check ranges and sets instead of exact values.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/animation/Animator.h"
#include "platform/audio/AudioDevice.h"
#include "platform/camera/CameraRig.h"
#include "platform/render/MeshRenderer.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/render/ParticleEffect.h"
#include "platform/physics/RigidBody.h"
#include "platform/camera/VirtualCamera.h"
#include "player/SkinChanger.h"
#include "presentation/Giftbox.h"
#include "presentation/Seagull.h"
#include "presentation/Shark.h"
#include "presentation/textFX.h"
#include "stock/StockWorld.h"

namespace dw::game {

using stocktest::StockWorld;

namespace {

// Callers dereference the returned pointer inside the Instantiate call; the temporary lives until
// that full expression ends, so the template outlasts the copying.
std::shared_ptr<dw::ObjectTemplate> Template(dw::Engine& engine, const std::string& path) {
  dw::LoadContext requester;
  requester.file = "test";
  return engine.Assets().Load<dw::ObjectTemplate>(path, requester);
}

// ---- seagull ----

std::string SeagullObject(const std::string& fields) {
  // The text starts with a comma because the world appends it to a list that already holds
  // objects.
  return R"(, {"name": "Gull", "components": [{"type": "Seagull", "fields": {)" + fields + "}}]}";
}

// Dereferences the search result directly, so the world must contain a seagull.
Seagull& Gull(StockWorld& world) { return *world.engine().FindObjectOfType<Seagull>(); }

TEST(SeagullTest, FliesBetweenTheStoredPointsAndStartsOver) {
  StockWorld world(SeagullObject(R"("speed": 6.0, "startPositions": [[0, 3, 0]], "endPositions": [[6, 3, 0]])"));
  Seagull& gull = Gull(world);
  dw::Transform& placement = gull.GetTransform();
  EXPECT_EQ(gull.index, 0);
  // Started at the start point and flown a little since
  EXPECT_GT(placement.Position().x, 0.0f);
  EXPECT_FLOAT_EQ(placement.Position().y, 3.0f);
  // Faces where it flies
  EXPECT_NEAR(glm::distance(placement.Forward(), dw::Vec3(1.0f, 0.0f, 0.0f)), 0.0f, 1e-4f);

  float furthest = 0.0f;
  bool restarted = false;
  // Six units at speed 6 take one second, and 90 frames at 60 per second are 1.5 seconds, so one
  // restart falls inside the loop.
  for (int frame = 0; frame < 90 && !restarted; ++frame) {
    const float before = placement.Position().x;
    world.host().Step();
    furthest = std::max(furthest, placement.Position().x);
    // The flight only increases x, so a drop in x marks the jump back to the start.
    restarted = placement.Position().x < before;
  }
  ASSERT_TRUE(restarted);
  EXPECT_LE(furthest, 6.0f);
  // A frame covers 6 / 60 = 0.1 units, so the last position seen before the restart lies within
  // two frames of the end point at 6.
  EXPECT_GT(furthest, 5.8f);
  // The only pair is picked again: back at its start
  EXPECT_LE(placement.Position().x, 0.1f + 1e-4f);
}

TEST(SeagullTest, AFlyingHeightReplacesThePointsHeights) {
  StockWorld world(SeagullObject(
      R"("height": 12.0, "speed": 10.0, "startPositions": [[0, 1, 0], [0, 2, 20]], "endPositions": [[8, 1, 0], [8, 2, 20]])"));
  Seagull& gull = Gull(world);
  std::set<int> pairsFlown;
  // Eight units at speed 10 take 0.8 seconds, or 48 frames. The 600 frames hold about twelve
  // flights, which makes it very likely that both pairs are picked.
  for (int frame = 0; frame < 600; ++frame) {
    world.host().Step();
    EXPECT_FLOAT_EQ(gull.GetTransform().Position().y, 12.0f);
    pairsFlown.insert(gull.index);
  }
  // The factor (1, 0, 1) removes the end point's own height before 12 is added: (8, 1, 0) becomes
  // (8, 12, 0).
  EXPECT_EQ(gull.GetTargetLocation(), gull.endPositions[static_cast<size_t>(gull.index)] * dw::Vec3(1, 0, 1) +
                                          dw::Vec3(0.0f, 12.0f, 0.0f));
  EXPECT_EQ(pairsFlown.size(), 2u);
}

TEST(SeagullTest, APatrolWithoutEnoughEndPointsIsRefused) {
  // Two start points with one end point leave the second pair without a target.
  dw::test::TestHost host([](dw::Engine& engine) { RegisterGame(engine); });
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Gull", "components": [{"type": "Seagull", "fields": {
      "startPositions": [[0, 0, 0], [1, 0, 0]], "endPositions": [[2, 0, 0]]}}]}]})"}});
  host.Start();
  host.Step(3);
  EXPECT_TRUE(host.log().HasError("endPositions"));
  EXPECT_EQ(host.engine().FindObjectOfType<Seagull>(), nullptr);
}

// ---- shark ----

TEST(SharkTest, PlaysAfterTenToNineteenSecondsThenEveryEighteenToTwentyNine) {
  StockWorld world;
  dw::SceneObject& shark = world.engine().Instantiate(*Template(world.engine(), "templates/Shark.json"));
  dw::Animator& animator = *shark.GetComponent<dw::Animator>();
  const double start = world.engine().Time();
  std::vector<double> plays;
  bool jumping = false;
  // Runs 130 seconds at 60 frames per second. Even the slowest timing, 19 + 3 * 29 = 106 seconds,
  // leaves room for the four plays required below.
  for (int frame = 0; frame < 60 * 130; ++frame) {
    world.host().Step();
    const bool now = animator.IsInState("Jump");
    // A jump lasts several frames, so only the frame that enters the state is counted.
    if (now && !jumping) plays.push_back(world.engine().Time() - start);
    jumping = now;
  }
  ASSERT_GE(plays.size(), 4u);
  EXPECT_GE(plays[0], 10.0);
  EXPECT_LE(plays[0], 19.1);
  for (size_t i = 1; i < plays.size(); ++i) {
    // The allowance of 0.05 seconds covers three frames, since a play is noticed only on a frame
    // boundary.
    EXPECT_GE(plays[i] - plays[i - 1], 18.0 - 0.05);
    EXPECT_LE(plays[i] - plays[i - 1], 29.0 + 0.05);
  }
}

// ---- floating text ----

TEST(TextFxTest, StandsAboveThePointAndFacesTheCamera) {
  StockWorld world;
  dw::SceneObject& camera = world.engine().CreateObject("Main Camera");
  camera.transform.SetPosition(dw::Vec3(0.0f, 10.0f, -10.0f));
  camera.AddComponent<dw::VirtualCamera>();
  world.host().Step(2);

  dw::SceneObject& text = world.engine().Instantiate(*Template(world.engine(), "templates/textFX.json"));
  // SetPos lifts the text one unit above the given point: y goes from 0 to 1.
  text.GetComponent<textFX>()->SetPos(dw::Vec3(2.0f, 0.0f, 5.0f));
  EXPECT_EQ(text.transform.Position(), dw::Vec3(2.0f, 1.0f, 5.0f));
  world.host().Step();
  // Points from the text to the camera: (-2, 9, -15) before it is normalised.
  const dw::Vec3 towardsCamera = glm::normalize(dw::Vec3(0.0f, 10.0f, -10.0f) - dw::Vec3(2.0f, 1.0f, 5.0f));
  EXPECT_NEAR(glm::distance(text.transform.Forward(), towardsCamera), 0.0f, 1e-4f);
  EXPECT_EQ(text.transform.Position(), dw::Vec3(2.0f, 1.0f, 5.0f));

  // The template takes itself away once it has played
  const dw::Ref<dw::SceneObject> ref(&text);
  world.host().Step(90);
  // The Ref turns empty when its object is destroyed; the plain reference `text` must no longer be
  // used here.
  EXPECT_FALSE(ref);
}

// ---- gift box ----

class GiftboxTest : public ::testing::Test {
 protected:
  // The extra object's SkinChanger refers to the renderer and outline on that same object. It
  // stands at (50, 0, 50), away from where the tests place their boxes.
  GiftboxTest()
      : world(R"(, {"name": "Skin", "position": [50, 0, 50], "components": [
            {"type": "MeshRenderer", "fields": {"material": "materials/Giftbox.json"}},
            {"type": "Outline"},
            {"type": "SkinChanger", "fields": {"meshRenderer": "Skin", "outline": "Skin"}}]})") {
    // The boxes look for the stock world's player; the skin it wears lives beside it
    world.manager().playerObject = &world.player();
    world.manager().skinChanger = world.engine().FindObjectOfType<SkinChanger>();
  }
  /// A box from the real template at `position`, floating (no gravity, no drag).
  Giftbox& Box(dw::Vec3 position) {
    // Without gravity a box stays at its height, and without drag a nudge keeps its exact speed,
    // so the velocity can be compared directly.
    dw::SceneObject& box = world.engine().Instantiate(*Template(world.engine(), "templates/Giftbox.json"), position,
                                                      dw::math::Identity());
    dw::RigidBody& body = *box.GetComponent<dw::RigidBody>();
    body.useGravity = false;
    body.drag = 0.0f;
    return *box.GetComponent<Giftbox>();
  }
  StockWorld world;
};

TEST_F(GiftboxTest, OffersAColourThePlayerDoesNotWear) {
  // With colour 1 worn, only 0 and 2 may be offered. Thirty boxes make it very unlikely that one
  // of the two is missed by chance.
  world.hub().dataService->currentColor = 1;
  std::set<int> offered;
  for (int i = 0; i < 30; ++i) {
    // Each box is placed two units from the one before, starting far from the player, so none is
    // collected during the test.
    Giftbox& box = Box(dw::Vec3(-50.0f - 2.0f * static_cast<float>(i), 0.0f, -50.0f));
    world.host().Step();
    offered.insert(box.ColorIndex);
    const PlayerConfiguration& palette = *world.hub().playerConfiguration;
    EXPECT_EQ(box.meshRenderer->GetColor(0), palette.GetColor(box.ColorIndex));
  }
  EXPECT_EQ(offered, (std::set<int>{0, 2}));
}

TEST_F(GiftboxTest, TouchingItGivesItsColourAtOnce) {
  world.hub().dataService->currentColor = 0;
  Giftbox& box = Box(dw::Vec3(30.0f, 0.0f, 0.0f));
  world.host().Step(2);
  const int offered = box.ColorIndex;
  ASSERT_NE(offered, 0);
  // Taken while the box still exists, because its fields are out of reach once the touch destroys
  // it. The burst must outlive the box.
  dw::ParticleEffect& burst = *box.poofFX;
  const dw::Ref<dw::SceneObject> boxObject(&box.Owner());
  // Leaves the touch as the only source of the one clip counted at the end.
  dw::Audio(world.engine()).ClearPlayed();

  // Moves the box to 0.3 units from the player instead of walking the player to it.
  boxObject->transform.SetPosition(world.player().transform.Position() + dw::Vec3(0.3f, 0.0f, 0.0f));
  world.host().Step(3);
  EXPECT_FALSE(boxObject);
  EXPECT_EQ(world.hub().dataService->currentColor, offered);
  SkinChanger& skin = *world.manager().skinChanger;
  EXPECT_EQ(skin.meshRenderer->GetColor(0), world.hub().playerConfiguration->GetColor(offered));
  // The burst stays behind, on its own
  EXPECT_EQ(burst.Owner().Parent(), nullptr);
  EXPECT_TRUE(burst.IsPlaying());
  EXPECT_EQ(dw::Audio(world.engine()).Played().size(), 1u);
}

TEST_F(GiftboxTest, AfterItsWaitItIsNudgedTowardsThePlayer) {
  world.player().transform.SetPosition(dw::Vec3(0.0f, 0.0f, 0.0f));
  // Only the horizontal direction counts. From (3, 5, 4) to the origin that is (-3, 0, -4), with
  // length 5, so the nudge is (-0.6, 0, -0.8).
  Giftbox& aside = Box(dw::Vec3(3.0f, 5.0f, 4.0f));
  // Its horizontal offset is zero and has no direction to normalise, so this box must stay still.
  Giftbox& above = Box(dw::Vec3(0.0f, 6.0f, 0.0f));
  world.host().Step(2);
  dw::RigidBody& asideBody = *aside.rigidbody;
  dw::RigidBody& aboveBody = *above.rigidbody;
  EXPECT_EQ(&asideBody, aside.Owner().GetComponent<dw::RigidBody>());
  EXPECT_EQ(asideBody.Velocity(), dw::Vec3(0.0f));
  ASSERT_TRUE(world.host().StepUntil([&] { return asideBody.Velocity() != dw::Vec3(0.0f); }, 60 * 20));
  EXPECT_NEAR(glm::distance(asideBody.Velocity(), dw::Vec3(-0.6f, 0.0f, -0.8f)), 0.0f, 1e-3f);
  // Gives the box overhead another 20 seconds, so that its own wait has time to pass as well.
  world.host().Step(60 * 20);
  // Straight above the player there is no way to go
  EXPECT_EQ(aboveBody.Velocity(), dw::Vec3(0.0f));
}

}  // namespace

namespace {

TEST(PropTemplatesTest, EveryPropTemplateMakesAWorkingObject) {
  StockWorld world;
  world.manager().playerObject = &world.player();
  for (const char* path : {"templates/Seagull.json", "templates/Shark.json", "templates/Giftbox.json",
                           "templates/textFX.json", "templates/Enemy.json", "templates/Stock.json"}) {
    SCOPED_TRACE(path);
    world.engine().Instantiate(*Template(world.engine(), path), dw::Vec3(-30.0f, 0.0f, 30.0f), dw::math::Identity());
  }
  // Two seconds let the props start and run; a problem in a template or in its first frames shows
  // up as an error line in the log.
  world.host().Step(120);
  for (const dw::LogLine& line : world.host().log().Lines()) EXPECT_FALSE(line.error) << line.text;
  // The template's patrol flies at its set height
  EXPECT_FLOAT_EQ(world.engine().FindObjectOfType<Seagull>()->GetTransform().Position().y, 8.0f);
}

}  // namespace

}  // namespace dw::game
