#pragma once
// The built program run as a player or a script starts it, for tests of what it prints and how it ends.
#include <filesystem>
#include <string>
#include <vector>

namespace dw::test {

/// What one run of the program left: its exit code (-1 when a signal ended it) and what it wrote to
/// standard output and standard error, kept apart.
struct ProgramRun {
  int exitCode = -1;
  /// Standard output, line by line.
  std::vector<std::string> out;
  /// Standard error, line by line.
  std::vector<std::string> err;
  /// Standard output as it was written.
  std::string outText;
  /// Standard error as it was written.
  std::string errText;
  /// Whether some line of standard output contains `text`.
  bool OutHas(const std::string& text) const;
  /// Whether some line of standard error contains `text`.
  bool ErrHas(const std::string& text) const;
};

/// A path in single quotes, for a shell command.
std::string Quote(const std::filesystem::path& path);

/// Runs the built program with `arguments` (quoted by the caller where they hold paths) through the
/// shell; `prefix` goes in front of the program (an environment, another user).
ProgramRun RunProgram(const std::string& arguments, const std::string& prefix = "");

}  // namespace dw::test
