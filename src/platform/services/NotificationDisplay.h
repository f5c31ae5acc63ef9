#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace dw {

struct Notification;
struct NotificationChannel;

/// The desktop's own notification service, which shows a delivered reminder to the player.
class NotificationDisplay {
 public:
  virtual ~NotificationDisplay() = default;
  /// Shows a notification; returns the id the service gave it, or 0 when it was not shown.
  virtual uint32_t Show(const NotificationChannel& channel, const Notification& notification) = 0;
  /// Takes a shown notification away again (nothing happens for an unknown id).
  virtual void Close(uint32_t id) = 0;
};

/// The freedesktop notification service over the session's D-Bus, or nullptr with the reason in `error`
/// when there is no session bus or the program was built without D-Bus.
std::unique_ptr<NotificationDisplay> OpenDesktopNotifications(std::string& error);

}  // namespace dw
