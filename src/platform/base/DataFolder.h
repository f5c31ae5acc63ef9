#pragma once
#include <filesystem>

namespace dw {

/// Where the game keeps the player's files (progress and the like).
class DataFolder {
 public:
  /// `$XDG_DATA_HOME/driftwood` when that is an absolute path, else `$HOME/.local/share/driftwood`;
  /// empty (with an error line) when neither variable gives an absolute folder.
  static std::filesystem::path Default();
  /// Creates the folder and its parents if missing; false with an error line when it cannot be a folder.
  static bool Ensure(const std::filesystem::path& folder);
};

}  // namespace dw
