// The play bot finishes the islands whatever the frame rate: a slow phone's browser, or one on a machine
// under load, draws a few frames a second, each one a long step of the game's clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "persistence/DataService.h"
#include "support/GameHost.h"
#include "support/IslandStarts.h"

namespace dw::test {
namespace {

/// Plays `start`'s island with frames of `step` seconds until it is done, for at most `minutes` of game time.
void ExpectTheBotFinishes(const IslandStart& start, double step, double minutes) {
  GameHostOptions options;
  options.storeInts = start.levels;
  options.storeInts["currentLevel"] = start.island;
  options.storeStrings = {{"skinList", "[false]"}};
  GameHost game(options);
  ASSERT_TRUE(game.StartAndPlay());
  auto& bot = static_cast<PlayBot&>(game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1))));
  bool finished = false;
  while (game.engine().Time() < minutes * 60.0 && !finished && !bot.Failed()) {
    game.engine().RunFrame(step);
    finished = game.data().currentLevel == start.island + 1;
  }
  EXPECT_TRUE(finished) << "at " << 1 / step << " frames a second the bot was at '" << bot.CurrentLabel()
                        << "' on island " << start.island << ", chain element " << game.data().levelProgress
                        << ", after " << game.engine().Time() << " s of game time";
}

class BotFrameRateTest : public ::testing::TestWithParam<double> {};

// The island takes the bot under two minutes of game time at 60 frames a second; four are plenty
TEST_P(BotFrameRateTest, TheBotFinishesTheFirstIsland) { ExpectTheBotFinishes(ShippedIslandStarts()[0], GetParam(), 4.0); }

INSTANTIATE_TEST_SUITE_P(FrameSteps, BotFrameRateTest, ::testing::Values(1.0 / 60, 1.0 / 20, 1.0 / 10, 1.0 / 5, 1.0 / 4),
                         [](const auto& shown) { return std::to_string(static_cast<int>(1 / shown.param + 0.5)) + "fps"; });

// Four frames a second is the longest frame the engine takes (a longer one counts as a quarter second).
// Long frames carry the character round a near target instead of onto it unless the finger stops it
class BotLongFramesTest : public ::testing::TestWithParam<IslandStart> {};

TEST_P(BotLongFramesTest, TheBotFinishesTheIslandAtFourFramesASecond) {
  // The last island takes the bot about nine minutes at 60 frames a second; slow frames cost some more
  ExpectTheBotFinishes(GetParam(), 1.0 / 4, 20.0);
}

INSTANTIATE_TEST_SUITE_P(Islands, BotLongFramesTest, ::testing::ValuesIn(ShippedIslandStarts()),
                         [](const ::testing::TestParamInfo<IslandStart>& start) {
                           return "Island" + std::to_string(start.param.island);
                         });

}  // namespace
}  // namespace dw::test
