/*
 * Plays the booted game against the local ad network and checks when ads open, what waits for them
 * and how failed loads are retried. Completing docks drives the flow: each step raises a counter,
 * and once three steps have passed an interstitial may open and hold back the camera turn or the
 * level change until it closes. The install's sample membership and the stored island number
 * decide whether that ad is held back. The retry tests break an ad unit id and measure the time
 * between load failures. Most tests must first wait for a load, as a step finding no loaded ad
 * goes on without one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetization/AdWorld.h"
#include "persistence/DataService.h"
#include "platform/services/AdNetwork.h"

namespace dw::test {
namespace {

using nlohmann::json;

/// A quick network: loads answer after 0.5 s, a shown ad stays open for 2 s.
json QuickAds(json more = json::object()) {
  // A fill rate of 1 and a fail rate of 0 take chance out of loading and showing. Entries in
  // `more` replace the defaults with the same key.
  json ads = {{"fillRate", 1.0}, {"loadDelaySeconds", 0.5}, {"showSeconds", 2.0}, {"failRate", 0.0}};
  ads.update(more);
  return ads;
}

TEST(AdManagerServiceTest, StartingSetsTheSdkUpAndShowsTheBannerWithBothAdsLoading) {
  AdWorld world({.ads = QuickAds()});
  ASSERT_TRUE(world.Start());
  LocalAdNetwork& network = world.network();
  EXPECT_EQ(network.SdkKey(), network.Settings().sdkKey);
  EXPECT_EQ(network.UserId(), "USER_ID");
  EXPECT_EQ(world.ads().interID, network.Settings().interstitialAdUnit);
  EXPECT_EQ(world.ads().rewardedID, network.Settings().rewardedAdUnit);
  ASSERT_TRUE(world.game().StepUntil([&] { return network.BannerShowing(); }));
  EXPECT_EQ(network.GetBannerPosition(), BannerPosition::BottomCenter);
  EXPECT_EQ(network.BannerBackgroundColor(), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(world.WaitInterstitialReady());
  EXPECT_TRUE(world.WaitRewardedReady());
  for (const std::string& line : world.game().ErrorLines()) ADD_FAILURE() << line;
}

TEST(AdManagerServiceTest, FirstTwoStepsTurnTheCameraAtOnceTheThirdWaitsBehindAnInterstitial) {
  // The install is put outside the sample because the game starts on island 0, where a sampled
  // player would get no interstitial on the third step.
  AdWorld world({.ads = QuickAds(), .sample = false});
  ASSERT_TRUE(world.Start());
  ASSERT_TRUE(world.WaitInterstitialReady());
  SceneObject& player = *world.mechanics().playerObject;

  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    world.Complete(step);
    EXPECT_FALSE(world.network().IsShowing());
    // Completing Dock0 turns the camera to Dock1 and brings the counter to 1; completing Dock1
    // gives Dock2 and 2. After two seconds the camera is back on the player.
    EXPECT_EQ(world.CameraTarget(), &world.Find("Dock" + std::to_string(step + 1)));
    EXPECT_EQ(world.ads().adCounter, step + 1);
    world.StepSeconds(2.0);
    EXPECT_EQ(world.CameraTarget(), &player);
  }

  world.Complete(2);
  ASSERT_TRUE(world.network().IsShowing());
  EXPECT_EQ(world.network().ShowingFormat(), AdFormat::Interstitial);
  // Opening the ad resets the counter at once, before it closes. interIndex 0 goes with a
  // postponed camera turn, while the level end uses 1.
  EXPECT_EQ(world.ads().adCounter, 0);
  EXPECT_EQ(world.ads().interIndex, 0);
  // The ad stays open for 2 s, so after 1 s it still covers the game and the camera must not have
  // moved yet.
  world.StepSeconds(1.0);
  EXPECT_EQ(world.CameraTarget(), &player);
  ASSERT_TRUE(world.WaitAdClosed());
  EXPECT_EQ(world.CameraTarget(), &world.Find("Dock3"));
  // The next interstitial is asked for as soon as this one has gone
  EXPECT_TRUE(world.WaitInterstitialReady(60));
}

TEST(AdManagerServiceTest, TheLevelEndShowsAnInterstitialOnlyWhenOneIsDue) {
  struct Case {
    const char* name;
    int stepsBefore;
    std::optional<bool> sample;
    int level;
    bool shows;
  };
  // An ad at the level end needs three earlier steps. With that met, a sampled player is still
  // spared on island 1 but not on island 2.
  const Case cases[] = {
      {"two steps since the last ad", 2, false, 0, false},
      {"three steps", 3, false, 0, true},
      {"three steps, sample on island 1", 3, true, 1, false},
      {"three steps, sample on island 2", 3, true, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Loads take long enough that every step before the last one passes without an ad
    AdWorld world({.ads = QuickAds({{"loadDelaySeconds", 8.0}}),
                   .docks = c.stepsBefore + 1,
                   .storeInts = {{"currentLevel", c.level}},
                   .sample = c.sample});
    // There is one dock more than stepsBefore, so the dock completed after the loop is the last of
    // the chain and ends the level. With three steps, Dock0 to Dock2 come first and Dock3 ends it.
    ASSERT_TRUE(world.Start());
    for (int step = 0; step < c.stepsBefore; ++step) world.Complete(step);
    ASSERT_FALSE(world.network().IsShowing());
    ASSERT_EQ(world.ads().adCounter, c.stepsBefore);
    ASSERT_TRUE(world.WaitInterstitialReady());

    world.Complete(c.stepsBefore);
    // The index is set to 1 whether or not an ad opens, so it records which event asked and not
    // that something was shown.
    EXPECT_EQ(world.ads().interIndex, 1);
    EXPECT_EQ(world.network().IsShowing(), c.shows);
    // With no ad the next level is stored immediately and the counter keeps its value, as the last
    // dock is not added to it. With an ad the stored level stays the same until the ad has closed.
    if (!c.shows) {
      EXPECT_EQ(world.game().data().currentLevel, c.level + 1);
      EXPECT_EQ(world.ads().adCounter, c.stepsBefore);
      continue;
    }
    EXPECT_EQ(world.ads().adCounter, 0);
    EXPECT_EQ(world.game().data().currentLevel, c.level);
    ASSERT_TRUE(world.WaitAdClosed());
    EXPECT_EQ(world.game().data().currentLevel, c.level + 1);
  }
}

TEST(AdManagerServiceTest, PlayersOfTheSampleSeeNoInterstitialOnTheFirstTwoIslands) {
  struct Case {
    bool sample;
    int level;
    bool shows;
  };
  // The sample is spared on islands 0 and 1 and sees ads from island 2 in these cases; players
  // outside it see them on island 0 as well.
  const Case cases[] = {{true, 0, false}, {true, 1, false}, {true, 2, true}, {false, 1, true}, {false, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample ? "sample" : "outside the sample") + ", island " + std::to_string(c.level));
    AdWorld world({.ads = QuickAds(), .docks = 6, .storeInts = {{"currentLevel", c.level}}, .sample = c.sample});
    ASSERT_TRUE(world.Start());
    ASSERT_TRUE(world.WaitInterstitialReady());
    for (int step = 0; step < 2; ++step) world.Complete(step);
    world.Complete(2);
    EXPECT_EQ(world.network().IsShowing(), c.shows);
    if (c.shows) continue;
    // Held back, the camera turns at once and the count keeps growing
    EXPECT_EQ(world.CameraTarget(), &world.Find("Dock3"));
    // The fourth step is over the threshold too, yet still shows nothing. As no ad has reset the
    // counter, it reads 4.
    world.Complete(3);
    EXPECT_FALSE(world.network().IsShowing());
    EXPECT_EQ(world.ads().adCounter, 4);
  }
}

TEST(AdManagerServiceTest, FailedLoadsAreRetriedAfterADoublingDelay) {
  for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
    const bool inter = format == AdFormat::Interstitial;
    SCOPED_TRACE(inter ? "interstitial" : "rewarded");
    // With no load delay a bad unit fails straight away, so the time between two failures is the
    // retry delay alone. The id is wrong from the start, which makes the very first load fail.
    AdWorld world({.ads = QuickAds({{"loadDelaySeconds", 0.0}}),
                   .adService = {{inter ? "interID" : "rewardedID", AdWorld::kUnknownUnit}}});
    std::vector<double> failures;
    world.game().Start();
    world.network().AddEventHandler(format, AdEventKind::LoadFailed,
                                    [&](const AdEvent&) { failures.push_back(world.engine().Time()); });
    // Five failures give four gaps of 2, 4, 8 and 16 s, 30 s in total, which the frame limit has
    // to cover.
    ASSERT_TRUE(world.game().StepUntil([&] { return failures.size() == 5; }, 60 * 40));
    const double expected[] = {2.0, 4.0, 8.0, 16.0};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.05) << "retry " << i + 1;
    // Each format counts its failures in its own field, so a failing interstitial does not
    // lengthen the delay of the rewarded ad.
    EXPECT_EQ(inter ? world.ads().retryAttempt : world.ads().retryAttempt2, 5);
  }
}

TEST(AdManagerServiceTest, TheRetryDelayIsCappedAtSixtyFourSeconds) {
  AdWorld world({.ads = QuickAds({{"loadDelaySeconds", 0.0}}), .adService = {{"interID", AdWorld::kUnknownUnit}}});
  std::vector<double> failures;
  world.game().Start();
  world.network().AddEventHandler(AdFormat::Interstitial, AdEventKind::LoadFailed,
                                  [&](const AdEvent&) { failures.push_back(world.engine().Time()); });
  ASSERT_TRUE(world.game().StepUntil([&] { return failures.size() == 9; }, 60 * 400));
  // The delay doubles up to the sixth retry, 2 to the power of 6 being 64, and then stays there.
  // The eight gaps add up to 254 s of game time, hence the large frame limit.
  const double expected[] = {2.0, 4.0, 8.0, 16.0, 32.0, 64.0, 64.0, 64.0};
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.05) << "retry " << i + 1;
}

TEST(AdManagerServiceTest, ASuccessfulLoadStartsTheDelaysOverAtTwoSeconds) {
  AdWorld world({.ads = QuickAds({{"loadDelaySeconds", 0.0}}), .adService = {{"interID", AdWorld::kUnknownUnit}},
                 .sample = false});
  std::vector<double> failures;
  world.game().Start();
  world.network().AddEventHandler(AdFormat::Interstitial, AdEventKind::LoadFailed,
                                  [&](const AdEvent&) { failures.push_back(world.engine().Time()); });
  ASSERT_TRUE(world.game().StepUntilLogged("SplashOff is Fired"));
  ASSERT_TRUE(world.game().StepUntil([&] { return failures.size() == 4; }, 60 * 40));
  // The unit is put right before the fourth retry, which then loads
  world.ads().interID = world.network().Settings().interstitialAdUnit;
  // After four failures the next retry is 16 s away, so the wait has to be longer than that. The
  // load that succeeds sets the attempt count back to 0.
  ASSERT_TRUE(world.WaitInterstitialReady(60 * 20));
  EXPECT_EQ(world.ads().retryAttempt, 0);

  // The ad is shown on the third step; the load after it closes fails again
  for (int step = 0; step < 3; ++step) world.Complete(step);
  ASSERT_TRUE(world.network().IsShowing());
  // The id is broken while the ad is still open, because the next load is asked for when it
  // closes. That load is failure number five, and its retry follows after 2 s; had the count gone
  // on from before, the gap would be 32 s.
  world.ads().interID = AdWorld::kUnknownUnit;
  ASSERT_TRUE(world.game().StepUntil([&] { return failures.size() == 6; }, 60 * 20));
  EXPECT_NEAR(failures[5] - failures[4], 2.0, 0.05);
}

TEST(AdManagerServiceTest, AnInterstitialThatCannotOpenStillLetsTheGameGoOn) {
  // A fail rate of 1 affects showing and not loading: ads become ready as usual but cannot open.
  // Dock3 is the last dock, so the test covers both a camera turn and a level end.
  AdWorld world({.ads = QuickAds({{"failRate", 1.0}}), .docks = 4, .sample = false});
  ASSERT_TRUE(world.Start());
  ASSERT_TRUE(world.WaitInterstitialReady());
  for (int step = 0; step < 3; ++step) world.Complete(step);
  world.game().Step();
  // The display failure turns the camera and asks for the next ad
  EXPECT_FALSE(world.network().IsShowing());
  EXPECT_EQ(world.CameraTarget(), &world.Find("Dock3"));
  ASSERT_TRUE(world.WaitInterstitialReady(60));
  world.StepSeconds(2.0);
  // The counter is forced to 3 so that an ad is due at the level end. The stored level rising to 1
  // then shows that a failed display lets the level change through.
  world.ads().adCounter = 3;
  world.Complete(3);
  world.game().Step();
  EXPECT_EQ(world.game().data().currentLevel, 1);
}

TEST(AdManagerServiceTest, ARewardedAdStartsTheCountOfStepsAgain) {
  AdWorld world({.ads = QuickAds(), .docks = 6, .sample = false});
  ASSERT_TRUE(world.Start());
  ASSERT_TRUE(world.WaitInterstitialReady());
  ASSERT_TRUE(world.WaitRewardedReady());
  world.Complete(0);
  world.Complete(1);
  world.ads().ShowReward();
  ASSERT_TRUE(world.network().IsShowing());
  EXPECT_EQ(world.network().ShowingFormat(), AdFormat::Rewarded);
  // Two steps had been counted, and the rewarded ad drops them. Steps 2 and 3 therefore count as 1
  // and 2 and stay quiet, and step 4 is the third and opens the interstitial.
  EXPECT_EQ(world.ads().adCounter, 0);
  ASSERT_TRUE(world.WaitAdClosed());

  for (int step = 2; step < 4; ++step) {
    world.Complete(step);
    EXPECT_FALSE(world.network().IsShowing()) << "step " << step;
  }
  world.Complete(4);
  EXPECT_TRUE(world.network().IsShowing());
  EXPECT_EQ(world.network().ShowingFormat(), AdFormat::Interstitial);
}

TEST(AdManagerServiceTest, ARewardedAdIsShownOnlyWhenLoadedAndOnlyForTheGiftReward) {
  // The 3 s load leaves a stretch after the start in which no rewarded ad is ready, and the check
  // on readiness below makes sure the test is really in it.
  AdWorld world({.ads = QuickAds({{"loadDelaySeconds", 3.0}})});
  ASSERT_TRUE(world.Start());
  ASSERT_FALSE(world.network().IsRewardedReady(world.ads().rewardedID));
  world.ads().adCounter = 2;
  world.ads().ShowReward();
  world.game().Step();
  // Not loaded: nothing, and the count is kept
  EXPECT_FALSE(world.network().IsShowing());
  EXPECT_EQ(world.ads().adCounter, 2);

  ASSERT_TRUE(world.WaitRewardedReady());
  // A loaded ad is waiting here, so only the index keeps it closed: 1 is stored but opens nothing,
  // while 0 opens the ad.
  world.ads().ShowReward(1);
  EXPECT_EQ(world.ads().rewardIndex, 1);
  EXPECT_FALSE(world.network().IsShowing());
  world.ads().ShowReward(0);
  EXPECT_EQ(world.ads().rewardIndex, 0);
  EXPECT_TRUE(world.network().IsShowing());
  EXPECT_EQ(world.ads().adCounter, 2);
}

}  // namespace
}  // namespace dw::test
