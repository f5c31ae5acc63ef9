/*
 * Checks TrackService, which keeps actions under string keys and runs a key's actions when it is
 * fired. The fixture starts an empty scene, adds the service and calls PrepareTrackService, which
 * has to come before the first Subscribe. Most tests subscribe actions that append to a shared
 * list of calls, fire a key and compare that list with the expected order; others look at the log
 * or at the stored lists.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/TrackService.h"
#include "support/TestHost.h"

namespace dw::game {

namespace {

using Names = std::vector<std::string>;

class TrackServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteScenes({{"Main", R"({"objects": []})"}});
    host.Start();
    host.Step(1);
    bus = &host.engine().CreateObject("Bus").AddComponent<TrackService>();
    bus->PrepareTrackService();
  }
  Names Keys() const {
    Names keys;
    for (const TrackObject& track : *bus->trackList) keys.push_back(track.getKey());
    return keys;
  }
  // The returned action copies the text but reaches calls through this, so it must not run after
  // the fixture is gone.
  Action Note(const std::string& text) {
    return [this, text] { calls.push_back(text); };
  }

  dw::test::TestHost host;
  // Points to a component living in host's engine; the fixture does not own it.
  TrackService* bus = nullptr;
  Names calls;
};

TEST_F(TrackServiceTest, KeysAreKeptInOrderOfFirstSubscription) {
  bus->Subscribe("insAd", Note("a"));
  bus->Subscribe("SplashOff", Note("b"));
  bus->Subscribe("insAd", Note("c"));
  EXPECT_EQ(Names({"insAd", "SplashOff"}), Keys());
  // The repeated key joins its existing entry, so "insAd" holds two actions while Keys() lists it
  // once.
  EXPECT_EQ(2u, bus->findWithKey("insAd")->actionList.size());
  EXPECT_EQ(nullptr, bus->findWithKey("insAdEnd"));
}

// Subscriptions are not merged: the same action subscribed twice runs twice, each time at its own
// place in the order.
TEST_F(TrackServiceTest, FireRunsEverySubscriptionInOrderIncludingRepeats) {
  const Action twice = Note("same");
  bus->Subscribe("insAd", twice);
  bus->Subscribe("insAd", Note("other"));
  bus->Subscribe("insAd", twice);
  bus->Subscribe("insAdEnd", Note("never"));
  bus->Fire("insAd");
  EXPECT_EQ(Names({"same", "other", "same"}), calls);
}

TEST_F(TrackServiceTest, KeysDifferingInCaseAreDifferentKeys) {
  bus->Subscribe("SplashOff", Note("exact"));
  bus->Subscribe("splashoff", Note("lower"));
  bus->Fire("SplashOff");
  EXPECT_EQ(Names({"exact"}), calls);
  EXPECT_EQ(2u, bus->trackList->size());
}

// Besides dropping the old actions, this shows that firing an unknown key adds no entry: after
// firing "SplashOff", Keys() still holds just "insAd".
TEST_F(TrackServiceTest, PrepareDropsEveryKeyAndLaterSubscriptionsStartAfresh) {
  bus->Subscribe("SplashOff", Note("old"));
  bus->Subscribe("insAd", Note("old ad"));
  bus->PrepareTrackService();
  EXPECT_TRUE(bus->trackList->empty());
  bus->Subscribe("insAd", Note("new"));
  bus->Fire("SplashOff");
  bus->Fire("insAd");
  EXPECT_EQ(Names({"new"}), calls);
  EXPECT_EQ(Names({"insAd"}), Keys());
}

TEST_F(TrackServiceTest, FireLogsTheKeyOnceThenALineBeforeEachAction) {
  // The third argument is the text that Fire logs just before running the action.
  bus->Subscribe("SplashOff", [] { dw::Log::Info("first ran"); }, "void UIService::SplashArtOff()");
  bus->Subscribe("SplashOff", [] { dw::Log::Info("second ran"); }, "void Probe::Other()");
  // Drops the start-up and subscription output so that the lines compared below come from Fire
  // alone.
  host.log().Clear();
  bus->Fire("SplashOff");
  std::vector<std::string> lines;
  for (const auto& line : host.log().Lines()) lines.push_back(line.text);
  EXPECT_EQ(Names({"SplashOff is Fired", "void UIService::SplashArtOff() is triggered by SplashOff", "first ran",
                   "void Probe::Other() is triggered by SplashOff", "second ran"}),
            lines);
}

// Null actions are accepted by Subscribe and dropped when a key is fired. Of the four under
// "insAd" two remain, and actionNames must shrink along with actionList so that each name still
// belongs to its action.
TEST_F(TrackServiceTest, NullSubscriptionsAreRemovedKeepingTheOthersInOrder) {
  bus->Subscribe("insAd", Action());
  bus->Subscribe("insAd", Note("a"));
  bus->Subscribe("insAd", Action());
  bus->Subscribe("insAd", Note("b"));
  bus->Subscribe("insAdEnd", Action());
  bus->Fire("insAd");
  EXPECT_EQ(Names({"a", "b"}), calls);
  EXPECT_EQ(2u, bus->findWithKey("insAd")->actionList.size());
  EXPECT_EQ(2u, bus->findWithKey("insAd")->actionNames.size());
  EXPECT_TRUE(bus->findWithKey("insAdEnd")->actionList.empty()) << "every key is cleaned, not only the fired one";
  EXPECT_EQ(0, host.log().Count("is triggered by insAdEnd"));
}

TEST_F(TrackServiceTest, AKeyNeverSubscribedIsLoggedAndRunsNothing) {
  bus->Fire("insAdEnd");
  EXPECT_TRUE(host.log().Contains("insAdEnd is Fired"));
  EXPECT_FALSE(host.log().HasError());
}

// Fire lets the exception through, so "after" does not run. The failure removes nothing: all three
// subscriptions are still stored for the next Fire.
TEST_F(TrackServiceTest, AFailingActionEndsTheDeliveryAndReachesTheCaller) {
  bus->Subscribe("insAd", Note("before"));
  bus->Subscribe("insAd", [] { throw std::runtime_error("ad service gone"); });
  bus->Subscribe("insAd", Note("after"));
  EXPECT_THROW(bus->Fire("insAd"), std::runtime_error);
  EXPECT_EQ(Names({"before"}), calls);
  EXPECT_EQ(3u, bus->findWithKey("insAd")->actionList.size()) << "subscriptions stay";
}

// Until PrepareTrackService has run, trackList is null and Subscribe throws std::logic_error; it
// does not create the list itself. The fixture's own bus is already prepared, hence the second
// component.
TEST_F(TrackServiceTest, SubscribingBeforeTheResetIsAMisuse) {
  TrackService& fresh = host.engine().CreateObject("Fresh").AddComponent<TrackService>();
  EXPECT_EQ(nullptr, fresh.trackList);
  EXPECT_THROW(fresh.Subscribe("SplashOff", Note("x")), std::logic_error);
}

}  // namespace

}  // namespace dw::game
