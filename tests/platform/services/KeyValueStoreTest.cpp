/*
 * Exercises a SQLite-backed key/value store, the data folder helpers and the folder lock on real
 * files, in a temporary folder made per test. Store tests mostly write inside an inner scope, let
 * the store close there and open the same path again, so the later checks read what reached the
 * disk. Situations that can't be staged in one process, such as a killed writer, a capped file
 * size or a killed lock holder, run in a forked child that answers through a pipe or its exit
 * code. Damage tests alter the bytes of a healthy file and expect it to be kept aside unchanged.
 * Captured log lines are checked too, because when an error is told, and how often, is part of the
 * tested behaviour.
 */
#include "platform/services/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/DataFolder.h"
#include "platform/base/FolderLock.h"
#include "platform/base/Log.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, just as an empty file does, so a caller that
// cares about the difference has to check existence itself.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever stood at the path. The stream closes when the function returns, so the bytes
// are there for the next open; a failed write isn't reported.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Appends to the path's text instead of adding a component: "progress.db" with "-wal" becomes
// "progress.db-wal", the name SQLite gives the write-ahead log, where operator/ would look for
// "-wal" below the file.
fs::path WithSuffix(const fs::path& path, const char* suffix) {
  fs::path result = path;
  result += suffix;
  return result;
}

std::vector<std::string> ErrorLines(const LogCapture& capture) {
  std::vector<std::string> errors;
  for (const LogLine& line : capture.Lines()) {
    if (line.error) errors.push_back(line.text);
  }
  return errors;
}

/// A fresh temporary folder for each test, removed afterwards; log output stays quiet.
class TempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "driftwood-test-XXXXXX").string();
    // mkdtemp replaces the X's inside the string itself, so the pattern holds the real folder name
    // only after this call. A failure here ends SetUp and the test body doesn't run.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    Log::SetEcho(false);
  }

  void TearDown() override {
    Log::SetEcho(true);
    std::error_code error;
    // The overload with an error code doesn't throw, so a folder that can't be removed won't break
    // TearDown.
    fs::remove_all(folder_, error);
  }

  fs::path StorePath() const { return folder_ / "progress.db"; }

  std::unique_ptr<KeyValueStore> OpenStore() const { return KeyValueStore::Open(StorePath()); }

  /// Store files moved aside in the folder (their companions left out), sorted.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> moved;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      const bool companion = name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
      // The prefix leaves out the live store, which has the same base name, and its own
      // companions. A moved "progress.db.unreadable-1-wal" matches the prefix but is dropped as a
      // companion, so one moved store counts as one entry.
      if (name.starts_with("progress.db.unreadable-") && !companion) moved.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes two calls comparable.
    std::sort(moved.begin(), moved.end());
    return moved;
  }

  fs::path folder_;
};

class KeyValueStoreTest : public TempFolderTest {};

/// Runs `work` in a forked child whose exit code it returns; the child never touches gtest.
int RunInChild(const std::function<int()>& work) {
  const pid_t child = fork();
  // _exit skips the exit handlers and buffered output the child inherited from the test process,
  // so nothing of the parent's is run or printed twice.
  if (child == 0) _exit(work());
  int status = 0;
  // A failed fork, a failed wait and a child ended by a signal all give -1, which no exit code can
  // be.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(KeyValueStoreTest, IntegersRoundTripAcrossReopen) {
  // The values sit where a narrower type would cut them: 1 << 40 is 1099511627776 and its negative
  // neighbour -1099511627783, both far outside 32 bits, and the last two are the ends of the
  // 64-bit range.
  const std::vector<std::pair<std::string, int64_t>> cases = {
      {"zero", 0},
      {"one", 1},
      {"minusOne", -1},
      {"coins", 1234567},
      {"beyond32Bits", int64_t{1} << 40},
      {"negativeBeyond32Bits", -(int64_t{1} << 40) - 7},
      {"max", std::numeric_limits<int64_t>::max()},
      {"min", std::numeric_limits<int64_t>::min()},
  };
  LogCapture capture;
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    for (const auto& [key, value] : cases) EXPECT_TRUE(store->SetInt(key, value)) << key;
    // The fallback 99 is none of the stored values, so a lost key shows up as a mismatch.
    for (const auto& [key, value] : cases) EXPECT_EQ(store->GetInt(key, 99), value) << key;
  }
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  for (const auto& [key, value] : cases) EXPECT_EQ(store->GetInt(key, 99), value) << key << " after reopen";
  EXPECT_FALSE(capture.HasError());
}

TEST_F(KeyValueStoreTest, StringsRoundTripAcrossReopen) {
  // Text that a careless store would cut short or misread: quotes that would end an SQL literal, a
  // NUL in the middle (the length 3 is given because a plain literal would stop at it), an empty
  // key, and 200000 characters, more than SQLite's largest page of 65536 bytes can hold.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"name", "Marin"},
      {"empty", ""},
      {"unicode", "Ünïcødé 🌴 島"},
      {"quotes", "it's \"quoted\"'); DROP TABLE prefs; --"},
      {"embeddedNul", std::string("a\0b", 3)},
      {"long", std::string(200000, 'x')},
      {"", "value of the empty key"},
      {"key with 'quotes' and \"more\"", "quoted key"},
      {"🌴", "unicode key"},
  };
  LogCapture capture;
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    for (const auto& [key, value] : cases) EXPECT_TRUE(store->SetString(key, value)) << key;
    for (const auto& [key, value] : cases) EXPECT_EQ(store->GetString(key, "fallback"), value) << key;
    // A view with no data behind it is still an empty text, not a missing value.
    EXPECT_TRUE(store->SetString("defaultView", std::string_view()));
  }
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  for (const auto& [key, value] : cases) {
    EXPECT_EQ(store->GetString(key, "fallback"), value) << key << " after reopen";
  }
  // With "fallback" as the default, an empty result proves that an empty text was stored.
  EXPECT_EQ(store->GetString("defaultView", "fallback"), "");
  EXPECT_FALSE(capture.HasError());
}

TEST_F(KeyValueStoreTest, MissingKeysAndOtherTypesGiveTheFallback) {
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", -5), -5);
    EXPECT_EQ(store->GetString("missing", "none"), "none");

    ASSERT_TRUE(store->SetString("digits", "7"));
    ASSERT_TRUE(store->SetInt("coins", 7));
    EXPECT_TRUE(store->HasKey("digits"));
    EXPECT_TRUE(store->HasKey("coins"));
    // Reading with the other type's getter doesn't convert: the text "7" isn't returned as 7, nor
    // the integer 7 as text, although HasKey is true for both.
    EXPECT_EQ(store->GetInt("digits", -5), -5);
    EXPECT_EQ(store->GetString("coins", "none"), "none");

    // The last write decides the type.
    ASSERT_TRUE(store->SetInt("level", 3));
    ASSERT_TRUE(store->SetString("level", "three"));
    EXPECT_EQ(store->GetInt("level", -5), -5);
    EXPECT_EQ(store->GetString("level", "none"), "three");
    ASSERT_TRUE(store->SetInt("level", 4));
    EXPECT_EQ(store->GetInt("level", -5), 4);
    EXPECT_EQ(store->GetString("level", "none"), "none");

    EXPECT_TRUE(store->DeleteKey("coins"));
    // Deleting a key that was never stored also succeeds: true means the key is gone, not that
    // something was removed.
    EXPECT_TRUE(store->DeleteKey("neverStored"));
    EXPECT_FALSE(store->HasKey("coins"));
    EXPECT_EQ(store->GetInt("coins", -5), -5);
  }
  // Types are stored as written: digits stay text and integers stay integers on disk.
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("digits", -5), -5);
  EXPECT_EQ(store->GetString("digits", "none"), "7");
  EXPECT_EQ(store->GetInt("level", -5), 4);
  EXPECT_FALSE(store->HasKey("coins"));
}

TEST_F(KeyValueStoreTest, BatchWithoutCommitLeavesPreviousValues) {
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("coins", 10));
    ASSERT_TRUE(store->SetString("island", "home"));
    ASSERT_TRUE(store->SetString("hat", "straw"));
    {
      // The batch ends with this scope and without Commit, which rolls it back. It holds an
      // overwrite, a new key and a deletion, because undoing each of them looks different
      // afterwards.
      KeyValueStore::Batch batch = store->BeginBatch();
      EXPECT_TRUE(store->SetInt("coins", 99));
      EXPECT_TRUE(store->SetString("island", "far"));
      EXPECT_TRUE(store->SetInt("added", 1));
      EXPECT_TRUE(store->DeleteKey("hat"));
      // The batch sees its own writes.
      EXPECT_EQ(store->GetInt("coins", 0), 99);
      EXPECT_FALSE(store->HasKey("hat"));
    }
    // Read through the same store first, so that the rollback is seen to take effect at once; the
    // reopen below then checks the file.
    EXPECT_EQ(store->GetInt("coins", 0), 10);
    EXPECT_EQ(store->GetString("island", ""), "home");
    EXPECT_FALSE(store->HasKey("added"));
    EXPECT_EQ(store->GetString("hat", ""), "straw");
  }
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("coins", 0), 10);
  EXPECT_EQ(store->GetString("island", ""), "home");
  EXPECT_FALSE(store->HasKey("added"));
  EXPECT_EQ(store->GetString("hat", ""), "straw");
}

TEST_F(KeyValueStoreTest, CommittedBatchIsSeenAfterReopen) {
  LogCapture capture;
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetString("hat", "straw"));
    // Declared outside the inner scope so that the batch can outlive the handle BeginBatch
    // returned.
    std::optional<KeyValueStore::Batch> kept;
    {
      KeyValueStore::Batch batch = store->BeginBatch();
      EXPECT_TRUE(store->SetInt("coins", 42));
      // The batch moves on; the moved-from handle must not end it.
      kept.emplace(std::move(batch));
    }
    // Writes name the store and not a batch handle, so these two still belong to the open batch
    // that `kept` now holds.
    EXPECT_TRUE(store->SetString("island", "far"));
    EXPECT_TRUE(store->DeleteKey("hat"));
    EXPECT_TRUE(kept->Commit());
    // Checked between the two commits, so the "already ended" line can only come from the second
    // one.
    EXPECT_FALSE(capture.HasError());
    EXPECT_FALSE(kept->Commit());
    EXPECT_TRUE(capture.HasError("already ended"));

    // A batch without writes commits successfully too.
    KeyValueStore::Batch empty = store->BeginBatch();
    EXPECT_TRUE(empty.Commit());
  }
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("coins", 0), 42);
  EXPECT_EQ(store->GetString("island", ""), "far");
  EXPECT_FALSE(store->HasKey("hat"));
}

TEST_F(KeyValueStoreTest, NestedBatchesEndInnermostFirst) {
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("outer", 0));
    ASSERT_TRUE(store->SetInt("inner", 0));
    {
      KeyValueStore::Batch outer = store->BeginBatch();
      EXPECT_TRUE(store->SetInt("outer", 1));
      {
        // An inner batch that ends without Commit undoes its own writes and no more: "inner" goes
        // back to 0 while "outer" keeps the 1 written by the batch around it.
        KeyValueStore::Batch dropped = store->BeginBatch();
        EXPECT_TRUE(store->SetInt("inner", 1));
      }
      EXPECT_EQ(store->GetInt("outer", -1), 1);
      EXPECT_EQ(store->GetInt("inner", -1), 0);
      {
        // A committed inner batch becomes part of the outer one, so "second" still depends on the
        // outer Commit below.
        KeyValueStore::Batch inner = store->BeginBatch();
        EXPECT_TRUE(store->SetInt("second", 2));
        EXPECT_TRUE(inner.Commit());
      }
      EXPECT_TRUE(outer.Commit());
    }

    // Committing an outer batch while an inner one is open keeps neither.
    LogCapture capture;
    // Both handles stay open on purpose. The outer Commit fails and discards the two 5s, so the
    // inner Commit has nothing left to keep and fails as well; the values fall back to 1 and 0
    // from the batch committed above.
    KeyValueStore::Batch outer = store->BeginBatch();
    EXPECT_TRUE(store->SetInt("outer", 5));
    KeyValueStore::Batch inner = store->BeginBatch();
    EXPECT_TRUE(store->SetInt("inner", 5));
    EXPECT_FALSE(outer.Commit());
    EXPECT_TRUE(capture.HasError("inner batch"));
    EXPECT_FALSE(inner.Commit());
    EXPECT_EQ(store->GetInt("outer", -1), 1);
    EXPECT_EQ(store->GetInt("inner", -1), 0);
    // With both ended, writes are their own transactions again.
    EXPECT_TRUE(store->SetInt("after", 1));
  }
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("outer", -1), 1);
  EXPECT_EQ(store->GetInt("inner", -1), 0);
  EXPECT_EQ(store->GetInt("second", -1), 2);
  EXPECT_EQ(store->GetInt("after", -1), 1);
}

TEST_F(KeyValueStoreTest, ClosingTheStoreRollsBackAnOpenBatch) {
  {
    // Not const, unlike the other stores here, because the test closes it by hand while the batch
    // is still open.
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("coins", 1));
    KeyValueStore::Batch batch = store->BeginBatch();
    EXPECT_TRUE(store->SetInt("coins", 2));
    // The batch handle now outlives its store. Its Commit is expected to return false with an
    // error line, and the old value 1 has to be on disk afterwards.
    store.reset();
    // Started after the close, so a line logged by closing wouldn't satisfy the check on Commit.
    LogCapture capture;
    EXPECT_FALSE(batch.Commit());
    EXPECT_TRUE(capture.HasError());
  }
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("coins", 0), 1);
}

TEST_F(KeyValueStoreTest, WriterKilledMidBatchLeavesPreviousValues) {
  {
    // This store closes before the fork below, because an SQLite connection must not be carried
    // into a child process.
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SetInt("coins", 10));
    ASSERT_TRUE(store->SetInt("wood", 20));
    ASSERT_TRUE(store->SetString("island", "home"));
  }
  int ready[2] = {-1, -1};
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    const auto store = OpenStore();
    // Exiting closes the child's end of the pipe, so the parent's read returns 0 instead of
    // waiting on.
    if (store == nullptr) _exit(1);
    KeyValueStore::Batch batch = store->BeginBatch();
    store->SetInt("coins", 11);
    store->SetString("island", "far");
    // More than SQLite's page cache holds, so uncommitted pages reach the WAL before the kill.
    const std::string filler(64 * 1024, 'f');
    // 64 fillers of 64 KiB make 4 MiB of uncommitted text, well above the 1 MiB of WAL that the
    // parent asks for after the kill.
    for (int index = 0; index < 64; ++index) store->SetString("filler" + std::to_string(index), filler);
    store->SetInt("wood", 21);
    const char midBatch = 'm';
    // The byte is sent after the last write and before any Commit, so once the parent has it the
    // batch is complete but still open. The endless pause then keeps it open until the signal
    // comes.
    if (write(ready[1], &midBatch, 1) != 1) _exit(2);
    for (;;) pause();
  }
  // The parent has to drop its own copy of the write end. Otherwise the read below would never see
  // the end of the pipe if the child died before sending its byte.
  close(ready[1]);
  char byte = 0;
  const ssize_t got = read(ready[0], &byte, 1);
  // The child is killed and reaped before the first assertion on the outcome, since an assertion
  // that fails returns at once and would leave it pausing forever.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  ASSERT_EQ(got, 1) << "the writer never reached the middle of its batch";
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  std::error_code error;
  // A killed process can't tidy up, so its WAL is still beside the store. This has to be measured
  // before the reopen, which recovers the WAL.
  const auto walSize = fs::file_size(WithSuffix(StorePath(), "-wal"), error);
  ASSERT_TRUE(!error && walSize > (1u << 20))
      << "the uncommitted batch never reached the disk, so this test would prove nothing";

  LogCapture capture;
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("coins", 0), 10);
  EXPECT_EQ(store->GetInt("wood", 0), 20);
  EXPECT_EQ(store->GetString("island", ""), "home");
  // The first filler is the one most likely to have left the page cache, so it would show up if
  // uncommitted pages were taken as valid.
  EXPECT_FALSE(store->HasKey("filler0"));
  EXPECT_FALSE(capture.HasError());
  EXPECT_TRUE(MovedAside().empty());
}

TEST_F(KeyValueStoreTest, FailedWritesKeepOldValuesAndLaterWritesWork) {
  // Each check the child makes, failing ones reported by their bit in its exit code.
  const std::vector<std::string> checks = {
      "the store opens and file sizes can be capped",
      "a failed write reports false",
      "a failed write keeps the old value",
      "a batch failing at commit reports false",
      "a batch failing at commit keeps none of its writes",
      "a write failing inside a batch reports false",
      "a write after a failed one in the same batch is dropped, not stored on its own",
      "a batch with a failed write keeps none of its writes",
      "every kind of failure writes an error line, each once",
      "writes work again once there is room",
  };
  // The child caps the size of files it may write, so SQLite's writes fail as on a full disk.
  const fs::path file = StorePath();
  const int faults = RunInChild([&file]() {
    // By default SIGXFSZ ends a process that writes past its size limit. Ignored, the write fails
    // with an error instead, which SQLite can report.
    signal(SIGXFSZ, SIG_IGN);
    const auto store = KeyValueStore::Open(file);
    // Returning 1 sets bit 0, the first entry of `checks`: the setup failed and nothing further
    // was tried.
    if (store == nullptr || !store->SetString("note", "old")) return 1;
    std::error_code error;
    const auto walSize = fs::file_size(WithSuffix(file, "-wal"), error);
    rlimit original = {};
    if (error || getrlimit(RLIMIT_FSIZE, &original) != 0) return 1;
    rlimit capped = original;
    // With the limit at the WAL's present size, nothing can be appended to it, while what it
    // already holds stays readable. Changing the soft limit alone allows it to be raised again
    // later.
    capped.rlim_cur = walSize;
    if (setrlimit(RLIMIT_FSIZE, &capped) != 0) return 1;

    int found = 0;
    LogCapture capture;
    const std::string big(256 * 1024, 'b');
    if (store->SetString("note", big)) found |= 1 << 1;
    if (store->GetString("note", "") != "old") found |= 1 << 2;
    {
      KeyValueStore::Batch batch = store->BeginBatch();
      store->SetInt("coins", 5);
      // At 256 KiB this fits in the page cache, so the failure is expected at Commit and not at
      // this write.
      store->SetString("note", big);
      if (batch.Commit()) found |= 1 << 3;
    }
    if (store->HasKey("coins") || store->GetString("note", "") != "old") found |= 1 << 4;
    {
      // Larger than SQLite's page cache, so this write itself has to reach the file and fails.
      const std::string huge(4 * 1024 * 1024, 'h');
      KeyValueStore::Batch batch = store->BeginBatch();
      store->SetInt("wood", 5);
      if (store->SetString("note", huge)) found |= 1 << 5;
      // The limit is lifted before the next write, so "stone" has room to succeed. SQLite may
      // already have rolled the transaction back after the failed write, and a store that didn't
      // remember the failure would then save "stone" on its own.
      setrlimit(RLIMIT_FSIZE, &original);
      if (store->SetInt("stone", 5)) found |= 1 << 6;
      // The result isn't looked at here; the check after this scope asks whether anything of the
      // batch was kept.
      batch.Commit();
    }
    if (store->HasKey("wood") || store->HasKey("stone") || store->GetString("note", "") != "old") {
      found |= 1 << 7;
    }
    // A failed single write and a failed batch each say so; the second batch failing the same way is the
    // same fault, told once
    std::set<std::string> told;
    for (const LogLine& line : capture.Lines()) {
      if (line.error && !told.insert(line.text).second) found |= 1 << 8;
    }
    if (capture.Count("progress.db") < 2) found |= 1 << 8;
    if (!store->SetString("after", "written")) found |= 1 << 9;
    return found;
  });
  ASSERT_GE(faults, 0) << "the child did not exit normally";
  for (size_t bit = 0; bit < checks.size(); ++bit) EXPECT_EQ(faults & (1 << bit), 0) << checks[bit];

  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetString("note", ""), "old");
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_FALSE(store->HasKey("wood"));
  EXPECT_FALSE(store->HasKey("stone"));
  EXPECT_EQ(store->GetString("after", ""), "written");
}

/// A kind of damage turning a good store file's bytes into an unreadable one.
struct UnreadableCase {
  const char* name = "";
  // Takes the good bytes by value and returns the damaged ones, so the caller still has the
  // original to compare with.
  std::function<std::string(std::string)> damage;
};

// GoogleTest finds this by the argument's type and uses it in failure messages; without it the
// struct would be printed as raw bytes.
void PrintTo(const UnreadableCase& unreadableCase, std::ostream* out) { *out << unreadableCase.name; }

// SQLite stores its header numbers with the highest byte first. The shifts run 24, 16, 8, 0, so
// the value 2 at offset 60 sets bytes 60 to 63 to 0, 0, 0, 2. The four bytes must already exist;
// the test checks the size before it applies any damage.
void SetBigEndian32(std::string& bytes, size_t offset, uint32_t value) {
  for (int index = 0; index < 4; ++index) {
    bytes[offset + static_cast<size_t>(index)] = static_cast<char>((value >> (24 - 8 * index)) & 0xffu);
  }
}

class UnreadableStoreTest : public TempFolderTest, public testing::WithParamInterface<UnreadableCase> {
 protected:
  /// Bytes of a closed, healthy store holding keys k0..k299 over several pages.
  std::string GoodStoreBytes() const {
    // Built in a folder of its own so that StorePath() stays unused until the damaged bytes are
    // written there.
    const fs::path source = folder_ / "source";
    fs::create_directory(source);
    {
      const auto store = KeyValueStore::Open(source / "progress.db");
      // The empty result is caught by the caller's check on the size.
      if (store == nullptr) return {};
      KeyValueStore::Batch batch = store->BeginBatch();
      for (int index = 0; index < 300; ++index) {
        // 300 values of 100 characters make 30000 bytes, over seven pages of 4096, which leaves
        // pages beyond the first for the damage to hit. The letter changes with the index: k27
        // holds b's, as 27 % 26 is 1.
        store->SetString("k" + std::to_string(index), std::string(100, static_cast<char>('a' + index % 26)));
      }
      batch.Commit();
    }
    // Read after the store has closed, because SQLite folds the WAL into the main file when the
    // last connection closes; before that, the rows could still be missing from these bytes.
    std::string bytes = ReadBytes(source / "progress.db");
    fs::remove_all(source);
    return bytes;
  }
};

// Offsets are those of the SQLite file header: user_version at 60, application_id at 68.
const UnreadableCase kUnreadableCases[] = {
    {"GarbageBytes",
     [](std::string) {
       // Ignores the good bytes. The text in front takes the place of SQLite's header, and the
       // loop adds 8192 bytes: 37 is odd, so the low byte runs through all 256 values before it
       // repeats.
       std::string bytes = "Not a database at all, just a player's note. ";
       for (int index = 0; index < 8192; ++index) bytes += static_cast<char>((index * 37 + 11) % 256);
       return bytes;
     }},
    {"OtherApplicationId",
     [](std::string bytes) {
       // Everything else in the file stays valid, so SQLite itself reads it without complaint and
       // the store has to notice the foreign id.
       SetBigEndian32(bytes, 68, 0x12345678u);
       return bytes;
     }},
    {"NoApplicationId",
     [](std::string bytes) {
       // Zero is what SQLite leaves in a database whose creator never set an id.
       SetBigEndian32(bytes, 68, 0u);
       return bytes;
     }},
    {"NewerSchemaVersion",
     [](std::string bytes) {
       // If a good store ever carries version 2 itself, this changes nothing and the test stops at
       // its check that the damaged bytes differ; the number then has to go up.
       SetBigEndian32(bytes, 60, 2u);
       return bytes;
     }},
    {"PrefsTableMissing",
     [](std::string bytes) {
       // Renaming the table in place keeps the file a consistent database, just not a store.
       for (size_t at = bytes.find("prefs"); at != std::string::npos; at = bytes.find("prefs", at)) {
         // Both words have five letters, so no length or offset in the file changes, and the next
         // search from the same position can't find the replaced word again.
         bytes.replace(at, 5, "prefz");
       }
       return bytes;
     }},
    {"Truncated",
     [](std::string bytes) {
       // The first half still begins with a valid header; what is missing are later pages that the
       // header counts.
       bytes.resize(bytes.size() / 2);
       return bytes;
     }},
    {"CorruptedPages",
     [](std::string bytes) {
       // With 4096-byte pages this overwrites the second and third, offsets 4096 to 12287. The
       // first page, with the header and the table definitions, stays intact, so looking at the
       // header alone wouldn't reveal the damage.
       for (size_t at = 4096; at < bytes.size() && at < 3 * 4096; ++at) bytes[at] = static_cast<char>(0xa5);
       return bytes;
     }},
};

TEST_P(UnreadableStoreTest, IsMovedAsideKeptAndReplacedByAFreshStore) {
  const std::string good = GoodStoreBytes();
  // 12288 bytes is where CorruptedPages ends, so a longer file gives it two whole pages to
  // overwrite. This also stops the test when no good store could be made.
  ASSERT_GT(good.size(), 3u * 4096u);
  const std::string original = GetParam().damage(good);
  ASSERT_NE(original, good);
  WriteBytes(StorePath(), original);

  LogCapture capture;
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_FALSE(store->HasKey("k0"));
    EXPECT_TRUE(store->SetInt("coins", 3));
    ASSERT_EQ(MovedAside().size(), 1u);
    EXPECT_EQ(store->MovedAsideTo(), std::optional<fs::path>(MovedAside()[0])) << "the player can be told where it went";
  }
  const std::vector<fs::path> moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  // The failed attempt to open the file must not have changed it: the kept copy matches byte for
  // byte.
  EXPECT_EQ(ReadBytes(moved[0]), original);
  const std::vector<std::string> errors = ErrorLines(capture);
  // One line for the whole event, and it names both the place the file was in and the place it
  // went to.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(StorePath().string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(moved[0].string()), std::string::npos) << errors[0];

  // The fresh store is a proper store: it reopens quietly and is not moved again.
  capture.Clear();
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("coins", 0), 3);
  EXPECT_FALSE(capture.HasError());
  EXPECT_EQ(MovedAside().size(), 1u);
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Damage, UnreadableStoreTest, testing::ValuesIn(kUnreadableCases),
                         [](const testing::TestParamInfo<UnreadableCase>& param) { return param.param.name; });

// Whoever copies the file elsewhere (the browser's IndexedDB) hears of each write that reached it, and
// of nothing else: not a batch's single writes, not a rolled-back batch, not a failed write
TEST_F(KeyValueStoreTest, TheWrittenCallComesOncePerWriteThatReachedTheFile) {
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->MovedAsideTo(), std::nullopt);
  int written = 0;
  store->SetOnWritten([&] { ++written; });
  struct Case {
    const char* what;
    std::function<void()> write;
    int calls;
  };
  // The cases run in order on one store. "a" becomes 1, then 3 in the nested batches, then 5 in
  // the batch that is rolled back, which is why 3 is expected at the end.
  const std::vector<Case> cases = {
      {"a write outside a batch", [&] { store->SetInt("soundOn", 0); }, 1},
      {"a committed batch of three", [&] {
         KeyValueStore::Batch batch = store->BeginBatch();
         store->SetInt("a", 1);
         store->SetInt("b", 2);
         store->SetString("c", "x");
         batch.Commit();
       }, 1},
      {"nested batches", [&] {
         // The inner Commit alone doesn't reach the file, so the pair gives one call, made for the
         // outer Commit.
         KeyValueStore::Batch outer = store->BeginBatch();
         {
           KeyValueStore::Batch inner = store->BeginBatch();
           store->SetInt("a", 3);
           inner.Commit();
         }
         store->SetInt("b", 4);
         outer.Commit();
       }, 1},
      {"a batch rolled back", [&] {
         KeyValueStore::Batch batch = store->BeginBatch();
         store->SetInt("a", 5);
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    written = 0;
    c.write();
    EXPECT_EQ(written, c.calls);
  }
  EXPECT_EQ(store->GetInt("a", 0), 3);
}

TEST_F(KeyValueStoreTest, SecondUnreadableFileGetsItsOwnName) {
  // Listed in sorted order, which the final comparison relies on. The padding makes both longer
  // than SQLite's 100-byte file header.
  const std::vector<std::string> originals = {"first unreadable file" + std::string(600, '#'),
                                              "second unreadable file" + std::string(600, '#')};
  for (const std::string& original : originals) {
    WriteBytes(StorePath(), original);
    // The returned store is destroyed at the end of this statement, so the next pass overwrites a
    // closed file.
    ASSERT_NE(OpenStore(), nullptr);
  }
  std::vector<std::string> kept;
  for (const fs::path& moved : MovedAside()) kept.push_back(ReadBytes(moved));
  // The names of the moved files needn't tell which came first, so the contents are sorted and
  // compared instead.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, originals);
}

TEST_F(KeyValueStoreTest, WalOfAnUnreadableFileMovesWithIt) {
  const std::string original(4096, 'g');
  const std::string wal(8192, 'w');
  WriteBytes(StorePath(), original);
  WriteBytes(WithSuffix(StorePath(), "-wal"), wal);
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->SetInt("coins", 1));
  }
  const std::vector<fs::path> moved = MovedAside();
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadBytes(moved[0]), original);
  // Left behind, the old WAL would lie beside the fresh store under the name SQLite looks for, and
  // the moved file would have lost its log.
  EXPECT_EQ(ReadBytes(WithSuffix(moved[0], "-wal")), wal);
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("coins", 0), 1);
}

TEST_F(KeyValueStoreTest, EmptyFileBecomesAStoreInPlace) {
  // SQLite treats a file of zero bytes as an empty database, so there is nothing to keep and it
  // isn't moved aside.
  WriteBytes(StorePath(), "");
  LogCapture capture;
  {
    const auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->SetInt("coins", 1));
  }
  EXPECT_FALSE(capture.HasError());
  EXPECT_TRUE(MovedAside().empty());
  const auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("coins", 0), 1);
}

TEST_F(KeyValueStoreTest, MissingFolderGivesNoStoreAndCreatesNothing) {
  LogCapture capture;
  // Open doesn't make folders; that is left to DataFolder::Ensure. The missing folder gives a null
  // store and an error line with the full path.
  EXPECT_EQ(KeyValueStore::Open(folder_ / "missing" / "progress.db"), nullptr);
  EXPECT_TRUE(capture.HasError((folder_ / "missing" / "progress.db").string()));
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// What plays on when the store file can't be used: the player's saved progress, never written back
TEST_F(KeyValueStoreTest, AStoreInMemoryStartsFromACopyOfTheFileAndNeverWritesIt) {
  {
    auto store = OpenStore();
    ASSERT_NE(store, nullptr);
    store->SetInt("currentLevel", 4);
    store->SetString("skinList", "[true]");
  }
  // Taken after the store above has closed, so the main file holds both values and no WAL is left
  // over that could confuse the later check.
  const std::string before = ReadBytes(StorePath());
  LogCapture capture;
  auto memory = KeyValueStore::OpenInMemory(StorePath());
  ASSERT_NE(memory, nullptr);
  EXPECT_TRUE(memory->InMemory());
  EXPECT_EQ(memory->GetInt("currentLevel", -1), 4);
  EXPECT_EQ(memory->GetString("skinList", ""), "[true]");
  EXPECT_TRUE(memory->SetInt("currentLevel", 5));
  EXPECT_EQ(memory->GetInt("currentLevel", -1), 5);
  // Closed before the comparison, so that a write made while closing would be noticed too.
  memory.reset();
  EXPECT_EQ(ReadBytes(StorePath()), before);
  EXPECT_FALSE(fs::exists(WithSuffix(StorePath(), "-wal"))) << "nothing is made beside the file";
  EXPECT_FALSE(capture.HasError());
  EXPECT_FALSE(OpenStore()->InMemory());
}

TEST_F(KeyValueStoreTest, AStoreInMemoryOfAFileThatIsNotOursStartsEmpty) {
  // The second case is an empty file. In both there is nothing to copy, and unlike a store opened
  // on the file, the one in memory leaves the bytes where they are.
  for (const std::string& bytes : {std::string("not a database at all"), std::string()}) {
    WriteBytes(StorePath(), bytes);
    auto memory = KeyValueStore::OpenInMemory(StorePath());
    ASSERT_NE(memory, nullptr);
    EXPECT_FALSE(memory->HasKey("currentLevel"));
    EXPECT_TRUE(memory->SetInt("currentLevel", 2));
    EXPECT_EQ(ReadBytes(StorePath()), bytes);
  }
  // Without a path there is no file to copy from, and the store starts empty.
  auto fresh = KeyValueStore::OpenInMemory();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->SetString("a", "b"));
  EXPECT_EQ(fresh->GetString("a", ""), "b");
}

TEST_F(KeyValueStoreTest, GetTellsEachStoredType) {
  auto store = OpenStore();
  ASSERT_NE(store, nullptr);
  store->SetInt("int", -7);
  store->SetString("text", std::string("a\0b", 3));
  // GetInt and GetString return the fallback for a missing key and for the other type alike; Get
  // tells the two apart through `type`.
  const KeyValueStore::Value integer = store->Get("int");
  EXPECT_EQ(integer.type, KeyValueStore::Value::Type::Integer);
  EXPECT_EQ(integer.integer, -7);
  const KeyValueStore::Value text = store->Get("text");
  EXPECT_EQ(text.type, KeyValueStore::Value::Type::Text);
  EXPECT_EQ(text.text, std::string("a\0b", 3));
  EXPECT_EQ(store->Get("missing").type, KeyValueStore::Value::Type::Missing);
}

/// Sets or unsets an environment variable for one scope.
class EnvironmentOverride {
 public:
  // An empty optional unsets the variable, which isn't the same as setting it to "". The name is
  // kept as a pointer, so it must outlive the object; the tests here pass literals.
  EnvironmentOverride(const char* name, const std::optional<std::string>& value) : name_(name) {
    // Copied into a string because the pointer from getenv may stop being valid once the variable
    // is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvironmentOverride() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the old value a second time, possibly while another override is still in
  // force.
  EnvironmentOverride(const EnvironmentOverride&) = delete;
  EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

 private:
  const char* name_ = nullptr;
  std::optional<std::string> old_;
};

class DataFolderTest : public TempFolderTest {};

TEST_F(DataFolderTest, DefaultFollowsTheEnvironment) {
  struct Case {
    std::optional<std::string> dataHome;
    std::optional<std::string> home;
    fs::path expected;
  };
  const fs::path fromHome = "/home/player/.local/share/driftwood";
  // XDG_DATA_HOME is used if it is an absolute path. Empty, unset or relative, it gives way to
  // HOME, which has to be absolute as well: "relative/xdg" with "/home/player" leads to
  // /home/player/.local/share/driftwood, while "relative/home" leads to an empty path.
  const std::vector<Case> cases = {
      {"/data/xdg", "/home/player", "/data/xdg/driftwood"},
      {"", "/home/player", fromHome},
      {std::nullopt, "/home/player", fromHome},
      {"relative/xdg", "/home/player", fromHome},
      {std::nullopt, std::nullopt, fs::path()},
      {"", "relative/home", fs::path()},
  };
  for (const Case& testCase : cases) {
    SCOPED_TRACE("XDG_DATA_HOME=" + testCase.dataHome.value_or("(unset)") +
                 " HOME=" + testCase.home.value_or("(unset)"));
    const EnvironmentOverride dataHome("XDG_DATA_HOME", testCase.dataHome);
    const EnvironmentOverride home("HOME", testCase.home);
    LogCapture capture;
    EXPECT_EQ(DataFolder::Default(), testCase.expected);
    // An error line is expected exactly when no folder could be worked out; ignoring a relative
    // XDG_DATA_HOME stays quiet.
    EXPECT_EQ(capture.HasError(), testCase.expected.empty());
  }
}

TEST_F(DataFolderTest, EnsureCreatesMissingParentsAndRefusesFiles) {
  const fs::path nested = folder_ / "a" / "b" / "driftwood";
  EXPECT_TRUE(DataFolder::Ensure(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  // A folder that already exists counts as success, so callers may ask repeatedly.
  EXPECT_TRUE(DataFolder::Ensure(nested));

  const fs::path file = folder_ / "file";
  WriteBytes(file, "keep me");
  LogCapture capture;
  EXPECT_FALSE(DataFolder::Ensure(file));
  // A folder can't be made below a regular file, so this fails under a path of its own and adds
  // its own error line.
  EXPECT_FALSE(DataFolder::Ensure(file / "below"));
  EXPECT_FALSE(DataFolder::Ensure(fs::path()));
  EXPECT_EQ(ErrorLines(capture).size(), 3u);
  // The same failure as the first one: still false, but the count of error lines stays at three.
  EXPECT_FALSE(DataFolder::Ensure(file));
  EXPECT_EQ(ErrorLines(capture).size(), 3u) << "each service asks; the player is told once";
  EXPECT_EQ(ReadBytes(file), "keep me");
}

TEST_F(DataFolderTest, AFolderItCreatesIsPrivateToTheUser) {
  const fs::path made = folder_ / "share" / "driftwood";
  ASSERT_TRUE(DataFolder::Ensure(made));
  // owner_all is 0700. A folder made with the usual umask of 022 would come out as 0755 and fail
  // here. The mask with perms::all sets aside special bits such as an inherited set-group-id.
  EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
  // A folder the player already has keeps the permissions they gave it
  const fs::path existing = folder_ / "mine";
  fs::create_directory(existing);
  // Set explicitly to 0750, since create_directory's result depends on the umask.
  fs::permissions(existing, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  ASSERT_TRUE(DataFolder::Ensure(existing));
  EXPECT_EQ(fs::status(existing).permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

TEST_F(DataFolderTest, LeftoverTemporaryFilesOfKilledRunsAreRemovedAndNothingElse) {
  // A leftover is a name, then ".tmp-", then digits. The kept names each miss one part:
  // "notes.tmp-draft" has no number, ".tmp-12" has nothing in front and "shot.tmp-" ends too
  // early.
  const std::vector<std::string> leftovers = {"notifications.json.tmp-4242", "install-id.tmp-1"};
  const std::vector<std::string> kept = {"notifications.json", "progress.db", "notes.tmp-draft", ".tmp-12",
                                         "shot.tmp-"};
  for (const std::string& name : leftovers) WriteBytes(folder_ / name, "half");
  for (const std::string& name : kept) WriteBytes(folder_ / name, "keep");
  // The name fits the pattern, but it is a folder and has to stay.
  fs::create_directory(folder_ / "folder.tmp-7");
  DataFolder::RemoveLeftoverTemporaries(folder_);
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(ReadBytes(folder_ / name), "keep") << name;
  EXPECT_TRUE(fs::is_directory(folder_ / "folder.tmp-7"));
}

class FolderLockTest : public TempFolderTest {};

TEST_F(FolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  std::unique_ptr<FolderLock> first;
  std::unique_ptr<FolderLock> second;
  std::string error;
  ASSERT_EQ(FolderLock::TryTake(folder_, first, error), FolderLock::Outcome::Taken) << error;
  // Both attempts come from the same process, so the lock has to tell holders apart and not just
  // processes; POSIX fcntl record locks would let the second one through.
  EXPECT_EQ(FolderLock::TryTake(folder_, second, error), FolderLock::Outcome::InUse);
  EXPECT_EQ(second, nullptr);
  first.reset();
  EXPECT_EQ(FolderLock::TryTake(folder_, second, error), FolderLock::Outcome::Taken) << error;
}

TEST_F(FolderLockTest, TheLockOfAKilledRunNeverBlocks) {
  // A child takes the lock and is killed while holding it; its lock file stays behind
  int ready[2] = {-1, -1};
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    std::unique_ptr<FolderLock> held;
    std::string error;
    // The answer is sent either way, so a child that couldn't take the lock still releases the
    // parent from its read.
    const char taken = FolderLock::TryTake(folder_, held, error) == FolderLock::Outcome::Taken ? 'y' : 'n';
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char taken = 0;
  ASSERT_EQ(read(ready[0], &taken, 1), 1);
  EXPECT_EQ(taken, 'y');
  std::unique_ptr<FolderLock> lock;
  std::string error;
  // Confirms that the child really holds the lock, without which the success after the kill would
  // prove nothing.
  EXPECT_EQ(FolderLock::TryTake(folder_, lock, error), FolderLock::Outcome::InUse);
  kill(child, SIGKILL);
  // kill only sends the signal. Waiting makes sure the process has ended, and with it its hold on
  // the lock, before the next attempt.
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  // The file is still there, yet the lock can be taken: its mere presence doesn't mean that
  // someone holds it.
  EXPECT_TRUE(fs::exists(folder_ / FolderLock::kFileName));
  EXPECT_EQ(FolderLock::TryTake(folder_, lock, error), FolderLock::Outcome::Taken) << error;
}

}  // namespace
}  // namespace dw
