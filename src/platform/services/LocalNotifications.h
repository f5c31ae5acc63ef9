#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/EngineModule.h"

namespace dw {

class Engine;

/// How strongly a channel's notifications interrupt (Android's importance levels).
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

/// A notification channel: the player can switch channels off one by one.
struct NotificationChannel {
  /// Key the notifications name.
  std::string id;
  /// Name the player sees in the settings.
  std::string name;
  /// What the channel is for, shown in the settings.
  std::string description;
  /// How strongly its notifications interrupt.
  NotificationImportance importance = NotificationImportance::Default;
  /// Same in every field.
  bool operator==(const NotificationChannel&) const = default;
};

/// A notification to show at a time and then again every interval.
struct Notification {
  /// First line, in bold.
  std::string title;
  /// The message.
  std::string text;
  /// Name of the status bar icon.
  std::string smallIcon;
  /// Name of the picture beside the message.
  std::string largeIcon;
  /// First showing, in seconds since 1970-01-01 UTC.
  int64_t fireTimeUnixSeconds = 0;
  /// Seconds between showings (more than 0).
  int64_t repeatIntervalSeconds = 0;
  /// Id of a registered channel.
  std::string channelId;
  /// Same in every field.
  bool operator==(const Notification&) const = default;
};

/// A scheduled notification and the id it was given.
struct ScheduledNotification {
  /// Id to cancel it by.
  int id = 0;
  /// What will be shown.
  Notification notification;
  /// Same in every field.
  bool operator==(const ScheduledNotification&) const = default;
};

/// Desktop stand-in of the phone's local notifications. Channels and scheduled notifications are kept
/// in `notifications.json` in the data folder (written whole and atomically after each change), so a
/// later start sees what an earlier one scheduled and can replace it. Nothing is ever shown on the desktop.
/// A file that cannot be read gets one error line, is moved aside and counts as empty.
class LocalNotifications : public EngineModule {
 public:
  /// Reads what earlier runs kept in the engine's data folder.
  explicit LocalNotifications(Engine& engine);

  /// Adds a channel, or updates the one with the same id.
  void RegisterChannel(const NotificationChannel& channel);
  /// Registered channels, in order of first registration.
  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  /// Schedules a repeating notification on a registered channel; returns its new id (never reused).
  int SendRepeating(const Notification& notification);
  /// Schedules a repeating notification under a chosen id (more than 0), replacing one with that id.
  int SendRepeating(const Notification& notification, int id);
  /// Unschedules one notification (nothing happens for an unknown id).
  void Cancel(int id);
  /// Unschedules every notification; channels stay.
  void CancelAll();
  /// Clears notifications already shown from the drawer; scheduled ones stay.
  void CancelAllDisplayed() { ++displayedClears_; }
  /// How often `CancelAllDisplayed` was called in this run.
  int DisplayedClears() const { return displayedClears_; }
  /// Scheduled notifications, in order of scheduling.
  const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
  /// The file they are kept in (empty without a data folder).
  const std::filesystem::path& File() const { return file_; }

 private:
  void Load();
  void Save();
  const NotificationChannel* FindChannel(const std::string& id) const;

  std::filesystem::path file_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  int nextId_ = 1;
  int displayedClears_ = 0;
  // Off when the file could not be moved out of the way: writing would destroy what it holds
  bool saving_ = true;
  bool warnedNoFolder_ = false;
};

/// The notification service of this engine; throws std::logic_error when `InstallPlatform` was not called.
LocalNotifications& Notifications(Engine& engine);

}  // namespace dw
