/*
 * Checks how scenes are loaded, unloaded, made active and refused, by writing scene JSON for a
 * test host and stepping its frames. Probe components write their life calls to a shared journal,
 * and the fixture adds the scene-loaded notices to the same list, so one comparison shows the
 * order between the two. Loads and unloads are requests that hand back an operation, which the
 * tests step frames to complete. The journal is reached without a host, so tests that compare it
 * clear it first. The later tests feed in broken files and unfit build lists and expect a refusal
 * that names the place.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/Probe.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

using Calls = std::vector<std::string>;

// The label is spliced between two raw strings, the first ending in an open quote and the second
// starting with the closing one, so "a" gives {"label": "a"}. Nothing is escaped: a quote or
// backslash in the label would break the JSON.
std::string OneProbe(const std::string& label) {
  return R"({"objects": [{"name": "P", "components": [{"type": "Probe", "fields": {"label": ")" + label + R"("}}]}]})";
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  void Boot(const std::vector<std::pair<std::string, std::string>>& scenes) {
    host.WriteScenes(scenes);
    host.Start();
    // Subscribing after Start still catches the first scene, because its load completes in a later
    // frame step.
    host.engine().Scenes().SubscribeSceneLoaded([](Scene& scene, LoadMode mode) {
      Journal().push_back("loaded:" + scene.Name() + (mode == LoadMode::Single ? ":single" : ":additive"));
    });
  }
  std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    for (const auto& scene : host.engine().Scenes().LoadedScenes()) names.push_back(scene->Name());
    return names;
  }

  TestHost host{[](Engine& e) { e.GetRegistry().AddComponent<Probe>("Probe"); }};
};

TEST_F(SceneTest, FirstSceneOfTheBuildLoadsAtBoot) {
  Boot({{"Splash", OneProbe("splash")}, {"Level 0", OneProbe("level")}});
  EXPECT_EQ(2, host.engine().Scenes().SceneCountInBuild());
  EXPECT_EQ("Splash", host.engine().Scenes().ActiveScene()->Name()) << "active while it loads";
  host.Step(1);
  EXPECT_EQ(Calls({"Splash"}), LoadedNames());
  // No OnStart yet: a load completes in one frame and the starts of its objects come in a later
  // one.
  EXPECT_EQ(Calls({"splash:OnCreate", "splash:OnEnable", "loaded:Splash:single"}), Journal());
}

TEST_F(SceneTest, QueuedLoadsCompleteInRequestOrderEachNotifiedBeforeItsStarts) {
  Boot({{"Splash", OneProbe("splash")}, {"A", OneProbe("a")}, {"B", OneProbe("b")}});
  // Two frames let the splash probe get through its load and its start, so none of its calls land
  // in the journal after it is cleared.
  host.Step(2);
  Journal().clear();
  auto& scenes = host.engine().Scenes();
  auto first = scenes.LoadSceneAsync("A", LoadMode::Additive);
  auto second = scenes.LoadSceneAsync("B", LoadMode::Additive);
  EXPECT_FALSE(first->IsDone()) << "nothing completes inside the requesting call";
  host.Step(1);
  EXPECT_TRUE(first->IsDone());
  EXPECT_TRUE(second->IsDone());
  host.Step(1);
  // Scene A is created and notified in full before anything of B is created, though both loads
  // complete in one frame. The starts then run for both scenes before either probe has its first
  // frame.
  EXPECT_EQ(Calls({"a:OnCreate", "a:OnEnable", "loaded:A:additive", "b:OnCreate", "b:OnEnable", "loaded:B:additive",
                   "a:OnStart", "b:OnStart", "a:FirstFrame", "b:FirstFrame"}),
            Journal());
  EXPECT_EQ(Calls({"Splash", "A", "B"}), LoadedNames());
  EXPECT_EQ("Splash", scenes.ActiveScene()->Name()) << "additive loads keep the active scene";
}

TEST_F(SceneTest, UnloadRequestedBeforeALoadCompletesFirst) {
  Boot({{"Splash", OneProbe("splash")}, {"Level 0", OneProbe("l0")}, {"Level 1", OneProbe("l1")}});
  auto& scenes = host.engine().Scenes();
  host.Step(1);
  scenes.LoadSceneAsync("Level 0", LoadMode::Additive);
  host.Step(2);
  Journal().clear();
  // Both requests are made with no frame between them, so only the order of the requests decides
  // which completes first.
  auto unload = scenes.UnloadSceneAsync("Level 0");
  auto load = scenes.LoadSceneAsync("Level 1", LoadMode::Additive);
  host.StepUntil([&] { return load->IsDone(); });
  EXPECT_TRUE(unload->IsDone());
  // The journal ends at the loaded notice because stepping stops in the frame that completes the
  // load, before the new probe starts.
  EXPECT_EQ(Calls({"l0:OnDisable", "l0:OnDestroy", "l1:OnCreate", "l1:OnEnable", "loaded:Level 1:additive"}), Journal());
  EXPECT_EQ(Calls({"Splash", "Level 1"}), LoadedNames());
}

TEST_F(SceneTest, SingleLoadReplacesEverythingButKeptObjects) {
  Boot({{"Splash", OneProbe("splash")}, {"Level 0", OneProbe("l0")}});
  auto& scenes = host.engine().Scenes();
  host.Step(1);
  SceneObject* kept = scenes.ActiveScene()->RootObjects().front();
  host.engine().KeepAcrossSceneChanges(*kept);
  // Goes into the active scene, Splash, and is not marked as kept, so the single load must take it
  // away.
  SceneObject& dropped = host.engine().CreateObject("Dropped");
  // The reference turns false once its object is destroyed; the plain reference above must not be
  // used after the load.
  Ref<SceneObject> droppedRef = &dropped;
  auto load = scenes.LoadSceneAsync("Level 0", LoadMode::Single);
  host.StepUntil([&] { return load->IsDone(); });
  host.Step(1);
  EXPECT_EQ(Calls({"Level 0"}), LoadedNames());
  EXPECT_EQ("Level 0", scenes.ActiveScene()->Name());
  EXPECT_FALSE(droppedRef);
  EXPECT_NE(nullptr, host.engine().FindObjectOfType<Probe>());
  EXPECT_EQ(2u, host.engine().FindObjectsOfType<Probe>().size()) << "the kept splash probe still lives";
}

TEST_F(SceneTest, NewObjectsBelongToTheActiveScene) {
  Boot({{"Splash", OneProbe("splash")}, {"Level 0", OneProbe("l0")}});
  auto& scenes = host.engine().Scenes();
  auto load = scenes.LoadSceneAsync("Level 0", LoadMode::Additive);
  host.StepUntil([&] { return load->IsDone(); });
  // An additive load leaves Splash active, so without this switch the new object would go to
  // Splash.
  ASSERT_TRUE(scenes.SetActiveScene(scenes.FindLoaded("Level 0")));
  SceneObject& made = host.engine().CreateObject("Made");
  EXPECT_EQ("Level 0", made.GetScene()->Name());
  scenes.UnloadSceneAsync("Level 0");
  host.Step(2);
  // Unloading the active scene hands the role to the one still loaded.
  EXPECT_EQ("Splash", scenes.ActiveScene()->Name());
}

TEST_F(SceneTest, SceneOutsideTheBuildListIsRefusedWithAnErrorLine) {
  Boot({{"Splash", OneProbe("splash")}});
  auto op = host.engine().Scenes().LoadSceneAsync("Level 9", LoadMode::Additive);
  // A refused request is done at once, with no frame stepped, so a caller must ask Succeeded and
  // not take IsDone for success.
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Succeeded());
  EXPECT_TRUE(host.log().HasError("'Level 9' cannot be loaded"));
}

// One faulty object and the place its error line must name. The test puts the object's JSON beside
// a good sibling.
struct BadScene {
  const char* what;
  const char* objects;
  // Path from the scene's root. It is the object itself in the other cases, but a missing template
  // is reported on the parent, Island.
  const char* objectPath;
  // Written as type and field for a component's field, by index for a component of unknown type,
  // and as the bare key for the object's own entries.
  const char* field;
  // GoogleTest finds this by argument-dependent lookup and prints the case by its description
  // instead of its raw bytes.
  friend void PrintTo(const BadScene& scene, std::ostream* out) { *out << scene.what; }
};

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

TEST_P(BadSceneTest, IsRefusedWholeNamingFileObjectAndField) {
  Journal().clear();
  TestHost host([](Engine& e) { e.GetRegistry().AddComponent<Probe>("Probe"); });
  // The good probe stands before the bad object, so a loader that created objects while still
  // reading would leave its calls in the journal. The closing brackets end the children, Island,
  // the object list and the file.
  host.WriteScenes({{"Splash", std::string(R"({"objects": [{"name": "Island", "children": [{"name": "Good",
      "components": [{"type": "Probe"}]}, )") + GetParam().objects + "]}]}"}});
  host.Start();
  host.Step(2);
  EXPECT_TRUE(host.engine().HadRefusedAsset());
  EXPECT_EQ(2, host.engine().ExitCode());
  EXPECT_TRUE(Journal().empty()) << "nothing of the file was created";
  EXPECT_EQ(nullptr, host.engine().FindObjectOfType<Probe>());
  // For the first case this gives 'scenes/Splash.json', object 'Island/Bad', field 'Probe.lable'.
  const std::string expected = std::string("'scenes/Splash.json', object '") + GetParam().objectPath + "', field '" +
                               GetParam().field + "'";
  EXPECT_TRUE(host.log().HasError(expected)) << "expected an error containing " << expected << "\nlog: "
                                             << (host.log().Lines().empty() ? "" : host.log().Lines().back().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSceneTest,
    ::testing::Values(
        BadScene{"unknown field", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"lable": "x"}}]})",
                 "Island/Bad", "Probe.lable"},
        BadScene{"wrong type", R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"label": 3}}]})",
                 "Island/Bad", "Probe.label"},
        BadScene{"broken reference",
                 R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"other": "Island/Missing"}}]})",
                 "Island/Bad", "Probe.other"},
        BadScene{"reference to an object without the component",
                 R"({"name": "Bad", "components": [{"type": "Probe", "fields": {"other": "Island"}}]})", "Island/Bad",
                 "Probe.other"},
        BadScene{"unknown component type", R"({"name": "Bad", "components": [{"type": "Nope"}]})", "Island/Bad",
                 "components[0]"},
        BadScene{"unknown object key", R"({"name": "Bad", "colour": 1})", "Island/Bad", "colour"},
        BadScene{"bad position", R"({"name": "Bad", "position": [1, 2]})", "Island/Bad", "position"},
        // Finite, yet a world placement made from them overflows to infinity
        BadScene{"position far away", R"({"name": "Bad", "position": [0, 3e38, 0]})", "Island/Bad", "position"},
        BadScene{"huge scale", R"({"name": "Bad", "scale": [1, -1e15, 1]})", "Island/Bad", "scale"},
        BadScene{"missing template", R"({"name": "Bad", "template": "templates/None.json"})", "Island", "template"}),
    [](const ::testing::TestParamInfo<BadScene>& param) {
      // Test names may not hold spaces or punctuation and must be unique, so "unknown field"
      // becomes "unknown_field" and two cases must not share a description.
      std::string name = param.param.what;
      for (char& c : name) {
        // The cast is needed because isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(SceneFileTest, BrokenJsonAndDeepNestingAreRefused) {
  // The first text breaks off inside an array. The second is well-formed, 200 arrays deep, so a
  // syntax check alone would let it through.
  for (const std::string& text : {std::string(R"({"objects": [)"), std::string(200, '[') + std::string(200, ']')}) {
    TestHost host;
    host.WriteScenes({{"Splash", text}});
    host.Start();
    host.Step(2);
    EXPECT_TRUE(host.engine().HadRefusedAsset());
    EXPECT_TRUE(host.log().HasError("'scenes/Splash.json'"));
  }
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

TEST(SceneUnloadTest, UnloadingTheActiveSceneFallsBackToTheFirstLoaded) {
  TestHost host;
  host.WriteScenes({{"Splash", R"({"objects": []})"}, {"Level 0", R"({"objects": [{"name": "A"}]})"}});
  host.Start();
  auto& scenes = host.engine().Scenes();
  auto load = scenes.LoadSceneAsync("Level 0", LoadMode::Additive);
  host.StepUntil([&] { return load->IsDone(); });
  ASSERT_TRUE(scenes.SetActiveScene(scenes.FindLoaded("Level 0")));
  auto unload = scenes.UnloadSceneAsync("Level 0");
  // Asks for the same scene again with no frame after the unload request, so the unload has to
  // complete first and the load must make a new copy.
  auto again = scenes.LoadSceneAsync("Level 0", LoadMode::Additive);
  host.StepUntil([&] { return again->IsDone(); });
  EXPECT_TRUE(unload->Succeeded());
  // The reloaded scene does not get the active role back by its name; only SetActiveScene or a
  // single load would give it.
  EXPECT_EQ("Splash", scenes.ActiveScene()->Name());
}

}  // namespace
}  // namespace dw::test

namespace dw::test {
namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before the host
// reads it.
void WriteFile(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

// A name in the build list is a path below scenes/; only one that names a scene file inside the
// assets folder is taken, so the list cannot load a file from anywhere else on the machine
TEST(BuildListTest, SceneNamesThatLeaveTheAssetsFolderAreRefusedAtBoot) {
  // Carries a probe so that a wrongly loaded file shows up in the look-up by type.
  const std::string outsideScene = R"({"objects": [{"name": "FromOutside", "components": [{"type": "Probe"}]}]})";
  struct Case {
    const char* what;
    // Takes the host because the folders are known only once it exists; it must run before Start,
    // which reads the list.
    std::function<std::string(TestHost&)> name;  // prepares the folders, returns the listed name
    bool taken;
  };
  const Case cases[] = {
      {"climbs out with ..",
       [&](TestHost& host) {
         // The file really exists, so the refusal must come from where it lies and not from its
         // absence.
         WriteFile(host.DataDir() / "Outside.json", outsideScene);
         return "../../" + host.DataDir().filename().string() + "/Outside";
       },
       false},
      {"absolute path",
       [&](TestHost& host) {
         WriteFile(host.DataDir() / "Outside.json", outsideScene);
         // With std::filesystem an absolute right-hand side replaces the left in a join, so simply
         // appending this name to scenes/ would lead straight to the outside file.
         return (host.DataDir() / "Outside").string();
       },
       false},
      {"link to a file outside",
       [&](TestHost& host) {
         WriteFile(host.DataDir() / "Outside.json", outsideScene);
         // The link itself lies in scenes/ and its name looks ordinary; only following it shows
         // that the target is outside.
         std::filesystem::create_symlink(host.DataDir() / "Outside.json", host.AssetsDir() / "scenes" / "Linked.json");
         return std::string("Linked");
       },
       false},
      {"no such file", [](TestHost&) { return std::string("Missing"); }, false},
      {"a folder", [](TestHost& host) {
         // The path exists with the right ending but is no regular file, so a check for existence
         // is not enough.
         std::filesystem::create_directories(host.AssetsDir() / "scenes" / "Folder.json");
         return std::string("Folder");
       },
       false},
      {"a scene in a folder of scenes",
       [](TestHost& host) {
         // Shows that a slash in a name is no ground for refusal as long as the file stays below
         // scenes/.
         host.WriteAsset("scenes/Islands/Reef.json", R"({"objects": [{"name": "Reef"}]})");
         return std::string("Islands/Reef");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal().clear();
    TestHost host([](Engine& e) { e.GetRegistry().AddComponent<Probe>("Probe"); });
    host.WriteAsset("scenes/Splash.json", R"({"objects": []})");
    const std::string name = c.name(host);
    // The tested name comes first, which makes it scenes[0] and the scene to boot. Building the
    // list through the JSON library escapes the name, as an absolute path may hold backslashes.
    host.WriteAsset("scenes/build.json", nlohmann::json{{"scenes", {name, "Splash"}}}.dump());
    host.Start();
    host.Step(3);
    EXPECT_EQ(nullptr, host.engine().FindObjectOfType<Probe>()) << "nothing from outside the assets folder loads";
    if (c.taken) {
      EXPECT_FALSE(host.engine().HadRefusedAsset());
      EXPECT_EQ(name, host.engine().Scenes().ActiveScene()->Name());
      continue;
    }
    EXPECT_TRUE(host.engine().HadRefusedAsset());
    EXPECT_EQ(2, host.engine().ExitCode());
    EXPECT_TRUE(host.log().HasError("'scenes/build.json', field 'scenes[0]': scene '" + name +
                                    "' does not name a file inside the assets folder"))
        << (host.log().Lines().empty() ? "" : host.log().Lines().back().text);
  }
}

}  // namespace
}  // namespace dw::test
