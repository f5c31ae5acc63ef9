/*
 * Boots a small scene in a test host and checks where its camera ends up, both through the
 * camera's own transform and through the pose and live camera reported by the rig. Each test calls
 * Boot first, since that fills the camera and rig pointers, then changes a target, offset or
 * priority and steps the host. The step has to come before the checks: the camera moves during a
 * frame, not when a setter is called.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string_view>

#include "platform/camera/CameraRig.h"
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
    // The camera starts at (50, 50, 50), far from its follow position, so finding it at (0, 5,
    // -10) after Boot proves that it jumped there. Priority 20 leaves room for a rival below it
    // and one above it.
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
    // ASSERT_NE can only be used in a function returning void, so Boot hands its results over in
    // members.
    ASSERT_NE(nullptr, camera);
    ASSERT_NE(nullptr, rig);
  }
  // Searches root objects only and returns the first match. An unknown name throws, which fails
  // the test with that name in the message.
  SceneObject& Object(std::string_view name) {
    for (SceneObject* root : host.engine().Scenes().ActiveScene()->RootObjects()) {
      if (root->Name() == name) return *root;
    }
    throw std::logic_error("no object " + std::string(name));
  }

  TestHost host;
  // Both pointers are borrowed from the engine inside host and stay null until Boot has run.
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
  // From (3, 5, -9) to the player at (3, 0, 1) is (0, -5, 10), the offset reversed.
  ExpectNear(glm::normalize(Vec3(0.0f, -5.0f, 10.0f)), camera->GetTransform().Forward());
  EXPECT_EQ(camera, rig->LiveCamera());
}

TEST_F(VirtualCameraTest, WithSmoothingItSnapsWhenItGoesLiveThenClosesTheGapSteadily) {
  Boot(0.5f);
  ExpectNear(Vec3(0.0f, 5.0f, -10.0f), camera->GetTransform().Position());
  // The camera is already live here, so this 10 m jump must be smoothed, not snapped.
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
  // Four more seconds make ten time constants in all, leaving about 10 * e^-10 = 0.00045 m, which
  // is inside the 1e-3 tolerance.
  host.Step(240);
  ExpectNear(wanted, camera->GetTransform().Position(), 1e-3f);
  ExpectNear(glm::normalize(Vec3(0.0f, -5.0f, 10.0f)), camera->GetTransform().Forward(), 1e-3f);
}

TEST_F(VirtualCameraTest, ANewLookAtTargetTakesEffect) {
  Boot(0.0f);
  // Following must end first, or the next step would overwrite the position set below.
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
  // West (-10, 0, 0) plus the offset gives (0, 0, 10), straight ahead of a camera at the origin.
  host.Step(1);
  ExpectNear(Vec3(0.0f, 0.0f, 1.0f), camera->GetTransform().Forward());
  camera->SetLookAtOffset(Vec3(0.0f));

  // Without a look-at target the object's own rotation is the pose
  camera->SetLookAt(nullptr);
  camera->GetTransform().SetEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  host.Step(1);
  // A yaw of 90 degrees turns +z to +x; reading the rig's pose shows that the rotation gets that
  // far.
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
  // East (10, 0, 0) plus the offset (0, 30, 0), reached within the single step after the switch.
  ExpectNear(Vec3(10.0f, 30.0f, 0.0f), rig->CurrentPose().position);

  // Its priority of 30 still beats 20, so only being inactive can take it out of the contest.
  other.SetActive(false);
  host.Step(1);
  EXPECT_EQ(camera, rig->LiveCamera());
}

}  // namespace
}  // namespace dw::test
