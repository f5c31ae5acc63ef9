#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/seams/EngineModule.h"
#include "platform/base/Math.h"
#include "platform/services/NotificationDisplay.h"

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
  /// Whether its notifications may sound while the phone is set to do-not-disturb.
  bool bypassDoNotDisturb = false;
  /// Whether the app's icon may carry a badge for them.
  bool showBadge = true;
  /// Whether the phone's notification light blinks for them.
  bool enableLights = false;
  /// Whether the phone vibrates for them (the system's own pattern).
  bool enableVibration = true;
  /// What the lock screen shows of them: -1 secret, 0 private, 1 public.
  int lockScreenVisibility = 0;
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
  /// Layout of the expanded notification (0 none, 1 big text, 2 big picture).
  int style = 0;
  /// Count shown on the app's badge.
  int number = 0;
  /// Whether a tap on it dismisses it.
  bool autoCancel = false;
  /// Whether it shows a running stopwatch since its timestamp.
  bool usesStopwatch = false;
  /// Key of the group it is bundled with.
  std::string group;
  /// Whether it is the summary of its group.
  bool groupSummary = false;
  /// Which of a group sound: 0 all, 1 the summary, 2 the children.
  int groupAlertBehaviour = 0;
  /// Order among notifications of the same importance (empty: none).
  std::string sortKey;
  /// What the game is handed when the player taps it (empty: none).
  std::string intentData;
  /// Whether it shows when it was sent.
  bool showTimestamp = false;
  /// A time to show instead of the sending time, in seconds since 1970-01-01 UTC.
  std::optional<int64_t> customTimestampUnixSeconds;
  /// Accent colour of its icon and title.
  Color color{0.0f, 0.0f, 0.0f, 0.0f};
  /// Same in every field.
  bool operator==(const Notification&) const = default;
};

/// A scheduled notification and the id it was given.
struct ScheduledNotification {
  /// Id to cancel it by.
  int id = 0;
  /// What will be shown.
  Notification notification;
  /// The latest showing already delivered (0: none yet); later showings follow from the interval.
  int64_t deliveredDueUnixSeconds = 0;
  /// Same in every field.
  bool operator==(const ScheduledNotification&) const = default;
};

/// A showing that was delivered: what the player saw and when.
struct DeliveredNotification {
  /// Id of the scheduled notification it came from.
  int id = 0;
  /// Channel it came on.
  std::string channelId;
  /// Its title and message.
  std::string title;
  std::string text;
  /// When it was due and when it was shown, in seconds since 1970-01-01 UTC.
  int64_t dueUnixSeconds = 0;
  int64_t deliveredUnixSeconds = 0;
  /// Whether the desktop's notification service took it, and the id it gave (0: none).
  bool onDesktop = false;
  uint32_t desktopId = 0;
  /// Whether it is still in the drawer (until cleared by `CancelAllDisplayed`).
  bool displayed = true;
  /// Same in every field.
  bool operator==(const DeliveredNotification&) const = default;
};

/// Desktop stand-in of the phone's local notifications. Channels, scheduled notifications and the latest
/// deliveries are kept in `notifications.json` in the data folder (written whole and atomically after each
/// change), so a later start sees what an earlier one scheduled and can replace it.
/// A notification that falls due is delivered as a phone does: while the game runs, at its time; a showing
/// that fell due while the game was closed is shown once, the latest one only, on the next start's first
/// frame. Each delivery is logged, recorded, and handed to the desktop's notification service when there
/// is one (`SetDisplay`). Repeats follow from the first time and the interval; nothing piles up.
/// A file that cannot be read gets one error line, is moved aside and counts as empty.
class LocalNotifications : public EngineModule {
 public:
  /// Reads what earlier runs kept in the engine's data folder.
  explicit LocalNotifications(Engine& engine);
  /// Reads what is kept in a data folder (empty: keeps nothing), without an engine.
  explicit LocalNotifications(const std::filesystem::path& dataDir);
  ~LocalNotifications() override;

  /// Frame step 1: delivers what has fallen due by the wall clock.
  void BeginFrame(Engine& engine) override;
  /// Delivers every scheduled notification whose latest showing at `nowUnixSeconds` is not delivered yet.
  void DeliverDue(int64_t nowUnixSeconds);
  /// Hands later deliveries to the desktop's notification service as well (nullptr: log and record only).
  void SetDisplay(std::unique_ptr<NotificationDisplay> display);
  /// The next showing of a scheduled notification after the ones delivered.
  static int64_t NextDue(const ScheduledNotification& item);
  /// Latest deliveries, oldest first (at most a few are kept).
  const std::vector<DeliveredNotification>& Delivered() const { return delivered_; }
  /// What is scheduled and when each falls due next, as lines for a person to read.
  std::string Describe(int64_t nowUnixSeconds) const;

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
  /// Clears notifications shown before this run from the drawer; scheduled ones stay.
  void CancelAllDisplayed();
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
  std::vector<DeliveredNotification> delivered_;
  std::unique_ptr<NotificationDisplay> display_;
  int nextId_ = 1;
  // Showings delivered by this run (id, due time): the drawer keeps them when the game clears older ones
  std::vector<std::pair<int, int64_t>> shownThisRun_;
  int displayedClears_ = 0;
  // Off when the file could not be moved out of the way: writing would destroy what it holds
  bool saving_ = true;
  bool warnedNoFolder_ = false;
  /// The last save's failure, so a lasting one is reported once.
  std::string lastSaveError_;
};

/// The notification service of this engine; throws std::logic_error when `InstallPlatform` was not called.
LocalNotifications& Notifications(Engine& engine);

}  // namespace dw
