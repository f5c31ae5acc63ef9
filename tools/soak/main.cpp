// driftwood_soak: the play bot plays ISLANDS islands (default 1,000, about 44 hours of game time) headless
// on a fresh data folder and prints, at every island start, the resident memory (now and peak), the heap in
// use, the scene objects alive and the stock item pool; at the end the islands played, the resident memory
// at islands 1, 100 and 1,000, whether memory stayed flat after the first island and whether any error line
// was written. Exit 1 on a stall (the bot giving up on an island), an error line, growth, or fewer islands
// played than asked, so a script can run it unattended:
//   driftwood_soak "$(mktemp -d)" 1000
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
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
    std::fprintf(stderr, "usage: driftwood_soak DATA_DIR [ISLANDS]\n");
    return 2;
  }
  const int islands = argc > 2 ? std::atoi(argv[2]) : 1000;
  if (islands < 1) {
    std::fprintf(stderr, "driftwood_soak: ISLANDS must be a whole number above 0, not '%s'\n", argv[2]);
    return 2;
  }
  // Later islands take longer than the bot's usual patience of 20 minutes: give each island an hour. One
  // step more than asked, so the bot is still playing when the last island asked for is done
  std::vector<dw::game::BotStep> plan = dw::game::PlayEveryIsland(islands + 1);
  for (dw::game::BotStep& step : plan) step.maxFrames = std::max(step.maxFrames, int64_t{60 * 60 * 60});
  // As the program does: no record of the bot's input, the clips played or the vibrations, which would
  // grow for hours
  const dw::game::BotGame game(DRIFTWOOD_SOURCE_ASSETS, argv[1], std::move(plan), false);
  dw::Engine& engine = game.GetEngine();
  const dw::game::PlayBot& bot = game.Bot();
  dw::Log::SetEcho(false);
  dw::LogCapture log;
  engine.Boot();

  // A run that neither ends nor stalls within two hours of game time an island is stuck some other way
  const int64_t frameCap = static_cast<int64_t>(islands) * 2 * 3600 * engine.GetDevice().TargetFrameRate();
  int island = -1;
  int firstLevel = -1;
  int islandsStarted = 0;
  int islandsPlayed = 0;
  std::map<int, long> rssAt;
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
  int64_t frame = 0;
  bool pending = false;
  for (; frame < frameCap && islandsPlayed < islands && !bot.Failed() && !engine.QuitRequested(); ++frame) {
    engine.RunFrame();
    dw::game::HCService* hub = dw::game::HCService::instance.Get();
    if (hub == nullptr || hub->dataService.Get() == nullptr || hub->mechanicManager.Get() == nullptr) continue;
    poolMax = std::max(poolMax, hub->mechanicManager->stockList.size());
    const int current = hub->dataService->currentLevel;
    if (current != island) {
      if (firstLevel < 0) firstLevel = current;
      island = current;
      islandsPlayed = current - firstLevel;
      // The finished island is still loaded for its last moments: measure once the next one is prepared
      keepErrorLines();
      pending = true;
    }
    if (pending && log.Contains("SplashOff is Fired")) {
      pending = false;
      ++islandsStarted;
      const long rss = StatusKb("VmRSS");
      const long peak = StatusKb("VmHWM");
      const long heap = HeapKb();
      const size_t objects = LiveObjects(engine);
      if (islandsStarted == 1 || islandsStarted == 100 || islandsStarted == 1000) rssAt[islandsStarted] = rss;
      if (islandsStarted == 2) {
        heapFirst = heap;
        peakFirst = peak;
        objectsFirst = objects;
      }
      if (islandsStarted >= 2) objectsMax = std::max(objectsMax, objects);
      peakLast = peak;
      heapLast = heap;
      std::printf("%7d  %9lld  %7ld  %7ld  %7ld  %7zu  %4zu\n", islandsStarted, static_cast<long long>(frame), rss,
                  peak, heap, objects, hub->mechanicManager->stockList.size());
      std::fflush(stdout);
    }
    if (frame % 600 == 0) keepErrorLines();
  }
  const double hours = engine.Time() / 3600.0;
  const bool stalled = bot.Failed();
  const std::string stalledOn = bot.CurrentLabel();
  engine.Shutdown();
  keepErrorLines();
  for (const std::string& line : errorLines) std::printf("error line: %s\n", line.c_str());
  const int errors = static_cast<int>(errorLines.size());
  const auto shownRss = [&](int at) { return rssAt.count(at) != 0 ? std::to_string(rssAt[at]) + " kB" : std::string("-"); };
  std::printf("islands played: %d of %d in %.1f h of game time (%lld frames)%s\n", islandsPlayed, islands, hours,
              static_cast<long long>(frame),
              stalled ? (", stalled on island " + std::to_string(islandsStarted) + ": '" + stalledOn + "'").c_str() : "");
  std::printf("rss at island 1: %s, island 100: %s, island 1000: %s\n", shownRss(1).c_str(), shownRss(100).c_str(),
              shownRss(1000).c_str());
  std::printf("after island 1: peak %ld kB -> %ld kB, heap %ld kB -> %ld kB, objects %zu -> at most %zu, pool at most "
              "%zu (made %d at each island start); %d error lines\n",
              peakFirst, peakLast, heapFirst, heapLast, objectsFirst, objectsMax, poolMax,
              dw::game::MechanicManager::kPoolSize, errors);
  // A few hundred kilobytes of allocator slack is not growth; a leak per island is
  const bool grew = peakFirst > 0 && peakLast > peakFirst + 4096;
  return errors > 0 || grew || stalled || islandsPlayed < islands ? 1 : 0;
}
