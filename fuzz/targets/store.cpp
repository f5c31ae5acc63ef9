// Fuzzes the decoding of stored values: the bytes are lines "key=value" written into progress.db
// with SQLite's own types (42 an integer, 1.5 a real, 'text a text, x'00ff' a blob, anything else a
// text), then the game starts on that store.
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "FuzzGame.h"
#include "platform/services/KeyValueStore.h"

namespace {

// Tries integer, real, blob and then text. A numeric form that does not parse to its end, such as
// 1-2 or a lone minus sign, falls through and is stored as text.
void Bind(sqlite3_stmt* insert, const std::string& value) {
  char* end = nullptr;
  if (!value.empty() && value.find_first_not_of("+-0123456789") == std::string::npos) {
    errno = 0;
    const long long whole = std::strtoll(value.c_str(), &end, 10);
    // An integer too large for 64 bits sets errno and falls through, so 99999999999999999999 is
    // bound as a real.
    if (errno == 0 && *end == '\0') {
      sqlite3_bind_int64(insert, 2, whole);
      return;
    }
  }
  if (!value.empty() && value.find_first_not_of("+-.0123456789eE") == std::string::npos) {
    const double real = std::strtod(value.c_str(), &end);
    if (*end == '\0') {
      sqlite3_bind_double(insert, 2, real);
      return;
    }
  }
  // The shortest blob is x'', which gives zero bytes; the size check stops x' from using its one
  // quote as both ends.
  if (value.size() >= 3 && value.rfind("x'", 0) == 0 && value.back() == '\'') {
    const std::string hex = value.substr(2, value.size() - 3);
    std::string bytes;
    // Takes two digits at a time: 00ff becomes the bytes 00 and ff, and an odd last digit is
    // dropped.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
    // SQLite must copy the bytes, because this local buffer is gone before the caller steps the
    // statement.
    sqlite3_bind_blob(insert, 2, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return;
  }
  // A leading quote forces text, so '42 is stored as the text 42 rather than as an integer.
  const std::string text = !value.empty() && value[0] == '\'' ? value.substr(1) : value;
  sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void WriteStore(const std::filesystem::path& dataDir, const std::string& lines) {
  const std::filesystem::path file = dataDir / "progress.db";
  // The game's own store makes the file, so its layout is the one the game expects
  if (dw::KeyValueStore::Open(file) == nullptr) throw std::runtime_error("cannot create the store");
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open the store");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &insert, nullptr);
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    start = end + 1;
    // Splits at the first equals sign, so a=b=c stores b=c under a; a line without one is skipped.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Bind(insert, line.substr(equals + 1));
    sqlite3_step(insert);
    // A stepped statement must be reset before it can take the next line's bindings.
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string lines(reinterpret_cast<const char*>(data), size);
  dw::fuzz::GameRun run;
  run.prepareData = [&lines](const std::filesystem::path& dataDir) { WriteStore(dataDir, lines); };
  run.frames = 60;
  dw::fuzz::RunGame(run);
  return 0;
}
