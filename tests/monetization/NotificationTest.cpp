/*
 * Starts a whole game through GameHost and checks which local notifications it leaves scheduled,
 * delivered and cleared. The tests build a host from Options(), start it, step a few frames and
 * read the engine's LocalNotifications. ExpectTheReminder holds the full expected reminder, so the
 * tests of a first and of a second start share one definition. Tests that span several runs copy
 * the host's data folder into a TempDir and hand it to the next host through dataFrom, because
 * that folder carries the schedule from run to run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/HCService.h"
#include "monetization/NotificationHCService.h"
#include "platform/services/LocalNotifications.h"
#include "support/GameHost.h"
#include "support/GameScenes.h"

namespace dw::game {

namespace {

using dw::test::GameHost;
using dw::test::GameHostOptions;

// Delay from the start to the first firing: 8 * 3600 = 28800 seconds.
constexpr int64_t kEightHours = 8 * 3600;
// Gap between repeats: 6 * 3600 + 1800 = 23400 seconds.
constexpr int64_t kSixAndAHalfHours = 6 * 3600 + 1800;

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

GameHostOptions Options() {
  GameHostOptions options;
  options.scenes = {{"Level 0", dw::test::BareLevel("Island0")}, {"Level 1", dw::test::BareLevel("Island1")}};
  return options;
}

// Pass clock readings taken around the start that scheduled the reminder. The exact second of
// scheduling is unknown to the test, so the fire time is held to a window: readings of 1000 and
// 1002 allow 29800 to 29802.
void ExpectTheReminder(const dw::Notification& reminder, int64_t before, int64_t after) {
  EXPECT_EQ("Can you escape next island? ", reminder.title);
  EXPECT_EQ("Time to build ship", reminder.text);
  EXPECT_EQ("", reminder.smallIcon);
  EXPECT_EQ("icon", reminder.largeIcon);
  EXPECT_EQ("DailyNotif", reminder.channelId);
  EXPECT_EQ(kSixAndAHalfHours, reminder.repeatIntervalSeconds);
  EXPECT_GE(reminder.fireTimeUnixSeconds, before + kEightHours);
  EXPECT_LE(reminder.fireTimeUnixSeconds, after + kEightHours);
  EXPECT_EQ(0, reminder.style);
  EXPECT_EQ(3, reminder.number);
  EXPECT_FALSE(reminder.autoCancel);
  EXPECT_FALSE(reminder.usesStopwatch);
  EXPECT_EQ("default", reminder.group);
  EXPECT_FALSE(reminder.groupSummary);
  EXPECT_EQ(0, reminder.groupAlertBehaviour);
  EXPECT_EQ("", reminder.sortKey);
  EXPECT_EQ("", reminder.intentData);
  EXPECT_FALSE(reminder.showTimestamp);
  EXPECT_FALSE(reminder.customTimestampUnixSeconds.has_value());
  EXPECT_EQ((dw::Color{1.0f, 0.0f, 0.0f, 1.0f}), reminder.color);
}

TEST(Notification, AStartKeepsOneReminderOnItsChannel) {
  GameHost host(Options());
  const int64_t before = Now();
  host.Start();
  // The frames run before the second clock reading, so a reminder scheduled during any of them
  // still falls inside the window.
  host.Step(2);
  const int64_t after = Now();
  dw::LocalNotifications& notifications = dw::Notifications(host.engine());
  // Stops the test here on an empty list, because front() below needs an element.
  ASSERT_EQ(1u, notifications.Scheduled().size());
  ExpectTheReminder(notifications.Scheduled().front().notification, before, after);
  ASSERT_EQ(1u, notifications.Channels().size());
  const dw::NotificationChannel& channel = notifications.Channels().front();
  EXPECT_EQ("DailyNotif", channel.id);
  EXPECT_EQ("DailyNotif", channel.name);
  EXPECT_EQ("Generic notifications", channel.description);
  EXPECT_EQ(dw::NotificationImportance::High, channel.importance);
  EXPECT_FALSE(channel.bypassDoNotDisturb);
  EXPECT_TRUE(channel.showBadge);
  EXPECT_FALSE(channel.enableLights);
  EXPECT_TRUE(channel.enableVibration);
  EXPECT_EQ(0, channel.lockScreenVisibility);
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
    // Sent straight to the service on the game's own channel, with a fire time long past, so two
    // entries are waiting for the next start.
    stale.title = "stale";
    stale.fireTimeUnixSeconds = 1000;
    stale.repeatIntervalSeconds = 60;
    stale.channelId = "DailyNotif";
    notifications.SendRepeating(stale);
    ASSERT_EQ(2u, notifications.Scheduled().size());
    // Copied while the first host is still alive, so both reminders must already be on disk by
    // now.
    std::filesystem::copy(first.DataDir(), saved.Path(), std::filesystem::copy_options::recursive);
  }

  GameHostOptions again = Options();
  again.dataFrom = saved.Path();
  GameHost second(again);
  const int64_t before = Now();
  second.Start();
  // Read between Start and the first Step: the old entries are still there, and the frames that
  // follow replace them.
  ASSERT_EQ(2u, dw::Notifications(second.engine()).Scheduled().size()) << "the second start sees what the first left";
  second.Step(2);
  const int64_t after = Now();
  dw::LocalNotifications& notifications = dw::Notifications(second.engine());
  ASSERT_EQ(1u, notifications.Scheduled().size()) << "exactly one reminder of the game is kept";
  ExpectTheReminder(notifications.Scheduled().front().notification, before, after);
  EXPECT_EQ(1u, notifications.Channels().size());
}

TEST(Notification, AReminderThatFellDueWhileClosedIsShownOnceAtTheNextStart) {
  dw::LogCapture log;
  dw::test::TempDir saved;
  // One run of the game on a copy of the given folder; an empty path starts without earlier data.
  // The run's own folder then takes the place of saved, so the next call continues from it. The
  // list is returned by value and so outlives the host.
  auto runOn = [&](const std::filesystem::path& from) {
    GameHostOptions options = Options();
    options.dataFrom = from;
    GameHost host(options);
    host.Start();
    host.Step(3);
    std::filesystem::remove_all(saved.Path());
    std::filesystem::copy(host.DataDir(), saved.Path(), std::filesystem::copy_options::recursive);
    return dw::Notifications(host.engine()).Delivered();
  };
  EXPECT_TRUE(runOn({}).empty());
  // The player stays away past the reminder's time
  const std::filesystem::path file = saved.Path() / "notifications.json";
  nlohmann::json kept = nlohmann::json::parse(std::ifstream(file));
  const int64_t due = Now() - 3600;
  // One hour overdue is less than the 23400-second repeat, so a single due time falls in the
  // absence.
  kept["scheduled"][0]["fireTimeUnixSeconds"] = due;
  saved.Write("notifications.json", kept.dump());

  const std::vector<dw::DeliveredNotification> second = runOn(saved.Path());
  ASSERT_EQ(1u, second.size());
  EXPECT_EQ(due, second[0].dueUnixSeconds);
  EXPECT_EQ("Can you escape next island? ", second[0].title);
  EXPECT_EQ(1, log.Count("Notification shown on channel \"DailyNotif\""));
  const std::vector<dw::DeliveredNotification> third = runOn(saved.Path());
  ASSERT_EQ(1u, third.size()) << "nothing new at the third start";
  EXPECT_EQ(due, third[0].dueUnixSeconds);
  EXPECT_FALSE(third[0].displayed) << "the third start cleared it from the drawer";
  // The capture spans all three runs, so a count of one means the third start showed nothing
  // again.
  EXPECT_EQ(1, log.Count("Notification shown on channel"));
}

TEST(Notification, PushingAgainInOneRunStillLeavesOne) {
  GameHost host(Options());
  host.Start();
  host.Step(2);
  // The start has already scheduled a reminder, so these two calls make three pushes in one run.
  host.hub().notifService->PushNotif();
  host.hub().notifService->PushNotif();
  EXPECT_EQ(1u, dw::Notifications(host.engine()).Scheduled().size());
}

}  // namespace

}  // namespace dw::game
