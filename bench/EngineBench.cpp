// Engine core timings: one frame of a busy scene, and loading a large scene file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/PlatformTypes.h"

namespace {

// Ticks once per frame and keeps one routine waiting
class Busy : public dw::Component {
 public:
  float sum = 0.0f;
  void OnFrame(float dt) override { sum += dt; }
};

// The loop has no end: each wait of 1000 seconds is followed by another, so the routine stays with
// the scheduler instead of finishing.
class Waiter : public dw::Component {
 public:
  void OnStart() override { StartRoutine(Wait()); }
  dw::Routine Wait() {
    for (;;) co_await dw::WaitSeconds(1000.0);
  }
};

// Scratch assets folder named by process ID, so benchmark processes running side by side don't
// share one. Declare it before the engine: locals are destroyed in reverse order, so the folder
// then outlives the engine that uses it.
class BenchFolder {
 public:
  BenchFolder() {
    path_ = std::filesystem::temp_directory_path() / ("driftwood-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_ / "scenes");
  }
  ~BenchFolder() { std::filesystem::remove_all(path_); }
  // The stream is a temporary, closed at the end of the statement, so the text is written out
  // before an engine reads it. Only scenes/ exists beforehand; other subfolders are not made here.
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(path_ / relative) << text;
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::unique_ptr<dw::Engine> MakeEngine(const BenchFolder& folder) {
  dw::Log::SetEcho(false);
  dw::EngineOptions options;
  options.assetsDir = folder.Path();
  options.dataDir = folder.Path() / "data";
  auto engine = std::make_unique<dw::Engine>(options);
  dw::InstallPlatform(*engine);
  engine->GetRegistry().AddComponent<Busy>("Busy");
  engine->GetRegistry().AddComponent<Waiter>("Waiter");
  return engine;
}

// Lays the objects out in rows of 50 along x, one unit apart: object 123 gets position (23, 0, 2).
std::string SceneOf(int objects, const std::string& component) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < objects; ++i) {
    list.push_back({{"name", "Object" + std::to_string(i)},
                    {"position", {i % 50, 0, i / 50}},
                    {"components", {{{"type", component}}}}});
  }
  return nlohmann::json{{"objects", list}}.dump();
}

void BM_FrameWith1000TickingObjectsAnd200Routines(benchmark::State& state) {
  BenchFolder folder;
  nlohmann::json scene = nlohmann::json::parse(SceneOf(1000, "Busy"));
  for (int i = 0; i < 200; ++i) {
    scene["objects"].push_back({{"name", "Waiter" + std::to_string(i)}, {"components", {{{"type", "Waiter"}}}}});
  }
  folder.Write("scenes/build.json", R"({"scenes": ["Main"]})");
  folder.Write("scenes/Main.json", scene.dump());
  auto engine = MakeEngine(folder);
  engine->Boot();
  // Boot and these frames are untimed, so start-up work done in them doesn't count.
  for (int i = 0; i < 5; ++i) engine->RunFrame();
  for (auto _ : state) engine->RunFrame();
  state.counters["routines"] = static_cast<double>(engine->GetScheduler().RoutineCount());
}
BENCHMARK(BM_FrameWith1000TickingObjectsAnd200Routines)->Unit(benchmark::kMicrosecond);

void BM_Load2000ObjectSceneFile(benchmark::State& state) {
  BenchFolder folder;
  folder.Write("scenes/build.json", R"({"scenes": ["Empty", "Big"]})");
  folder.Write("scenes/Empty.json", R"({"objects": []})");
  folder.Write("scenes/Big.json", SceneOf(2000, "Busy"));
  auto engine = MakeEngine(folder);
  engine->Boot();
  engine->RunFrame();
  for (auto _ : state) {
    // Additive, so Big joins what is already loaded instead of replacing it; the time covers the
    // request and one frame.
    auto load = engine->Scenes().LoadSceneAsync("Big", dw::LoadMode::Additive);
    engine->RunFrame();
    if (!load->IsDone()) state.SkipWithError("load did not complete in one frame");
    // Unloading is untimed, and its own frame runs before the clock resumes, so the next load
    // doesn't pay for it.
    state.PauseTiming();
    engine->Scenes().UnloadSceneAsync("Big");
    engine->RunFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Load2000ObjectSceneFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
