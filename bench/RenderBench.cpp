// Drawing "Level 0" of the real game into an offscreen window (Mesa's software GL), at both quality
// levels (the memory check at start picks them: 2000 MB gives level 0, 8000 MB level 1) and at a
// phone's portrait size and a desktop window's, with the render scale held at the preset's and free.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

// The real game booted with a window and played until the island is ready and the camera has settled
struct DrawnGame {
  std::filesystem::path data;
  std::unique_ptr<dw::Engine> engine;
  dw::Renderer* renderer = nullptr;

  DrawnGame(int memoryMb, int width, int height, dw::RendererOptions drawing = {}) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dw::Log::SetEcho(false);
    data = std::filesystem::temp_directory_path() / ("driftwood-render-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    dw::EngineOptions options;
    options.assetsDir = DRIFTWOOD_SOURCE_ASSETS;
    options.dataDir = data;
    options.memoryMb = memoryMb;
    engine = std::make_unique<dw::Engine>(options);
    dw::InstallPlatform(*engine);
    dw::game::RegisterGame(*engine);
    dw::WindowOptions window;
    window.width = width;
    window.height = height;
    engine->SetPlatform(dw::SdlPlatform::Open(window));
    auto drawn = std::make_unique<dw::Renderer>(*engine, std::move(drawing));
    renderer = drawn.get();
    engine->AddModule(std::move(drawn));
    engine->Boot();
    for (int i = 0; i < 300; ++i) engine->RunFrame();
  }
  ~DrawnGame() {
    engine->Shutdown();
    engine.reset();
    std::filesystem::remove_all(data);
  }
};

// CPU time of every thread of the process: Mesa's software GL rasterises on threads of its own
double ProcessCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

// Quality level from the reported memory: args are memory in MB, window width, height
void QualityArgs(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"memoryMb", "width", "height"});
  for (int memory : {2000, 8000}) {
    bench->Args({memory, 540, 960});
    bench->Args({memory, 1280, 720});
  }
}

// The renderer's own CPU work per frame (walking the scene, batching, effects, UI), without the time
// inside GL calls, which with Mesa's software GL does the GPU's vertex work on this thread
void BM_RenderLevel0Cpu(benchmark::State& state) {
  DrawnGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  for (auto _ : state) {
    game.engine->RunFrame();
    state.SetIterationTime(game.renderer->LastFrameStats().cpuMilliseconds / 1000.0);
    // Waiting here keeps the software GPU from falling behind and stretching the next frame
    game.renderer->FinishGpu();
  }
  state.counters["drawCalls"] = game.renderer->LastFrameStats().drawCalls;
  state.counters["glMs"] = game.renderer->LastFrameStats().glMilliseconds;
  state.counters["meshRenderers"] = game.renderer->LastFrameStats().meshRenderers;
  state.counters["batched"] = game.renderer->LastFrameStats().batchedRenderers;
}
BENCHMARK(BM_RenderLevel0Cpu)->Apply(QualityArgs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// A whole frame of the game, drawn and finished by the software renderer; cpuMs counts every thread
void BM_FrameLevel0WithFinish(benchmark::State& state) {
  DrawnGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  const double cpuBefore = ProcessCpuMilliseconds();
  for (auto _ : state) {
    game.engine->RunFrame();
    game.renderer->FinishGpu();
  }
  state.counters["cpuMs"] = (ProcessCpuMilliseconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["drawCalls"] = game.renderer->LastFrameStats().drawCalls;
  state.counters["quality"] = game.engine->GetDevice().QualityLevel();
}
BENCHMARK(BM_FrameLevel0WithFinish)->Apply(QualityArgs)->Unit(benchmark::kMillisecond)->Iterations(100)
    ->Repetitions(3)->ReportAggregatesOnly(true);

// The same frames with the render scale left to follow the frame times against a 60 Hz budget, as a
// player's run does: the frame it settles at, and the scale (the first second of play may also drop
// the device to the low preset, as it would on a phone this slow)
void BM_FrameLevel0AdaptiveScale(benchmark::State& state) {
  dw::RendererOptions drawing;
  drawing.adaptiveScale = true;
  DrawnGame game(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), static_cast<int>(state.range(2)),
                 drawing);
  game.engine->GetDevice().SetTargetFrameRate(60);
  // Time to settle: a few measurements of a second each
  for (int i = 0; i < 8 * dw::RenderScale::kWindowFrames; ++i) {
    game.engine->RunFrame();
    game.renderer->FinishGpu();
  }
  for (auto _ : state) {
    game.engine->RunFrame();
    game.renderer->FinishGpu();
  }
  state.counters["renderScale"] = game.renderer->Scale().Current();
  state.counters["quality"] = game.engine->GetDevice().QualityLevel();
  state.counters["sceneWidth"] = game.renderer->LastFrameStats().sceneWidth;
}
BENCHMARK(BM_FrameLevel0AdaptiveScale)->Apply(QualityArgs)->Unit(benchmark::kMillisecond)->Iterations(100)
    ->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
