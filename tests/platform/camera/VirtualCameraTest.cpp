#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/camera/CameraRig.h"
#include "platform/input/Input.h"
#include "platform/object/SceneObject.h"
#include "platform/camera/VirtualCamera.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

void ExpectNear(const Vec3& expected, const Vec3& actual, float tolerance = 1e-4f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

class VirtualCameraTest : public ::testing::Test {
 protected:
  // A player, two marks to look at and a camera following the player
  void Boot(float smoothing) {
    host.WriteScenes({{"Main", R"({"objects": [
        {"name": "Player", "position": [0, 0, 0]},
        {"name": "East", "position": [10, 0, 0]},
        {"name": "West", "position": [-10, 0, 0]},
        {"name": "Camera", "position": [50, 50, 50], "components": [{"type": "VirtualCamera", "fields": {
          "follow": "Player", "lookAt": "Player", "offset": [0, 5, -10], "smoothing": )" +
                                         std::to_string(smoothing) + R"(, "priority": 20}}]}]})"}});
    host.Start();
    // The scene is created at the end of the first frame; the camera's first late step is the second frame
    host.Step(2);
    camera = host.engine().FindObjectOfType<VirtualCamera>();
    rig = host.engine().FindModule<CameraRig>();
    ASSERT_NE(nullptr, camera);
    ASSERT_NE(nullptr, rig);
  }
  SceneObject& Object(std::string_view name) {
    for (SceneObject* root : host.engine().Scenes().ActiveScene()->RootObjects()) {
      if (root->Name() == name) return *root;
    }
    throw std::logic_error("no object " + std::string(name));
  }

  TestHost host;
  VirtualCamera* camera = nullptr;
  CameraRig* rig = nullptr;
};

TEST_F(VirtualCameraTest, WithoutSmoothingItSnapsToTheTargetPlusOffsetEveryFrame) {
  Boot(0.0f);
  ExpectNear(Vec3(0.0f, 5.0f, -10.0f), camera->GetTransform().Position());
  Object("Player").transform.SetPosition(Vec3(3.0f, 0.0f, 1.0f));
  host.Step(1);
  ExpectNear(Vec3(3.0f, 5.0f, -9.0f), camera->GetTransform().Position());
  ExpectNear(camera->GetTransform().Position(), rig->CurrentPose().position);
  ExpectNear(glm::normalize(Vec3(0.0f, -5.0f, 10.0f)), camera->GetTransform().Forward());
  EXPECT_EQ(camera, rig->LiveCamera());
}

TEST_F(VirtualCameraTest, WithSmoothingItSnapsWhenItGoesLiveThenClosesTheGapSteadily) {
  Boot(0.5f);
  ExpectNear(Vec3(0.0f, 5.0f, -10.0f), camera->GetTransform().Position());
  Object("Player").transform.SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  const Vec3 wanted(10.0f, 5.0f, -10.0f);
  float gap = glm::length(wanted - camera->GetTransform().Position());
  for (int frame = 0; frame < 60; ++frame) {
    host.Step(1);
    const float now = glm::length(wanted - camera->GetTransform().Position());
    ASSERT_LT(now, gap) << "frame " << frame;
    gap = now;
  }
  // One second is two time constants: about e^-2 of the 10 m gap is left
  EXPECT_NEAR(10.0f * std::exp(-2.0f), gap, 0.05f);
  host.Step(240);
  ExpectNear(wanted, camera->GetTransform().Position(), 1e-3f);
  ExpectNear(glm::normalize(Vec3(0.0f, -5.0f, 10.0f)), camera->GetTransform().Forward(), 1e-3f);
}

TEST_F(VirtualCameraTest, ANewLookAtTargetTakesEffect) {
  Boot(0.0f);
  camera->SetFollow(nullptr);
  camera->GetTransform().SetPosition(Vec3(0.0f));
  camera->SetLookAt(&Object("East"));
  host.Step(1);
  ExpectNear(Vec3(1.0f, 0.0f, 0.0f), camera->GetTransform().Forward());
  camera->SetLookAt(&Object("West"));
  host.Step(1);
  ExpectNear(Vec3(-1.0f, 0.0f, 0.0f), camera->GetTransform().Forward());
  SCOPED_TRACE("with nothing to follow it stays put");
  ExpectNear(Vec3(0.0f), camera->GetTransform().Position());

  // A look-at offset aims beside the target: here from West over to a point ahead of the camera
  camera->SetLookAtOffset(Vec3(10.0f, 0.0f, 10.0f));
  host.Step(1);
  ExpectNear(Vec3(0.0f, 0.0f, 1.0f), camera->GetTransform().Forward());
  camera->SetLookAtOffset(Vec3(0.0f));

  // Without a look-at target the object's own rotation is the pose
  camera->SetLookAt(nullptr);
  camera->GetTransform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  host.Step(1);
  ExpectNear(Vec3(1.0f, 0.0f, 0.0f), rig->CurrentPose().rotation * Vec3(0.0f, 0.0f, 1.0f));
}

TEST_F(VirtualCameraTest, TheHighestPriorityActiveCameraIsLive) {
  Boot(0.5f);
  SceneObject& other = host.engine().CreateObject("Overview");
  auto& overview = other.AddComponent<VirtualCamera>();
  overview.SetFollow(&Object("East"));
  overview.SetOffset(Vec3(0.0f, 30.0f, 0.0f));
  overview.SetPriority(5);
  host.Step(1);
  EXPECT_EQ(camera, rig->LiveCamera());
  SCOPED_TRACE("a camera that is not live is not moved");
  ExpectNear(Vec3(0.0f), other.transform.Position());

  overview.SetPriority(30);
  host.Step(1);
  EXPECT_EQ(&overview, rig->LiveCamera());
  SCOPED_TRACE("a camera going live snaps");
  ExpectNear(Vec3(10.0f, 30.0f, 0.0f), rig->CurrentPose().position);

  other.SetActive(false);
  host.Step(1);
  EXPECT_EQ(camera, rig->LiveCamera());
}


// A camera as an island's: high behind the player looking down ahead of it, on an upright phone screen
// (390 x 844) with a notch (44 px at the top); it may pan 5 m and back off to 1.6 times its distance.
class FramingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteScenes({{"Main", R"({"objects": [
        {"name": "Player", "position": [0, 0, 0]},
        {"name": "Camera", "components": [{"type": "VirtualCamera", "fields": {
          "follow": "Player", "lookAt": "Player", "offset": [0, 12, 9], "lookAtOffset": [0, 0, -3.5],
          "smoothing": 0.15, "maxLead": 5.0, "maxPullBack": 1.6, "frameMargin": [16, 110, 40],
          "followInset": 0.2, "frameSmoothing": 0.5}}]}]})"}});
    host.Start();
    host.engine().GetInput().SetScreenSize(screen, 1.0f);
    host.engine().GetInput().SetSafeArea(ScreenInsets{0.0f, 0.0f, 44.0f, 0.0f});
    host.Step(2);
    camera = host.engine().FindObjectOfType<VirtualCamera>();
    rig = host.engine().FindModule<CameraRig>();
    ASSERT_NE(nullptr, camera);
    plain = rig->CurrentPose();
  }

  Vec2 OnScreen(const Vec3& point) const {
    const glm::vec4 clip = rig->CurrentPose().ViewProjection(screen.x / screen.y) * glm::vec4(point, 1.0f);
    return (Vec2(clip.x, clip.y) / clip.w * 0.5f + 0.5f) * screen;
  }
  // Inside the framing box: 16 px clear of the sides, 40 of the bottom, 110 below the notch
  bool Framed(const Vec3& point) const {
    const Vec2 at = OnScreen(point);
    return at.x >= 15.0f && at.x <= screen.x - 15.0f && at.y >= 39.0f && at.y <= screen.y - 44.0f - 109.0f;
  }
  // The player's feet and head stay in the middle three fifths of the picture
  bool PlayerInMiddle() const {
    for (const Vec3& point : {Vec3(0.0f), Vec3(0.0f, 2.0f, 0.0f)}) {
      const Vec2 at = OnScreen(point) / screen;
      if (at.x < 0.19f || at.x > 0.81f || at.y < 0.19f || at.y > 0.81f) return false;
    }
    return true;
  }

  const Vec2 screen{390.0f, 844.0f};
  TestHost host;
  VirtualCamera* camera = nullptr;
  CameraRig* rig = nullptr;
  CameraPose plain;
};

TEST_F(FramingTest, AGoalIsBroughtIntoThePictureByBackingOffAndPanningWithoutTurning) {
  struct Case {
    const char* what;
    Vec3 goal;
    /// Whether it can be framed within the limits; a goal in view already leaves the camera as it is.
    bool fits;
    bool moves;
  };
  const std::vector<Case> cases = {
      {"already in view", Vec3(0.0f, 0.0f, -4.0f), true, false},
      {"beside the player, out at the side", Vec3(-5.0f, 0.0f, -3.0f), true, true},
      {"ahead, above the top of the picture", Vec3(1.0f, 2.5f, -14.0f), true, true},
      {"behind, below the bottom", Vec3(0.0f, 0.0f, 7.0f), true, true},
      {"well out at the side", Vec3(-7.5f, 0.0f, -3.0f), true, true},
      {"far across the island", Vec3(-40.0f, 0.0f, -40.0f), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(!c.moves, Framed(c.goal)) << "plain following shows it at " << OnScreen(c.goal).x << ", " << OnScreen(c.goal).y;
    camera->SetFramePoints({c.goal});
    host.Step(240);
    EXPECT_EQ(c.fits, camera->FrameFits());
    if (c.fits) {
      EXPECT_TRUE(Framed(c.goal)) << OnScreen(c.goal).x << ", " << OnScreen(c.goal).y;
    }
    EXPECT_TRUE(PlayerInMiddle());
    EXPECT_LE(glm::length(camera->Lead()), 5.0f + 1e-3f);
    EXPECT_GE(camera->PullBack(), 1.0f);
    EXPECT_LE(camera->PullBack(), 1.6f + 1e-3f);
    // It slides and widens; it never turns
    ExpectNear(plain.rotation * Vec3(0.0f, 0.0f, 1.0f), rig->CurrentPose().rotation * Vec3(0.0f, 0.0f, 1.0f), 1e-3f);
    if (!c.moves) {
      ExpectNear(plain.position, rig->CurrentPose().position, 1e-3f);
    } else {
      EXPECT_GT(glm::length(plain.position - rig->CurrentPose().position), 0.1f);
    }
    // Back to plain following before the next goal
    camera->SetFramePoints({});
    host.Step(240);
    ExpectNear(plain.position, rig->CurrentPose().position, 1e-2f);
  }
}

TEST_F(FramingTest, ANewGoalIsGlidedToNotJumpedTo) {
  camera->SetFramePoints({Vec3(-5.0f, 0.0f, -3.0f)});
  Vec3 last = rig->CurrentPose().position;
  float longest = 0.0f;
  for (int frame = 0; frame < 120; ++frame) {
    host.Step(1);
    longest = std::max(longest, glm::length(rig->CurrentPose().position - last));
    last = rig->CurrentPose().position;
  }
  const float travelled = glm::length(last - plain.position);
  ASSERT_GT(travelled, 1.0f);
  // No frame moves the camera more than a small share of the whole way
  EXPECT_LT(longest, travelled * 0.1f);
}

}  // namespace
}  // namespace dw::test
