#include "platform/base/DataFolder.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "platform/base/Log.h"

namespace dw {
namespace {

/// The variable as an absolute folder; unset, empty and relative values count as absent.
std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  std::filesystem::path folder(value);
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

}  // namespace

std::filesystem::path DataFolder::Default() {
  if (const auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME")) return *dataHome / "driftwood";
  if (const auto home = AbsoluteFromEnvironment("HOME")) return *home / ".local" / "share" / "driftwood";
  Log::Error("Neither XDG_DATA_HOME nor HOME names an absolute folder; there is no data folder");
  return {};
}

bool DataFolder::Ensure(const std::filesystem::path& folder) {
  if (folder.empty()) {
    Log::Error("Cannot create the data folder: no folder was given");
    return false;
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // A folder that already exists is fine; anything else at that path is not.
  std::error_code statusError;
  if (std::filesystem::is_directory(folder, statusError)) return true;
  Log::Error("Cannot create the data folder \"" + folder.string() + "\": " +
             (error ? error.message() : std::string("something else is in the way")));
  return false;
}

}  // namespace dw
