// Drawing "Level 0" of the real game at 540x960 into an offscreen window (Mesa's software GL).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/GameTypes.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/PlatformTypes.h"
#include "platform/render/Renderer.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

// The real game booted with a window and played until the island is ready and the camera has settled
struct DrawnGame {
  std::filesystem::path data;
  std::unique_ptr<dw::Engine> engine;
  dw::Renderer* renderer = nullptr;

  DrawnGame() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dw::Log::SetEcho(false);
    data = std::filesystem::temp_directory_path() / ("driftwood-render-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    dw::EngineOptions options;
    options.assetsDir = DRIFTWOOD_SOURCE_ASSETS;
    options.dataDir = data;
    engine = std::make_unique<dw::Engine>(options);
    dw::InstallPlatform(*engine);
    dw::game::RegisterGame(*engine);
    dw::WindowOptions window;
    engine->SetPlatform(dw::SdlPlatform::Open(window));
    auto drawing = std::make_unique<dw::Renderer>(*engine);
    renderer = drawing.get();
    engine->AddModule(std::move(drawing));
    engine->Boot();
    for (int i = 0; i < 300; ++i) engine->RunFrame();
  }
  ~DrawnGame() {
    engine->Shutdown();
    engine.reset();
    std::filesystem::remove_all(data);
  }
};

// The renderer's own CPU work per frame (walking the scene, batching, effects, UI), without the time
// inside GL calls, which with Mesa's software GL does the GPU's vertex work on this thread
void BM_RenderLevel0Cpu(benchmark::State& state) {
  DrawnGame game;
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
BENCHMARK(BM_RenderLevel0Cpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A whole frame of the game, drawn and finished by the software renderer
void BM_FrameLevel0WithFinish(benchmark::State& state) {
  DrawnGame game;
  for (auto _ : state) {
    game.engine->RunFrame();
    game.renderer->FinishGpu();
  }
  state.counters["drawCalls"] = game.renderer->LastFrameStats().drawCalls;
}
BENCHMARK(BM_FrameLevel0WithFinish)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
