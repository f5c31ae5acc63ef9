#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/FileLimit.h"

namespace dw {

/// Deepest nesting of arrays and objects a game file may use.
inline constexpr int kMaxJsonDepth = 64;
/// Longest string (a value or a key) a game file may hold, in bytes.
inline constexpr size_t kMaxJsonString = 1024;

/// Reads a JSON file of at most `limit` bytes with the nesting and string limits; throws `LoadError` naming
/// `displayName` on any fault.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName, const FileLimit& limit);
/// Parses JSON text with the same limits (a tighter nesting if given); throws `LoadError` naming `displayName`.
nlohmann::json ParseJson(const std::string& text, const std::string& displayName, int maxDepth = kMaxJsonDepth);

}  // namespace dw
