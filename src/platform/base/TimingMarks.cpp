#include "platform/base/TimingMarks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace dw {

TimingMarks::TimingMarks() {
  const char* file = std::getenv("DRIFTWOOD_MARKS");
  if (file != nullptr) file_ = file;
}

int64_t TimingMarks::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void TimingMarks::Mark(std::string_view name) {
  if (file_.empty() || std::find(seen_.begin(), seen_.end(), name) != seen_.end()) return;
  const int64_t now = Now();
  seen_.emplace_back(name);
  // Appended and closed at once, so a reader sees each mark as it happens and a crash keeps the earlier ones
  if (FILE* out = std::fopen(file_.c_str(), "a")) {
    std::fprintf(out, "%.*s %lld\n", static_cast<int>(name.size()), name.data(), static_cast<long long>(now));
    std::fclose(out);
  }
}

}  // namespace dw
