// The built program killed outright (SIGKILL: no handler, no quit, no pause) right after a step of the
// island, and started again on the same data folder: what the step earned must be there.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/services/KeyValueStore.h"
#include "support/TestHost.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Starts the program headless on `data` with `extra` (one argument or none), both outputs into `out`.
pid_t Start(const fs::path& data, const fs::path& out, const char* extra, const char* frames) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
    execl(DRIFTWOOD_BINARY, DRIFTWOOD_BINARY, "--headless", "--frames", frames, "--data-dir", data.c_str(), extra,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

/// Kills the child with SIGKILL as soon as its output holds `line` (or after two minutes); whether it was seen.
bool KillAfter(pid_t child, const fs::path& out, const std::string& line) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  bool seen = false;
  while (!(seen = ReadAll(out).find(line) != std::string::npos) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return seen && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(KilledRun, ASigkillRightAfterTheFirstStandFillsKeepsTheStepAndTheNextRunResumesAtTheNextElement) {
  dw::test::TempDir folder;
  const fs::path data = folder.Path() / "data";
  const fs::path out = folder.Path() / "run.out";
  // The first island's first element is the dock; its stand filled moves the chain on and fires "insAd"
  const pid_t bot = Start(data, out, "--autoplay", "100000000");
  ASSERT_GT(bot, 0);
  ASSERT_TRUE(KillAfter(bot, out, "insAd is Fired")) << ReadAll(out);

  {
    auto store = dw::KeyValueStore::Open(data / "progress.db");
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("levelProgress", -1), 1) << "the filled stand's step reached the store";
    EXPECT_EQ(store->GetInt("currentLevel", -1), 0);
  }

  // Started again on the same folder: the dock stands done and the wood converter is the current element
  const pid_t again = Start(data, out, nullptr, "200");
  ASSERT_GT(again, 0);
  int status = 0;
  waitpid(again, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(out);
  const std::string resumed = ReadAll(out);
  EXPECT_NE(resumed.find("Wood Converter Converter Available"), std::string::npos) << resumed;
  EXPECT_EQ(resumed.find("Wood Converter Converter Locked"), std::string::npos) << resumed;
}

}  // namespace
