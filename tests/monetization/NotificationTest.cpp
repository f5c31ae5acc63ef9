#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/HCService.h"
#include "monetization/NotificationHCService.h"
#include "platform/services/LocalNotifications.h"
#include "support/GameHost.h"
#include "support/GameScenes.h"

namespace dw::game {

namespace {

using dw::test::GameHost;
using dw::test::GameHostOptions;

constexpr int64_t kEightHours = 8 * 3600;
constexpr int64_t kSixAndAHalfHours = 6 * 3600 + 1800;

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

GameHostOptions Options() {
  GameHostOptions options;
  options.scenes = {{"Level 0", dw::test::BareLevel("Island0")}, {"Level 1", dw::test::BareLevel("Island1")}};
  return options;
}

void ExpectTheReminder(const dw::Notification& reminder, int64_t before, int64_t after) {
  EXPECT_EQ("Can you escape next island? ", reminder.title);
  EXPECT_EQ("Time to build ship", reminder.text);
  EXPECT_EQ("", reminder.smallIcon);
  EXPECT_EQ("icon", reminder.largeIcon);
  EXPECT_EQ("DailyNotif", reminder.channelId);
  EXPECT_EQ(kSixAndAHalfHours, reminder.repeatIntervalSeconds);
  EXPECT_GE(reminder.fireTimeUnixSeconds, before + kEightHours);
  EXPECT_LE(reminder.fireTimeUnixSeconds, after + kEightHours);
}

TEST(Notification, AStartKeepsOneReminderOnItsChannel) {
  GameHost host(Options());
  const int64_t before = Now();
  host.Start();
  host.Step(2);
  const int64_t after = Now();
  dw::LocalNotifications& notifications = dw::Notifications(host.engine());
  ASSERT_EQ(1u, notifications.Scheduled().size());
  ExpectTheReminder(notifications.Scheduled().front().notification, before, after);
  ASSERT_EQ(1u, notifications.Channels().size());
  const dw::NotificationChannel& channel = notifications.Channels().front();
  EXPECT_EQ("DailyNotif", channel.id);
  EXPECT_EQ("DailyNotif", channel.name);
  EXPECT_EQ("Generic notifications", channel.description);
  EXPECT_EQ(dw::NotificationImportance::High, channel.importance);
  EXPECT_EQ(1, notifications.DisplayedClears()) << "reminders already shown are removed too";
}

TEST(Notification, ASecondStartReplacesTheFirstReminder) {
  // One game runs at a time: the first ends before the second starts on a copy of its data folder
  dw::test::TempDir saved;
  {
    GameHost first(Options());
    first.Start();
    first.Step(2);
    dw::LocalNotifications& notifications = dw::Notifications(first.engine());
    ASSERT_EQ(1u, notifications.Scheduled().size());
    // An older reminder left behind as well: the next start must clear it too
    dw::Notification stale;
    stale.title = "stale";
    stale.fireTimeUnixSeconds = 1000;
    stale.repeatIntervalSeconds = 60;
    stale.channelId = "DailyNotif";
    notifications.SendRepeating(stale);
    ASSERT_EQ(2u, notifications.Scheduled().size());
    std::filesystem::copy(first.DataDir(), saved.Path(), std::filesystem::copy_options::recursive);
  }

  GameHostOptions again = Options();
  again.dataFrom = saved.Path();
  GameHost second(again);
  const int64_t before = Now();
  second.Start();
  ASSERT_EQ(2u, dw::Notifications(second.engine()).Scheduled().size()) << "the second start sees what the first left";
  second.Step(2);
  const int64_t after = Now();
  dw::LocalNotifications& notifications = dw::Notifications(second.engine());
  ASSERT_EQ(1u, notifications.Scheduled().size()) << "exactly one reminder of the game is kept";
  ExpectTheReminder(notifications.Scheduled().front().notification, before, after);
  EXPECT_EQ(1u, notifications.Channels().size());
}

TEST(Notification, PushingAgainInOneRunStillLeavesOne) {
  GameHost host(Options());
  host.Start();
  host.Step(2);
  host.hub().notifService->PushNotif();
  host.hub().notifService->PushNotif();
  EXPECT_EQ(1u, dw::Notifications(host.engine()).Scheduled().size());
}

}  // namespace

}  // namespace dw::game
