#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace dw {

/// An OS lock on a folder, so that two copies of the game never play on one data folder. The lock is
/// held by an open file (`driftwood.lock` in the folder) and ends with this object or with the process,
/// so the lock of a killed run never blocks the next one.
class FolderLock {
 public:
  /// What trying to take the lock found.
  enum class Outcome { Taken, InUse, ReadOnly, Failed };

  /// Tries to take the lock of `folder` without waiting; `lock` holds it when the outcome is Taken, `error`
  /// says why when Failed. ReadOnly: the folder has no lock file and none can be made there.
  static Outcome TryTake(const std::filesystem::path& folder, std::unique_ptr<FolderLock>& lock, std::string& error);
  /// Lets go of the lock; the lock file stays (removing it could race with a copy that just opened it).
  ~FolderLock();
  /// One holder per lock.
  FolderLock(const FolderLock&) = delete;
  /// One holder per lock.
  FolderLock& operator=(const FolderLock&) = delete;

  /// File name of the lock inside the folder.
  static constexpr const char* kFileName = "driftwood.lock";

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace dw
