#pragma once
// Writes values into a store file the way another program could: of any SQLite type, behind the game's back.
#include <filesystem>
#include <string>

struct sqlite3;

namespace dw::test {

/// Stores the SQL literal `literal` (1.5, 'abc', x'00') under `key` in the store file; throws on failure.
void WriteRawValue(const std::filesystem::path& storeFile, const std::string& key, const std::string& literal);

/// Another program holding the store's write lock while it lives: an open write transaction that has
/// written `key`, rolled back when it goes.
class ForeignWriteLock {
 public:
  /// Takes the lock; throws when the store can't be opened or is locked already.
  ForeignWriteLock(const std::filesystem::path& storeFile, const std::string& key);
  ~ForeignWriteLock();
  ForeignWriteLock(const ForeignWriteLock&) = delete;
  ForeignWriteLock& operator=(const ForeignWriteLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace dw::test
