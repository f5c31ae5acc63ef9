/*
 * Runs the built binary through the shell and returns its exit code and both output streams.
 * RunProgram sends each stream to a temporary file, waits for the command to end, then reads,
 * deletes and splits the files. The result keeps the raw text beside the lines, and OutHas and
 * ErrHas search line by line, so a text that spans a line break is not found.
 */
#include "support/Program.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace dw::test {
namespace {

// The inner scope closes the stream before the file is removed. A missing file gives empty text,
// and a failed removal is ignored.
std::string ReadAndRemove(const std::filesystem::path& file) {
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
  return text;
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool AnyHas(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

bool ProgramRun::OutHas(const std::string& text) const { return AnyHas(out, text); }

bool ProgramRun::ErrHas(const std::string& text) const { return AnyHas(err, text); }

std::string Quote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

ProgramRun RunProgram(const std::string& arguments, const std::string& prefix) {
  // Each run captures into files of its own, so runs in parallel tests never share one
  static std::atomic<int> runs{0};
  const std::string stem = "driftwood-run-" + std::to_string(::getpid()) + "-" + std::to_string(runs++);
  const std::filesystem::path outFile = std::filesystem::temp_directory_path() / (stem + ".out");
  const std::filesystem::path errFile = std::filesystem::temp_directory_path() / (stem + ".err");
  const std::string command = prefix + (prefix.empty() ? "" : " ") + Quote(DRIFTWOOD_BINARY) + " " + arguments +
                              " >" + Quote(outFile) + " 2>" + Quote(errFile);
  const int status = std::system(command.c_str());
  ProgramRun run;
  // The wait status holds an exit code only when the shell ended normally.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.outText = ReadAndRemove(outFile);
  run.errText = ReadAndRemove(errFile);
  run.out = SplitLines(run.outText);
  run.err = SplitLines(run.errText);
  return run;
}

}  // namespace dw::test
