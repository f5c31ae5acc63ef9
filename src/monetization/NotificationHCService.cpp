/*
 * Schedules the game's repeating local reminder. PushNotif clears what was there, registers a
 * channel, then sends a reminder that refers to that channel by id, with times counted from the
 * moment of the call.
 */
#include "monetization/NotificationHCService.h"

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/Engine.h"
#include "platform/services/LocalNotifications.h"
#include "platform/object/Registry.h"

namespace dw::game {

namespace {

constexpr int64_t kFirstReminderSeconds = 8 * 3600;
// Counted from the first reminder: that one fires 28800 s after the call, the second 23400 s
// later, at 52200 s or 14.5 hours.
constexpr int64_t kRepeatSeconds = 6 * 3600 + 30 * 60;

}  // namespace

void NotificationHCService::Describe(dw::TypeBuilder<NotificationHCService>& type) { (void)type; }

void NotificationHCService::PushNotif() {
  dw::LocalNotifications& notifications = dw::Notifications(GetEngine());
  // Clearing comes first so that repeated calls leave one reminder series instead of adding
  // another each time.
  notifications.CancelAll();
  notifications.CancelAllDisplayed();

  dw::NotificationChannel channel;
  channel.id = "DailyNotif";
  channel.name = "DailyNotif";
  channel.description = "Generic notifications";
  channel.importance = dw::NotificationImportance::High;
  channel.bypassDoNotDisturb = false;
  channel.showBadge = true;
  channel.enableLights = false;
  channel.enableVibration = true;
  channel.lockScreenVisibility = 0;
  notifications.RegisterChannel(channel);

  // The fire time is an absolute Unix time, so it needs the wall clock; a steady clock has no
  // fixed epoch.
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  dw::Notification reminder;
  reminder.title = "Can you escape next island? ";
  reminder.text = "Time to build ship";
  reminder.smallIcon = "";
  reminder.largeIcon = "icon";
  reminder.fireTimeUnixSeconds = now + kFirstReminderSeconds;
  reminder.repeatIntervalSeconds = kRepeatSeconds;
  // Must equal the id of the channel registered above.
  reminder.channelId = "DailyNotif";
  reminder.style = 0;
  reminder.number = 3;
  reminder.autoCancel = false;
  reminder.usesStopwatch = false;
  reminder.group = "default";
  reminder.groupSummary = false;
  reminder.groupAlertBehaviour = 0;
  reminder.sortKey = "";
  reminder.intentData = "";
  reminder.showTimestamp = false;
  reminder.customTimestampUnixSeconds = std::nullopt;
  reminder.color = dw::Color{1.0f, 0.0f, 0.0f, 1.0f};
  notifications.SendRepeating(reminder);
}

}  // namespace dw::game
