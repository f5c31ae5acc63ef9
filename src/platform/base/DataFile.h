#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dw {

/// A path in double quotes, as error lines show file names.
std::string QuotedPath(const std::filesystem::path& path);

/// Small files in the data folder that must survive a crash whole: written to a temporary file and
/// renamed into place, never replaced by accident, and moved aside (never deleted) when unreadable.
class DataFile {
 public:
  /// The whole file as text; nullopt when it does not exist; throws nothing (`error` says what failed).
  static std::optional<std::string> Read(const std::filesystem::path& file, std::string& error);
  /// Replaces the file with `text` atomically (temp file, flush to disk, rename); false with `error` set.
  static bool WriteAtomically(const std::filesystem::path& file, const std::string& text, std::string& error);
  /// Creates the file with `text` atomically unless it exists; false with `error` set when it failed,
  /// and with `error` empty when the file was already there.
  static bool CreateAtomically(const std::filesystem::path& file, const std::string& text, std::string& error);
  /// Moves the file to a free name beside it ("<name>.unreadable-<date>-<time>"), and with it every companion
  /// file named by appending one of `companionSuffixes` (SQLite's "-wal", ...), so they keep belonging together;
  /// the new path, or nullopt with `error`.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error,
                                                        const std::vector<std::string>& companionSuffixes = {});
};

}  // namespace dw
