// driftwood_soak: the play bot plays island after island headless for HOURS of game time (default 10)
// and prints, at every island start, the resident memory (now and peak), the scene objects alive and
// the stock item pool; at the end whether memory stayed flat after the first island and whether any
// error line was written. Exit 1 on an error line or growth, so a script can run it unattended:
//   driftwood_soak "$(mktemp -d)" 10
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/HCService.h"
#include "game/BotGame.h"
#include "game/ChainPlayer.h"
#include "persistence/DataService.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "stock/MechanicManager.h"

namespace {

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM")
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Bytes the program holds on the heap now, in kilobytes: unlike the resident size, free pages the
// allocator keeps for later do not count
long HeapKb() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

size_t LiveObjects(const dw::Engine& engine) {
  size_t count = 0;
  for (const dw::Scene* scene : engine.LiveScenes()) count += scene->Objects().size();
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: driftwood_soak DATA_DIR [HOURS]\n");
    return 2;
  }
  const double hours = argc > 2 ? std::stod(argv[2]) : 10.0;
  // Later islands take longer than the bot's usual patience of 20 minutes: give each island an hour
  std::vector<dw::game::BotStep> plan = dw::game::PlayEveryIsland();
  for (dw::game::BotStep& step : plan) step.maxFrames = std::max(step.maxFrames, int64_t{60 * 60 * 60});
  // As the program does: no record of the bot's input, the clips played or the vibrations, which would
  // grow for hours
  const dw::game::BotGame game(DRIFTWOOD_SOURCE_ASSETS, argv[1], std::move(plan), false);
  dw::Engine& engine = game.GetEngine();
  dw::Log::SetEcho(false);
  dw::LogCapture log;
  engine.Boot();

  const int64_t frames = static_cast<int64_t>(hours * 3600.0 * engine.GetDevice().TargetFrameRate());
  int island = -1;
  int islandsPlayed = 0;
  long rssFirst = -1;
  long peakFirst = -1;
  long peakLast = -1;
  long heapFirst = -1;
  long heapLast = -1;
  size_t poolMax = 0;
  size_t objectsFirst = 0;
  size_t objectsMax = 0;
  std::vector<std::string> errorLines;
  std::printf("islands  frame      rss_kb  peak_kb  heap_kb  objects  pool\n");
  // The capture would grow for hours, and its own growth would read as the game's: every ten seconds of
  // play only its error lines are kept
  const auto keepErrorLines = [&] {
    for (const dw::LogLine& line : log.Lines()) {
      if (line.error) errorLines.push_back(line.text);
    }
    log.Clear();
  };
  for (int64_t frame = 0; frame < frames && !engine.QuitRequested(); ++frame) {
    engine.RunFrame();
    if (frame % 600 == 0) keepErrorLines();
    dw::game::HCService* hub = dw::game::HCService::instance.Get();
    if (hub == nullptr || hub->dataService.Get() == nullptr || hub->mechanicManager.Get() == nullptr) continue;
    poolMax = std::max(poolMax, hub->mechanicManager->stockList.size());
    const int current = hub->dataService->currentLevel;
    if (current == island) continue;
    // A new island has begun: the one before it is fully unloaded by now
    island = current;
    ++islandsPlayed;
    const long rss = StatusKb("VmRSS");
    const long peak = StatusKb("VmHWM");
    const long heap = HeapKb();
    const size_t objects = LiveObjects(engine);
    if (islandsPlayed == 2) {
      heapFirst = heap;
      rssFirst = rss;
      peakFirst = peak;
      objectsFirst = objects;
    }
    if (islandsPlayed >= 2) objectsMax = std::max(objectsMax, objects);
    peakLast = peak;
    heapLast = heap;
    std::printf("%7d  %9lld  %7ld  %7ld  %7ld  %7zu  %4zu\n", islandsPlayed, static_cast<long long>(frame), rss, peak, heap, objects,
                hub->mechanicManager->stockList.size());
    std::fflush(stdout);
  }
  engine.Shutdown();
  keepErrorLines();
  for (const std::string& line : errorLines) std::printf("error line: %s\n", line.c_str());
  const int errors = static_cast<int>(errorLines.size());
  std::printf("game time %.1f h, %d islands; after island 1: peak %ld kB -> %ld kB, rss %ld kB -> %ld kB now, "
              "heap %ld kB -> %ld kB, "
              "objects %zu -> at most %zu, pool at most %zu (made %d at each island start); %d error lines\n",
              hours, islandsPlayed, peakFirst, peakLast, rssFirst, StatusKb("VmRSS"), heapFirst, heapLast, objectsFirst, objectsMax, poolMax,
              dw::game::MechanicManager::kPoolSize, errors);
  // A few hundred kilobytes of allocator slack is not growth; a leak per island is
  const bool grew = peakFirst > 0 && peakLast > peakFirst + 4096;
  return errors > 0 || grew ? 1 : 0;
}
