/*
 * Changes the prefs table of a SQLite store through a separate connection. WriteRawValue commits
 * one row and closes, while ForeignWriteLock keeps its transaction open until it is destroyed,
 * which holds off other writers.
 */
#include "support/RawStore.h"

#include <sqlite3.h>

#include <stdexcept>

namespace dw::test {

void WriteRawValue(const std::filesystem::path& storeFile, const std::string& key, const std::string& literal) {
  sqlite3* db = nullptr;
  // Without the create flag a missing file is an error, not a new empty store. A failed open can
  // still leave a handle, so it is closed too.
  if (sqlite3_open_v2(storeFile.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    throw std::runtime_error("WriteRawValue: cannot open " + storeFile.string());
  }
  // Waits up to five seconds for another connection's lock.
  sqlite3_busy_timeout(db, 5000);
  const std::string sql = "INSERT INTO prefs(key, value) VALUES('" + key + "', " + literal +
                          ") ON CONFLICT(key) DO UPDATE SET value = excluded.value";
  char* message = nullptr;
  const int code = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  // Copied before the message is freed; the throw comes last, after everything is released.
  const std::string error = message != nullptr ? message : "";
  sqlite3_free(message);
  sqlite3_close_v2(db);
  if (code != SQLITE_OK) throw std::runtime_error("WriteRawValue: " + error);
}

ForeignWriteLock::ForeignWriteLock(const std::filesystem::path& storeFile, const std::string& key) {
  if (sqlite3_open_v2(storeFile.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db_);
    throw std::runtime_error("ForeignWriteLock: cannot open " + storeFile.string());
  }
  // IMMEDIATE takes the write lock at BEGIN, not at the first write.
  const std::string sql = "BEGIN IMMEDIATE; INSERT INTO prefs(key, value) VALUES('" + key +
                          "', 1) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
  char* message = nullptr;
  const int code = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  const std::string error = message != nullptr ? message : "";
  sqlite3_free(message);
  if (code != SQLITE_OK) {
    // The destructor doesn't run when the constructor throws, so the handle is closed here.
    sqlite3_close_v2(db_);
    throw std::runtime_error("ForeignWriteLock: " + error);
  }
}

ForeignWriteLock::~ForeignWriteLock() {
  sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close_v2(db_);
}

}  // namespace dw::test
