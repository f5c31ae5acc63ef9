/*
 * Runs scenes written as JSON, or objects made in code, through a number of physics steps and
 * compares positions, velocities, sweep hits and contact callbacks with values worked out by hand.
 * Contacts are collected by a probe component that appends one string per callback, so comparing
 * its whole list shows both that an event came and that no extra one did. The fixture keeps one
 * host for tests that work in a single world, while cases that need a fresh scene build a local
 * host, so that no object, event or log line carries over between them. The expected numbers rest
 * on a physics step of 0.02 s and on box colliders that are 1 m wide unless a size is given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

using Events = std::vector<std::string>;

/// Records the contacts it is told about as "Kind OtherObject"; can be told to throw after recording.
class ContactProbe : public Component {
 public:
  // Settable from a scene's "fields" through Describe, so a single probe on an object can be made
  // to throw while its neighbours don't.
  bool throwOnContact = false;
  // Grows in call order and is not cleared by the probe, so a test compares the full history since
  // the object was made, not just what happened after its last step.
  Events events;

  static void Describe(TypeBuilder<ContactProbe>& type) { type.Field("throwOnContact", &ContactProbe::throwOnContact); }
  void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
  void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
  void OnCollisionEnter(Collider& other) override { Note("CollisionEnter", other); }
  void OnCollisionExit(Collider& other) override { Note("CollisionExit", other); }

 private:
  // Names the object that owns the other collider, which for a compound body is the child carrying
  // the shape and not the body's own object.
  void Note(const char* kind, Collider& other) {
    events.push_back(std::string(kind) + " " + other.Owner().Name());
    // The event is stored before the throw, so a test can still see that the throwing handler was
    // called.
    if (throwOnContact) throw std::runtime_error("probe failed on purpose");
  }
};

// Shared host and helpers for the tests. Load starts the host and comes before the other helpers,
// since they all work on its engine; objects made in code can then be added next to the loaded
// ones.
class PhysicsTest : public ::testing::Test {
 protected:
  // The probe type is registered here so that scene entries with "type": "ContactProbe" can be
  // built. A local host that loads probes has to pass the same callback itself.
  TestHost host{[](Engine& e) { e.GetRegistry().AddComponent<ContactProbe>("ContactProbe"); }};

  /// Boots a scene made of these object entries and runs until it is loaded.
  void Load(const std::string& objects) {
    // The argument is spliced between the brackets of the "objects" array, so it must be a
    // comma-separated run of JSON objects without a trailing comma. An empty string gives an empty
    // list, which the tests that make their bodies in code use.
    host.WriteScenes({{"Main", R"({"objects": [)" + objects + "]}"}});
    host.Start();
    // Loading takes some frames, so objects can't be looked up right after Start. A failed
    // ASSERT_TRUE returns from this helper only, and needs it to return void.
    ASSERT_TRUE(host.StepUntil([&] {
      auto scene = host.engine().Scenes().ActiveScene();
      return scene && scene->IsLoaded();
    }));
  }
  /// The object at a path of names from a root of the loaded scene (or of objects made in code).
  SceneObject& Object(const std::string& path) {
    // Without a slash, find gives npos and substr keeps the whole path, so root equals path and
    // the root object itself is returned. For "Crate/Shell" the root is "Crate" and Find gets
    // "Shell".
    const std::string root = path.substr(0, path.find('/'));
    for (Scene* scene : host.engine().LiveScenes()) {
      for (SceneObject* candidate : scene->RootObjects()) {
        if (candidate->Name() != root) continue;
        SceneObject* found = root == path ? candidate : candidate->Find(path.substr(root.size() + 1));
        // A root with the right name but without the rest of the path doesn't end the search: the
        // next root of that name is tried. With several full matches the first one wins, which is
        // why tests that make many objects called "Body" hold on to the reference instead.
        if (found != nullptr) return *found;
      }
    }
    // A misspelled path ends the test with the path in the message, rather than handing back a
    // null the caller would dereference.
    throw std::logic_error("no object at " + path);
  }
  // The object must carry a ContactProbe. With several probes on it this reads the one
  // GetComponent picks; the test with two probes uses GetComponents instead. The reference is to
  // the live list, so later steps add to it.
  Events& EventsOf(const std::string& path) { return Object(path).GetComponent<ContactProbe>()->events; }
  /// Runs frames until `steps` more physics steps have run.
  void StepPhysics(int steps) {
    // The target is counted in physics steps read from the clock and not in frames, because the
    // two need not run one for one. The limit handed to StepUntil, 4 for a single step and 202 for
    // 100, keeps a stalled clock from hanging the test.
    const int64_t target = host.engine().GetClock().PhysicsStep() + steps;
    ASSERT_TRUE(host.StepUntil([&] { return host.engine().GetClock().PhysicsStep() >= target; }, steps * 2 + 2));
  }
  PhysicsWorld& World() { return Physics(host.engine()); }
  /// A root object made in code, with a body that has gravity off.
  RigidBody& FloatingBody(const std::string& name, const Vec3& position, float mass = 1.0f) {
    // Placed before the collider and body are added, so that they start out at the wanted
    // position. The object goes to the engine and not to the loaded scene file, and the returned
    // reference stays valid only while the object lives.
    SceneObject& object = host.engine().CreateObject(name);
    object.transform.SetPosition(position);
    object.AddComponent<SphereCollider>();
    RigidBody& body = object.AddComponent<RigidBody>();
    body.mass = mass;
    body.useGravity = false;
    return body;
  }
};

// The box is 1 m thick and centred at y = -0.5, which puts its top at y = 0: resting heights in
// the tests are therefore heights above zero. It has no trailing comma, so a test that appends
// objects starts its own text with one.
constexpr const char* kFloor =
    R"({"name": "Floor", "position": [0, -0.5, 0], "components": [
          {"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}, {"type": "ContactProbe"}]})";

// Drops one shape per case from y = 3 and checks where its origin comes to rest, which ties
// together shape size, centre offset and object scale.
TEST_F(PhysicsTest, DroppedShapesLandOnceAndRestOnTheFloorAtTheirScaledHalfHeight) {
  struct Case {
    const char* collider = "";
    const char* scale = "";
    float restingY = 0.0f;
  };
  // A box 0.5 high at scale 2 is 1 m tall and its centre moves up by 0.25 * 2 = 0.5, so its
  // underside is level with the origin and it rests at 0. The sphere takes the largest scale axis,
  // 0.5 * 3 = 1.5. A capsule's height includes its caps, so the upright one rests at 2 / 2 = 1,
  // and the one lying along x at its radius, 0.25.
  const Case cases[] = {
      {R"({"type": "BoxCollider"})", "[1, 1, 1]", 0.5f},
      {R"({"type": "BoxCollider", "fields": {"size": [1, 0.5, 1], "center": [0, 0.25, 0]}})", "[2, 2, 2]", 0.0f},
      {R"({"type": "SphereCollider", "fields": {"radius": 0.5}})", "[1, 3, 1]", 1.5f},
      {R"({"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 2, "direction": 1}})", "[1, 1, 1]", 1.0f},
      {R"({"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 2, "direction": 0}})", "[1, 1, 1]", 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.collider) + " scale " + c.scale);
    TestHost local{[](Engine& e) { e.GetRegistry().AddComponent<ContactProbe>("ContactProbe"); }};
    // Rotation about x and z is frozen so the shape can't tip or roll; otherwise the resting
    // height would depend on which side it ended up on.
    local.WriteScenes({{"Main", std::string(R"({"objects": [)") + kFloor +
                                    R"(, {"name": "Box", "position": [0, 3, 0], "scale": )" + c.scale +
                                    R"(, "components": [)" + c.collider +
                                    R"(, {"type": "RigidBody", "fields": {"freezeRotationX": true, "freezeRotationZ": true}},
                                       {"type": "ContactProbe"}]}]})"}});
    local.Start();
    local.Step(200);
    // Roots are expected in the order they are written in the scene: the floor first, the dropped
    // object last.
    SceneObject& box = *local.engine().Scenes().ActiveScene()->RootObjects().back();
    // An exact list of one entry also rules out a bounce or a flickering contact, as either would
    // add an exit and a second enter.
    EXPECT_EQ(Events({"CollisionEnter Floor"}), box.GetComponent<ContactProbe>()->events);
    EXPECT_NEAR(c.restingY, box.transform.Position().y, 0.02f);
    EXPECT_NEAR(0.0f, glm::length(box.GetComponent<RigidBody>()->Velocity()), 0.05f);
    SceneObject& floor = *local.engine().Scenes().ActiveScene()->RootObjects().front();
    EXPECT_EQ(Events({"CollisionEnter Box"}), floor.GetComponent<ContactProbe>()->events);
  }
}

// Runs one scene in two separate hosts and asks for the same floats from both.
TEST_F(PhysicsTest, SameSceneGivesTheSameResult) {
  auto run = [] {
    TestHost local;
    // The tilted box and the heavier ball that starts off its centre make the contacts turn the
    // bodies, so the result depends on the solver's order of work and not just on free fall.
    local.WriteScenes({{"Main", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        {"name": "A", "position": [0, 2, 0], "rotation": [20, 30, 10], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]},
        {"name": "B", "position": [0.3, 4, 0.2], "components": [{"type": "SphereCollider"}, {"type": "RigidBody", "fields": {"mass": 3}}]}]})"}});
    local.Start();
    local.Step(120);
    std::vector<float> placement;
    for (SceneObject* o : local.engine().Scenes().ActiveScene()->RootObjects()) {
      const Vec3 p = o->transform.Position();
      const Quat r = o->transform.Rotation();
      // Seven floats per object in root order, 21 for the three objects, so a difference in
      // rotation alone is caught too.
      placement.insert(placement.end(), {p.x, p.y, p.z, r.w, r.x, r.y, r.z});
    }
    return placement;
  };
  // Compared without a tolerance: a difference in the last bit fails, and so does a NaN, which is
  // unequal even to itself.
  EXPECT_EQ(run(), run());
}

// Pushes bodies of different mass in both instant modes and checks the velocity before and after a
// step, along with the distance covered.
TEST_F(PhysicsTest, ImpulsesScaleWithMassVelocityChangesDoNot) {
  struct Case {
    float mass = 1.0f;
    ForceMode mode = ForceMode::Impulse;
    Vec3 push{0.0f};
    Vec3 expected{0.0f};  // velocity right after the push and after the next step
  };
  // An impulse is divided by the mass: 2 / 4 = 0.5, and (0, 1, -3) / 0.5 = (0, 2, -6). A velocity
  // change is taken as it is, so mass 4 still gives 2.
  const Case cases[] = {
      {1.0f, ForceMode::Impulse, Vec3(2.0f, 0.0f, 0.0f), Vec3(2.0f, 0.0f, 0.0f)},
      {4.0f, ForceMode::Impulse, Vec3(2.0f, 0.0f, 0.0f), Vec3(0.5f, 0.0f, 0.0f)},
      {0.5f, ForceMode::Impulse, Vec3(0.0f, 1.0f, -3.0f), Vec3(0.0f, 2.0f, -6.0f)},
      {1.0f, ForceMode::VelocityChange, Vec3(2.0f, 0.0f, 0.0f), Vec3(2.0f, 0.0f, 0.0f)},
      {4.0f, ForceMode::VelocityChange, Vec3(2.0f, 0.0f, 0.0f), Vec3(2.0f, 0.0f, 0.0f)},
      {0.5f, ForceMode::VelocityChange, Vec3(0.0f, 1.0f, -3.0f), Vec3(0.0f, 1.0f, -3.0f)},
  };
  Load("");
  for (const Case& c : cases) {
    SCOPED_TRACE("mass " + std::to_string(c.mass) + (c.mode == ForceMode::Impulse ? " impulse" : " velocity change"));
    RigidBody& body = FloatingBody("Body", Vec3(0.0f), c.mass);
    StepPhysics(1);
    body.AddForce(c.push, c.mode);
    // Read with no step in between: these two modes must show in Velocity at once, unlike a plain
    // force.
    EXPECT_NEAR(0.0f, glm::distance(c.expected, body.Velocity()), 1e-5f);
    const Vec3 before = body.GetTransform().Position();
    StepPhysics(1);
    EXPECT_NEAR(0.0f, glm::distance(c.expected, body.Velocity()), 1e-4f);
    // One step of 0.02 s at the expected velocity, for example 2 * 0.02 = 0.04 m along x for the
    // first case.
    EXPECT_NEAR(0.0f, glm::distance(before + c.expected * 0.02f, body.GetTransform().Position()), 1e-4f);
    // The next case puts its body at the same point in the same world, so this one has to leave
    // first or the two would collide and spoil the velocities.
    body.Owner().SetActive(false);
  }
}

// Gives the same force to two masses, with the bodies 5 m apart so that they don't touch.
TEST_F(PhysicsTest, ForceActsOverOneStepScaledByMass) {
  Load("");
  RigidBody& light = FloatingBody("Light", Vec3(0.0f), 1.0f);
  RigidBody& heavy = FloatingBody("Heavy", Vec3(5.0f, 0.0f, 0.0f), 4.0f);
  StepPhysics(1);
  light.AddForce(Vec3(10.0f, 0.0f, 0.0f));
  heavy.AddForce(Vec3(10.0f, 0.0f, 0.0f));
  // A force without a mode waits for the next step, so the velocity is still exactly zero here.
  EXPECT_EQ(Vec3(0.0f), light.Velocity());
  StepPhysics(1);
  // Force over mass times the step: 10 / 1 * 0.02 = 0.2 for the light body and 10 / 4 * 0.02 =
  // 0.05 for the heavy one.
  EXPECT_NEAR(0.2f, light.Velocity().x, 1e-4f);
  EXPECT_NEAR(0.05f, heavy.Velocity().x, 1e-4f);
  // A force lasts one step only
  StepPhysics(1);
  EXPECT_NEAR(0.2f, light.Velocity().x, 1e-4f);
}

// Goes through the four combinations of kinematic and gravity; just the dynamic body with gravity
// may move.
TEST_F(PhysicsTest, OnlyDynamicBodiesWithGravityFall) {
  struct Case {
    bool kinematic = false;
    bool gravity = true;
    bool falls = true;
  };
  const Case cases[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
  Load("");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kinematic ? "kinematic" : "dynamic") + (c.gravity ? " with gravity" : " without gravity"));
    RigidBody& body = FloatingBody("Body", Vec3(0.0f, 10.0f, 0.0f));
    // FloatingBody turns gravity off, so each case sets both flags itself before the first step.
    body.SetUseGravity(c.gravity);
    body.SetKinematic(c.kinematic);
    StepPhysics(25);
    // 25 steps of 0.02 s are half a second, for which the formula gives 1.23 m. Adding up 25 steps
    // with the velocity updated first gives 9.81 * 0.02 * 0.02 * 325 = 1.28 m, so the margin of
    // 0.1 leaves room for stepwise integration.
    const float fallen = 10.0f - body.GetTransform().Position().y;
    if (c.falls) {
      // Half a second of free fall: about g t^2 / 2
      EXPECT_NEAR(0.5f * 9.81f * 0.25f, fallen, 0.1f);
    } else {
      // Exact, since a body that must not fall has no reason to move even by a rounding error.
      EXPECT_EQ(0.0f, fallen);
    }
    body.Owner().SetActive(false);
  }
}

// Pins the damping formula: 10 / (1 + 2 * 0.02) = 9.615. Multiplying by (1 - 0.04) would give 9.6,
// which the tolerance of 0.001 tells apart.
TEST_F(PhysicsTest, DragSlowsTheBodyEachStep) {
  Load("");
  RigidBody& body = FloatingBody("Body", Vec3(0.0f));
  body.drag = 2.0f;
  body.SetVelocity(Vec3(10.0f, 0.0f, 0.0f));
  StepPhysics(1);
  EXPECT_NEAR(10.0f / (1.0f + 2.0f * 0.02f), body.Velocity().x, 1e-3f);
}

// Covers two things on one body: a rotation target is reached by the step and not by the call, and
// frozen axes drop their share of the angular velocity.
TEST_F(PhysicsTest, RotationTargetAndFrozenAxes) {
  Load("");
  RigidBody& body = FloatingBody("Body", Vec3(0.0f));
  const Quat target = math::Euler(Vec3(0.0f, 90.0f, 0.0f));
  body.MoveRotation(target);
  // The transform must still be the full 90 degrees away here, because MoveRotation hands the
  // target to the next step.
  EXPECT_GT(math::Angle(target, body.GetTransform().Rotation()), 89.0f);
  StepPhysics(1);
  EXPECT_LT(math::Angle(target, body.GetTransform().Rotation()), 0.01f);

  body.freezeRotationX = true;
  body.freezeRotationZ = true;
  // Angular drag would slow the spin about y as well, and the 2 expected below would no longer
  // hold.
  body.angularDrag = 0.0f;
  // Replaces whatever spin the rotation target may have left behind, so the check sees this vector
  // with x and z removed.
  body.SetAngularVelocity(Vec3(1.0f, 2.0f, 3.0f));
  StepPhysics(2);
  EXPECT_NEAR(0.0f, glm::distance(Vec3(0.0f, 2.0f, 0.0f), body.AngularVelocity()), 1e-4f);
}

// Drives a kinematic box through the place where a dynamic crate stands and checks that the crate
// gives way while the pusher keeps to its path.
TEST_F(PhysicsTest, KinematicBodyMovedByMovePositionPushesADynamicOne) {
  // The pusher is at y = 0.6, so its underside is 0.1 above the floor. A kinematic body reports
  // touching a static collider too, and at 0.5 its list could hold a floor contact next to the
  // crate.
  Load(std::string(kFloor) + R"(,
      {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]},
      {"name": "Pusher", "position": [-2, 0.6, 0], "components": [
         {"type": "BoxCollider"}, {"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "ContactProbe"}]})");
  RigidBody& pusher = *Object("Pusher").GetComponent<RigidBody>();
  for (int i = 0; i < 100; ++i) {
    // Each target is worked out from the start and not from the last position, so errors don't add
    // up: the first is -1.97, the last -2 + 0.03 * 100 = 1.
    pusher.MovePosition(Vec3(-2.0f + 0.03f * static_cast<float>(i + 1), 0.6f, 0.0f));
    StepPhysics(1);
  }
  EXPECT_NEAR(1.0f, pusher.GetTransform().Position().x, 1e-4f);
  EXPECT_NEAR(0.6f, pusher.GetTransform().Position().y, 1e-4f);
  // With the pusher at x = 1 and both boxes 1 m wide, a crate that is just touching has its centre
  // at 2. The 0.1 of slack allows for a small overlap.
  EXPECT_GT(Object("Crate").transform.Position().x, 1.9f);
  // A single enter over the whole push: the contact has to hold while both boxes move.
  EXPECT_EQ(Events({"CollisionEnter Crate"}), EventsOf("Pusher"));
}

TEST_F(PhysicsTest, BodyMovingThroughATriggerEntersAndExitsOnceOnBothSides) {
  // The cart's collider sits on a child: the child and the cart's own object both hear about the gate.
  // Either side may be the trigger volume: a static trigger gate, or a trigger carried by the body.
  for (const bool wheelIsTrigger : {false, true}) {
    SCOPED_TRACE(wheelIsTrigger ? "trigger on the body" : "static trigger");
    TestHost local{[](Engine& e) { e.GetRegistry().AddComponent<ContactProbe>("ContactProbe"); }};
    // Exactly one of the two colliders is a trigger in each round, and the expected events are the
    // same both ways.
    const std::string gateTrigger = wheelIsTrigger ? "false" : "true";
    const std::string wheelTrigger = wheelIsTrigger ? "true" : "false";
    local.WriteScenes({{"Main", R"({"objects": [
        {"name": "Gate", "components": [{"type": "BoxCollider", "fields": {"isTrigger": )" + gateTrigger + R"(}},
                                         {"type": "ContactProbe"}]},
        {"name": "Cart", "position": [-3, 0, 0], "components": [
           {"type": "RigidBody", "fields": {"useGravity": false}}, {"type": "ContactProbe"}],
         "children": [{"name": "Wheel", "position": [0, 0.2, 0], "components": [
           {"type": "SphereCollider", "fields": {"radius": 0.25, "isTrigger": )" + wheelTrigger + R"(}},
           {"type": "ContactProbe"}]}]}]})"}});
    local.Start();
    local.Step(2);
    const auto roots = local.engine().Scenes().ActiveScene()->RootObjects();
    SceneObject& gate = *roots[0];
    SceneObject& cart = *roots[1];
    // Carries the cart from x = -3 through the gate at the origin. The gate ends at x = 0.5 and
    // the wheel's radius is 0.25, so past 0.75 they are apart, and the check for x > 2 makes sure
    // the exit was due.
    cart.GetComponent<RigidBody>()->SetVelocity(Vec3(5.0f, 0.0f, 0.0f));
    local.Step(90);
    EXPECT_GT(cart.transform.Position().x, 2.0f);
    // The gate is told of the wheel, which owns the collider, and not of the cart, although the
    // cart has the body.
    EXPECT_EQ(Events({"TriggerEnter Wheel", "TriggerExit Wheel"}), gate.GetComponent<ContactProbe>()->events);
    EXPECT_EQ(Events({"TriggerEnter Gate", "TriggerExit Gate"}), cart.Find("Wheel")->GetComponent<ContactProbe>()->events);
    EXPECT_EQ(Events({"TriggerEnter Gate", "TriggerExit Gate"}), cart.GetComponent<ContactProbe>()->events);
  }
}

// Checks that a child's offset is scaled by its parent and that the body is held up by the child's
// shape, having none of its own.
TEST_F(PhysicsTest, ChildColliderSitsAtItsScaledOffsetInTheBody) {
  // The foot's offset is -1 * 2 = -2 m and its half height 0.5 * 2 = 1 m. It comes to rest with
  // its centre at y = 1, which puts the body at 1 + 2 = 3.
  Load(std::string(kFloor) + R"(,
      {"name": "Body", "position": [0, 5, 0], "scale": [2, 2, 2], "components": [
         {"type": "RigidBody", "fields": {"freezeRotationX": true, "freezeRotationZ": true}}],
       "children": [{"name": "Foot", "position": [0, -1, 0], "components": [{"type": "BoxCollider"}]}]})");
  StepPhysics(200);
  // The foot is 2 m below the body and 2 m tall
  EXPECT_NEAR(3.0f, Object("Body").transform.Position().y, 0.02f);
  EXPECT_NEAR(1.0f, Object("Body/Foot").transform.Position().y, 0.02f);
}

// Turns gravity sideways after the body has already been stepped, so a value copied when the body
// joined would show up as a fall along y.
TEST_F(PhysicsTest, GravityCanBeChangedForBodiesAlreadyInTheWorld) {
  Load("");
  RigidBody& body = FloatingBody("Body", Vec3(0.0f));
  body.SetUseGravity(true);
  StepPhysics(1);
  EXPECT_EQ(Vec3(0.0f, -9.81f, 0.0f), World().Gravity());
  World().SetGravity(Vec3(2.0f, 0.0f, 0.0f));
  // Clears the speed gained in the step under the old gravity. What is measured is then the new
  // one alone: 2 * 0.02 * 10 steps = 0.4 along x.
  body.SetVelocity(Vec3(0.0f));
  StepPhysics(10);
  EXPECT_NEAR(0.0f, glm::distance(Vec3(0.4f, 0.0f, 0.0f), body.Velocity()), 1e-4f);
}

// Pins a rule that handlers must live with: enters and exits are not strictly paired. A collider
// that leaves the world sends no exit, and coming back counts as a new enter.
TEST_F(PhysicsTest, LeavingTheWorldGivesNoExitAndComingBackEntersAgain) {
  enum class Leave { DisableCollider, DeactivateObject, DestroyObject };
  for (Leave leave : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject}) {
    SCOPED_TRACE(static_cast<int>(leave));
    TestHost local{[](Engine& e) { e.GetRegistry().AddComponent<ContactProbe>("ContactProbe"); }};
    // The body sits at the centre of a zone of radius 2 and is kinematic, so it stays inside
    // without being moved and the events come from leaving and joining alone.
    local.WriteScenes({{"Main", R"({"objects": [
        {"name": "Zone", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 2}}, {"type": "ContactProbe"}]},
        {"name": "Body", "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "fields": {"isKinematic": true}},
                                         {"type": "ContactProbe"}]}]})"}});
    local.Start();
    local.Step(5);
    auto roots = local.engine().Scenes().ActiveScene()->RootObjects();
    ContactProbe& zone = *roots[0]->GetComponent<ContactProbe>();
    SceneObject& body = *roots[1];
    ContactProbe& bodyProbe = *body.GetComponent<ContactProbe>();
    ASSERT_EQ(Events({"TriggerEnter Body"}), zone.events);

    if (leave == Leave::DisableCollider) body.GetComponent<BoxCollider>()->SetEnabled(false);
    if (leave == Leave::DeactivateObject) body.SetActive(false);
    if (leave == Leave::DestroyObject) local.engine().Destroy(body);
    local.Step(5);
    EXPECT_EQ(Events({"TriggerEnter Body"}), zone.events);
    // The body and its probe are gone after Destroy, so the references taken above must not be
    // used from here on.
    if (leave == Leave::DestroyObject) continue;

    if (leave == Leave::DisableCollider) body.GetComponent<BoxCollider>()->SetEnabled(true);
    if (leave == Leave::DeactivateObject) body.SetActive(true);
    local.Step(5);
    // Two enters in a row with no exit between them, on both sides.
    EXPECT_EQ(Events({"TriggerEnter Body", "TriggerEnter Body"}), zone.events);
    EXPECT_EQ(Events({"TriggerEnter Zone", "TriggerEnter Zone"}), bodyProbe.events);
  }
}

// Follows one contact through landing, rest, lift-off and a second landing.
TEST_F(PhysicsTest, LiftedBodyLeavesTheFloorOnceOnBothSidesAndLandsAgain) {
  // The crate's collider sits on a child, so the child and the body's own object both hear the floor
  Load(std::string(kFloor) + R"(,
      {"name": "Crate", "position": [0, 1, 0], "components": [
         {"type": "RigidBody", "fields": {"freezeRotationX": true, "freezeRotationZ": true}}, {"type": "ContactProbe"}],
       "children": [{"name": "Shell", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]}]})");
  // The shell's underside starts 1 m above the floor, a fall of about 0.45 s or 23 steps; the rest
  // of the 100 lets it settle.
  StepPhysics(100);
  ASSERT_EQ(Events({"CollisionEnter Shell"}), EventsOf("Floor"));
  // Resting on the floor for a while is one touch, not a flicker of exits and enters
  StepPhysics(100);
  ASSERT_EQ(Events({"CollisionEnter Shell"}), EventsOf("Floor"));

  // The crate has been at rest for a while, so the new velocity must also get it moving again. At
  // 4 m/s it rises about 0.8 m and is back after 2 * 4 / 9.81 = 0.82 s, roughly 41 steps, which
  // leaves over 100 to rest after the second landing.
  Object("Crate").GetComponent<RigidBody>()->SetVelocity(Vec3(0.0f, 4.0f, 0.0f));
  StepPhysics(150);
  // The floor names the shell throughout, because the crate's own object has no collider.
  EXPECT_EQ(Events({"CollisionEnter Shell", "CollisionExit Shell", "CollisionEnter Shell"}), EventsOf("Floor"));
  EXPECT_EQ(Events({"CollisionEnter Floor", "CollisionExit Floor", "CollisionEnter Floor"}), EventsOf("Crate/Shell"));
  EXPECT_EQ(Events({"CollisionEnter Floor", "CollisionExit Floor", "CollisionEnter Floor"}), EventsOf("Crate"));
}

// Checks that a contact whose touching points shift with each step is still reported as one touch.
TEST_F(PhysicsTest, SlidingPastABlockTouchesItOnceAndLetsGo) {
  // A kinematic sled moved along a static block: it meets the block, slides along it and leaves past its end
  Load(R"({"name": "Block", "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 1]}}, {"type": "ContactProbe"}]},
          {"name": "Sled", "position": [-3, 1, 0], "components": [
             {"type": "BoxCollider"}, {"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "ContactProbe"}]})");
  // The block's top and the sled's underside are both at y = 0.5, so the faces meet without
  // overlapping. Each box's half width counts, 1 + 0.5, so they touch from x = -1.5 to x = 1.5:
  // from about the 15th of the 60 moves to the 45th.
  RigidBody& sled = *Object("Sled").GetComponent<RigidBody>();
  for (int i = 0; i < 60; ++i) {
    sled.MovePosition(Vec3(-3.0f + 0.1f * static_cast<float>(i + 1), 1.0f, 0.0f));
    StepPhysics(1);
  }
  EXPECT_EQ(Events({"CollisionEnter Block", "CollisionExit Block"}), EventsOf("Sled"));
  EXPECT_EQ(Events({"CollisionEnter Sled", "CollisionExit Sled"}), EventsOf("Block"));
}

// The same rule as for triggers, that leaving the world sends no exit, checked for a solid
// contact.
TEST_F(PhysicsTest, SolidContactLeavingTheWorldGivesNoCollisionExit) {
  enum class Leave { DisableCollider, DeactivateObject, DestroyObject };
  for (Leave leave : {Leave::DisableCollider, Leave::DeactivateObject, Leave::DestroyObject}) {
    SCOPED_TRACE(static_cast<int>(leave));
    TestHost local{[](Engine& e) { e.GetRegistry().AddComponent<ContactProbe>("ContactProbe"); }};
    // The block's top is at y = 1 and the body's underside at 1.4 - 0.5 = 0.9, an overlap of 0.1.
    // A kinematic body isn't pushed out, so the contact lasts until the body is taken away.
    local.WriteScenes({{"Main", R"({"objects": [
        {"name": "Block", "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}}, {"type": "ContactProbe"}]},
        {"name": "Body", "position": [0, 1.4, 0], "components": [{"type": "BoxCollider"},
           {"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "ContactProbe"}]}]})"}});
    local.Start();
    local.Step(5);
    auto roots = local.engine().Scenes().ActiveScene()->RootObjects();
    ContactProbe& block = *roots[0]->GetComponent<ContactProbe>();
    SceneObject& body = *roots[1];
    ASSERT_EQ(Events({"CollisionEnter Body"}), block.events);

    if (leave == Leave::DisableCollider) body.GetComponent<BoxCollider>()->SetEnabled(false);
    if (leave == Leave::DeactivateObject) body.SetActive(false);
    if (leave == Leave::DestroyObject) local.engine().Destroy(body);
    local.Step(5);
    EXPECT_EQ(Events({"CollisionEnter Body"}), block.events);
    if (leave == Leave::DestroyObject) continue;
    // Still readable after disabling or deactivating, as the object lives on; its own list must
    // not have gained an exit either.
    EXPECT_EQ(Events({"CollisionEnter Block"}), body.GetComponent<ContactProbe>()->events);
  }
}

// Drops a body with two child boxes onto another with two, placed so that a single pair can meet,
// and checks that the children in that pair and both bodies' own objects hear of it while the
// other children don't.
TEST_F(PhysicsTest, CompoundBodiesReportTheChildCollidersThatTouch) {
  // K2 and D1 share x = 2. K1 at -2 and D2 at 5 have nothing above or below them. Rotation is
  // frozen because D2 hangs out to one side and would tip the upper body over.
  Load(R"({"name": "Low", "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}, {"type": "ContactProbe"}],
           "children": [{"name": "K1", "position": [-2, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]},
                        {"name": "K2", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]}]},
          {"name": "High", "position": [0, 3, 0], "components": [
             {"type": "RigidBody", "fields": {"freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true}},
             {"type": "ContactProbe"}],
           "children": [{"name": "D1", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]},
                        {"name": "D2", "position": [5, 0, 0], "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]}]})");
  StepPhysics(100);
  // K2's top at 0.5 plus D1's half height of 0.5.
  EXPECT_NEAR(1.0f, Object("High").transform.Position().y, 0.02f);
  EXPECT_EQ(Events({"CollisionEnter K2"}), EventsOf("High/D1"));
  EXPECT_EQ(Events({"CollisionEnter K2"}), EventsOf("High"));
  EXPECT_EQ(Events({"CollisionEnter D1"}), EventsOf("Low/K2"));
  EXPECT_EQ(Events({"CollisionEnter D1"}), EventsOf("Low"));
  EXPECT_TRUE(EventsOf("High/D2").empty());
  EXPECT_TRUE(EventsOf("Low/K1").empty());
}

// A box, a solid sphere and a trigger sphere share one centre and one body, so each pair overlaps
// from the first step.
TEST_F(PhysicsTest, CollidersOfOneBodyNeverTouchEachOther) {
  Load(R"({"name": "Body", "components": [{"type": "RigidBody", "fields": {"useGravity": false}},
             {"type": "BoxCollider"}, {"type": "ContactProbe"}],
           "children": [{"name": "Part", "components": [{"type": "SphereCollider", "fields": {"radius": 1}},
                                                         {"type": "ContactProbe"}]},
                        {"name": "Sensor", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true}},
                                                           {"type": "ContactProbe"}]}]})");
  StepPhysics(10);
  EXPECT_TRUE(EventsOf("Body").empty());
  EXPECT_TRUE(EventsOf("Body/Part").empty());
  EXPECT_TRUE(EventsOf("Body/Sensor").empty());
  // An exact compare: solid parts of one body that pushed each other apart would shift it.
  EXPECT_EQ(Vec3(0.0f), Object("Body").transform.Position());
}

// The two boxes lie in the same place and one is a trigger, yet with no body on either side no
// contact is reported.
TEST_F(PhysicsTest, StaticCollidersAloneNeverTouch) {
  Load(R"({"name": "A", "components": [{"type": "BoxCollider"}, {"type": "ContactProbe"}]},
          {"name": "B", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "ContactProbe"}]})");
  StepPhysics(5);
  EXPECT_TRUE(EventsOf("A").empty());
  EXPECT_TRUE(EventsOf("B").empty());
}

// The ignored sphere on layer 2 lies at x = 3, right in the path between the two reported hits, so
// leaving it out is down to the layer and not to the geometry.
TEST_F(PhysicsTest, SweepReportsStartOverlapsAndSkipsTheIgnoreLayer) {
  Load(R"({"name": "AtStart", "components": [{"type": "SphereCollider"}]},
          {"name": "Ignored", "layer": 2, "position": [3, 0, 0], "components": [{"type": "SphereCollider"}]},
          {"name": "Far", "position": [6, 0, 0], "components": [{"type": "BoxCollider"}]})");
  // The direction has length 2 on purpose: distances must still come back in metres. The box face
  // at 5.5 less the radius 0.5 and the start 0.2 gives 4.8.
  const std::vector<SweepHit> hits = World().SphereCastAll(Vec3(0.2f, 0.0f, 0.0f), 0.5f, Vec3(2.0f, 0.0f, 0.0f), 10.0f);
  ASSERT_EQ(2u, hits.size());
  EXPECT_EQ("AtStart", hits[0].collider->Owner().Name());
  // An overlap at the start has no surface that was hit first, so it is reported at distance 0
  // with a normal that points back against the sweep.
  EXPECT_EQ(0.0f, hits[0].distance);
  EXPECT_EQ(Vec3(-1.0f, 0.0f, 0.0f), hits[0].normal);
  EXPECT_EQ("Far", hits[1].collider->Owner().Name());
  // The sphere's front reaches the box face at x = 5.5
  EXPECT_NEAR(4.8f, hits[1].distance, 0.01f);
  EXPECT_NEAR(5.5f, hits[1].point.x, 0.01f);
  EXPECT_NEAR(0.0f, glm::distance(Vec3(-1.0f, 0.0f, 0.0f), hits[1].normal), 0.01f);
}

// Two colliders of one body and a trigger lie in a row along x, and each must be reported by
// itself, not merged by body.
TEST_F(PhysicsTest, SweepFindsEveryHitNotOnlyTheClosest) {
  Load(R"({"name": "Body", "position": [4, 0, 0], "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}],
           "children": [{"name": "Near", "components": [{"type": "BoxCollider"}]},
                        {"name": "Behind", "position": [3, 0, 0], "components": [{"type": "BoxCollider"}]}]},
          {"name": "Trigger", "position": [10, 0, 0], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]})");
  auto names = [&] {
    std::vector<std::string> result;
    for (const SweepHit& hit : World().SphereCastAll(Vec3(0.0f), 0.25f, Vec3(1.0f, 0.0f, 0.0f), 20.0f)) {
      result.push_back(hit.collider->Owner().Name());
    }
    // Sorted by name so that the check covers which colliders were found and doesn't depend on the
    // order of the hits.
    std::sort(result.begin(), result.end());
    return result;
  };
  EXPECT_EQ(std::vector<std::string>({"Behind", "Near", "Trigger"}), names());
  // The setting belongs to the world and stays on for later queries, so the sweep with triggers
  // included has to come before it.
  World().SetQueriesHitTriggers(false);
  EXPECT_EQ(std::vector<std::string>({"Behind", "Near"}), names());
}

TEST_F(PhysicsTest, SweepEdgeCases) {
  Load(R"({"name": "Box", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]})");
  // The box is centred at z = 5 and its near face is at 4.5. A ray covers 4.5 m to reach it and a
  // sphere of radius 0.5 covers 4 m, which is why the sweep of 3 m finds nothing.
  const Vec3 forward(0.0f, 0.0f, 1.0f);
  // A sphere of radius 0 is a ray; an endless sweep stops at 100 km
  ASSERT_EQ(1u, World().SphereCastAll(Vec3(0.0f), 0.0f, forward, 10.0f).size());
  EXPECT_NEAR(4.5f, World().SphereCastAll(Vec3(0.0f), 0.0f, forward, 10.0f)[0].distance, 0.01f);
  ASSERT_EQ(1u, World().SphereCastAll(Vec3(0.0f), 0.5f, forward, std::numeric_limits<float>::infinity()).size());
  EXPECT_NEAR(4.0f, World().SphereCastAll(Vec3(0.0f), 0.5f, forward, std::numeric_limits<float>::infinity())[0].distance,
              0.01f);
  // Too short, or pointing away
  EXPECT_TRUE(World().SphereCastAll(Vec3(0.0f), 0.5f, forward, 3.0f).empty());
  EXPECT_TRUE(World().SphereCastAll(Vec3(0.0f), 0.5f, -forward, 10.0f).empty());
  // A negative radius, a negative distance and a NaN origin are refused with a logic_error instead
  // of giving an empty result; an infinite distance is accepted.
  EXPECT_THROW(World().SphereCastAll(Vec3(0.0f), -1.0f, forward, 10.0f), std::logic_error);
  EXPECT_THROW(World().SphereCastAll(Vec3(0.0f), 0.5f, forward, -1.0f), std::logic_error);
  EXPECT_THROW(World().SphereCastAll(Vec3(std::nanf("")), 0.5f, forward, 1.0f), std::logic_error);
}

// The sweep starts at the centre of one part. Stopping at that body's first hit would hide the
// part behind it, whose distance is 6.5 - 0.25 - 4 = 2.25.
TEST_F(PhysicsTest, SweepStartingInsideOnePartOfABodyStillFindsItsOtherParts) {
  Load(R"({"name": "Body", "position": [4, 0, 0], "components": [{"type": "RigidBody", "fields": {"isKinematic": true}}],
           "children": [{"name": "Near", "components": [{"type": "BoxCollider"}]},
                        {"name": "Behind", "position": [3, 0, 0], "components": [{"type": "BoxCollider"}]}]})");
  const std::vector<SweepHit> hits = World().SphereCastAll(Vec3(4.0f, 0.0f, 0.0f), 0.25f, Vec3(1.0f, 0.0f, 0.0f), 20.0f);
  ASSERT_EQ(2u, hits.size());
  EXPECT_EQ("Near", hits[0].collider->Owner().Name());
  EXPECT_EQ(0.0f, hits[0].distance);
  EXPECT_EQ("Behind", hits[1].collider->Owner().Name());
  // The sphere's front reaches the far box's face at x = 6.5
  EXPECT_NEAR(2.25f, hits[1].distance, 0.01f);
}

// A query sees a collider where it is now, whatever moved it: its own centre, or an object above it
TEST_F(PhysicsTest, QueriesSeeCollidersThatChangedWithoutMovingThemselves) {
  // The part has a local x of 5 under a holder at z = 20, so the two boxes are found by sweeps
  // along x at z = 0 and z = 20 without getting in each other's way.
  Load(R"({"name": "Box", "position": [5, 0, 0], "components": [{"type": "BoxCollider"}]},
          {"name": "Holder", "position": [0, 0, 20], "children": [
             {"name": "Part", "position": [5, 0, 0], "components": [{"type": "BoxCollider"}]}]})");
  auto hitAlongX = [&](float z) {
    std::vector<std::string> names;
    for (const SweepHit& hit : World().SphereCastAll(Vec3(0.0f, 0.0f, z), 0.25f, Vec3(1.0f, 0.0f, 0.0f), 10.0f)) {
      names.push_back(hit.collider->Owner().Name());
    }
    return names;
  };
  ASSERT_EQ(std::vector<std::string>({"Box"}), hitAlongX(0.0f));
  ASSERT_EQ(std::vector<std::string>({"Part"}), hitAlongX(20.0f));
  // Gives the world a step to take in both boxes at their old places, so that the queries below
  // would show a position kept from that step.
  StepPhysics(1);

  // Moves the shape without touching the object's transform, so watching transforms alone would
  // miss it.
  Object("Box").GetComponent<BoxCollider>()->SetCenter(Vec3(0.0f, 0.0f, 10.0f));
  EXPECT_TRUE(hitAlongX(0.0f).empty()) << "the box's centre moved away";
  EXPECT_EQ(std::vector<std::string>({"Box"}), hitAlongX(10.0f));
  // The part's local position stays the same; what changes is its place in the world, through its
  // parent. No step runs before the queries that follow.
  Object("Holder").transform.SetPosition(Vec3(0.0f, 0.0f, 30.0f));
  EXPECT_TRUE(hitAlongX(20.0f).empty()) << "the part's holder moved away";
  EXPECT_EQ(std::vector<std::string>({"Part"}), hitAlongX(30.0f));
  // And the step after sees the same
  StepPhysics(1);
  EXPECT_EQ(std::vector<std::string>({"Part"}), hitAlongX(30.0f));
  EXPECT_EQ(std::vector<std::string>({"Box"}), hitAlongX(10.0f));
}

// A volume's fields set after it joined the world are what the next query and the next step see
TEST_F(PhysicsTest, VolumesChangedAfterJoiningAreWhatTheNextQueryAndStepSee) {
  struct Case {
    const char* name = "";
    const char* collider = "";
    // Applied to the live object after it has been stepped, through the collider's setters.
    std::function<void(SceneObject&)> change;
  };
  // Each change makes the shape reach 3 m along z: a size or height of 6 halves to 3, and so does
  // the capsule once it is turned to axis 2. Before the change each stays short of the sweep at z
  // = 2.
  const Case cases[] = {
      {"box size", R"({"type": "BoxCollider"})",
       [](SceneObject& o) { o.GetComponent<BoxCollider>()->SetSize(Vec3(1.0f, 1.0f, 6.0f)); }},
      {"sphere radius", R"({"type": "SphereCollider"})", [](SceneObject& o) { o.GetComponent<SphereCollider>()->SetRadius(3.0f); }},
      {"capsule axis", R"({"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 6}})",
       [](SceneObject& o) { o.GetComponent<CapsuleCollider>()->SetDirection(2); }},
      {"capsule height", R"({"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 1, "direction": 2}})",
       [](SceneObject& o) { o.GetComponent<CapsuleCollider>()->SetHeight(6.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost local;
    local.WriteScenes({{"Main", std::string(R"({"objects": [{"name": "Thing", "position": [5, 0, 0], "components": [)") +
                                    c.collider + "]}]}"}});
    local.Start();
    local.Step(3);
    PhysicsWorld& world = Physics(local.engine());
    SceneObject& thing = *local.engine().Scenes().ActiveScene()->RootObjects().front();
    // A sweep along x two metres to the side of the thing's middle
    const auto hits = [&] { return world.SphereCastAll(Vec3(0.0f, 0.0f, 2.0f), 0.1f, Vec3(1.0f, 0.0f, 0.0f), 10.0f).size(); };
    // Has to miss first, otherwise the hit after the change would prove nothing.
    ASSERT_EQ(0u, hits());
    local.Step(3);
    c.change(thing);
    // Asked before another step runs, so the query itself must pick up the new shape.
    EXPECT_EQ(1u, hits()) << "the query right after the change";
    local.Step(3);
    EXPECT_EQ(1u, hits()) << "after the steps that followed";
  }

  // A trigger flag set later: queries that skip triggers skip it from then on, and contacts turn to trigger ones
  Load(std::string(kFloor) + R"(,
      {"name": "Box", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"},
         {"type": "ContactProbe"}]})");
  StepPhysics(5);
  World().SetQueriesHitTriggers(false);
  // The first sweep passes at y = 2, above the box whose top is at 1, and adds nothing. The second
  // meets the box, so the sum is 1.
  ASSERT_EQ(1u, World().SphereCastAll(Vec3(-5.0f, 2.0f, 0.0f), 0.2f, Vec3(1.0f, 0.0f, 0.0f), 10.0f).size() +
                    World().SphereCastAll(Vec3(-5.0f, 0.5f, 0.0f), 0.2f, Vec3(1.0f, 0.0f, 0.0f), 10.0f).size());
  Object("Floor").GetComponent<BoxCollider>()->SetTrigger(true);
  EXPECT_EQ(1u, World().SphereCastAll(Vec3(-5.0f, 0.5f, 0.0f), 0.2f, Vec3(1.0f, 0.0f, 0.0f), 10.0f).size())
      << "the box, not the floor turned trigger";
  StepPhysics(2);
  // Stops here when the list is empty, since back() on an empty vector is undefined.
  ASSERT_FALSE(EventsOf("Box").empty());
  // Looks at the newest event only: the solid contact from the first steps is already in the list
  // before it.
  EXPECT_EQ("TriggerEnter Floor", EventsOf("Box").back());
}

// Colliders joining a body and leaving it again cost the world's lists work in proportion to their
// number, not to its square (thousands of them on one object once took over a minute to remove)
TEST_F(PhysicsTest, CollidersComingAndGoingCostListWorkInProportionToTheirNumber) {
  Load(kFloor);
  // Two sizes are held to the same limit per collider. Work that grew with the square of the
  // number would cost thousands of operations per collider at 3000 and break it.
  for (const int count : {200, 3000}) {
    SCOPED_TRACE(std::to_string(count) + " colliders");
    // ListWork keeps counting up over the world's life, so each round measures the difference.
    const uint64_t before = World().ListWork();
    SceneObject& crowd = host.engine().CreateObject("Crowd" + std::to_string(count));
    crowd.transform.SetPosition(Vec3(0.0f, 5.0f, 0.0f));
    crowd.AddComponent<RigidBody>().useGravity = false;
    std::vector<BoxCollider*> colliders;
    for (int i = 0; i < count; ++i) {
      BoxCollider& box = crowd.AddComponent<BoxCollider>();
      // Spreads the boxes in rows of ten along x with rows 0.01 apart along z, using integer
      // division: number 1234 gets x = 4 and z = 1.23. They largely overlap, which costs no
      // contacts as they share one body.
      box.SetCenter(Vec3(static_cast<float>(i % 10), 0.0f, static_cast<float>(i / 10) * 0.01f));
      colliders.push_back(&box);
    }
    StepPhysics(1);
    // Every other one leaves, the step builds the body again, then the rest leave
    for (int i = 0; i < count; i += 2) colliders[static_cast<size_t>(i)]->SetEnabled(false);
    StepPhysics(1);
    // The odd-numbered half that is still enabled. After this the body has no active collider
    // left, so the next round's crowd can take the same place.
    for (int i = 1; i < count; i += 2) colliders[static_cast<size_t>(i)]->SetEnabled(false);
    StepPhysics(1);
    const double perCollider = static_cast<double>(World().ListWork() - before) / count;
    // Covers joining, half of them leaving, the rebuild and the rest leaving: under 2400
    // operations in total for 200 colliders and under 36000 for 3000.
    EXPECT_LT(perCollider, 12.0);
    // The crowd floats at y = 5 with gravity off, so all this coming and going must not produce a
    // contact.
    EXPECT_EQ(Events(), EventsOf("Floor"));
  }
}

TEST_F(PhysicsTest, ABodyThatASolverOverflowTurnsNonFiniteIsPutBackAtRestWithOneErrorLine) {
  // A mass of 1e38 times 9.81 is above the largest float, about 3.4e38, so the weight becomes
  // infinite as soon as gravity acts.
  Load(kFloor);
  // Made in code, so no file check stands in the way: its weight overflows a float
  RigidBody& body = FloatingBody("Boulder", Vec3(0.0f, 2.0f, 0.0f), 1e38f);
  RigidBody& pebble = FloatingBody("Pebble", Vec3(5.0f, 2.0f, 0.0f));
  pebble.AddForce(Vec3(1.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
  // Steps with gravity still off, which gives the boulder a finite placement in the world to be
  // put back to.
  StepPhysics(2);
  body.useGravity = true;
  StepPhysics(5);
  const Vec3 at = body.GetTransform().Position();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
  EXPECT_NEAR(0.0f, glm::distance(Vec3(0.0f, 2.0f, 0.0f), at), 1e-4f);
  EXPECT_EQ(Vec3(0.0f), body.Velocity());
  // Five steps ran with gravity on, and the log must still hold one line and not one per step.
  EXPECT_EQ(1, host.log().Count("'Boulder' came out of a physics step with a non-finite position"));
  // The other body moves on, and queries near the broken one keep answering
  EXPECT_GT(pebble.GetTransform().Position().x, 5.05f);
  // The sweep runs from x = -3 to x = 3 at the boulder's height, so the boulder is in its path and
  // the pebble, beyond x = 5, is out of reach.
  std::vector<SweepHit> hits;
  EXPECT_NO_THROW(hits = World().SphereCastAll(Vec3(-3.0f, 2.0f, 0.0f), 0.25f, Vec3(1.0f, 0.0f, 0.0f), 6.0f));
  // Compares addresses of the owning objects, so another collider with the same name couldn't
  // stand in for the boulder.
  EXPECT_TRUE(std::any_of(hits.begin(), hits.end(), [&](const SweepHit& hit) { return &hit.collider->Owner() == &body.Owner(); }));
}

// Writes straight to transforms, once before a step and once before a query, and checks that each
// works with the new place.
TEST_F(PhysicsTest, MovingByHandIsSeenByTheNextStepAndTheNextQuery) {
  Load(R"({"name": "Zone", "position": [10, 0, 0], "components": [
             {"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "ContactProbe"}]},
          {"name": "Wall", "position": [50, 0, 0], "components": [{"type": "BoxCollider"}]})");
  RigidBody& body = FloatingBody("Body", Vec3(0.0f));
  // The speed is along z while the move by hand is along x, so the kept velocity can be told from
  // the move. It shifts the body by just 0.02 m per step, which leaves it well inside the zone.
  body.SetVelocity(Vec3(0.0f, 0.0f, 1.0f));
  StepPhysics(2);
  body.GetTransform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
  StepPhysics(1);
  EXPECT_EQ(Events({"TriggerEnter Body"}), EventsOf("Zone"));
  // A dynamic body moved by hand keeps its velocity
  EXPECT_NEAR(1.0f, body.Velocity().z, 1e-4f);
  EXPECT_NEAR(10.0f, body.GetTransform().Position().x, 1e-4f);

  // No step follows before the sweep. The wall's near face is at z = -4.5, so the sphere of radius
  // 0.5 travels 4 m.
  Object("Wall").transform.SetPosition(Vec3(0.0f, 0.0f, -5.0f));
  const std::vector<SweepHit> hits = World().SphereCastAll(Vec3(0.0f), 0.5f, Vec3(0.0f, 0.0f, -1.0f), 10.0f);
  ASSERT_EQ(1u, hits.size());
  EXPECT_EQ("Wall", hits[0].collider->Owner().Name());
  EXPECT_NEAR(4.0f, hits[0].distance, 0.01f);
}

// Colliders without a body that are moved by hand between steps, with no query to look first: the
// step finds them at their new place, and so does every query after it
TEST_F(PhysicsTest, StillCollidersMovedByHandAreFoundWhereTheyAreNow) {
  // The four ways the piece can change place: its own transform, its parent's, its collider's
  // centre, or its own transform while it carries a body.
  enum class Move { OwnObject, Holder, Centre, CarryingBody };
  struct Case {
    const char* name = "";
    bool trigger = false;
    Move move = Move::OwnObject;
  };
  const Case cases[] = {
      {"solid, own object moved", false, Move::OwnObject},
      {"trigger, own object moved", true, Move::OwnObject},
      {"solid, holder moved", false, Move::Holder},
      {"trigger, holder moved", true, Move::Holder},
      {"solid, centre moved", false, Move::Centre},
      {"trigger, centre moved", true, Move::Centre},
      {"trigger carried by a body moved by hand", true, Move::CarryingBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost local{[](Engine& e) { e.GetRegistry().AddComponent<ContactProbe>("ContactProbe"); }};
    const std::string trigger = c.trigger ? "true" : "false";
    // A contact needs a body on one side, since two still colliders report none. The kinematic
    // body is therefore on the other object, except in the case where the piece carries it.
    const bool carried = c.move == Move::CarryingBody;
    // The piece that moves, and the kinematic body (or, when the piece rides on a body, the still block) it meets
    const std::string piece = R"({"type": "BoxCollider", "fields": {"isTrigger": )" + trigger + R"(}}, {"type": "ContactProbe"})";
    const std::string pieceBody = carried ? R"(, {"type": "RigidBody", "fields": {"isKinematic": true}})" : "";
    const std::string other = carried ? R"({"type": "BoxCollider"}, {"type": "ContactProbe"})"
                                      : R"({"type": "BoxCollider"}, {"type": "RigidBody", "fields": {"isKinematic": true}},
                                           {"type": "ContactProbe"})";
    local.WriteScenes({{"Main", R"({"objects": [
        {"name": "Holder", "children": [{"name": "Piece", "position": [10, 0, 0], "components": [)" + piece + pieceBody + R"(]}]},
        {"name": "Other", "components": [)" + other + R"(]}]})"}});
    local.Start();
    // Long enough untouched for the broadphase to count the piece as settled
    local.Step(20);
    const auto roots = local.engine().Scenes().ActiveScene()->RootObjects();
    SceneObject& holder = *roots[0];
    SceneObject& moved = *holder.Find("Piece");
    ContactProbe& pieceProbe = *moved.GetComponent<ContactProbe>();
    ContactProbe& otherProbe = *roots[1]->GetComponent<ContactProbe>();
    // The piece starts at x = 10 and the other object at 0, so nothing may have been heard yet.
    ASSERT_TRUE(pieceProbe.events.empty());
    // Each kind of move brings the collider's centre to world x. The holder starts at 0 and the
    // piece sits 10 m from it, hence the x - 10 for the holder and for the centre: for x = 0.2
    // both are set to -9.8.
    auto placeAt = [&](float x) {
      if (c.move == Move::OwnObject || c.move == Move::CarryingBody) moved.transform.SetLocalPosition(Vec3(x, 0.0f, 0.0f));
      if (c.move == Move::Holder) holder.transform.SetPosition(Vec3(x - 10.0f, 0.0f, 0.0f));
      if (c.move == Move::Centre) moved.GetComponent<BoxCollider>()->SetCenter(Vec3(x - 10.0f, 0.0f, 0.0f));
    };
    // What a sweep along x at the piece's height meets, by name and distance
    auto sweep = [&](float fromX) {
      std::vector<std::pair<std::string, float>> hits;
      // Starts 3 m up and goes straight down at the given x. A box at height 0 has its top at 0.5,
      // so a hit on it comes at 3 - 0.25 - 0.5 = 2.25.
      for (const SweepHit& hit : Physics(local.engine()).SphereCastAll(Vec3(fromX, 3.0f, 0.0f), 0.25f,
                                                                      Vec3(0.0f, -1.0f, 0.0f), 10.0f)) {
        hits.emplace_back(hit.collider->Owner().Name(), hit.distance);
      }
      return hits;
    };
    // Makes one set of expectations serve both kinds, for example "TriggerEnter Other" or
    // "CollisionEnter Other".
    const std::string kind = c.trigger ? "Trigger" : "Collision";

    placeAt(0.2f);
    local.Step(3);
    EXPECT_EQ(Events({kind + "Enter Other"}), pieceProbe.events);
    EXPECT_EQ(Events({kind + "Enter Piece"}), otherProbe.events);
    // Queries after the step see it where the step did, not where it was
    auto atNew = sweep(0.2f);
    // At x = 0.2 the other object lies under the sweep as well, so the piece is looked for among
    // the hits and not expected to be alone.
    EXPECT_TRUE(std::any_of(atNew.begin(), atNew.end(), [](const auto& hit) { return hit.first == "Piece"; }));
    EXPECT_TRUE(sweep(10.0f).empty()) << "nothing is left at the old place";

    // Moved away but still in the world, so here an exit is due, unlike when a collider is
    // disabled or destroyed.
    placeAt(-10.0f);
    local.Step(3);
    EXPECT_EQ(Events({kind + "Enter Other", kind + "Exit Other"}), pieceProbe.events);
    EXPECT_EQ(Events({kind + "Enter Piece", kind + "Exit Piece"}), otherProbe.events);
    const auto atLast = sweep(-10.0f);
    ASSERT_EQ(1u, atLast.size());
    EXPECT_EQ("Piece", atLast[0].first);
    EXPECT_NEAR(2.25f, atLast[0].second, 0.01f);
    const auto atOld = sweep(0.2f);
    ASSERT_EQ(1u, atOld.size()) << "only the other one is left at the old place";
    EXPECT_EQ("Other", atOld[0].first);
  }
}

// One box carries two probes and the first throws. The error must be logged once, and neither the
// second probe nor the floor may lose its event.
TEST_F(PhysicsTest, ThrowingContactHandlerIsLoggedAndTheOthersStillHear) {
  Load(std::string(kFloor) + R"(,
      {"name": "Box", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"},
         {"type": "ContactProbe", "fields": {"throwOnContact": true}}, {"type": "ContactProbe"}]})");
  StepPhysics(60);
  // The probes are expected in the order they are written in the scene, so index 0 is the one that
  // throws.
  const std::vector<ContactProbe*> probes = Object("Box").GetComponents<ContactProbe>();
  EXPECT_EQ(Events({"CollisionEnter Floor"}), probes[0]->events);
  EXPECT_EQ(Events({"CollisionEnter Floor"}), probes[1]->events);
  EXPECT_EQ(Events({"CollisionEnter Box"}), EventsOf("Floor"));
  EXPECT_TRUE(host.log().HasError("OnCollisionEnter"));
  EXPECT_TRUE(host.log().HasError("probe failed on purpose"));
  // A count of 1 also shows that the contact wasn't delivered a second time after the throw.
  EXPECT_EQ(1, host.log().Count("probe failed on purpose"));
}

// "enabled" stands beside "type" and not inside "fields", so it switches off the component itself.
// The floor's event proves that the contact did happen.
TEST_F(PhysicsTest, DisabledProbeHearsNothing) {
  Load(std::string(kFloor) + R"(,
      {"name": "Box", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"},
         {"type": "ContactProbe", "enabled": false}]})");
  StepPhysics(60);
  EXPECT_TRUE(EventsOf("Box").empty());
  EXPECT_EQ(Events({"CollisionEnter Box"}), EventsOf("Floor"));
}

// Loads one broken component per case and checks that the error names the field, the object and
// the source that refused it, and that the engine remembers the refusal.
TEST_F(PhysicsTest, BadBodyOrColliderDataRefusesTheScene) {
  struct Case {
    const char* component = "";
    const char* field = "";
    // The code that refused it, named in the error line
    const char* check = "";
  };
  // A value of the wrong type is turned down by the object code before a collider check sees it,
  // so that row names a folder. The centre is checked in the shared collider code, whatever the
  // shape. Values such as 3e38 still fit in a float, so a check for finite numbers alone would let
  // them pass.
  const Case cases[] = {
      {R"({"type": "RigidBody", "fields": {"mass": 0}})", "mass", "platform/physics/RigidBody.cpp:"},
      {R"({"type": "RigidBody", "fields": {"drag": -1}})", "drag", "platform/physics/RigidBody.cpp:"},
      {R"({"type": "BoxCollider", "fields": {"size": [1, -1, 1]}})", "size", "platform/physics/BoxCollider.cpp:"},
      {R"({"type": "SphereCollider", "fields": {"radius": -0.5}})", "radius", "platform/physics/SphereCollider.cpp:"},
      {R"({"type": "CapsuleCollider", "fields": {"direction": 3}})", "direction", "platform/physics/CapsuleCollider.cpp:"},
      {R"({"type": "CapsuleCollider", "fields": {"height": "tall"}})", "height", "platform/object/"},
      // Finite but far out of range: the solver's sums would overflow into a NaN placement
      {R"({"type": "RigidBody", "fields": {"mass": 1e38}})", "mass", "platform/physics/RigidBody.cpp:"},
      {R"({"type": "BoxCollider", "fields": {"size": [1, 1e38, 1]}})", "size", "platform/physics/BoxCollider.cpp:"},
      {R"({"type": "SphereCollider", "fields": {"radius": 3e38}})", "radius", "platform/physics/SphereCollider.cpp:"},
      {R"({"type": "CapsuleCollider", "fields": {"radius": 1e38}})", "radius", "platform/physics/CapsuleCollider.cpp:"},
      {R"({"type": "CapsuleCollider", "fields": {"height": 200000}})", "height", "platform/physics/CapsuleCollider.cpp:"},
      {R"({"type": "SphereCollider", "fields": {"center": [0, -3e38, 0]}})", "center", "platform/physics/Collider.cpp:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    TestHost local;
    local.WriteScenes({{"Main", std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}"}});
    local.Start();
    local.Step(3);
    EXPECT_TRUE(local.log().HasError(c.field));
    EXPECT_TRUE(local.log().HasError("Thing"));
    // The paths end in a colon or a folder, so the check pins where the refusal comes from but not
    // the exact line, and edits to those sources don't break it.
    EXPECT_TRUE(local.log().HasError(std::string("(refused at ") + c.check)) << c.check;
    EXPECT_TRUE(local.engine().HadRefusedAsset());
  }
}

// The misuse names its fix and the line that misused
TEST(PhysicsWithoutPlatform, PhysicsNamesTheFixAndTheCallingLine) {
  // Built directly and not through TestHost, so the physics part of the platform hasn't been
  // installed when it is asked for.
  Engine engine(EngineOptions{});
  // The call to Physics must stay exactly two lines below this one. A comment or blank line put
  // between them makes the expected number wrong.
  const int line = __LINE__ + 2;
  try {
    Physics(engine);
    // Reached when the call returns normally. An exception of another type isn't caught below and
    // fails the test as well.
    FAIL() << "expected a logic_error";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string(error.what()).find("InstallPlatform"), std::string::npos);
    // Looks for this source's own name and line, not a place inside the engine, so renaming the
    // file means changing this text.
    EXPECT_NE(std::string(error.what()).find("PhysicsTest.cpp:" + std::to_string(line)), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace dw::test
