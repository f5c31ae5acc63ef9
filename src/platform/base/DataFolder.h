#pragma once
#include <filesystem>

namespace dw {

/// Where the game keeps the player's files (progress and the like).
class DataFolder {
 public:
  /// `$XDG_DATA_HOME/driftwood` when that is an absolute path, else `$HOME/.local/share/driftwood`;
  /// empty (with an error line) when neither variable gives an absolute folder.
  static std::filesystem::path Default();
  /// Creates the folder (private to the user, 0700) and its parents if missing; false with an error line when it
  /// cannot be a folder.
  static bool Ensure(const std::filesystem::path& folder);
  /// Removes the temporary files ("<name>.tmp-<pid>") that runs killed in the middle of a write left behind.
  /// Only for a folder this run has locked: no other copy can be writing one.
  static void RemoveLeftoverTemporaries(const std::filesystem::path& folder);
};

}  // namespace dw
