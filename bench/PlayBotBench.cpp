// The play bot headless: how many game frames a second it plays (real time is 60 frames a second).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/BotGame.h"
#include "game/ChainPlayer.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"

namespace {

constexpr int kFrames = 20000;

// The real game from a fresh save, steered by the bot island after island, as `--headless --autoplay`
void BM_PlayBotFramesPerSecond(benchmark::State& state) {
  dw::Log::SetEcho(false);
  const std::filesystem::path data =
      std::filesystem::temp_directory_path() / ("driftwood-bot-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    // One fixed install id: every run falls on the same side of the ads' A/B sample and plays the same game
    std::filesystem::create_directories(data);
    std::ofstream(data / "install-id") << "61d64b0dcff8d182ce86157b69a82a65";
    const dw::game::BotGame game(DRIFTWOOD_SOURCE_ASSETS, data, dw::game::PlayEveryIsland());
    dw::Engine& engine = game.GetEngine();
    engine.Boot();
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFrames; ++frame) engine.RunFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["framesPerSecond"] = kFrames / seconds;
    state.counters["timesRealTime"] = kFrames / seconds / 60.0;
    engine.Shutdown();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_PlayBotFramesPerSecond)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
