#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dw {

/// One line written to the log: a plain line or an error line.
struct LogLine {
  bool error = false;
  std::string text;
};

/// The engine's log: plain lines to standard output, error lines to standard error, as written.
class Log {
 public:
  /// Writes a plain line.
  static void Info(std::string_view text);
  /// Writes an error line.
  static void Error(std::string_view text);
  /// Turns printing on or off (captures still see every line); tests keep their output quiet.
  static void SetEcho(bool echo);

 private:
  friend class LogCapture;
  static void Write(bool error, std::string_view text);
};

/// Records every line written while it lives, for tests; captures nest.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Every line captured so far, in order.
  std::vector<LogLine> Lines() const;
  /// Whether some captured line (plain or error) contains the text.
  bool Contains(std::string_view text) const;
  /// Whether some captured error line contains the text.
  bool HasError(std::string_view text = {}) const;
  /// Index of the first line containing the text at or after `from`, or -1.
  int IndexOf(std::string_view text, int from = 0) const;
  /// Number of lines that contain the text.
  int Count(std::string_view text) const;
  /// Forgets what was captured.
  void Clear();

 private:
  friend class Log;
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace dw
