// With ads that wait for their close button, as in a window, the bot presses the button as a player
// would and plays on; when a person closes an ad for it (lifting the finger the bot held), it plays on too.
#include <gtest/gtest.h>

#include <fstream>

#include "game/ChainPlayer.h"
#include "game/PlayBot.h"
#include "persistence/DataService.h"
#include "platform/input/Input.h"
#include "platform/services/LocalAdNetwork.h"
#include "support/GameHost.h"

namespace dw::test {
namespace {

// An install id outside the sample that goes without ads on the first islands, so interstitials show
GameHostOptions WithAds(const TempDir& data) {
  std::ofstream(data.Path() / "install-id") << "00000000000000000000000000000002\n";
  GameHostOptions options;
  options.dataFrom = data.Path();
  return options;
}

TEST(BotAds, TheBotPressesTheCloseButtonOfAnAdThatWaitsForItAndFinishesTheIsland) {
  TempDir data;
  GameHost game(WithAds(data));
  game.Start();
  LocalAdNetwork* ads = game.engine().FindModule<LocalAdNetwork>();
  ASSERT_NE(nullptr, ads);
  ads->SetClosesByItself(false);
  auto& bot = static_cast<PlayBot&>(game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1))));
  game.Step();
  ASSERT_TRUE(game.StepUntil([&] { return game.data().currentLevel == 1 || bot.Failed(); }, 60 * 60 * 4));
  EXPECT_FALSE(bot.Failed()) << bot.CurrentLabel();
  EXPECT_GE(game.log().Count("Bot: pressed the ad's close button"), 1);
}

TEST(BotAds, TheBotPlaysOnWhenSomeoneElseClosedTheAd) {
  TempDir data;
  GameHost game(WithAds(data));
  game.Start();
  LocalAdNetwork* ads = game.engine().FindModule<LocalAdNetwork>();
  ASSERT_NE(nullptr, ads);
  ads->SetClosesByItself(false);
  auto& bot = static_cast<PlayBot&>(game.engine().AddModule(std::make_unique<PlayBot>(PlayEveryIsland(1))));
  game.Step();
  int closedByHand = 0;
  ASSERT_TRUE(game.StepUntil(
      [&] {
        // A person clicks the close button with the mouse before the bot does: the finger the bot held goes up
        if (ads->IsShowing()) {
          ads->Close();
          game.engine().GetInput().ReleasePointer();
          ++closedByHand;
        }
        return game.data().currentLevel == 1 || bot.Failed();
      },
      60 * 60 * 4));
  EXPECT_FALSE(bot.Failed()) << bot.CurrentLabel();
  EXPECT_GE(closedByHand, 1);
  EXPECT_EQ(0, game.log().Count("Bot: pressed the ad's close button"));
}

}  // namespace
}  // namespace dw::test
