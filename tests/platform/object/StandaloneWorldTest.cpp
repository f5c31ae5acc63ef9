// The object layer on its own: a World made from its services, with no engine, loads scenes and
// templates, runs the life calls, routines and delayed calls, and applies the failure policy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/object/AssetCache.h"
#include "platform/object/FailurePolicy.h"
#include "platform/object/LoadContext.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Registry.h"
#include "platform/object/Scheduler.h"
#include "platform/object/World.h"
#include "platform/object/WorldServices.h"
#include "platform/seams/Clock.h"
#include "support/Probe.h"
#include "support/TempDir.h"

namespace dw::test {
namespace {

// Fails in the call the test names, and counts its frames through a routine
class Faulty : public Component {
 public:
  std::string failIn;
  int waited = 0;
  static void Describe(TypeBuilder<Faulty>& type) { type.Field("failIn", &Faulty::failIn); }
  void OnStart() override {
    if (failIn == "OnStart") throw std::runtime_error("no start today");
    StartRoutine(CountFrames());
  }
  Routine CountFrames() {
    for (;;) {
      co_await WaitFrame();
      if (++waited == 3 && failIn == "routine") throw std::runtime_error("third frame");
    }
  }
};

// What a host hands a World, and the few steps of a frame the object layer has
class StandaloneWorld {
 public:
  explicit StandaloneWorld(const std::filesystem::path& assets) : assets_(assets, registry_) {
    registry_.AddComponent<Probe>("Probe");
    registry_.AddComponent<Faulty>("Faulty");
    failures_.SetOnRefused([this] { ++refusals; });
    world_ = std::make_unique<World>(WorldServices{registry_, assets_, scheduler_, clock_, failures_, assets});
  }
  ~StandaloneWorld() {
    world_->Shutdown();
    world_->DropScenes();
  }
  World& world() { return *world_; }
  FailurePolicy& failures() { return failures_; }
  AssetCache& assets() { return assets_; }
  void Frame() {
    clock_.BeginFrame(1.0 / 60.0);
    world_->RunStarts();
    scheduler_.RunDue();
    world_->RunDestroys();
    world_->Scenes().CompleteDue(clock_.Frame());
  }
  int refusals = 0;

 private:
  Registry registry_;
  AssetCache assets_;
  Clock clock_;
  FailurePolicy failures_;
  Scheduler scheduler_{clock_, failures_, registry_};
  std::unique_ptr<World> world_;
};

class StandaloneWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Journal().clear();
    folder.Write("templates/Crate.json",
                 R"({"name": "Crate", "components": [{"type": "Probe", "fields": {"label": "crate"}}]})");
    folder.Write("scenes/build.json", R"({"scenes": ["Main", "Broken"]})");
    folder.Write("scenes/Main.json", R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "fields": {"label": "a"}}]},
      {"name": "Box", "template": "templates/Crate.json"},
      {"name": "Off", "active": false, "components": [{"type": "Probe", "fields": {"label": "off"}}]},
      {"name": "F", "components": [{"type": "Faulty", "fields": {"failIn": "routine"}}]}]})");
    folder.Write("scenes/Broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nowhere"}]}]})");
    capture = std::make_unique<LogCapture>();
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const LogLine& line : capture->Lines()) {
      if (line.error) errors.push_back(line.text);
    }
    return errors;
  }
  bool Load(StandaloneWorld& host, const std::string& name) {
    auto load = host.world().Scenes().LoadSceneAsync(name, LoadMode::Additive);
    for (int frame = 0; frame < 10 && !load->IsDone(); ++frame) host.Frame();
    return load->Succeeded();
  }
  TempDir folder;
  std::unique_ptr<LogCapture> capture;
};

TEST_F(StandaloneWorldTest, LoadsASceneWithATemplateAndRunsItsLifeCalls) {
  StandaloneWorld host(folder.Path());
  host.world().Scenes().ReadBuildList();
  ASSERT_TRUE(Load(host, "Main"));
  host.Frame();
  World& world = host.world();
  ASSERT_NE(nullptr, world.FindObject("Box"));
  EXPECT_EQ("crate", world.FindObject("Box")->GetComponent<Probe>()->label);
  std::vector<std::string> labels;
  for (Probe* probe : world.FindObjectsOfType<Probe>()) labels.push_back(probe->label);
  EXPECT_EQ((std::vector<std::string>{"a", "crate"}), labels) << "the inactive object is not looked up";
  EXPECT_EQ((std::vector<std::string>{"a:OnCreate", "a:OnEnable", "crate:OnCreate", "crate:OnEnable", "a:OnStart",
                                      "crate:OnStart"}),
            Journal());

  // A delayed call by name finds the operation in the registry it was given
  world.FindObject("A")->GetComponent<Probe>()->Invoke("Ping", 0.0);
  host.Frame();
  EXPECT_EQ("a:Ping", Journal().back());
  // A copy made at run time goes through the same template loader
  LoadContext requester;
  requester.file = "test";
  world.Instantiate(*host.assets().Load<ObjectTemplate>("templates/Crate.json", requester));
  EXPECT_EQ(3u, world.FindObjectsOfType<Probe>().size());
  EXPECT_FALSE(host.failures().HadRefusedAsset());
}

TEST_F(StandaloneWorldTest, FailuresCostWhatItsPolicySays) {
  StandaloneWorld host(folder.Path());
  host.world().Scenes().ReadBuildList();
  ASSERT_TRUE(Load(host, "Main"));
  for (int frame = 0; frame < 6; ++frame) host.Frame();
  // The routine that throws ends with one error line; the World goes on
  ASSERT_EQ(1u, Errors().size());
  EXPECT_NE(std::string::npos, Errors()[0].find("third frame")) << Errors()[0];
  EXPECT_NE(std::string::npos, Errors()[0].find("'F'")) << Errors()[0];
  EXPECT_EQ(3, host.world().FindObject("F")->GetComponent<Faulty>()->waited);

  // A broken scene is refused whole, reported once, and nothing of it is created
  EXPECT_FALSE(Load(host, "Broken"));
  EXPECT_TRUE(host.failures().HadRefusedAsset());
  EXPECT_EQ(1, host.refusals);
  EXPECT_EQ(nullptr, host.world().FindObject("X"));
  ASSERT_EQ(2u, Errors().size());
  EXPECT_NE(std::string::npos, Errors()[1].find("Nowhere")) << Errors()[1];
}

TEST_F(StandaloneWorldTest, AskingForAnEngineItDoesNotHaveSaysWhatToDoInstead) {
  StandaloneWorld host(folder.Path());
  SceneObject& object = host.world().CreateObject("Lonely");
  try {
    (void)object.AddComponent<Probe>().GetEngine();
    FAIL() << "a World without an engine handed one out";
  } catch (const std::logic_error& error) {
    EXPECT_NE(std::string::npos, std::string(error.what()).find("GetWorld().Services()")) << error.what();
  }
}

}  // namespace
}  // namespace dw::test
