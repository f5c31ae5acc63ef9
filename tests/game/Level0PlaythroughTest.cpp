// The first island played from its first dock to its last lock by scripted
// pointer input alone, then the second island loaded; a second start on the
// same data folder opens the second island.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "core/HCService.h"
#include "core/SceneService.h"
#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "persistence/DataService.h"
#include "platform/input/ScriptedInput.h"
#include "support/GameHost.h"
#include "support/IslandStarts.h"
#include "support/Program.h"

namespace dw::test {
namespace {

const std::string kScript = std::string(DRIFTWOOD_TEST_DATA) + "/level0-playthrough.jsonl";

bool Loaded(GameHost &game, const std::string &scene) {
  for (const std::string &name : game.LoadedSceneNames()) {
    if (name == scene) return true;
  }
  return false;
}

TEST(Level0Playthrough, TheScriptPlaysTheFirstIslandToItsEndAndTheSecondIslandFollows) {
  const int64_t lastFrame = ScriptedInput::Load(kScript)->LastFrame();
  TempDir saved;
  {
    GameHost game;
    game.Start();
    game.engine().AddModule(ScriptedInput::Load(kScript));
    ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 300));

    // Every element of the chain, in order, then the end of the island
    ASSERT_TRUE(game.StepUntilLogged("insAdEnd is Fired", static_cast<int>(lastFrame) + 600))
        << "chain stopped at element " << game.data().levelProgress;
    EXPECT_EQ(5, game.log().Count("insAd is Fired"));
    EXPECT_TRUE(game.log().Contains("Wood Converter Converter Chain Completed"));

    // The level is finished at once or when the interstitial closes; the next
    // island comes 1.9 s later
    ASSERT_TRUE(game.StepUntil([&] { return game.data().currentLevel == 1; }, 60 * 8));
    const double finishedAt = game.engine().Time();
    ASSERT_TRUE(game.StepUntil([&] { return Loaded(game, "Level 1") && !Loaded(game, "Level 0"); }, 60 * 4));
    EXPECT_NEAR(1.9, game.engine().Time() - finishedAt, 0.1);
    ASSERT_TRUE(game.StepUntilLogged("Stone Converter Converter Locked", 60));
    EXPECT_EQ(0, game.data().levelProgress);
    game.Step(30);
    for (const std::string &error : game.ErrorLines()) ADD_FAILURE() << error;

    // Quitting saves; a second start on a copy of that progress opens the
    // second island
    game.engine().Shutdown();
    std::filesystem::copy(game.DataDir(), saved.Path(), std::filesystem::copy_options::recursive);
  }
  GameHostOptions again;
  again.dataFrom = saved.Path();
  GameHost restarted(again);
  ASSERT_TRUE(restarted.StartAndPlay());
  EXPECT_EQ((std::vector<std::string>{"Splash", "Level 1"}), restarted.LoadedSceneNames());
  EXPECT_EQ(1, restarted.data().currentLevel);
}

TEST(Level0Playthrough, TheProgramPlaysTheSameScriptFromTheCommandLineAndStartsAgainOnTheNextIsland) {
  TempDir data;
  const int64_t frames = ScriptedInput::Load(kScript)->LastFrame() + 900;
  const std::filesystem::path save = data.Path() / "save";
  const auto run = [&](int64_t count, const std::string &input) {
    return RunProgram("--headless --frames " + std::to_string(count) + input + " --data-dir " + Quote(save));
  };
  const ProgramRun first = run(frames, " --input '" + kScript + "'");
  ASSERT_EQ(0, first.exitCode);
  const std::string& log = first.outText;
  const size_t end = log.find("insAdEnd is Fired");
  ASSERT_NE(std::string::npos, end) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
  EXPECT_NE(std::string::npos, log.find("Level 0KAPATILDI", end));
  EXPECT_NE(std::string::npos, log.find("Stone Converter Converter Locked", end));
  EXPECT_EQ("", first.errText);

  const ProgramRun again = run(300, "");
  ASSERT_EQ(0, again.exitCode);
  const std::string& second = again.outText;
  EXPECT_NE(std::string::npos, second.find("Stone Converter Converter Locked")) << second;
  EXPECT_EQ(std::string::npos, second.find("Wood Converter")) << "the first island must not open again";
  EXPECT_EQ("", again.errText);
}

// The bot plays the islands as they are now: when a layout change leaves an island that cannot be
// finished, this says so (and the recorded script above then needs making again with driftwood_playbot).
// One case per island, each starting with the levels the earlier islands leave (read from the store of a
// run of --autoplay), so they run side by side; after the tenth the first comes round again.
class BotIslandTest : public ::testing::TestWithParam<IslandStart> {};

TEST_P(BotIslandTest, TheBotFinishesTheIslandAndTheNextOneLoads) {
  GameHostOptions options;
  options.storeInts = GetParam().levels;
  options.storeInts["currentLevel"] = GetParam().island;
  options.storeStrings = {{"skinList", "[false]"}};
  GameHost game(options);
  game.Start();
  auto& bot = static_cast<PlayBot&>(game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1))));
  ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired", 300));
  const int next = GetParam().island + 1;
  // The last island takes the bot about nine minutes of game time
  ASSERT_TRUE(game.StepUntil([&] { return game.data().currentLevel == next || bot.Failed(); }, 60 * 60 * 14))
      << "the bot was at '" << bot.CurrentLabel() << "'";
  EXPECT_FALSE(bot.Failed()) << bot.CurrentLabel();
  const std::string nextScene = "Level " + std::to_string(next % game.scenes().sceneNumber);
  ASSERT_TRUE(game.StepUntil([&] { return Loaded(game, nextScene); }, 60 * 4));
  EXPECT_TRUE(game.log().Contains("Level " + std::to_string(GetParam().island) + "KAPATILDI"));
  for (const std::string& error : game.ErrorLines()) ADD_FAILURE() << error;
}

INSTANTIATE_TEST_SUITE_P(
    Islands, BotIslandTest, ::testing::ValuesIn(ShippedIslandStarts()),
    [](const ::testing::TestParamInfo<IslandStart>& start) { return "Island" + std::to_string(start.param.island); });

TEST(Level0Playthrough, AutoplayAndAnInputScriptTogetherAreRefused) {
  TempDir data;
  const ProgramRun run =
      RunProgram("--headless --frames 10 --autoplay --input '" + kScript + "' --data-dir " + Quote(data.Path() / "save"));
  EXPECT_EQ(2, run.exitCode);
  EXPECT_NE(std::string::npos, run.errText.find("--autoplay and --input"));
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "save" / "progress.db")) << "nothing is written";
}

}  // namespace
}  // namespace dw::test
