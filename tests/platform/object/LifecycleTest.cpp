/*
 * Pins down the order in which components are created, enabled, started, ticked, disabled and
 * destroyed, and how references, templates, look-ups and parenting behave around that. Most tests
 * write a scene, start the host and step it, then compare the shared Journal with the expected
 * calls. Journal entries have the form label:call, so the label given in the scene text identifies
 * the component. Where only later calls matter, a test clears the Journal after the first steps.
 * Stepping before a look-up matters too, since the helpers read the first loaded scene.
 */
#include <gtest/gtest.h>

#include "platform/object/ObjectTemplate.h"
#include "support/Probe.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

using Calls = std::vector<std::string>;

// The host is built anew for each test, but the Journal is reached through a free function and
// outlives the fixture. Clearing it in SetUp drops whatever an earlier test left behind.
class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }

  // Scene text names component types by string, so Probe must be registered before a scene that
  // uses it is loaded.
  TestHost host{[](Engine& e) { e.GetRegistry().AddComponent<Probe>("Probe"); }};

  // Pastes its arguments in unescaped, so name and label must not contain quotes or backslashes.
  // The extra text goes after the components array and must therefore start with a comma, as in ,
  // "active": false.
  static std::string ProbeObject(const std::string& name, const std::string& label, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Probe", "fields": {"label": ")" + label +
           R"("}}])" + extra + "}";
  }
  // Picks the root whose name begins the path, then follows the part after the first slash from
  // there: "A/B" selects root A and finds B below it. If several roots match, the last one wins,
  // and if none does, the first root is used. The path must lead to an object that has a Probe.
  Probe& ProbeOf(const std::string& path) {
    SceneObject* object = host.engine().Scenes().LoadedScenes().front()->RootObjects().front();
    for (SceneObject* root : host.engine().Scenes().LoadedScenes().front()->RootObjects()) {
      if (path.rfind(root->Name(), 0) == 0) object = root;
    }
    const size_t slash = path.find('/');
    if (slash != std::string::npos) object = object->Find(path.substr(slash + 1));
    return *object->GetComponent<Probe>();
  }
  static Calls Filter(const std::string& label) {
    Calls result;
    for (const auto& call : Journal()) {
      if (call.rfind(label + ":", 0) == 0) result.push_back(call.substr(label.size() + 1));
    }
    return result;
  }
};

TEST_F(LifecycleTest, CreatedEnabledStartedBeforeFirstTickInFileOrder) {
  host.WriteScenes({{"Main", R"({"objects": [)" + ProbeObject("A", "a", R"(, "children": [)" +
                                  ProbeObject("B", "b") + "]") + "," + ProbeObject("C", "c") + "]}"}});
  host.Start();
  host.Step(3);
  // OnCreate and OnEnable run as a pair for each object, parent before child, while OnStart waits
  // until all objects are enabled. Three frames were stepped, yet FirstFrame appears once per
  // probe.
  EXPECT_EQ(Calls({"a:OnCreate", "a:OnEnable", "b:OnCreate", "b:OnEnable", "c:OnCreate", "c:OnEnable", "a:OnStart",
                   "b:OnStart", "c:OnStart", "a:FirstFrame", "b:FirstFrame", "c:FirstFrame"}),
            Journal());
}

TEST_F(LifecycleTest, InactiveObjectGetsNoCallsUntilActivated) {
  host.WriteScenes({{"Main", R"({"objects": [)" + ProbeObject("A", "a", R"(, "active": false)") + "]}"}});
  host.Start();
  host.Step(5);
  EXPECT_TRUE(Journal().empty());
  Probe& probe = ProbeOf("A");
  probe.Owner().SetActive(true);
  host.Step(2);
  // Activation after five idle frames gives the same sequence as loading an active object, with
  // nothing skipped.
  EXPECT_EQ(Calls({"a:OnCreate", "a:OnEnable", "a:OnStart", "a:FirstFrame"}), Journal());
  probe.Owner().SetActive(false);
  // The Journal does not record later ticks, so the probe's counter is what shows that ticking has
  // stopped.
  const int ticks = probe.ticks;
  host.Step(3);
  EXPECT_EQ(ticks, probe.ticks);
  EXPECT_EQ("a:OnDisable", Journal().back());
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesItsChildren) {
  host.WriteScenes({{"Main", R"({"objects": [)" + ProbeObject("A", "a", R"(, "children": [)" +
                                  ProbeObject("B", "b") + "]") + "]}"}});
  host.Start();
  host.Step(2);
  Journal().clear();
  ProbeOf("A").Owner().SetActive(false);
  // Compared without a step in between, so OnDisable must run inside SetActive, parent first.
  EXPECT_EQ(Calls({"a:OnDisable", "b:OnDisable"}), Journal());
  EXPECT_FALSE(ProbeOf("A/B").Owner().ActiveInHierarchy());
  // B's own flag is left alone; it is inactive only because its parent is.
  EXPECT_TRUE(ProbeOf("A/B").Owner().ActiveSelf());
}

// Adds a probe to its own object during its first frame tick
class Spawner : public Component {
 public:
  void OnFrame(float) override {
    if (added_) return;
    added_ = true;
    // AddComponent has already run OnCreate and OnEnable when it returns, so those two are
    // journaled under the label "probe" and only the later calls under "late".
    Owner().AddComponent<Probe>().label = "late";
    Journal().push_back("spawner:added");
  }

 private:
  bool added_ = false;
};

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsBeforeItsFirstTick) {
  host.WriteScenes({{"Main", R"({"objects": [{"name": "A"}]})"}});
  host.Start();
  host.Step(1);
  host.engine().Scenes().LoadedScenes().front()->RootObjects().front()->AddComponent<Spawner>();
  host.Step(3);
  // Created and enabled at once (label set after the calls), started on the next frame, then ticked
  EXPECT_EQ(Calls({"probe:OnCreate", "probe:OnEnable", "spawner:added", "late:OnStart", "late:FirstFrame"}), Journal());
}

// Journals its frame and physics ticks
class Ticker : public Component {
 public:
  void OnFrame(float) override { Journal().push_back(label + ":frame"); }
  void OnPhysicsTick(float) override { Journal().push_back(label + ":physics"); }
  std::string label;
};

// Ticks through its base class only
class InheritedTicker : public Ticker {};

// Switches another component off in its frame tick
class Switcher : public Component {
 public:
  void OnFrame(float) override {
    // The target stays null for the first steps, so that all three tickers can be seen running
    // before one is switched off.
    if (target != nullptr) target->SetEnabled(false);
  }
  Component* target = nullptr;
};

TEST_F(LifecycleTest, TickCallsReachEveryTypeThatHasThemInCreationOrder) {
  host.WriteScenes({{"Main", R"({"objects": [{"name": "A"}, {"name": "B"}]})"}});
  host.Start();
  host.Step(1);
  SceneObject& a = *host.engine().FindObject("A");
  SceneObject& b = *host.engine().FindObject("B");
  // Added before the others but expected last: ticks follow the order of the objects, then of the
  // components on each, not the order of these calls.
  Ticker& later = b.AddComponent<Ticker>();
  later.label = "b";
  a.AddComponent<InheritedTicker>().label = "a1";
  // Attached without its type at hand, it still gets its ticks
  auto attached = std::make_unique<Ticker>();
  attached->label = "a2";
  a.Attach(std::move(attached));
  Switcher& switcher = a.AddComponent<Switcher>();
  host.Step(1);
  Journal().clear();
  host.Step(6);
  Calls frames;
  Calls physics;
  for (const std::string& call : Journal()) {
    (call.ends_with(":frame") ? frames : physics).push_back(call);
  }
  // Only the first three entries of each kind are compared, so the test does not depend on how
  // many physics ticks fall into six frames.
  ASSERT_GE(frames.size(), 3u);
  EXPECT_EQ(Calls({"a1:frame", "a2:frame", "b:frame"}), Calls(frames.begin(), frames.begin() + 3));
  ASSERT_GE(physics.size(), 3u);
  EXPECT_EQ(Calls({"a1:physics", "a2:physics", "b:physics"}), Calls(physics.begin(), physics.begin() + 3));
  // Switched off earlier in the same tick, a component is not called in it
  switcher.target = &later;
  Journal().clear();
  // The switcher sits on A behind a1 and a2, so both have run when it acts, and b's turn is still
  // to come. The enabled state must therefore be checked at the moment of the call, not once at
  // the start of the frame.
  host.Step(1);
  Calls seen;
  for (const std::string& call : Journal()) {
    if (call.ends_with(":frame")) seen.push_back(call);
  }
  EXPECT_EQ(Calls({"a1:frame", "a2:frame"}), seen);
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenFirstEnabled) {
  host.WriteScenes({{"Main", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "enabled": false,
                                 "fields": {"label": "a"}}]}]})"}});
  host.Start();
  host.Step(3);
  // A disabled component on an active object is still created, unlike one on an inactive object,
  // which gets no call at all.
  EXPECT_EQ(Calls({"a:OnCreate"}), Journal());
  ProbeOf("A").SetEnabled(true);
  host.Step(2);
  EXPECT_EQ(Calls({"a:OnCreate", "a:OnEnable", "a:OnStart", "a:FirstFrame"}), Journal());
}

TEST_F(LifecycleTest, DestroyIsDeferredAndRefsTurnEmpty) {
  host.WriteScenes({{"Main", R"({"objects": [)" + ProbeObject("A", "a", R"(, "children": [)" +
                                  ProbeObject("B", "b") + "]") + "," + ProbeObject("C", "c") + "]}"}});
  host.Start();
  host.Step(2);
  // Taken before Destroy, because ProbeOf could not find these objects afterwards.
  Ref<Probe> a = &ProbeOf("A");
  Ref<Probe> b = &ProbeOf("A/B");
  Journal().clear();
  host.engine().Destroy(a->Owner());
  EXPECT_TRUE(a) << "still alive until the end of the frame";
  EXPECT_TRUE(Journal().empty());
  host.Step(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  // An empty Ref can be tested as a bool or read as null through Get, but using the arrow throws.
  EXPECT_THROW((void)a->label, MissingReference);
  EXPECT_EQ(nullptr, a.Get());
  // The whole subtree is disabled before any part of it is destroyed, so an OnDestroy never runs
  // while a probe in the subtree is still enabled.
  EXPECT_EQ(Calls({"a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}), Journal());
  // B went with its parent, which leaves only C.
  EXPECT_EQ(1u, host.engine().Scenes().LoadedScenes().front()->Objects().size());
}

// Uses a reference that was never set, every frame
class Careless : public Component {
 public:
  Ref<Probe> target;
  int frames = 0;
  void OnFrame(float) override {
    // Counted before the line that throws, so the count proves that the component is still called
    // after a failure.
    ++frames;
    target->label = "boom";
  }
};

TEST_F(LifecycleTest, MissingReferenceIsLoggedAndTheLoopGoesOn) {
  host.WriteScenes({{"Main", R"({"objects": [)" + ProbeObject("A", "a") + "]}"}});
  host.Start();
  host.Step(1);
  Careless& careless = ProbeOf("A").Owner().AddComponent<Careless>();
  host.Step(4);
  EXPECT_EQ(4, careless.frames);
  // The probe on the same object keeps ticking, so the exception ends only the one call. It has
  // also ticked in the step before Careless was added, hence at least 4.
  EXPECT_GE(ProbeOf("A").ticks, 4);
  EXPECT_EQ(4, host.log().Count("missing reference"));
  EXPECT_TRUE(host.log().HasError("OnFrame on 'A'"));
}

TEST_F(LifecycleTest, ReferencesInSceneFilesResolveAcrossTheFile) {
  host.WriteScenes({{"Main", R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "fields": {"label": "a", "other": "C/D"}}]},
      {"name": "C", "children": [{"name": "D", "components": [{"type": "Probe", "fields": {"label": "d"}}]}]}]})"}});
  host.Start();
  host.Step(1);
  // A stands before C in the file, so its path "C/D" can resolve only once the later objects
  // exist.
  ASSERT_TRUE(ProbeOf("A").other);
  EXPECT_EQ("d", ProbeOf("A").other->label);
}

TEST_F(LifecycleTest, ReferencesFindTheFirstObjectOfANameByTheNamesObjectsEndUpWith) {
  host.WriteAsset("templates/Pair.json", R"({"name": "Pair", "components": [{"type": "Probe",
      "fields": {"label": "pair", "other": "Child"}}],
      "children": [{"name": "Child", "components": [{"type": "Probe", "fields": {"label": "child"}}]}]})");
  // Each pair is a path and the label of the probe it must find. "Twin" takes the first of two
  // roots with that name and "Twin/Twin" the first of two children. The template calls itself
  // Pair, but the scene renames the copy, so paths start with Renamed. A trailing slash, as in
  // "Renamed/", means the root itself.
  const std::pair<const char*, const char*> readers[] = {
      {"Twin", "twin-1"}, {"Renamed/Child", "child"}, {"Renamed/", "pair"}, {"Twin/Twin", "inner-1"}};
  std::string objects = R"({"name": "Twin", "components": [{"type": "Probe", "fields": {"label": "twin-1"}}],
      "children": [{"name": "Twin", "components": [{"type": "Probe", "fields": {"label": "inner-1"}}]},
                   {"name": "Twin", "components": [{"type": "Probe", "fields": {"label": "inner-2"}}]}]},
      {"name": "Twin", "components": [{"type": "Probe", "fields": {"label": "twin-2"}}]},
      {"template": "templates/Pair.json", "name": "Renamed"})";
  for (size_t i = 0; i < std::size(readers); ++i) {
    objects += R"(, {"name": "Reader)" + std::to_string(i) + R"(", "components": [{"type": "Probe", "fields": {"other": ")" +
               readers[i].first + R"("}}]})";
  }
  host.WriteScenes({{"Main", R"({"objects": [)" + objects + "]}"}});
  host.Start();
  host.Step(1);
  // Checked first so that a refused scene shows its last log line instead of failing later on a
  // reader that does not exist.
  ASSERT_FALSE(host.engine().HadRefusedAsset()) << host.log().Lines().back().text;
  for (size_t i = 0; i < std::size(readers); ++i) {
    const Probe& reader = ProbeOf("Reader" + std::to_string(i));
    ASSERT_TRUE(reader.other) << readers[i].first;
    EXPECT_EQ(readers[i].second, reader.other->label) << readers[i].first;
  }
}

TEST_F(LifecycleTest, TemplateCopiesAreIndependentAndTheirReferencesStayInside) {
  // The reference "Child" is written relative to the template's own root, so every copy has to
  // resolve it to its own child.
  host.WriteAsset("templates/Pair.json", R"({"name": "Pair", "components": [{"type": "Probe",
      "fields": {"label": "root", "other": "Child"}}],
      "children": [{"name": "Child", "components": [{"type": "Probe", "fields": {"label": "child"}}]}]})");
  host.WriteScenes({{"Main", R"({"objects": [{"template": "templates/Pair.json", "name": "First",
      "position": [1, 2, 3], "overrides": {"Child": {"Probe": {"label": "first-child"}}}}]})"}});
  host.Start();
  host.Step(1);
  Probe& first = ProbeOf("First");
  EXPECT_EQ("first-child", first.other->label);
  EXPECT_FLOAT_EQ(2.0f, first.GetTransform().Position().y);

  auto pair = host.engine().Assets().Load<ObjectTemplate>("templates/Pair.json", LoadContext{});
  // This copy is made in code after the scene's copy was overridden. Its child must still carry
  // the template's label "child", which shows that the override changed the scene's copy and not
  // the template.
  SceneObject& copy = host.engine().Instantiate(*pair, Vec3(5.0f, 0.0f, 0.0f), math::Identity());
  Probe* copyProbe = copy.GetComponent<Probe>();
  ASSERT_NE(nullptr, copyProbe);
  EXPECT_EQ("child", copyProbe->other->label);
  EXPECT_NE(copyProbe->other.Get(), first.other.Get());
  EXPECT_FLOAT_EQ(5.0f, copy.transform.Position().x);
}

TEST_F(LifecycleTest, ApplicationPauseReachesLiveComponentsOnly) {
  host.WriteScenes({{"Main", R"({"objects": [)" + ProbeObject("A", "a") + "," +
                                  ProbeObject("B", "b", R"(, "active": false)") + "]}"}});
  host.Start();
  host.Step(1);
  Journal().clear();
  host.engine().SetApplicationPaused(true);
  host.engine().SetApplicationPaused(false);
  // B is inactive and gets neither call. The calls arrive at once, without a step.
  EXPECT_EQ(Calls({"a:Pause", "a:Resume"}), Journal());
}

TEST_F(LifecycleTest, ShutdownDisablesThenDestroysEverything) {
  host.WriteScenes({{"Main", R"({"objects": [)" + ProbeObject("A", "a") + "," + ProbeObject("B", "b") + "]}"}});
  host.Start();
  host.Step(1);
  Journal().clear();
  host.engine().Shutdown();
  // Every component is disabled before the first is destroyed, across separate roots as well as
  // within one subtree.
  EXPECT_EQ(Calls({"a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}), Journal());
}

TEST_F(LifecycleTest, LookUpsFindActiveObjectsInSceneAndCreationOrder) {
  host.WriteScenes({{"Main", R"({"objects": [
      {"name": "A", "tag": "Seed", "active": false, "components": [{"type": "Probe", "fields": {"label": "a"}}]},
      {"name": "B", "tag": "Seed", "components": [{"type": "Probe", "fields": {"label": "b"}}]},
      {"name": "C", "tag": "Seed", "children": [{"name": "D", "components": [{"type": "Probe", "fields": {"label": "d"}}]}]}]})"}});
  host.Start();
  host.Step(1);
  Engine& e = host.engine();
  ASSERT_NE(nullptr, e.FindWithTag("Seed"));
  // A comes first in the file with the same tag but is inactive, so the search passes over it.
  EXPECT_EQ("B", e.FindWithTag("Seed")->Name());
  EXPECT_EQ(nullptr, e.FindWithTag("seed")) << "tags compare exactly";
  EXPECT_EQ(2u, e.FindAllWithTag("Seed").size());
  std::vector<std::string> labels;
  for (Probe* p : e.FindObjectsOfType<Probe>()) labels.push_back(p->label);
  EXPECT_EQ(Calls({"b", "d"}), labels);
  EXPECT_EQ(nullptr, ProbeOf("A").Owner().GetComponentInChildren<Probe>()) << "inactive objects are skipped";
  // A has no children, so the probe found here is its own: the search includes the object it
  // starts from, and true lets it accept inactive ones.
  EXPECT_NE(nullptr, ProbeOf("A").Owner().GetComponentInChildren<Probe>(true));
}

TEST_F(LifecycleTest, SetParentKeepsWorldOrLocalPlacement) {
  host.WriteScenes({{"Main", R"({"objects": [{"name": "P", "position": [10, 0, 0], "rotation": [0, 90, 0]},
                                              {"name": "K", "position": [1, 2, 3]}, {"name": "L", "position": [1, 2, 3]}]})"}});
  host.Start();
  host.Step(1);
  auto roots = host.engine().Scenes().LoadedScenes().front()->RootObjects();
  SceneObject& parent = *roots[0];
  SceneObject& keep = *roots[1];
  SceneObject& local = *roots[2];
  // Keeps the world position, so the local one must change to make up for the parent's shift and
  // turn. Passing false on the next line does the opposite: the local values stay and the object
  // moves in the world.
  keep.SetParent(&parent);
  local.SetParent(&parent, false);
  const Vec3 kept = keep.transform.Position();
  EXPECT_NEAR(1.0f, kept.x, 1e-4f);
  EXPECT_NEAR(2.0f, kept.y, 1e-4f);
  EXPECT_NEAR(3.0f, kept.z, 1e-4f);
  EXPECT_NEAR(3.0f, local.transform.LocalPosition().z, 1e-4f);
  const Vec3 moved = local.transform.Position();  // (1,2,3) turned 90 degrees about y, then shifted
  // A turn of 90 degrees about y takes (x, y, z) to (z, y, -x), so (1, 2, 3) becomes (3, 2, -1).
  // Adding the parent's (10, 0, 0) gives (13, 2, -1).
  EXPECT_NEAR(13.0f, moved.x, 1e-4f);
  EXPECT_NEAR(-1.0f, moved.z, 1e-4f);
  // keep is already a child of parent, so this would close a loop in the hierarchy.
  EXPECT_THROW(parent.SetParent(&keep), std::logic_error);
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// Holds a list of references, to override in a template copy
class Roster : public Component {
 public:
  std::vector<Ref<Probe>> members;
  // Ties the field name used in scene and template text to the member; the "members" entries below
  // are read through it.
  static void Describe(TypeBuilder<Roster>& type) { type.Field("members", &Roster::members); }
};

TEST(TemplateOverrideTest, OverridingAListOfReferencesReplacesTheTemplatesList) {
  TestHost host([](Engine& e) {
    e.GetRegistry().AddComponent<Probe>("Probe");
    e.GetRegistry().AddComponent<Roster>("Roster");
  });
  host.WriteAsset("templates/Team.json", R"({"name": "Team", "components": [{"type": "Roster",
      "fields": {"members": ["A", "B"]}}], "children": [
      {"name": "A", "components": [{"type": "Probe", "fields": {"label": "a"}}]},
      {"name": "B", "components": [{"type": "Probe", "fields": {"label": "b"}}]}]})");
  // The template lists two members, Short gives one and Long three. Appending would give three and
  // five, and replacing entry by entry would leave Short with two, so only a full replacement
  // passes. The override paths begin with the name of the copy, as in "Short/B", while the
  // template itself writes just "B".
  host.WriteScenes({{"Main", R"({"objects": [
      {"template": "templates/Team.json", "name": "Short", "overrides": {"": {"Roster": {"members": ["Short/B"]}}}},
      {"template": "templates/Team.json", "name": "Long",
       "overrides": {"": {"Roster": {"members": ["Long/A", "Long/B", "Long/A"]}}}}]})"}});
  host.Start();
  host.Step(1);
  auto rosters = host.engine().FindObjectsOfType<Roster>();
  ASSERT_EQ(2u, rosters.size());
  ASSERT_EQ(1u, rosters[0]->members.size());
  EXPECT_EQ("b", rosters[0]->members[0]->label);
  ASSERT_EQ(3u, rosters[1]->members.size());
  // The third entry names A a second time, so duplicates in a list are kept and resolved like any
  // other entry.
  EXPECT_EQ("a", rosters[1]->members[2]->label);
}

}  // namespace
}  // namespace dw::test
