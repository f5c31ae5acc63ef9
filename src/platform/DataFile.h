#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace dw {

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
  /// Moves the file to a free name beside it ("<name>.unreadable-<date>-<time>"); the new path, or nullopt with `error`.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error);
};

}  // namespace dw
