// The play bot finishes the first island whatever the frame rate: a slow phone's browser draws a few
// frames a second, each one a long step of the game's clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "persistence/DataService.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

class BotFrameRateTest : public ::testing::TestWithParam<double> {};

TEST_P(BotFrameRateTest, TheBotFinishesTheFirstIsland) {
  const double step = GetParam();
  GameHost game;
  ASSERT_TRUE(game.StartAndPlay());
  auto& bot = static_cast<PlayBot&>(game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1))));
  // The island takes the bot under two minutes of game time at 60 frames a second; four are plenty
  const int frames = static_cast<int>(4 * 60 / step);
  bool finished = false;
  for (int frame = 0; frame < frames && !finished && !bot.Failed(); ++frame) {
    game.engine().RunFrame(step);
    finished = game.data().currentLevel == 1;
  }
  EXPECT_TRUE(finished) << "at " << 1 / step << " frames a second the bot was at '" << bot.CurrentLabel()
                        << "', chain element " << game.data().levelProgress << ", after "
                        << game.engine().Time() << " s of game time";
}

INSTANTIATE_TEST_SUITE_P(FrameSteps, BotFrameRateTest, ::testing::Values(1.0 / 60, 1.0 / 20, 1.0 / 10, 1.0 / 5),
                         [](const auto& shown) { return std::to_string(static_cast<int>(1 / shown.param + 0.5)) + "fps"; });

}  // namespace
}  // namespace dw::test
