#include "platform/services/KeyValueStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/base/DataFile.h"
#include "platform/base/Log.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

/// Marks a file as ours in the SQLite header: 'DWOD'.
constexpr int64_t kApplicationId = 0x44574F44;
/// Schema version written by this build.
constexpr int64_t kSchemaVersion = 1;
/// How long a write waits for another program to let go of the file: a quit held up by a foreign lock
/// gives up within this, well inside a second.
constexpr int kBusyTimeoutMs = 750;

constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

/// Resets a prepared statement when a use of it ends, so it holds no lock or borrowed text.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_ = nullptr;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may carry no pointer, which SQLite would store as NULL instead of ''.
  const char* data = text.empty() ? "" : text.data();
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}


/// What opening a file showed.
enum class Verdict { Ready, Unreadable, Unavailable };

/// Outcome of opening and checking a store file.
struct Checked {
  Verdict verdict = Verdict::Ready;
  std::string reason;
};

/// Sorts an SQLite failure: only a file SQLite calls damaged or foreign is unreadable; anything
/// else (locks, I/O, permissions, memory) may pass, so the file must stay where it is.
Checked Failure(sqlite3* db, int code) {
  const int primary = code & 0xff;
  std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
    return {Verdict::Unreadable, std::move(message)};
  }
  return {Verdict::Unavailable, std::move(message)};
}

/// Runs fixed SQL that returns no rows.
int Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

/// Runs fixed SQL returning one integer.
int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
  sqlite3_stmt* raw = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement statement(raw);
  if (code != SQLITE_OK) return code;
  code = sqlite3_step(raw);
  if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_CORRUPT : code;
  out = sqlite3_column_int64(raw, 0);
  return SQLITE_OK;
}

/// Runs fixed SQL and collects every row's text columns.
int QueryRows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows) {
  sqlite3_stmt* raw = nullptr;
  int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement statement(raw);
  if (code != SQLITE_OK) return code;
  while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int column = 0; column < sqlite3_column_count(raw); ++column) {
      const unsigned char* text = sqlite3_column_text(raw, column);
      row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    rows.push_back(std::move(row));
  }
  return code == SQLITE_DONE ? SQLITE_OK : code;
}

/// Whether the schema holds exactly the prefs table this build writes, and nothing else.
bool HasOurSchema(sqlite3* db, int& code) {
  std::vector<std::vector<std::string>> objects;
  code = QueryRows(db, "SELECT type, name, tbl_name FROM sqlite_schema ORDER BY name", objects);
  if (code != SQLITE_OK) return false;
  const std::vector<std::vector<std::string>> expectedObjects = {
      {"table", "prefs", "prefs"}, {"index", "sqlite_autoindex_prefs_1", "prefs"}};
  if (objects != expectedObjects) return false;

  std::vector<std::vector<std::string>> columns;
  code = QueryRows(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') ORDER BY cid",
                   columns);
  if (code != SQLITE_OK) return false;
  const std::vector<std::vector<std::string>> expectedColumns = {{"key", "TEXT", "1", "1"},
                                                                 {"value", "", "1", "0"}};
  return columns == expectedColumns;
}

/// Writes the schema into an empty database, all or nothing.
int CreateSchema(sqlite3* db) {
  const std::string sql = "BEGIN IMMEDIATE;"
                          "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
                          "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";" +
                          kCreateTable + ";COMMIT;";
  const int code = Execute(db, sql.c_str());
  if (code != SQLITE_OK && sqlite3_get_autocommit(db) == 0) Execute(db, "ROLLBACK");
  return code;
}

std::string Hex32(int64_t value) {
  char text[16] = {};
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(static_cast<uint32_t>(value)));
  return text;
}

/// Why we may not write the store file or a file SQLite keeps beside it, or nothing. Asked before SQLite
/// opens the store: opening a read-only store makes its side files with the store's own read-only mode,
/// and those would keep every later run from saving even after the player makes the store writable again.
std::optional<std::string> NotWritable(const fs::path& file) {
  for (const char* side : {"", "-wal", "-shm", "-journal"}) {
    fs::path path = file;
    path += side;
    if (::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0) continue;
    if (*side == '\0') return "the file is read-only";
    return "the file " + QuotedPath(path) + " beside it is read-only";
  }
  return std::nullopt;
}

/// Opens `file` and checks that it is a store of ours, giving an empty database its schema.
Checked OpenAndCheck(const fs::path& file, Connection& connection) {
  if (std::optional<std::string> reason = NotWritable(file)) return {Verdict::Unavailable, std::move(*reason)};
  // A new save is the player's alone, whatever the umask lets through; SQLite gives its -wal and -shm
  // files the save's own mode
  const int created = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (created >= 0) {
    ::fchmod(created, 0600);
    ::close(created);
  }
  sqlite3* raw = nullptr;
  int code = sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
  connection.reset(raw);
  if (code != SQLITE_OK) return Failure(raw, code);
  sqlite3* db = raw;

  // Until the file is accepted, closing must not fold its WAL into it: a rejected file is kept as found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  if ((code = Execute(db, "PRAGMA trusted_schema = OFF")) != SQLITE_OK) return Failure(db, code);

  int64_t applicationId = 0;
  int64_t schemaVersion = 0;
  int64_t objectCount = 0;
  if ((code = QueryInt(db, "PRAGMA application_id", applicationId)) != SQLITE_OK ||
      (code = QueryInt(db, "PRAGMA user_version", schemaVersion)) != SQLITE_OK ||
      (code = QueryInt(db, "SELECT count(*) FROM sqlite_schema", objectCount)) != SQLITE_OK) {
    return Failure(db, code);
  }

  std::vector<std::vector<std::string>> mode;
  const bool isEmpty = applicationId == 0 && schemaVersion == 0 && objectCount == 0;
  if (isEmpty) {
    // Nothing to lose in an empty file (one left by a crash right after creation, say), so it becomes the store.
    // WAL is a property of the file; set before the first write so the schema is written through it too.
    if ((code = QueryRows(db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return Failure(db, code);
    if ((code = CreateSchema(db)) != SQLITE_OK) return Failure(db, code);
  } else {
    if (applicationId != kApplicationId) {
      return {Verdict::Unreadable, applicationId == 0
                                       ? std::string("it is an SQLite database without our application id")
                                       : "it belongs to another program, application id " +
                                             Hex32(applicationId)};
    }
    if (schemaVersion > kSchemaVersion) {
      return {Verdict::Unreadable, "it was written by a newer version of the game, schema version " +
                                       std::to_string(schemaVersion)};
    }
    if (schemaVersion != kSchemaVersion) {
      return {Verdict::Unreadable, "its schema version " + std::to_string(schemaVersion) + " is unknown"};
    }
    std::vector<std::vector<std::string>> problems;
    if ((code = QueryRows(db, "PRAGMA quick_check", problems)) != SQLITE_OK) return Failure(db, code);
    if (problems.empty() || problems.front() != std::vector<std::string>{"ok"}) {
      const std::string first = problems.empty() || problems.front().empty() ? "" : problems.front().front();
      return {Verdict::Unreadable, "its integrity check failed: " + first};
    }
    if (!HasOurSchema(db, code)) {
      if (code != SQLITE_OK) return Failure(db, code);
      return {Verdict::Unreadable, "it has no prefs table of the expected shape"};
    }
    if ((code = QueryRows(db, "PRAGMA journal_mode = WAL", mode)) != SQLITE_OK) return Failure(db, code);
  }

  // A store that can't be written is left alone; the game plays on from a copy of it in memory
  if (sqlite3_db_readonly(db, "main") == 1) return {Verdict::Unavailable, "the file is read-only"};
  if (mode.empty() || mode.front() != std::vector<std::string>{"wal"}) {
    Log::Error("Progress store " + QuotedPath(file) + " could not switch to WAL; it keeps a rollback journal");
  }
  if ((code = Execute(db, "PRAGMA synchronous = FULL")) != SQLITE_OK) return Failure(db, code);
  // Some ways of not being writable only show at the first write (a side file of another user, say):
  // found now, the game plays from memory and says so, instead of failing each save later
  if ((code = Execute(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return Failure(db, code);
  if ((code = Execute(db, "ROLLBACK")) != SQLITE_OK) return Failure(db, code);
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return {};
}

/// The file as a URI that SQLite opens read-only without ever writing beside it.
std::string ReadOnlyUri(const fs::path& file, bool immutable) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : fs::absolute(file).string()) {
    if (std::isalnum(c) != 0 || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xf];
    }
  }
  uri.append(immutable ? "?mode=ro&immutable=1" : "?mode=ro");
  return uri;
}

/// Copies a store file of ours into `memory`; false (memory untouched) when it can't be read or isn't ours.
bool CopyIntoMemory(const fs::path& file, sqlite3* memory) {
  std::error_code status;
  if (!fs::is_regular_file(file, status)) return false;
  // Without a WAL beside it the file holds everything, and an immutable open reads it without making any file;
  // with one, a read-only open takes the WAL in (in a folder we may not write that fails, and the file alone is read)
  fs::path wal = file;
  wal += "-wal";
  const bool hasWal = fs::exists(wal, status);
  for (const bool immutable : {!hasWal, true}) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(ReadOnlyUri(file, immutable).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                     nullptr);
    Connection source(raw);
    if (code != SQLITE_OK) continue;
    int64_t applicationId = 0;
    int schemaCode = SQLITE_OK;
    if (QueryInt(raw, "PRAGMA application_id", applicationId) != SQLITE_OK || applicationId != kApplicationId ||
        !HasOurSchema(raw, schemaCode)) {
      continue;
    }
    sqlite3_backup* backup = sqlite3_backup_init(memory, "main", raw, "main");
    if (backup == nullptr) continue;
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped == SQLITE_DONE) return true;
  }
  return false;
}

Statement Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  return Statement(raw);
}

}  // namespace

/// Connection, prepared statements and open batches of one store.
struct KeyValueStore::Impl {
  /// One open batch, innermost last.
  struct OpenBatch {
    uint64_t id = 0;
    bool failed = false;
  };

  fs::path path;
  bool inMemory = false;
  Connection db;
  Statement select;
  Statement upsert;
  Statement remove;
  Statement savepoint;
  Statement rollbackTo;
  Statement release;
  Statement rollback;
  std::vector<OpenBatch> batches;
  uint64_t nextBatchId = 1;
  std::optional<fs::path> movedAsideTo;
  std::function<void()> onWritten;
  /// Error lines already printed: a lasting fault (a full disk, a foreign lock) is told once per run.
  std::set<std::string> reported;
  /// A write found the file locked by another program: later writes try once without waiting, until one
  /// gets through.
  bool lockedOut = false;

  void Report(const std::string& line) {
    if (reported.insert(line).second) Log::Error(line);
  }

  ~Impl() {
    if (db != nullptr && sqlite3_get_autocommit(db.get()) == 0) sqlite3_step(rollback.get());
  }

  bool PrepareAll() {
    sqlite3* handle = db.get();
    select = Prepare(handle, "SELECT value FROM prefs WHERE key = ?1");
    upsert = Prepare(handle,
                     "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    remove = Prepare(handle, "DELETE FROM prefs WHERE key = ?1");
    savepoint = Prepare(handle, "SAVEPOINT batch");
    rollbackTo = Prepare(handle, "ROLLBACK TO batch");
    release = Prepare(handle, "RELEASE batch");
    rollback = Prepare(handle, "ROLLBACK");
    return select && upsert && remove && savepoint && rollbackTo && release && rollback;
  }

  bool Step(sqlite3_stmt* statement) {
    StatementUse use(statement);
    return sqlite3_step(statement) == SQLITE_DONE;
  }

  std::string LastError() const { return sqlite3_errmsg(db.get()); }

  /// A write has reached the file.
  void Written() {
#ifdef __EMSCRIPTEN__
    // The browser copies whole files to IndexedDB after each write: the log folded back into the store
    // keeps that copy to the store's own few pages instead of a log that grows to megabytes
    if (!inMemory) sqlite3_wal_checkpoint_v2(db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
#endif
    if (onWritten) onWritten();
  }

  /// A batch whose transaction SQLite already rolled back (after I/O errors) must not let writes autocommit.
  bool InFailedBatch() const {
    return !batches.empty() && (batches.back().failed || sqlite3_get_autocommit(db.get()) != 0);
  }

  /// Looks the key up and hands its value column to `use`; false when missing or unreadable.
  template <typename Use>
  bool Read(std::string_view key, Use use) {
    sqlite3_stmt* statement = select.get();
    StatementUse statementUse(statement);
    int code = BindText(statement, 1, key);
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    if (code == SQLITE_ROW) {
      use(statement);
      return true;
    }
    if (code != SQLITE_DONE) {
      Report("Could not read key \"" + std::string(key) + "\" from progress store " + QuotedPath(path) + ": " +
                 LastError());
    }
    return false;
  }

  /// Runs a bound write statement; a failure inside a batch dooms the batch.
  bool Write(sqlite3_stmt* statement, std::string_view key, int bindCode) {
    StatementUse statementUse(statement);
    // The batch's first failed write said so for the whole batch
    if (InFailedBatch()) return false;
    const int code = bindCode == SQLITE_OK ? sqlite3_step(statement) : bindCode;
    if (code == SQLITE_DONE) {
      if (lockedOut) sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
      lockedOut = false;
      if (batches.empty()) Written();
      return true;
    }
    // Waiting once for another program's lock is enough: the next writes (the rest of a quit) don't wait
    if ((code & 0xff) == SQLITE_BUSY && !lockedOut) {
      lockedOut = true;
      sqlite3_busy_timeout(db.get(), 0);
    }
    Report("Could not write key \"" + std::string(key) + "\" to progress store " + QuotedPath(path) + ": " +
           (bindCode == SQLITE_OK ? LastError() : std::string(sqlite3_errstr(bindCode))) +
           (batches.empty() ? "" : "; nothing of its batch is written"));
    if (!batches.empty()) batches.back().failed = true;
    return false;
  }

  uint64_t Begin() {
    OpenBatch batch{nextBatchId++, InFailedBatch()};
    if (!batch.failed && !Step(savepoint.get())) {
      Report("Could not start a batch in progress store " + QuotedPath(path) + ": " + LastError());
      batch.failed = true;
    }
    batches.push_back(batch);
    return batch.id;
  }

  /// Undoes the innermost batch's writes and forgets it.
  void RollBackInnermost() {
    // Once SQLite has dropped the transaction there is nothing left to undo.
    if (sqlite3_get_autocommit(db.get()) == 0) {
      const bool ok = batches.size() == 1 ? Step(rollback.get()) : Step(rollbackTo.get()) && Step(release.get());
      if (!ok) Report("Could not roll back a batch in progress store " + QuotedPath(path) + ": " + LastError());
    }
    batches.pop_back();
  }

  bool End(uint64_t id, bool commit) {
    size_t index = 0;
    while (index < batches.size() && batches[index].id != id) ++index;
    if (index == batches.size()) {
      if (commit) Report("Commit of a batch of progress store " + QuotedPath(path) + " that had already ended");
      return false;
    }

    bool keep = commit;
    if (commit && index + 1 != batches.size()) {
      Report("A batch of progress store " + QuotedPath(path) +
                 " was committed while an inner batch was open; rolled back both");
      keep = false;
    }
    while (batches.size() > index + 1) RollBackInnermost();
    // Its failed write already said the batch is lost
    if (commit && InFailedBatch()) keep = false;
    if (!keep) {
      RollBackInnermost();
      return false;
    }
    if (!Step(release.get())) {
      Report("Could not commit a batch to progress store " + QuotedPath(path) + ": " + LastError());
      RollBackInnermost();
      return false;
    }
    batches.pop_back();
    if (batches.empty()) Written();
    return true;
  }
};

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const fs::path& file) {
  auto impl = std::make_shared<Impl>();
  impl->path = file;
  Checked checked = OpenAndCheck(file, impl->db);
  if (checked.verdict == Verdict::Unreadable) {
    // The file must be closed before it moves, and is never replaced in place.
    impl->db.reset();
    std::string failure;
    // The files SQLite keeps beside the store belong with it wherever it goes
    const std::optional<fs::path> movedTo = DataFile::MoveAside(file, failure, {"-wal", "-shm", "-journal"});
    if (!movedTo) {
      Log::Error("Progress store " + QuotedPath(file) + " could not be read: " + checked.reason +
                 "; it could not be moved aside either (" + failure + "), so it was left as it is");
      return nullptr;
    }
    Log::Error("Progress store " + QuotedPath(file) + " could not be read: " + checked.reason + "; moved it to " +
               QuotedPath(*movedTo) + " and started a fresh store");
    impl->movedAsideTo = *movedTo;
    checked = OpenAndCheck(file, impl->db);
  }
  if (checked.verdict != Verdict::Ready) {
    Log::Error("Could not open progress store " + QuotedPath(file) + ": " + checked.reason);
    return nullptr;
  }
  if (!impl->PrepareAll()) {
    Log::Error("Could not prepare progress store " + QuotedPath(file) + ": " + impl->LastError());
    return nullptr;
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory(const fs::path& copyOf) {
  auto impl = std::make_shared<Impl>();
  impl->path = copyOf.empty() ? fs::path(":memory:") : copyOf;
  impl->inMemory = true;
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  impl->db.reset(raw);
  if (code != SQLITE_OK) {
    Log::Error(std::string("Could not open a progress store in memory: ") + sqlite3_errstr(code));
    return nullptr;
  }
  if (copyOf.empty() || !CopyIntoMemory(copyOf, raw)) {
    if (const int created = CreateSchema(raw); created != SQLITE_OK) {
      Log::Error(std::string("Could not open a progress store in memory: ") + sqlite3_errstr(created));
      return nullptr;
    }
  }
  if (!impl->PrepareAll()) {
    Log::Error("Could not prepare a progress store in memory: " + impl->LastError());
    return nullptr;
  }
  return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(impl)));
}

bool KeyValueStore::InMemory() const { return impl_->inMemory; }

KeyValueStore::KeyValueStore(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::HasKey(std::string_view key) const {
  return impl_->Read(key, [](sqlite3_stmt*) {});
}

int64_t KeyValueStore::GetInt(std::string_view key, int64_t fallback) const {
  int64_t result = fallback;
  impl_->Read(key, [&result](sqlite3_stmt* statement) {
    if (sqlite3_column_type(statement, 0) == SQLITE_INTEGER) result = sqlite3_column_int64(statement, 0);
  });
  return result;
}

KeyValueStore::Value KeyValueStore::Get(std::string_view key) const {
  Value value;
  impl_->Read(key, [&value](sqlite3_stmt* statement) {
    switch (sqlite3_column_type(statement, 0)) {
      case SQLITE_INTEGER:
        value.type = Value::Type::Integer;
        value.integer = sqlite3_column_int64(statement, 0);
        break;
      case SQLITE_FLOAT:
        value.type = Value::Type::Real;
        value.real = sqlite3_column_double(statement, 0);
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        value.type = sqlite3_column_type(statement, 0) == SQLITE_TEXT ? Value::Type::Text : Value::Type::Blob;
        const void* bytes = value.type == Value::Type::Text ? static_cast<const void*>(sqlite3_column_text(statement, 0))
                                                            : sqlite3_column_blob(statement, 0);
        const int size = sqlite3_column_bytes(statement, 0);
        if (bytes != nullptr) value.text.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
        break;
      }
      default: break;
    }
  });
  return value;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view fallback) const {
  std::string result(fallback);
  impl_->Read(key, [&result](sqlite3_stmt* statement) {
    if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return;
    const unsigned char* text = sqlite3_column_text(statement, 0);
    const int size = sqlite3_column_bytes(statement, 0);
    result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
  });
  return result;
}

bool KeyValueStore::SetInt(std::string_view key, int64_t value) {
  sqlite3_stmt* statement = impl_->upsert.get();
  int code = BindText(statement, 1, key);
  if (code == SQLITE_OK) code = sqlite3_bind_int64(statement, 2, value);
  return impl_->Write(statement, key, code);
}

bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
  sqlite3_stmt* statement = impl_->upsert.get();
  int code = BindText(statement, 1, key);
  if (code == SQLITE_OK) code = BindText(statement, 2, value);
  return impl_->Write(statement, key, code);
}

bool KeyValueStore::DeleteKey(std::string_view key) {
  sqlite3_stmt* statement = impl_->remove.get();
  return impl_->Write(statement, key, BindText(statement, 1, key));
}

KeyValueStore::Batch KeyValueStore::BeginBatch() { return Batch(impl_, impl_->Begin()); }

const fs::path& KeyValueStore::Path() const { return impl_->path; }

const std::optional<fs::path>& KeyValueStore::MovedAsideTo() const { return impl_->movedAsideTo; }

void KeyValueStore::SetOnWritten(std::function<void()> onWritten) { impl_->onWritten = std::move(onWritten); }

KeyValueStore::Batch::Batch(std::weak_ptr<Impl> store, uint64_t id) : store_(std::move(store)), id_(id) {}

KeyValueStore::Batch::Batch(Batch&& other) noexcept
    : store_(std::move(other.store_)), id_(std::exchange(other.id_, 0)) {}

KeyValueStore::Batch::~Batch() {
  if (const std::shared_ptr<Impl> store = store_.lock()) store->End(id_, false);
}

bool KeyValueStore::Batch::Commit() {
  const std::shared_ptr<Impl> store = store_.lock();
  if (store == nullptr) {
    Log::Error("Commit of a batch whose progress store is closed; nothing was written");
    return false;
  }
  return store->End(id_, true);
}

}  // namespace dw
