#include "platform/base/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <system_error>

namespace dw {

std::string QuotedPath(const std::filesystem::path& path) {
  // Appended piece by piece: GCC 12 warns falsely about overlapping copies in "\"" + text + "\""
  std::string quoted;
  quoted.reserve(path.native().size() + 2);
  quoted += '"';
  quoted += path.native();
  quoted += '"';
  return quoted;
}

namespace {

namespace fs = std::filesystem;

/// Renames without ever replacing an existing file; false with errno set on failure.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
  // The browser's file system has no hard links ("Too many links"), but its folder is ours alone: one
  // thread, and one tab per profile, so nothing can take the name between the look and the rename
  struct stat taken = {};
  if (::lstat(to.c_str(), &taken) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
#else
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // Some file systems cannot refuse to replace by themselves; a hard link can
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  return false;
#endif
}

/// Writes `text` to a fresh temporary file beside `file` and flushes it to disk; its path, or nullopt.
std::optional<fs::path> WriteTemporary(const fs::path& file, const std::string& text, std::string& error) {
  const fs::path temporary = file.parent_path() / (file.filename().string() + ".tmp-" + std::to_string(::getpid()));
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot create " + QuotedPath(temporary) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // The player's files are theirs alone, whatever the umask lets through
  ::fchmod(fd, 0600);
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool complete = written == text.size() && ::fsync(fd) == 0;
  const int savedErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!complete || !closed) {
    error = "cannot write " + QuotedPath(temporary) + ": " + std::strerror(complete ? errno : savedErrno);
    ::unlink(temporary.c_str());
    return std::nullopt;
  }
  return temporary;
}

/// Flushes the folder so that a rename in it survives a power loss.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already succeeded here, so a folder that cannot be opened does not turn the
  // result into a failure.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<std::string> DataFile::Read(const fs::path& file, std::string& error) {
  std::error_code status;
  // Links are not followed, so a dangling link goes on to fail with an error instead of passing
  // for a missing file.
  if (!fs::exists(fs::symlink_status(file, status))) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + QuotedPath(file) + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool DataFile::WriteAtomically(const fs::path& file, const std::string& text, std::string& error) {
  const std::optional<fs::path> temporary = WriteTemporary(file, text, error);
  if (!temporary) return false;
  // rename swaps the name in one step: a reader finds the old content or the whole new one.
  if (::rename(temporary->c_str(), file.c_str()) != 0) {
    error = "cannot rename " + QuotedPath(*temporary) + " to " + QuotedPath(file) + ": " + std::strerror(errno);
    ::unlink(temporary->c_str());
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

bool DataFile::CreateAtomically(const fs::path& file, const std::string& text, std::string& error) {
  // An empty error is how callers recognise "already there", so text from an earlier call has to
  // go.
  error.clear();
  const std::optional<fs::path> temporary = WriteTemporary(file, text, error);
  if (!temporary) return false;
  if (!RenameNoReplace(*temporary, file)) {
    if (errno != EEXIST) error = "cannot rename " + QuotedPath(*temporary) + " to " + QuotedPath(file) + ": " + std::strerror(errno);
    ::unlink(temporary->c_str());
    return false;
  }
  SyncFolder(file.parent_path());
  return true;
}

std::optional<fs::path> DataFile::MoveAside(const fs::path& file, std::string& error,
                                            const std::vector<std::string>& companionSuffixes) {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.filename().string() + ".unreadable-" + stamp;
  const auto withSuffix = [](const fs::path& path, const std::string& suffix) {
    fs::path result = path;
    result += suffix;
    return result;
  };
  const auto exists = [](const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
  };
  // The stamp counts whole seconds, so a second move within one second meets a taken name; attempt
  // 2 then appends "-2".
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const fs::path target = file.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
    // A name is free only when no companion of it is left over either
    bool taken = false;
    for (const std::string& suffix : companionSuffixes) taken = taken || exists(withSuffix(target, suffix));
    if (taken) continue;
    if (!RenameNoReplace(file, target)) {
      if (errno == EEXIST) continue;
      error = std::strerror(errno);
      return std::nullopt;
    }
    // The main file has moved by now. If a companion fails, the main file stays at its new name,
    // which the error gives.
    for (const std::string& suffix : companionSuffixes) {
      const fs::path companion = withSuffix(file, suffix);
      if (!exists(companion)) continue;
      if (!RenameNoReplace(companion, withSuffix(target, suffix))) {
        error = "moved it to " + QuotedPath(target) + " but not its " + suffix + " file: " + std::strerror(errno);
        return std::nullopt;
      }
    }
    SyncFolder(file.parent_path());
    return target;
  }
  error = "no free name beside it";
  return std::nullopt;
}

}  // namespace dw
