#include <gtest/gtest.h>

#include "platform/camera/CameraPose.h"

namespace dw {
namespace {

Vec3 ToScreen(const CameraPose& pose, const Vec3& world) {
  const glm::vec4 clip = pose.ProjectionMatrix(540.0f / 960.0f) * pose.ViewMatrix() * glm::vec4(world, 1.0f);
  return Vec3(clip) / clip.w;
}

// The follow camera stands behind and above the player on +z; a drag to the right walks the player
// towards -x and a drag up towards -z, so those must be right and up in the picture.
TEST(CameraPoseTest, FollowCameraShowsMinusXOnTheRightAndMinusZUpwards) {
  CameraPose pose;
  pose.position = Vec3(0.0f, 9.0f, 7.0f);
  pose.rotation = math::LookRotation(Vec3(0.0f) - pose.position, Vec3(0.0f, 1.0f, 0.0f));

  const Vec3 centre = ToScreen(pose, Vec3(0.0f));
  EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
  EXPECT_NEAR(centre.y, 0.0f, 1e-4f);
  EXPECT_GT(centre.z, -1.0f);
  EXPECT_LT(centre.z, 1.0f);

  EXPECT_GT(ToScreen(pose, Vec3(-1.0f, 0.0f, 0.0f)).x, 0.05f);
  EXPECT_LT(ToScreen(pose, Vec3(1.0f, 0.0f, 0.0f)).x, -0.05f);
  EXPECT_GT(ToScreen(pose, Vec3(0.0f, 0.0f, -2.0f)).y, 0.05f);
  // Nearer things have smaller depth
  EXPECT_LT(ToScreen(pose, Vec3(0.0f, 0.0f, 3.0f)).z, centre.z);
}

}  // namespace
}  // namespace dw
