/*
 * Runs the program headless for 300 frames on a temporary data folder and judges it by what it
 * leaves behind: exit code, output lines and, in two of the three tests, the keys in progress.db.
 * Each test has a folder of its own, so no saved progress passes between them. Text checks use one
 * search helper that returns a line index, which can prove order as well as presence.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/KeyValueStore.h"
#include "support/Program.h"
#include "support/TestHost.h"

namespace {

using dw::test::ProgramRun;
using dw::test::Quote;
using dw::test::RunProgram;

// Index of the first line at or after `from` that contains `text`, or -1
int Find(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i) {
    if (lines[static_cast<size_t>(i)].find(text) != std::string::npos) return i;
  }
  return -1;
}

TEST(Program, AFirstRunBootsIntoTheFirstIslandAndSavesOnQuit) {
  dw::test::TempDir folder;
  const std::filesystem::path data = folder.Path() / "data";
  const ProgramRun run = RunProgram("--headless --frames 300 --data-dir " + Quote(data));
  EXPECT_EQ(0, run.exitCode);
  for (const std::string& line : run.err) ADD_FAILURE() << "error line: " << line;

  int at = 0;
  for (const char* text : {"RAM:", "Data loaded successfuly", "load all scenes working", "Scenes loaded", "SplashOff is Fired"}) {
    const int found = Find(run.out, text, at);
    EXPECT_GE(found, 0) << "'" << text << "' missing or out of order";
    if (found >= 0) at = found + 1;
  }
  const int ram = Find(run.out, "RAM:");
  ASSERT_GE(ram, 0);
  // Cutting four characters relies on the prefix opening the line: "x RAM:512" would leave "M:512"
  // and fail the digit check.
  const std::string size = run.out[static_cast<size_t>(ram)].substr(4);
  // Checked apart because an empty rest would pass the digit check too.
  EXPECT_FALSE(size.empty());
  EXPECT_EQ(std::string::npos, size.find_first_not_of("0123456789")) << run.out[static_cast<size_t>(ram)];

  auto store = dw::KeyValueStore::Open(data / "progress.db");
  ASSERT_NE(nullptr, store);
  const std::pair<const char*, int64_t> firstRun[] = {
      {"MaxWoodConverterLevel", 1}, {"MaxStoneConverterLevel", 1}, {"WoodConverterLevel", 0}, {"StoneConverterLevel", 0},
      {"levelProgress", 0},         {"soundOn", 1},                {"currentLevel", 0},       {"BackpackLevel", 0},
      {"AxeToolsLevel", 1},         {"PickaxeToolsLevel", 1},      {"currentColor", 0}};
  for (const auto& [key, value] : firstRun) {
    EXPECT_TRUE(store->HasKey(key)) << key;
    // -99 is none of the expected values, so a missing key can't pass as a stored 0.
    EXPECT_EQ(value, store->GetInt(key, -99)) << key;
  }
  std::string flags = "[false";
  for (int i = 1; i < 20; ++i) flags += ",false";
  EXPECT_EQ(flags + "]", store->GetString("skinList", ""));
}

TEST(Program, ASecondRunContinuesFromTheSavedIsland) {
  dw::test::TempDir folder;
  const std::filesystem::path data = folder.Path() / "data";
  {
    // The folder must exist before a store is opened in it, and the inner block ends before the
    // program uses the same file.
    std::filesystem::create_directories(data);
    auto store = dw::KeyValueStore::Open(data / "progress.db");
    ASSERT_NE(nullptr, store);
    store->SetInt("currentLevel", 5);
    store->SetInt("soundOn", 0);
  }
  const ProgramRun run = RunProgram("--headless --frames 300 --data-dir " + Quote(data));
  EXPECT_EQ(0, run.exitCode);
  for (const std::string& line : run.err) ADD_FAILURE() << "error line: " << line;
  EXPECT_GE(Find(run.out, "SplashOff is Fired"), 0);
  auto store = dw::KeyValueStore::Open(data / "progress.db");
  ASSERT_NE(nullptr, store);
  EXPECT_EQ(5, store->GetInt("currentLevel", -1));
  EXPECT_EQ(0, store->GetInt("soundOn", -1)) << "a store with only these keys is a first run with sound off";
  EXPECT_EQ(1, store->GetInt("MaxWoodConverterLevel", -1));
}

TEST(Program, TheBenchmarkSceneRunsByItselfAndPrintsItsFrameFigures) {
  dw::test::TempDir folder;
  const ProgramRun run = RunProgram("--headless --frames 300 --data-dir " + Quote(folder.Path() / "data") + " --first-scene BenchPeer");
  EXPECT_EQ(0, run.exitCode);
  for (const std::string& line : run.err) ADD_FAILURE() << "error line: " << line;
  const int ready = Find(run.out, "BenchPeer ready: first frame done ");
  const int figures = Find(run.out, "BenchPeer frames: ");
  ASSERT_GE(ready, 0);
  // Since ready is at least 0, this also rules out -1 for figures, which is used as an index
  // below.
  ASSERT_GT(figures, ready);
  for (const char* part : {" timed, average ", ", steady average ", " ms, median ", " ms, p95 ", " ms, max ",
                           " physics steps, full stacks put away: 1"}) {
    EXPECT_NE(std::string::npos, run.out[static_cast<size_t>(figures)].find(part)) << part;
  }
  EXPECT_LT(Find(run.out, "SplashOff is Fired"), 0) << "the benchmark scene runs without the splash";
  EXPECT_LT(Find(run.out, "load all scenes working"), 0) << "nor the game's level loading";
}

}  // namespace
