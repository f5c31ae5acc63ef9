/*
 * Measures real time between frames and logs one summary when the component is disabled. Starting
 * sets the first time mark, each frame stores the gap since the last mark and refreshes the
 * on-screen text, and disabling turns the stored gaps into averages and percentiles. The linked
 * player supplies the workload counts for both the text and the summary.
 */
#include "game/bench/BenchPeerMeter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <string>

#include "game/bench/BenchPeerPlayer.h"
#include "platform/Engine.h"
#include "platform/base/Log.h"
#include "platform/object/FieldCodec.h"
#include "platform/ui/UiText.h"

namespace dw::game {

namespace {

// Frames at the start that warm caches and compile shaders; the steady average leaves them out
constexpr size_t kWarmUpFrames = 10;

// Milliseconds since this process started, as the kernel counts it (10 ms steps), or -1
double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string text;
  std::getline(stat, text);
  // The command name may hold spaces; the fields after it are plain numbers
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::string field;
  // The text after the bracket starts at field 3, so index is the number of the field last read.
  // The loop stops at 22, the start time in clock ticks since boot.
  size_t index = 2;
  unsigned long long startTicks = 0;
  for (size_t at = close + 2; at < text.size() && index < 22; ++index) {
    const size_t end = text.find(' ', at);
    field = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
  }
  if (index != 22) return -1.0;
  startTicks = std::stoull(field);
  double uptime = 0.0;
  std::ifstream("/proc/uptime") >> uptime;
  const double ticks = static_cast<double>(::sysconf(_SC_CLK_TCK));
  // Both values count from boot: uptime 500.25 s and 50000 ticks at 100 a second give 250 ms.
  return (uptime - static_cast<double>(startTicks) / ticks) * 1000.0;
}

std::string Milliseconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f ms", value);
  return text;
}

}  // namespace

std::string BenchPeerMeter::Workload() const {
  const BenchPeerPlayer* runner = player.Get();
  // Without a player the summary simply ends after the maximum.
  if (runner == nullptr) return {};
  return "; " + std::to_string(runner->Steps()) + " physics steps, full stacks put away: " +
         std::to_string(runner->StacksDone());
}

void BenchPeerMeter::Describe(dw::TypeBuilder<BenchPeerMeter>& type) {
  type.Field("hud", &BenchPeerMeter::hud).Field("player", &BenchPeerMeter::player);
}

void BenchPeerMeter::OnStart() { last_ = Clock::now(); }

void BenchPeerMeter::OnFrame(float deltaTime) {
  (void)deltaTime;
  const Clock::time_point now = Clock::now();
  // The first call only moves the mark, as the gap since OnStart is not a whole frame; 100 calls
  // give 99 timings.
  if (frame_ > 0) frames_.push_back(std::chrono::duration<double, std::milli>(now - last_).count());
  last_ = now;
  // The second frame begins once the first one is drawn
  if (frame_ == 1) {
    dw::Log::Info("BenchPeer ready: first frame done " + Milliseconds(MillisecondsSinceProcessStart()) +
                  " after start");
  }
  ++frame_;
  const BenchPeerPlayer* runner = player.Get();
  if (dw::UiText* text = hud.Get(); text != nullptr && runner != nullptr) {
    text->SetText("Frame " + std::to_string(frame_) + "  near " + std::to_string(runner->Nearby()) + "  stack " +
                  std::to_string(runner->Stacked()) + "  stacks " + std::to_string(runner->StacksDone()));
  }
}

void BenchPeerMeter::OnDisable() {
  // Reports once even if disabled again, and the empty check protects the size() - 1 and the
  // divisions below.
  if (reported_ || frames_.empty()) return;
  reported_ = true;
  // Sorts a copy, because leaving out the warm-up needs frames_ in time order.
  std::vector<double> sorted = frames_;
  std::sort(sorted.begin(), sorted.end());
  const double average = std::accumulate(frames_.begin(), frames_.end(), 0.0) / static_cast<double>(frames_.size());
  // Keeps at least one frame: 5 timings skip 4, 100 skip 10 and average 90.
  const size_t skip = std::min(kWarmUpFrames, frames_.size() - 1);
  const double steady = std::accumulate(frames_.begin() + static_cast<std::ptrdiff_t>(skip), frames_.end(), 0.0) /
                        static_cast<double>(frames_.size() - skip);
  const double median = sorted[sorted.size() / 2];
  // With 200 timings this picks sorted[190].
  const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
  dw::Log::Info("BenchPeer frames: " + std::to_string(frames_.size()) + " timed, average " + Milliseconds(average) +
                ", steady average " + Milliseconds(steady) + ", median " + Milliseconds(median) + ", p95 " +
                Milliseconds(p95) + ", max " + Milliseconds(sorted.back()) + Workload());
}

}  // namespace dw::game
