#include "platform/base/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <set>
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
  // The player's files are nobody else's business: a folder we create is private to the user
  if (!std::filesystem::exists(std::filesystem::symlink_status(folder, error))) {
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) == 0) {
      // The umask may take away more than group and others' bits; the folder is the user's, whole
      ::chmod(folder.c_str(), 0700);
    } else if (errno != EEXIST) {
      error = std::error_code(errno, std::generic_category());
    }
  }
  // A folder that already exists is fine; anything else at that path is not.
  std::error_code statusError;
  if (std::filesystem::is_directory(folder, statusError)) return true;
  // Every service of the folder asks again; the player is told once
  static std::set<std::filesystem::path> reported;
  if (reported.insert(folder).second) {
    Log::Error("Cannot create the data folder \"" + folder.string() + "\": " +
               (error ? error.message() : std::string("something that is not a folder is in the way")));
  }
  return false;
}

void DataFolder::RemoveLeftoverTemporaries(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0 || mark + 5 == name.size()) continue;
    if (name.find_first_not_of("0123456789", mark + 5) != std::string::npos) continue;
    std::error_code kind;
    if (!entry.is_regular_file(kind)) continue;
    std::error_code removal;
    if (!std::filesystem::remove(entry.path(), removal)) {
      Log::Error("Could not remove the leftover temporary file \"" + entry.path().string() + "\": " + removal.message());
    }
  }
}

}  // namespace dw
