/*
 * Opens a lock file in the folder, puts an exclusive flock on it and hands the descriptor to a
 * FolderLock. The open descriptor is the lock, so the destructor releases it just by closing.
 * Nothing here waits: a lock held elsewhere is reported at once.
 */
#include "platform/base/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dw {

FolderLock::Outcome FolderLock::TryTake(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock,
                                        std::string& error) {
  const std::filesystem::path file = folder / kFileName;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    // A folder we may only read still gets locked through a lock file that is already there
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // With no lock file to open there is nothing to lock, which callers can tell from a failure.
    if (fd < 0 && (errno == ENOENT || errno == EACCES)) return Outcome::ReadOnly;
  }
  if (fd < 0) {
    error = "cannot open \"" + file.string() + "\": " + std::strerror(errno);
    return Outcome::Failed;
  }
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // close can change errno, so the reason is kept first.
    const int failure = errno;
    ::close(fd);
    if (failure == EWOULDBLOCK) return Outcome::InUse;
    error = "cannot lock \"" + file.string() + "\": " + std::strerror(failure);
    return Outcome::Failed;
  }
  lock.reset(new FolderLock(fd));
  return Outcome::Taken;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace dw
