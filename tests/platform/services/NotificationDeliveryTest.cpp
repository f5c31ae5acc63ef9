/*
 * Checks that scheduled notifications outlive a restart and are shown when they fall due. A
 * restart is played by building a second LocalNotifications or Engine on the same TempDir, so the
 * data folder is what carries state from one start to the next. A channel is registered first,
 * then a repeating notification is sent on it, and due showings end up as entries of Delivered().
 * One test hands its own clock values to DeliverDue, while another lets the frames of an installed
 * engine deliver what was missed.
 */
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/services/LocalNotifications.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kFire = 1700000000;
// Six and a half hours, 23400 seconds. Because it is not a whole number of hours, a due time
// rounded to hours would miss the expected values.
constexpr int64_t kEvery = 6 * 3600 + 1800;

const NotificationChannel kChannel{"DailyNotif", "DailyNotif", "Generic notifications", NotificationImportance::High};

Notification Reminder() { return Notification{"Come back", "The ship waits", "", "icon", kFire, kEvery, "DailyNotif"}; }

/// Every attribute away from its default, so a field that is not written or not read shows.
Notification FullReminder() {
  Notification n = Reminder();
  n.style = 1;
  n.number = 3;
  n.autoCancel = true;
  n.usesStopwatch = true;
  n.group = "default";
  n.groupSummary = true;
  n.groupAlertBehaviour = 2;
  n.sortKey = "a";
  n.intentData = "island=2";
  n.showTimestamp = true;
  n.customTimestampUnixSeconds = 1600000000;
  n.color = Color{1.0f, 0.0f, 0.0f, 1.0f};
  return n;
}

TEST(NotificationDeliveryTest, EveryAttributeOfChannelAndNotificationIsKept) {
  LogCapture log;
  TempDir data;
  NotificationChannel channel = kChannel;
  channel.bypassDoNotDisturb = true;
  channel.showBadge = false;
  channel.enableLights = true;
  channel.enableVibration = false;
  // A negative value, so a reader or writer that takes this field as unsigned would show.
  channel.lockScreenVisibility = -1;
  {
    // The inner scope ends this service before the next one is built, so the second can know only
    // what the folder holds.
    LocalNotifications first(data.Path());
    first.RegisterChannel(channel);
    first.SendRepeating(FullReminder());
  }
  LocalNotifications again(data.Path());
  ASSERT_EQ(1u, again.Channels().size());
  EXPECT_EQ(channel, again.Channels()[0]);
  ASSERT_EQ(1u, again.Scheduled().size());
  EXPECT_EQ(FullReminder(), again.Scheduled()[0].notification);
  EXPECT_FALSE(log.HasError());
}

TEST(NotificationDeliveryTest, AFileOfTheFirstVersionReadsWithDefaultsForWhatItLacks) {
  LogCapture log;
  TempDir data;
  data.Write("notifications.json", R"({"version": 1, "nextId": 2,
    "channels": [{"id": "DailyNotif", "name": "DailyNotif", "description": "d", "importance": "high"}],
    "scheduled": [{"id": 1, "title": "t", "text": "x", "smallIcon": "", "largeIcon": "icon",
                   "fireTimeUnixSeconds": 1700000000, "repeatIntervalSeconds": 60, "channelId": "DailyNotif"}]})");
  LocalNotifications service(data.Path());
  ASSERT_EQ(1u, service.Scheduled().size());
  // The seven values given here are the ones the file holds; the fields left out of the braces
  // take the struct's own defaults, which is what the reader must fall back to.
  EXPECT_EQ((Notification{"t", "x", "", "icon", 1700000000, 60, "DailyNotif"}), service.Scheduled()[0].notification);
  EXPECT_TRUE(service.Channels()[0].showBadge);
  EXPECT_FALSE(log.HasError());
}

TEST(NotificationDeliveryTest, ShowingsFollowTheIntervalAndEachIsDeliveredOnce) {
  LogCapture log;
  TempDir data;
  // DeliverDue takes the time as an argument, so the steps below run through days of play without
  // waiting.
  LocalNotifications service(data.Path());
  service.RegisterChannel(kChannel);
  service.SendRepeating(Reminder());
  struct Step {
    int64_t now;
    int64_t delivered;  // due time of the showing delivered at `now`, 0 for none
  };
  const Step steps[] = {
      {kFire - 1, 0},
      {kFire, kFire},
      {kFire + 10, 0},
      {kFire + kEvery - 1, 0},
      {kFire + kEvery, kFire + kEvery},
      // The game was closed for several showings: only the latest is shown, once
      {kFire + 4 * kEvery + 100, kFire + 4 * kEvery},
      {kFire + 4 * kEvery + 200, 0},
  };
  size_t count = 0;
  for (const Step& step : steps) {
    service.DeliverDue(step.now);
    if (step.delivered != 0) ++count;
    ASSERT_EQ(count, service.Delivered().size()) << "at " << step.now;
    if (step.delivered != 0) {
      // The two times differ for a late showing: in the sixth step the due time is kFire + 93600,
      // while the delivery time is 100 seconds after that.
      EXPECT_EQ(step.delivered, service.Delivered().back().dueUnixSeconds);
      EXPECT_EQ(step.now, service.Delivered().back().deliveredUnixSeconds);
    }
  }
  EXPECT_EQ(1u, service.Scheduled().size()) << "repeats are computed, not piled up";
  // Counted on from the first fire time, not from the late delivery: 1700000000 + 5 * 23400 =
  // 1700117000.
  EXPECT_EQ(kFire + 5 * kEvery, LocalNotifications::NextDue(service.Scheduled()[0]));
  EXPECT_EQ(3, log.Count("Notification shown on channel \"DailyNotif\""));
  EXPECT_TRUE(log.Contains("\"Come back\" The ship waits"));

  // The next start knows what was delivered
  LocalNotifications again(data.Path());
  EXPECT_EQ(service.Delivered(), again.Delivered());
  again.DeliverDue(kFire + 4 * kEvery + 300);
  EXPECT_EQ(3u, again.Delivered().size());
  // Twenty more showings, at repeats 5 to 24, come on top of the 3 already recorded; of these 23
  // the list keeps 10.
  for (int i = 0; i < 20; ++i) again.DeliverDue(kFire + (5 + i) * kEvery);
  EXPECT_EQ(10u, again.Delivered().size()) << "only the latest deliveries are kept";
}

TEST(NotificationDeliveryTest, AShowingMissedWhileClosedIsDeliveredOnTheFirstFrameOfTheNextStart) {
  LogCapture log;
  TempDir data;
  {
    LocalNotifications earlier(data.Path());
    earlier.RegisterChannel(kChannel);
    earlier.SendRepeating(Reminder());
  }
  for (int start = 0; start < 2; ++start) {
    EngineOptions options;
    options.dataDir = data.Path();
    // No scenes here: only the host's own frame steps run
    Engine engine(options);
    InstallPlatform(engine);
    engine.RunFrame();
    engine.RunFrame();
    // The log is shared by both rounds, so the count must stay at 1: neither the second frame nor
    // the second start may show the notification again, though kFire is long past.
    EXPECT_EQ(1, log.Count("Notification shown on channel")) << "start " << start;
    EXPECT_EQ(1u, Notifications(engine).Delivered().size());
  }
  LocalNotifications later(data.Path());
  ASSERT_EQ(1u, later.Delivered().size());
  EXPECT_TRUE(later.Delivered()[0].displayed);
  // A later start clears the drawer of what earlier runs showed
  later.CancelAllDisplayed();
  // A fresh service reads the folder again, which proves that the cleared flag was saved. The
  // entry itself stays in the list.
  EXPECT_FALSE(LocalNotifications(data.Path()).Delivered()[0].displayed);
  EXPECT_NE(std::string::npos, later.Describe(kFire).find("next due")) << later.Describe(kFire);
  // The first letter is left off so that both "Notification" and "notification" match.
  EXPECT_FALSE(log.HasError("otification"));
}

}  // namespace
}  // namespace dw::test
