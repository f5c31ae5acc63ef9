#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "support/Probe.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

// A second look-up type, and one derived from the probe, so lists of a base type are checked too
class Marker : public Component {};
class LoudProbe : public Probe {};
// A type nothing can derive from, which a look-up may tell by its exact type alone
class Seal final : public Component {};

// What a look-up by type must answer: every enabled component on an active object, scene then creation order
template <class T>
std::vector<T*> Scanned(const Engine& engine) {
  std::vector<T*> result;
  engine.ForEachActiveObject([&](SceneObject& object) {
    for (const auto& c : object.Components()) {
      if (!c->Enabled()) continue;
      if (T* match = dynamic_cast<T*>(c.get())) result.push_back(match);
    }
    return true;
  });
  return result;
}

std::vector<std::string>& Mismatches() {
  static std::vector<std::string> mismatches;
  return mismatches;
}

// The same list read in place, as the renderer and the UI placement read it every frame
template <class T>
std::vector<T*> ReadInPlace(const Engine& engine) {
  std::vector<T*> result;
  for (T* c : engine.GetWorld().LiveOfType<T>()) result.push_back(c);
  return result;
}

template <class T>
void Compare(const Engine& engine, const std::string& when) {
  if (engine.FindObjectsOfType<T>() != Scanned<T>(engine)) Mismatches().push_back(when);
  if (ReadInPlace<T>(engine) != Scanned<T>(engine)) Mismatches().push_back(when + " (in place)");
  const std::vector<T*> scanned = Scanned<T>(engine);
  if (engine.FindObjectOfType<T>() != (scanned.empty() ? nullptr : scanned.front())) {
    Mismatches().push_back(when + " (first)");
  }
}

void CompareAll(const Engine& engine, const std::string& when) {
  Compare<Probe>(engine, when);
  Compare<LoudProbe>(engine, when);
  Compare<Marker>(engine, when);
  Compare<Component>(engine, when);
}

// Checks the look-ups from inside the life calls, where objects of a batch are half woken
class Checker : public Component {
 public:
  void OnCreate() override { CompareAll(GetEngine(), Owner().Name() + " OnCreate"); }
  void OnEnable() override { CompareAll(GetEngine(), Owner().Name() + " OnEnable"); }
  void OnDisable() override { CompareAll(GetEngine(), Owner().Name() + " OnDisable"); }
  void OnDestroy() override { CompareAll(GetEngine(), Owner().Name() + " OnDestroy"); }
};

std::string Object(const std::string& name, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Checker"}, {"type": "Probe", "fields": {"label": ")" +
         name + R"("}}, {"type": "LoudProbe"}, {"type": "Marker"}])" + extra + "}";
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    Mismatches().clear();
    host.WriteScenes({{"First", R"({"objects": [)" + Object("A") + "," + Object("B", R"(, "active": false)") + "," +
                                    Object("C", R"(, "children": [)" + Object("C1") + "]") + "]}"},
                      {"Second", R"({"objects": [)" + Object("S") + "," + Object("T") + "]}"}});
    host.Start();
    // Lists made before the first scene's objects exist must be filled as they arrive
    CompareAll(host.engine(), "boot");
    host.Step(2);
  }
  SceneObject& Find(const std::string& path) { return *host.engine().FindObject(path); }

  TestHost host{[](Engine& e) {
    e.GetRegistry().AddComponent<Probe>("Probe");
    e.GetRegistry().AddComponent<LoudProbe>("LoudProbe");
    e.GetRegistry().AddComponent<Marker>("Marker");
    e.GetRegistry().AddComponent<Checker>("Checker");
  }};
};

TEST_F(WorldTest, LookUpsByTypeFollowEveryChangeInScanOrder) {
  Engine& e = host.engine();
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"activate B", [&] { Find("B").SetActive(true); }},
      {"deactivate C", [&] { Find("C").SetActive(false); }},
      {"activate C", [&] { Find("C").SetActive(true); }},
      {"disable A's probe", [&] { Find("A").GetComponent<Probe>()->SetEnabled(false); }},
      {"enable A's probe", [&] { Find("A").GetComponent<Probe>()->SetEnabled(true); }},
      {"attach to A", [&] { Find("A").AddComponent<Marker>(); }},
      {"create D", [&] { e.CreateObject("D").AddComponent<Probe>(); }},
      {"keep A", [&] { e.KeepAcrossSceneChanges(Find("A")); }},
      {"load Second additively", [&] {
         auto load = e.Scenes().LoadSceneAsync("Second", LoadMode::Additive);
         host.StepUntil([&] { return load->IsDone(); });
       }},
      {"move C1 under S", [&] { Find("C/C1").SetParent(&Find("S")); }},
      {"move S under B", [&] { Find("S").SetParent(&Find("B")); }},
      {"destroy a component", [&] { e.Destroy(*Find("T").GetComponent<Marker>()); }},
      {"destroy C", [&] { e.Destroy(Find("C")); }},
      {"unload First", [&] {
         auto unload = e.Scenes().UnloadSceneAsync("First");
         host.StepUntil([&] { return unload->IsDone(); });
       }},
      {"load First singly", [&] {
         auto load = e.Scenes().LoadSceneAsync("First", LoadMode::Single);
         host.StepUntil([&] { return load->IsDone(); });
       }},
  };
  for (const auto& [name, step] : steps) {
    step();
    CompareAll(e, name);
    host.Step(1);
    CompareAll(e, name + ", a frame later");
  }
  e.Shutdown();
  EXPECT_EQ(std::vector<std::string>(), Mismatches());
  EXPECT_EQ(e.FindObjectsOfType<Probe>().size(), 0u) << "nothing is listed once the scenes are dropped";
}

TEST_F(WorldTest, KeptObjectsComeAfterEveryLoadedScene) {
  Engine& e = host.engine();
  e.KeepAcrossSceneChanges(Find("A"));
  auto load = e.Scenes().LoadSceneAsync("Second", LoadMode::Additive);
  host.StepUntil([&] { return load->IsDone(); });
  std::vector<std::string> labels;
  for (Probe* p : e.FindObjectsOfType<Probe>()) {
    if (typeid(*p) == typeid(Probe)) labels.push_back(p->label);
  }
  EXPECT_EQ(std::vector<std::string>({"C", "C1", "S", "T", "A"}), labels);
  EXPECT_EQ(std::vector<std::string>(), Mismatches());
}

// What the look-ups on one object and its tree must answer, by casting every component in the tree
// (components on their way out left aside: checked only where none are)
template <class T>
void WalkTree(const SceneObject& object, bool includeInactive, std::vector<T*>& out) {
  if (!includeInactive && !object.ActiveInHierarchy()) return;
  for (const auto& c : object.Components()) {
    if (T* match = dynamic_cast<T*>(c.get())) out.push_back(match);
  }
  for (SceneObject* child : object.Children()) WalkTree(*child, includeInactive, out);
}

template <class T>
std::vector<std::string> TreeLookUpMismatches(const SceneObject& object, const std::string& type) {
  std::vector<std::string> found;
  auto check = [&](bool same, const std::string& what) {
    if (!same) found.push_back(object.Name() + " " + type + " " + what);
  };
  std::vector<T*> own;
  for (const auto& c : object.Components()) {
    if (T* match = dynamic_cast<T*>(c.get())) own.push_back(match);
  }
  check(object.GetComponents<T>() == own, "GetComponents");
  check(object.GetComponent<T>() == (own.empty() ? nullptr : own.front()), "GetComponent");
  for (const bool inactive : {false, true}) {
    std::vector<T*> tree;
    WalkTree(object, inactive, tree);
    const std::string how = inactive ? " with inactive" : "";
    check(object.GetComponentsInChildren<T>(inactive) == tree, "GetComponentsInChildren" + how);
    check(object.GetComponentInChildren<T>(inactive) == (tree.empty() ? nullptr : tree.front()),
          "GetComponentInChildren" + how);
  }
  T* up = nullptr;
  for (const SceneObject* o = &object; o != nullptr && up == nullptr; o = o->Parent()) {
    for (const auto& c : o->Components()) {
      if ((up = dynamic_cast<T*>(c.get())) != nullptr) break;
    }
  }
  check(object.GetComponentInParent<T>() == up, "GetComponentInParent");
  return found;
}

TEST_F(WorldTest, LookUpsOnAnObjectTreeFindEveryMatchOfABaseOrAnExactType) {
  Engine& e = host.engine();
  SceneObject& root = e.CreateObject("Root");
  SceneObject& child = e.CreateObject("Child");
  child.SetParent(&root);
  SceneObject& grandchild = e.CreateObject("Grandchild");
  grandchild.SetParent(&child);
  SceneObject& hidden = e.CreateObject("Hidden");
  hidden.SetParent(&root);
  root.AddComponent<Marker>();
  root.AddComponent<Seal>();
  child.AddComponent<LoudProbe>();
  child.AddComponent<Probe>();
  Seal& doomed = child.AddComponent<Seal>();
  child.AddComponent<Seal>();
  grandchild.AddComponent<Seal>();
  grandchild.AddComponent<LoudProbe>();
  hidden.AddComponent<Seal>();
  hidden.AddComponent<Probe>();
  hidden.SetActive(false);
  std::vector<std::string> mismatches;
  auto checkAll = [&](const std::string& when) {
    for (SceneObject* o : {&root, &child, &grandchild, &hidden}) {
      for (auto& m : TreeLookUpMismatches<Seal>(*o, "Seal")) mismatches.push_back(when + ": " + m);
      for (auto& m : TreeLookUpMismatches<Probe>(*o, "Probe")) mismatches.push_back(when + ": " + m);
      for (auto& m : TreeLookUpMismatches<LoudProbe>(*o, "LoudProbe")) mismatches.push_back(when + ": " + m);
      for (auto& m : TreeLookUpMismatches<Marker>(*o, "Marker")) mismatches.push_back(when + ": " + m);
      for (auto& m : TreeLookUpMismatches<Component>(*o, "Component")) mismatches.push_back(when + ": " + m);
    }
  };
  checkAll("made");
  // Every seal in the tree, in depth-first order, the inactive one only on request
  EXPECT_EQ(4u, root.GetComponentsInChildren<Seal>().size());
  EXPECT_EQ(5u, root.GetComponentsInChildren<Seal>(true).size());
  EXPECT_EQ(&doomed, child.GetComponent<Seal>());
  e.Destroy(doomed);
  host.Step(1);
  checkAll("a seal destroyed");
  EXPECT_EQ(3u, root.GetComponentsInChildren<Seal>().size());
  EXPECT_EQ(std::vector<std::string>(), mismatches);
}

// Types no one has looked up yet: each first look-up adds a list beside the others
template <int N>
class Unlooked : public Component {};

template <int... N>
void LookUpEach(const Engine& engine, std::integer_sequence<int, N...>) {
  (engine.FindObjectsOfType<Unlooked<N>>(), ...);
}

TEST_F(WorldTest, AListReadInPlaceStaysValidWhileOtherTypesAreFirstLookedUp) {
  Engine& e = host.engine();
  const LiveComponents<Probe> probes = e.GetWorld().LiveOfType<Probe>();
  const std::vector<Probe*> before = e.FindObjectsOfType<Probe>();
  ASSERT_FALSE(probes.empty());
  // A step that reads a list in place may ask for a type never asked for before (the renderer's
  // first frame does); the lists added then must not move the one being read
  LookUpEach(e, std::make_integer_sequence<int, 40>());
  std::vector<Probe*> read;
  for (Probe* p : probes) read.push_back(p);
  EXPECT_EQ(before, read);
  EXPECT_EQ(before.front(), probes.Front());
}

// Two host subsystems, one built on the other
class BaseModule : public EngineModule {};
class DerivedModule final : public BaseModule {};

TEST(EngineModules, AModuleAddedAfterALookUpIsFoundByItsTypeAndItsBase) {
  TestHost host;
  Engine& engine = host.Start();
  EXPECT_EQ(nullptr, engine.FindModule<BaseModule>());
  EXPECT_EQ(nullptr, engine.FindModule<DerivedModule>());
  auto& added = static_cast<DerivedModule&>(engine.AddModule(std::make_unique<DerivedModule>()));
  EXPECT_EQ(&added, engine.FindModule<DerivedModule>());
  EXPECT_EQ(&added, engine.FindModule<BaseModule>());
  EXPECT_EQ(&added, engine.FindModule<DerivedModule>()) << "asked again";
}

}  // namespace
}  // namespace dw::test
