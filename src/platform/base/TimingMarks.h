#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// Named moments of a run (first frame, first frame of the island, quit), each written once to the
/// file that `DRIFTWOOD_MARKS` names, as "name nanoseconds" on the steady clock. Start-up and quit
/// benchmarks read them; without the variable nothing is written.
class TimingMarks {
 public:
  /// Reads `DRIFTWOOD_MARKS`; an empty or missing value leaves every mark a no-op.
  TimingMarks();
  /// Records `name` now, once: a name seen before is ignored.
  void Mark(std::string_view name);
  /// Whether marks are written at all.
  bool On() const { return !file_.empty(); }
  /// Nanoseconds on the steady clock (CLOCK_MONOTONIC on Linux, which another process can read too).
  static int64_t Now();

 private:
  std::string file_;
  std::vector<std::string> seen_;
};

}  // namespace dw
