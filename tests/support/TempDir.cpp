/*
 * Gives each object its own folder, named from the process id and a counter, and deletes it on
 * destruction.
 */
#include "support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>

namespace dw::test {
namespace {

std::atomic<int> gCounter{0};

}  // namespace

TempDir::TempDir() {
  const auto base = std::filesystem::temp_directory_path();
  path_ = base / ("driftwood-test-" + std::to_string(::getpid()) + "-" + std::to_string(gCounter++));
  // Clears what an earlier process with the same id may have left behind.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& text) const {
  const std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
  return file;
}

}  // namespace dw::test
