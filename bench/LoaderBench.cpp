// Loading files with one very long list (a template's components, a scene's objects): the cost
// should grow with the file, so the time per entry stays flat from 10k entries up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Engine.h"
#include "platform/PlatformTypes.h"
#include "platform/base/Log.h"
#include "platform/object/ObjectTemplate.h"
#include "platform/object/Ref.h"
#include "platform/object/Registry.h"

namespace {

class Marker : public dw::Component {};

// Names another object of the file
class Linker : public dw::Component {
 public:
  dw::Ref<Linker> other;
  static void Describe(dw::TypeBuilder<Linker>& type) { type.Field("other", &Linker::other); }
};

std::string WideTemplate(int64_t components) {
  std::string text = R"({"name": "Wide", "components": [)";
  text.reserve(text.size() + static_cast<size_t>(components) * 20);
  for (int64_t i = 0; i < components; ++i) {
    if (i > 0) text += ", ";
    text += R"({"type": "Marker"})";
  }
  return text + "]}";
}

// The real loader (read, parse, limits, then the whole check build of the template), from a fresh cache
void BM_LoadTemplateWithComponents(benchmark::State& state) {
  dw::Log::SetEcho(false);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("driftwood-loader-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "templates");
  const std::string text = WideTemplate(state.range(0));
  std::ofstream(folder / "templates" / "Wide.json") << text;
  {
    dw::EngineOptions options;
    options.assetsDir = folder;
    options.dataDir = folder / "data";
    dw::Engine engine(options);
    dw::InstallPlatform(engine);
    engine.GetRegistry().AddComponent<Marker>("Marker");
    const dw::LoadContext requester;
    for (auto _ : state) {
      auto loaded = engine.Assets().Load<dw::ObjectTemplate>("templates/Wide.json", requester);
      benchmark::DoNotOptimize(loaded.get());
      // Freeing the document is not loading it
      state.PauseTiming();
      engine.Assets().Clear();
      loaded.reset();
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(folder);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["file_mb"] = static_cast<double>(text.size()) / 1e6;
}

std::string WideScene(int64_t objects) {
  std::string text = R"({"objects": [)";
  for (int64_t i = 0; i < objects; ++i) {
    if (i > 0) text += ", ";
    text += R"({"name": "O)" + std::to_string(i) + R"(", "components": [{"type": "Linker", "fields": {"other": "O)" +
            std::to_string(objects - 1) + R"("}}]})";
  }
  return text + "]}";
}

// A scene file with one long list of objects, each naming the last one in a reference, loaded beside
// an empty scene and unloaded again
void BM_LoadSceneWithObjects(benchmark::State& state) {
  dw::Log::SetEcho(false);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("driftwood-loader-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "scenes");
  std::ofstream(folder / "scenes" / "build.json") << R"({"scenes": ["Empty", "Wide"]})";
  std::ofstream(folder / "scenes" / "Empty.json") << R"({"objects": []})";
  std::ofstream(folder / "scenes" / "Wide.json") << WideScene(state.range(0));
  {
    dw::EngineOptions options;
    options.assetsDir = folder;
    options.dataDir = folder / "data";
    dw::Engine engine(options);
    dw::InstallPlatform(engine);
    engine.GetRegistry().AddComponent<Marker>("Marker");
    engine.GetRegistry().AddComponent<Linker>("Linker");
    engine.Boot();
    engine.RunFrame();
    for (auto _ : state) {
      auto load = engine.Scenes().LoadSceneAsync("Wide", dw::LoadMode::Additive);
      engine.RunFrame();
      if (!load->IsDone()) state.SkipWithError("load did not complete in one frame");
      state.PauseTiming();
      engine.Scenes().UnloadSceneAsync("Wide");
      engine.RunFrame();
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(folder);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_LoadSceneWithObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTemplateWithComponents)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
