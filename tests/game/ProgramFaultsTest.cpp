// The built program meeting a careless user: data folders it can't use, a second copy on one folder,
// stop signals in the middle of play, bad flags. Each run is the real binary, headless.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/FolderLock.h"
#include "platform/services/KeyValueStore.h"
#include "support/Program.h"
#include "support/RawStore.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons rely on. A
// file that can't be opened gives an empty string, so a caller may poll for a file that doesn't
// exist yet.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An empty or missing file gives no lines, so the size of the result is the number of lines the
// program printed.
std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

using dw::test::ProgramRun;
using dw::test::Quote;
using dw::test::RunProgram;

// Seeds a save before the program runs. The store is local to this function, so this handle is
// given up before the caller starts the program on the same folder. The assertion ends only this
// function, not the test that called it.
void StoreInts(const fs::path& data, const std::vector<std::pair<const char*, int64_t>>& values) {
  fs::create_directories(data);
  auto store = dw::KeyValueStore::Open(data / "progress.db");
  ASSERT_NE(store, nullptr);
  for (const auto& [key, value] : values) store->SetInt(key, value);
}

TEST(ProgramFaults, ADataFolderThatIsAFilePlaysOnAndSaysProgressWasNotSaved) {
  dw::test::TempDir folder;
  const fs::path file = folder.Write("not-a-folder", "keep me");
  const ProgramRun run = RunProgram("--headless --frames 100 --data-dir " + Quote(file));
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.err.size(), 2u) << "one line for the folder, one on exit";
  EXPECT_NE(run.err[0].find(file.string()), std::string::npos) << run.err[0];
  EXPECT_NE(run.err[1].find("Progress was not saved"), std::string::npos) << run.err[1];
  EXPECT_TRUE(run.OutHas("SplashOff is Fired")) << "the game played";
  EXPECT_EQ(ReadAll(file), "keep me");
}

/// The command prefix that runs the program as an ordinary user (root writes anywhere, so read-only
/// files mean nothing to it); nullopt when the tests run as root and cannot change user, or when that
/// user cannot reach the program and its assets (a checkout in a folder private to root). The folder is
/// opened to that user.
std::optional<std::string> AsOrdinaryUser(const fs::path& folder) {
  // An empty prefix means the tests already run as an ordinary user and the command needs no
  // change. This differs from nullopt, which tells the caller to skip.
  if (geteuid() != 0) return std::string();
  if (std::system("command -v setpriv >/dev/null") != 0) return std::nullopt;
  const std::string prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  // The check runs as the other user, so it also fails when any folder on the way to the binary or
  // to the assets is closed to that user. One asset file stands for the whole assets folder.
  const std::string reach = prefix + "test -x " + Quote(DRIFTWOOD_BINARY) + " -a -r " +
                            Quote(fs::path(DRIFTWOOD_SOURCE_ASSETS) / "config" / "ads.json");
  if (std::system(reach.c_str()) != 0) return std::nullopt;
  // This replaces the mode with 0705. The other user has its own group and no extra ones, so it
  // normally falls under the "others" bits: read lists the folder, and execute lets it reach the
  // files inside.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  return prefix;
}

/// A data folder holding a save the program has played once.
fs::path PlayedSave(const dw::test::TempDir& folder) {
  const fs::path data = folder.Path() / "data";
  StoreInts(data, {{"currentLevel", 1}, {"MaxWoodConverterLevel", 2}});
  EXPECT_EQ(RunProgram("--headless --frames 50 --data-dir " + Quote(data)).exitCode, 0);
  return data;
}

// Root writes anywhere, so the read-only run is made as an ordinary user where the tests run as root
TEST(ProgramFaults, AReadOnlyDataFolderWithASaveLeavesEveryFileByteIdentical) {
  dw::test::TempDir folder;
  const fs::path data = PlayedSave(folder);
  const std::optional<std::string> asUser = AsOrdinaryUser(folder.Path());
  if (!asUser) GTEST_SKIP() << "running as root, and no ordinary user can run the program here";
  const std::string prefix = *asUser;
  // As `chmod -R a-w` leaves it
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  std::vector<std::pair<fs::path, std::string>> before;
  for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
    before.emplace_back(entry.path(), ReadAll(entry.path()));
    fs::permissions(entry.path(), readOnly);
  }
  fs::permissions(data, readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);

  const ProgramRun run = RunProgram("--headless --frames 300 --data-dir " + Quote(data), prefix);
  fs::permissions(data, fs::perms::owner_all);
  for (const auto& [path, bytes] : before) fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(run.OutHas("SplashOff is Fired"));
  ASSERT_FALSE(run.err.empty());
  EXPECT_TRUE(run.ErrHas("progress.db")) << "the store says why it can't be used";
  EXPECT_NE(run.err.back().find("Progress was not saved"), std::string::npos) << run.err.back();
  std::set<std::string> distinct(run.err.begin(), run.err.end());
  EXPECT_EQ(distinct.size(), run.err.size()) << "one line per problem";
  for (const auto& [path, bytes] : before) EXPECT_EQ(ReadAll(path), bytes) << path;
  size_t count = 0;
  for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(data)) ++count;
  EXPECT_EQ(count, before.size()) << "nothing was added";
}

// A save made read-only in a folder the game may write: nothing may appear beside it (SQLite's side
// files would take the file's read-only mode and keep every later run from saving), and once the player
// makes it writable again the next run saves as usual
TEST(ProgramFaults, AReadOnlySaveGetsNothingBesideItAndSavesAgainOnceWritable) {
  dw::test::TempDir folder;
  const fs::path data = PlayedSave(folder);
  const std::optional<std::string> asUser = AsOrdinaryUser(folder.Path());
  if (!asUser) GTEST_SKIP() << "running as root, and no ordinary user can run the program here";
  const std::string prefix = *asUser;
  if (geteuid() == 0) {
    ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
      ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    }
  }
  const fs::path save = data / "progress.db";
  const std::string bytes = ReadAll(save);
  fs::permissions(save, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const ProgramRun readOnly = RunProgram("--headless --frames 300 --data-dir " + Quote(data), prefix);
  EXPECT_EQ(readOnly.exitCode, 0);
  EXPECT_TRUE(readOnly.ErrHas("progress.db")) << "the store says why it can't be used";
  ASSERT_FALSE(readOnly.err.empty());
  EXPECT_NE(readOnly.err.back().find("Progress was not saved"), std::string::npos) << readOnly.err.back();
  EXPECT_EQ(ReadAll(save), bytes);
  for (const char* side : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(fs::exists(data / (std::string("progress.db") + side))) << side << " was made beside the save";
  }

  fs::permissions(save, fs::perms::owner_read | fs::perms::owner_write);
  // The bot fills the island's first stage within these frames, and the quit saves it
  const ProgramRun writable =
      RunProgram("--headless --autoplay --frames 2000 --data-dir " + Quote(data), prefix);
  EXPECT_EQ(writable.exitCode, 0);
  EXPECT_TRUE(writable.err.empty()) << writable.err.front();
  auto store = dw::KeyValueStore::Open(save);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("currentLevel", -1), 1);
  EXPECT_EQ(store->GetInt("MaxWoodConverterLevel", -1), 2);
  EXPECT_GE(store->GetInt("levelProgress", -1), 1) << "the writable run saved its progress";
}

TEST(ProgramFaults, AFolderInUseByAnotherCopyIsRefusedWithCode2) {
  dw::test::TempDir folder;
  const fs::path data = folder.Path() / "data";
  fs::create_directories(data);
  {
    std::unique_ptr<dw::FolderLock> held;
    std::string error;
    ASSERT_EQ(dw::FolderLock::TryTake(data, held, error), dw::FolderLock::Outcome::Taken) << error;
    const ProgramRun refused = RunProgram("--headless --frames 100 --data-dir " + Quote(data));
    EXPECT_EQ(refused.exitCode, 2);
    ASSERT_EQ(refused.err.size(), 1u);
    EXPECT_NE(refused.err[0].find("in use"), std::string::npos) << refused.err[0];
    EXPECT_NE(refused.err[0].find(data.string()), std::string::npos) << refused.err[0];
    EXPECT_FALSE(fs::exists(data / "progress.db")) << "the refused copy wrote nothing";
  }
  // The lock file stays behind; with nobody holding it, it blocks nothing
  EXPECT_EQ(RunProgram("--headless --frames 100 --data-dir " + Quote(data)).exitCode, 0);
}

// Both copies are started by one shell line, so either may win the folder. The checks accept
// either order, as long as one exits with 0 and the other with 2.
TEST(ProgramFaults, TwoCopiesStartedTogetherOnOneFolderLetOnlyOnePlay) {
  dw::test::TempDir folder;
  const fs::path data = folder.Path() / "data";
  // The loser is refused only while the winner still holds the folder, so the two runs have to
  // overlap.
  const std::string one = Quote(DRIFTWOOD_BINARY) + " --headless --frames 600 --data-dir " + Quote(data);
  const std::string command = "(" + one + " >/dev/null 2>" + Quote(folder.Path() / "a.err") + "; echo $? >" +
                              Quote(folder.Path() / "a.code") + ") & (" + one + " >/dev/null 2>" +
                              Quote(folder.Path() / "b.err") + "; echo $? >" + Quote(folder.Path() / "b.code") +
                              ") & wait";
  // A plain `wait` returns 0 whatever the background jobs returned, so this shows only that the
  // shell ran. The programs' own codes are read from the files that each subshell wrote with echo.
  ASSERT_EQ(std::system(command.c_str()), 0);
  // A multiset ignores which copy won but still needs both codes: two zeros or two twos would not
  // match. Each entry ends in the newline that echo adds.
  const std::multiset<std::string> codes = {ReadAll(folder.Path() / "a.code"), ReadAll(folder.Path() / "b.code")};
  EXPECT_EQ(codes, (std::multiset<std::string>{"0\n", "2\n"}));
  // Picks the error output of whichever copy ended with 2.
  const std::string refused = ReadAll(folder.Path() / (ReadAll(folder.Path() / "a.code") == "2\n" ? "a.err" : "b.err"));
  EXPECT_NE(refused.find("in use by another copy"), std::string::npos) << refused;
}

TEST(ProgramFaults, AStopSignalInAMaxedOutRunEndsItAtOnceAndSavesItsProgress) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    dw::test::TempDir folder;
    const fs::path data = folder.Path() / "data";
    // Far above any level the run keeps: the save must hold 200 at the end, so finding that value
    // shows that the quit wrote the store again.
    StoreInts(data, {{"AxeToolsLevel", 999999999}, {"PickaxeToolsLevel", 999999999}});
    const fs::path out = folder.Path() / "run.out";
    // Forked and executed directly instead of through a shell, so `child` is the program's own
    // process and the signal goes straight to it.
    const pid_t child = fork();
    if (child == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      // Standard output and error share one descriptor, and so one file offset, which keeps the
      // two from overwriting each other.
      dup2(fd, 1);
      dup2(fd, 2);
      // The frame count is far too high to be reached within the waits below, so a clean exit
      // comes from the signal.
      execl(DRIFTWOOD_BINARY, DRIFTWOOD_BINARY, "--headless", "--autoplay", "--frames", "100000000", "--data-dir",
            data.c_str(), static_cast<char*>(nullptr));
      // Reached only if execl fails. _exit ends the child at once, without running the exit
      // handlers and buffered output it copied from the test process.
      _exit(127);
    }
    ASSERT_GT(child, 0);
    // Well into play: the bot has swung the tools a while
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // The file may not exist at first; it then reads as empty and the loop keeps waiting. The time
    // limit keeps a stuck program from hanging the tests.
    while (ReadAll(out).find("Mined") == std::string::npos && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, signal);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // With WNOHANG, waitpid returns 0 while the child still runs and its id once it has ended. If
    // `ended` is still 0 after the loop, the 60 seconds ran out.
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
      // SIGKILL can't be caught, so the blocking wait after it returns and collects the child.
      // Both must come before FAIL, which leaves the test.
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the signal did not end the run";
    }
    // A process killed by the signal's default action would not count as exited. This shows that
    // the program caught the signal and shut down by itself.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto store = dw::KeyValueStore::Open(data / "progress.db");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("AxeToolsLevel", -1), 200) << "the quit saved the levels the run used";
  }
}

TEST(ProgramFaults, LeftoversOfKilledRunsAreClearedAndANewDataFolderIsPrivate) {
  dw::test::TempDir folder;
  const fs::path data = folder.Path() / "share" / "driftwood";
  ASSERT_EQ(RunProgram("--headless --frames 20 --data-dir " + Quote(data)).exitCode, 0);
  EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
  const fs::path leftover = folder.Write("share/driftwood/notifications.json.tmp-99999", "{\"half");
  const fs::path other = folder.Write("share/driftwood/my.notes", "mine");
  ASSERT_EQ(RunProgram("--headless --frames 20 --data-dir " + Quote(data)).exitCode, 0);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(ReadAll(other), "mine");
}

TEST(ProgramFaults, BadCommandLinesEndWithCode2AndOneLineBeforeAnythingIsWritten) {
  dw::test::TempDir folder;
  fs::create_directories(folder.Path() / "a-folder");
  struct Case {
    std::string arguments;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"--screenshot 10:/no-such-folder/shot.png", "/no-such-folder/shot.png"},
      {"--screenshot 10:" + Quote(folder.Path() / "a-folder"), "it is a folder"},
      {"--screenshot 5:" + Quote(folder.Path() / "a.png") + " --screenshot 9:/no-such-folder/b.png", "b.png"},
      {"--first-scene 'Level 99'", "'Level 99'"},
      {"--first-scene ''", "--first-scene"},
      // Root may write anywhere by its permissions, yet nobody makes a file there
      {"--screenshot 2:/proc/x.png", "/proc/x.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path data = folder.Path() / "data";
    const ProgramRun run = RunProgram("--headless --frames 30 --data-dir " + Quote(data) + " " + c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.err.size(), 1u) << (run.err.empty() ? "" : run.err.back());
    EXPECT_NE(run.err[0].find(c.said), std::string::npos) << run.err[0];
    EXPECT_FALSE(fs::exists(data / "progress.db")) << "no play happened";
    fs::remove_all(data);
  }
  // A flag's bad value is named on the first line, the usage follows
  for (const char* value : {"2", "0.1", "half", "0.5x"}) {
    SCOPED_TRACE(value);
    const ProgramRun run =
        RunProgram("--headless --frames 30 --data-dir " + Quote(folder.Path() / "data") + " --render-scale " + value);
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_FALSE(run.err.empty());
    EXPECT_NE(run.err[0].find(std::string("--render-scale needs a share of the window's size from 0.25 to 1, like 0.75, not '") +
                              value + "'"),
              std::string::npos)
        << run.err[0];
    EXPECT_FALSE(fs::exists(folder.Path() / "data" / "progress.db")) << "no play happened";
  }
  // Writable pictures, but a headless run draws no frame to take them from
  const ProgramRun headless = RunProgram("--headless --frames 10 --data-dir " + Quote(folder.Path() / "data") +
                                                            " --screenshot 2:" + Quote(folder.Path() / "a.png"));
  EXPECT_EQ(headless.exitCode, 2);
  ASSERT_EQ(headless.err.size(), 1u);
  EXPECT_NE(headless.err[0].find("--headless"), std::string::npos) << headless.err[0];
}

// An input script is read line by line within caps: what never ends, or is no file at all, is refused
// before play with one line that says where
TEST(ProgramFaults, InputScriptsThatAreNoFilesOrTooLongAreRefusedWithCode2AndOneLine) {
  dw::test::TempDir folder;
  const std::string good = "{\"frame\": 1, \"pointer\": \"down\", \"x\": 270, \"y\": 300}\n";
  const fs::path longLine = folder.Write("long-line.jsonl", good + good + std::string(10000, ' ') + good);
  const fs::path huge = folder.Path() / "huge.jsonl";
  {
    // Blank lines only, so the size alone is at fault
    std::ofstream out(huge, std::ios::binary);
    const std::string block(1 << 20, '\n');
    for (int i = 0; i < 65; ++i) out << block;
  }
  struct Case {
    fs::path file;
    std::vector<std::string> said;
  };
  const std::vector<Case> cases = {
      {DRIFTWOOD_SOURCE_ASSETS, {"is a folder"}},
      {"/dev/zero", {"is a device"}},
      {longLine, {"line 3", "longer than 4096 bytes"}},
      {huge, {"longer than 64 MB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    const fs::path data = folder.Path() / "data";
    const ProgramRun run = RunProgram("--headless --frames 30 --data-dir " + Quote(data) + " --input " + Quote(c.file));
    EXPECT_EQ(run.exitCode, 2);
    ASSERT_EQ(run.err.size(), 1u) << (run.err.empty() ? "" : run.err.back());
    EXPECT_NE(run.err[0].find(c.file.string()), std::string::npos) << run.err[0];
    for (const std::string& said : c.said) EXPECT_NE(run.err[0].find(said), std::string::npos) << run.err[0];
    EXPECT_FALSE(fs::exists(data / "progress.db")) << "no play happened";
    fs::remove_all(data);
  }
}

// X, Z and R are the developers' keys: a player's keyboard finishes no island
TEST(ProgramFaults, TheTestKeyXFinishesTheIslandOnlyWithTestKeysOrTheEditor) {
  dw::test::TempDir folder;
  const fs::path script = folder.Write("x.jsonl", "{\"frame\": 150, \"key\": \"X\"}\n");
  struct Case {
    std::string flag;
    int64_t currentLevel;
  };
  for (const Case& c : std::vector<Case>{{"", 0}, {"--test-keys", 1}, {"--editor", 1}}) {
    SCOPED_TRACE(c.flag.empty() ? "no flag" : c.flag);
    const fs::path data = folder.Path() / "data";
    const ProgramRun run =
        RunProgram("--headless --frames 200 --data-dir " + Quote(data) + " --input " + Quote(script) + " " + c.flag);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.empty()) << run.err.front();
    auto store = dw::KeyValueStore::Open(data / "progress.db");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("currentLevel", -1), c.currentLevel);
    store.reset();
    fs::remove_all(data);
  }
}

// Some job runners start programs with the stop signals blocked; one sent before the game has loaded
// waits for the handler, which is set before anything else, and the run quits normally
TEST(ProgramFaults, AStopSignalSentBeforeTheGameHasLoadedQuitsItNormally) {
  dw::test::TempDir folder;
  const fs::path data = folder.Path() / "data";
  const pid_t child = fork();
  if (child == 0) {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    raise(SIGTERM);
    const int fd = ::open("/dev/null", O_WRONLY);
    dup2(fd, 1);
    dup2(fd, 2);
    execl(DRIFTWOOD_BINARY, DRIFTWOOD_BINARY, "--headless", "--autoplay", "--frames", "100000000", "--data-dir",
          data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  pid_t ended = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    FAIL() << "the signal never reached a handler: the run played on";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Another program holds the save's write lock as the player quits: the quit waits a moment, then gives
// up with one line, and the store is left as that program has it
TEST(ProgramFaults, QuittingWhileAnotherProgramLocksTheSaveGivesUpWithOneLine) {
  dw::test::TempDir folder;
  const fs::path data = folder.Path() / "data";
  StoreInts(data, {{"currentLevel", 2}});
  const fs::path out = folder.Path() / "run.out";
  const fs::path err = folder.Path() / "run.err";
  const pid_t child = fork();
  if (child == 0) {
    dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    execl(DRIFTWOOD_BINARY, DRIFTWOOD_BINARY, "--headless", "--autoplay", "--frames", "100000000", "--data-dir",
          data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(child, 0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (ReadAll(out).find("SplashOff is Fired") == std::string::npos && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  int status = 0;
  {
    const dw::test::ForeignWriteLock lock(data / "progress.db", "theirs");
    kill(child, SIGTERM);
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the quit never ended";
    }
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::vector<std::string> lines = Lines(err);
  ASSERT_EQ(lines.size(), 1u) << ReadAll(err);
  EXPECT_NE(lines[0].find("locked"), std::string::npos) << lines[0];
  auto store = dw::KeyValueStore::Open(data / "progress.db");
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("currentLevel", -1), 2) << "the save is as it was";
}

}  // namespace
