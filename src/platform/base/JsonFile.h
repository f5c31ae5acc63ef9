#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace dw {

/// Reads a JSON file with a nesting limit; throws `LoadError` naming `displayName` on any fault.
nlohmann::json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);
/// Parses JSON text with the same nesting limit; throws `LoadError` naming `displayName`.
nlohmann::json ParseJson(const std::string& text, const std::string& displayName);

}  // namespace dw
