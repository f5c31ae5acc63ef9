#include "monetization/NotificationHCService.h"

#include <chrono>
#include <cstdint>

#include "platform/Engine.h"
#include "platform/services/LocalNotifications.h"
#include "platform/object/Registry.h"

namespace dw::game {

namespace {

constexpr int64_t kFirstReminderSeconds = 8 * 3600;
constexpr int64_t kRepeatSeconds = 6 * 3600 + 30 * 60;

}  // namespace

void NotificationHCService::Describe(dw::TypeBuilder<NotificationHCService>& type) { (void)type; }

void NotificationHCService::PushNotif() {
  dw::LocalNotifications& notifications = dw::Notifications(GetEngine());
  notifications.CancelAll();
  notifications.CancelAllDisplayed();

  dw::NotificationChannel channel;
  channel.id = "DailyNotif";
  channel.name = "DailyNotif";
  channel.description = "Generic notifications";
  channel.importance = dw::NotificationImportance::High;
  notifications.RegisterChannel(channel);

  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  dw::Notification reminder;
  reminder.title = "Can you escape next island? ";
  reminder.text = "Time to build ship";
  reminder.smallIcon = "";
  reminder.largeIcon = "icon";
  reminder.fireTimeUnixSeconds = now + kFirstReminderSeconds;
  reminder.repeatIntervalSeconds = kRepeatSeconds;
  reminder.channelId = "DailyNotif";
  notifications.SendRepeating(reminder);
}

}  // namespace dw::game
