#pragma once
// Writes values into a store file the way another program could: of any SQLite type, behind the game's back.
#include <filesystem>
#include <string>

namespace dw::test {

/// Stores the SQL literal `literal` (1.5, 'abc', x'00') under `key` in the store file; throws on failure.
void WriteRawValue(const std::filesystem::path& storeFile, const std::string& key, const std::string& literal);

}  // namespace dw::test
