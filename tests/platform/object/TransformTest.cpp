/*
 * Compares the world placement a Transform reports with one worked out anew from local values up
 * the parent chain, so a value left stale by a change above it shows as a difference. The first
 * test applies a list of changes in order, each to the tree the earlier ones left, and rereads
 * every object after each. The second checks plain numbers for an object created at run time and
 * then hung below a placed parent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "support/TestHost.h"

namespace dw::test {
namespace {

// The world placement composed afresh from the local ones, root first, as the cache must give it
struct Fresh {
  Mat4 localToWorld{1.0f};
  Vec3 position{0.0f};
  Quat rotation = math::Identity();
  Vec3 lossyScale{1.0f};
};

// Recurses to the root and combines on the way back. B at [0, 1, 0] below A at [1, 2, 3] with
// scale 2 and a turn about y starts at [1, 4, 3].
Fresh Compose(const SceneObject& object) {
  const Transform& t = object.transform;
  Mat4 local = glm::translate(Mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation());
  // glm::scale multiplies on the right, so a point is scaled first, then turned, then moved.
  local = glm::scale(local, t.LocalScale());
  // A root's values are returned as stored: normalizing the rotation here could change its last
  // bits and fail the exact comparison.
  if (object.Parent() == nullptr) return Fresh{local, t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
  const Fresh parent = Compose(*object.Parent());
  // The scale is a product by component that ignores rotation: (2, 2, 2) above (1, 3, 1) gives (2,
  // 6, 2). The order of operations matters, since another order could round differently.
  return Fresh{parent.localToWorld * local, Vec3(parent.localToWorld * glm::vec4(t.LocalPosition(), 1.0f)),
               glm::normalize(parent.rotation * t.LocalRotation()), parent.lossyScale * t.LocalScale()};
}

template <class T>
bool SameBits(const T& a, const T& b) {
  // Stricter than ==, as 0.0 and -0.0 differ here. It suits types made of floats alone; padding
  // bytes would compare as noise.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Every placement read after each change must be the one a walk up the parents gives, to the bit
TEST(TransformTest, WorldPlacementFollowsEveryChangeAboveIt) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": [
      {"name": "A", "position": [1, 2, 3], "rotation": [0, 30, 0], "scale": [2, 2, 2], "children": [
        {"name": "B", "position": [0, 1, 0], "rotation": [10, 0, 0], "children": [
          {"name": "C", "position": [0, 0, 2], "scale": [1, 3, 1]}]}]},
      {"name": "D", "position": [-4, 0, 0], "rotation": [0, 0, 45]}]})"}});
  host.Start();
  host.Step(1);
  Engine& engine = host.engine();
  // The paths hold only until the first change of parent, so the objects are looked up once and
  // then used by reference.
  SceneObject& a = *engine.FindObject("A");
  SceneObject& b = *engine.FindObject("A/B");
  SceneObject& c = *engine.FindObject("A/B/C");
  SceneObject& d = *engine.FindObject("D");
  const std::vector<SceneObject*> all{&a, &b, &c, &d};

  // The order matters: the root can hang under the leaf only because the leaf was taken out of its
  // tree before; earlier it would close a loop.
  const std::vector<std::pair<std::string, std::function<void()>>> changes{
      {"nothing yet", [] {}},
      {"move the root", [&] { a.transform.SetLocalPosition(Vec3(5.0f, 0.0f, -1.0f)); }},
      {"turn the middle", [&] { b.transform.SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f)); }},
      {"scale the root", [&] { a.transform.SetLocalScale(Vec3(1.0f, 0.5f, 4.0f)); }},
      {"set a world position below", [&] { c.transform.SetPosition(Vec3(7.0f, 1.0f, 2.0f)); }},
      {"set a world rotation in the middle", [&] { b.transform.SetRotation(math::Euler(Vec3(0.0f, 0.0f, 60.0f))); }},
      {"hang the middle under another root", [&] { b.SetParent(&d); }},
      {"move the new root", [&] { d.transform.Translate(Vec3(0.0f, 3.0f, 0.0f)); }},
      {"move the old root, nothing of it below now", [&] { a.transform.SetLocalPosition(Vec3(0.0f)); }},
      {"hang it back keeping its local placement", [&] { b.SetParent(&a, false); }},
      {"take the leaf to the root", [&] { c.SetParent(nullptr); }},
      {"turn it to look somewhere", [&] { c.transform.LookAt(Vec3(0.0f, 10.0f, 0.0f)); }},
      {"hang the root under the leaf", [&] { a.SetParent(&c); }},
      {"turn the leaf above it all", [&] { c.transform.SetLocalRotation(math::Euler(Vec3(20.0f, 40.0f, 60.0f))); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    // Read twice: once to fill the cache, once from it
    for (int read = 0; read < 2; ++read) {
      // The order is fixed while the tree changes, so by the end A is read before C, its parent by
      // then, and must be right without C being read first.
      for (const SceneObject* object : all) {
        const Fresh fresh = Compose(*object);
        const Transform& t = object->transform;
        const std::string where = what + ": " + object->Name() + (read ? " (cached)" : "");
        EXPECT_TRUE(SameBits(fresh.localToWorld, t.LocalToWorld())) << where;
        EXPECT_TRUE(SameBits(fresh.position, t.Position())) << where;
        EXPECT_TRUE(SameBits(fresh.rotation, t.Rotation())) << where;
        EXPECT_TRUE(SameBits(fresh.lossyScale, t.LossyScale())) << where;
      }
    }
  }
}

// An object made below a placed parent at run time stands where its parent puts it
TEST(TransformTest, InstantiatedChildSeesItsParent) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": [{"name": "Holder", "position": [3, 0, 0]}]})"}});
  host.Start();
  host.Step(1);
  Engine& engine = host.engine();
  SceneObject& holder = *engine.FindObject("Holder");
  SceneObject& loose = engine.CreateObject("Loose");
  loose.transform.SetLocalPosition(Vec3(1.0f, 0.0f, 0.0f));
  // Read before the change of parent, so that a value kept from this read would show up below.
  EXPECT_EQ(Vec3(1.0f, 0.0f, 0.0f), loose.transform.Position());
  loose.SetParent(&holder, false);
  // Passing false keeps the local placement, so the object moves: 3 from the holder plus its own
  // 1.
  EXPECT_EQ(Vec3(4.0f, 0.0f, 0.0f), loose.transform.Position());
  holder.transform.SetPosition(Vec3(0.0f, 2.0f, 0.0f));
  EXPECT_EQ(Vec3(1.0f, 2.0f, 0.0f), loose.transform.Position());
}

}  // namespace
}  // namespace dw::test
