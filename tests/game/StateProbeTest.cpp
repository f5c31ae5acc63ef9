// The game's description of its state, which the page hands to its tests: read on the desktop from the
// same game, headless, it is one line of JSON that follows the play.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/StateProbe.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

TEST(StateProbe, DescribesTheGameInPlayAsOneLineOfJson) {
  GameHost game;
  game.Start();
  // Before the splash has set anything up there is a frame and little else
  const nlohmann::json early = nlohmann::json::parse(DescribeState(game.engine()));
  EXPECT_TRUE(early.contains("frame"));
  EXPECT_FALSE(early.contains("player"));

  ASSERT_TRUE(game.StepUntilLogged("SplashOff is Fired"));
  const std::string line = DescribeState(game.engine());
  EXPECT_EQ(std::string::npos, line.find('\n'));
  const nlohmann::json state = nlohmann::json::parse(line);
  EXPECT_EQ(game.engine().FrameCount(), state["frame"].get<int64_t>());
  EXPECT_EQ(0, state["currentLevel"].get<int>());
  ASSERT_TRUE(state["player"].is_array());
  EXPECT_EQ(3u, state["player"].size());
  EXPECT_TRUE(state["carried"].is_object());
  EXPECT_FALSE(state["adShowing"].get<bool>());
  EXPECT_TRUE(state["ui"].is_object());
  EXPECT_FALSE(state.contains("renderScale")) << "nothing is drawn headless";
}

}  // namespace
}  // namespace dw::test
