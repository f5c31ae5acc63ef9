/*
 * Prints log lines and gives a copy of each to the live captures. gLogMutex guards the echo switch
 * and the capture list, while each capture's own mutex guards its lines. Write locks the global
 * mutex first and the capture's second; keep that order, and never log while holding either.
 */
#include "platform/base/Log.h"

#include <algorithm>
#include <cstdio>

namespace dw {
namespace {

std::mutex gLogMutex;
bool gEcho = true;
// Not owned: each capture adds itself when built and removes itself when destroyed.
std::vector<LogCapture*> gCaptures;

}  // namespace

void Log::Info(std::string_view text) { Write(false, text); }
void Log::Error(std::string_view text) { Write(true, text); }

void Log::SetEcho(bool echo) {
  std::lock_guard lock(gLogMutex);
  gEcho = echo;
}

void Log::Write(bool error, std::string_view text) {
  std::lock_guard lock(gLogMutex);
  if (gEcho) {
    FILE* out = error ? stderr : stdout;
    // Text, newline and flush happen under the lock, so lines from two threads do not mix.
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
  }
  for (LogCapture* capture : gCaptures) {
    std::lock_guard captureLock(capture->mutex_);
    capture->lines_.push_back(LogLine{error, std::string(text)});
  }
}

LogCapture::LogCapture() {
  std::lock_guard lock(gLogMutex);
  gCaptures.push_back(this);
}

LogCapture::~LogCapture() {
  // Waits for a Write in progress, which may still be using this capture.
  std::lock_guard lock(gLogMutex);
  gCaptures.erase(std::remove(gCaptures.begin(), gCaptures.end(), this), gCaptures.end());
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

bool LogCapture::HasError(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    // An empty text is found in every string, so the default argument matches whichever error line
    // there is.
    return line.error && line.text.find(text) != std::string::npos;
  });
}

int LogCapture::IndexOf(std::string_view text, int from) const {
  std::lock_guard lock(mutex_);
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < lines_.size(); ++i) {
    if (lines_[i].text.find(text) != std::string::npos) return static_cast<int>(i);
  }
  return -1;
}

int LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.text.find(text) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace dw
