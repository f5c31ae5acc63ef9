// The only file that talks D-Bus: freedesktop notifications on the session bus, through libdbus-1.
// Built without D-Bus (no libdbus-1, or a build for a platform without it) the desktop has no
// notification service and reminders are logged and recorded only.
#include "platform/services/NotificationDisplay.h"

#include "platform/services/LocalNotifications.h"

#ifdef DRIFTWOOD_HAVE_DBUS
#include <cstdlib>
#include <filesystem>

#include <dbus/dbus.h>

#include "platform/base/Log.h"
#endif

namespace dw {

#ifdef DRIFTWOOD_HAVE_DBUS
namespace {

// The bus name and the interface share one string but serve different arguments of the method
// call: the first picks the receiving program, the second the set of methods on the object at
// `kPath`.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A desktop that does not answer within this is treated as having no notification service
constexpr int kReplyTimeoutMs = 2000;

/// Session bus address from the environment, or the per-user socket systemd provides; never autolaunched.
std::string SessionBusAddress() {
  // A variable that is set but empty counts as unset, so the lookup goes on to the runtime
  // directory.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address != nullptr && *address != '\0') {
    return address;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
    std::error_code ec;
    const std::filesystem::path socket = std::filesystem::path(runtime) / "bus";
    // With XDG_RUNTIME_DIR=/run/user/1000 this gives "unix:path=/run/user/1000/bus". The
    // error_code overload turns a missing or unreachable path into false instead of an exception.
    if (std::filesystem::is_socket(socket, ec)) return "unix:path=" + socket.string();
  }
  return {};
}

// Appends one {key, variant} entry to the open a{sv} array. `value` points at the value itself, so
// a string needs the address of a `const char*`, not the characters.
void AppendHint(DBusMessageIter& hints, const char* key, int type, const void* value) {
  // The variant's signature is the type code as a one-character string: DBUS_TYPE_BYTE gives "y".
  const char signature[2] = {static_cast<char>(type), '\0'};
  DBusMessageIter entry;
  DBusMessageIter variant;
  dbus_message_iter_open_container(&hints, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, value);
  // Containers close in the reverse of the order they were opened, the variant before its entry.
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(&hints, &entry);
}

class DbusNotificationDisplay : public NotificationDisplay {
 public:
  // Takes over the caller's reference to a private connection that is already registered on the
  // bus.
  explicit DbusNotificationDisplay(DBusConnection* connection) : connection_(connection) {}
  ~DbusNotificationDisplay() override {
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  DbusNotificationDisplay(const DbusNotificationDisplay&) = delete;
  DbusNotificationDisplay& operator=(const DbusNotificationDisplay&) = delete;

  // Blocks the caller until the service answers or the timeout passes. Returns the id the service
  // assigned, which `Close` takes, or 0 on failure.
  uint32_t Show(const NotificationChannel& channel, const Notification& notification) override {
    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "Notify");
    if (call == nullptr) return 0;
    const char* appName = "Driftwood";
    // Zero asks for a new notification instead of replacing one on screen.
    const uint32_t replaces = 0;
    const char* icon = notification.largeIcon.c_str();
    const char* summary = notification.title.c_str();
    const char* body = notification.text.c_str();
    // Never expire on its own, as a phone's notification stays in the drawer
    const int32_t expires = notification.autoCancel ? -1 : 0;
    DBusMessageIter args;
    DBusMessageIter actions;
    DBusMessageIter hints;
    dbus_message_iter_init_append(call, &args);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &appName);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &replaces);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &icon);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &summary);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &body);
    // Notify has a fixed signature, so the actions array must be present even when it is empty.
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &actions);
    dbus_message_iter_close_container(&args, &actions);
    dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &hints);
    // Urgency 1 is normal and 0 is low; critical, 2, is not used.
    const uint8_t urgency = channel.importance >= NotificationImportance::Default ? 1 : 0;
    AppendHint(hints, "urgency", DBUS_TYPE_BYTE, &urgency);
    const char* category = "im.received";
    AppendHint(hints, "category", DBUS_TYPE_STRING, &category);
    const char* entry = "driftwood";
    AppendHint(hints, "desktop-entry", DBUS_TYPE_STRING, &entry);
    // `dbus_bool_t` is 32 bits wide, the size libdbus reads for a boolean; the address of a C++
    // `bool` would not do.
    const dbus_bool_t resident = notification.autoCancel ? FALSE : TRUE;
    AppendHint(hints, "resident", DBUS_TYPE_BOOLEAN, &resident);
    const dbus_bool_t silent = channel.importance <= NotificationImportance::Low ? TRUE : FALSE;
    AppendHint(hints, "suppress-sound", DBUS_TYPE_BOOLEAN, &silent);
    dbus_message_iter_close_container(&args, &hints);
    // The service picks the timeout itself for -1 and keeps the notification until it is dismissed
    // for 0.
    dbus_message_iter_append_basic(&args, DBUS_TYPE_INT32, &expires);

    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(connection_, call, kReplyTimeoutMs, &error);
    // The call is finished with whether or not a reply came, so its reference is dropped before
    // the outcome is looked at.
    dbus_message_unref(call);
    uint32_t id = 0;
    if (reply == nullptr) {
      Log::Error(std::string("The desktop's notification service did not take the notification: ") +
                 (error.message != nullptr ? error.message : "no answer"));
    } else if (!dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID)) {
      Log::Error(std::string("The desktop's notification service answered oddly: ") +
                 (error.message != nullptr ? error.message : "no id"));
      // Keeps 0 as the one failure result, whatever the parsing left in `id`.
      id = 0;
    }
    if (reply != nullptr) dbus_message_unref(reply);
    // Comes after the log lines, which still read `error.message`; on an error that was never set
    // it does nothing.
    dbus_error_free(&error);
    return id;
  }

  void Close(uint32_t id) override {
    DBusMessage* call = dbus_message_new_method_call(kService, kPath, kInterface, "CloseNotification");
    if (call == nullptr) return;
    dbus_message_append_args(call, DBUS_TYPE_UINT32, &id, DBUS_TYPE_INVALID);
    // No answer awaited: an id the service no longer knows is not an error worth a line
    dbus_connection_send(connection_, call, nullptr);
    // Sending only queues the message; the flush writes it out now, as nothing here runs a loop
    // that would do so later.
    dbus_connection_flush(connection_);
    dbus_message_unref(call);
  }

 private:
  DBusConnection* connection_ = nullptr;
};

}  // namespace

// Returns null with the reason in `error` when no bus can be used; on success `error` is left
// untouched.
std::unique_ptr<NotificationDisplay> OpenDesktopNotifications(std::string& error) {
  const std::string address = SessionBusAddress();
  if (address.empty()) {
    error = "there is no session bus";
    return nullptr;
  }
  DBusError failure;
  dbus_error_init(&failure);
  // A private connection is not shared with other libdbus users in the process, so the display may
  // close it on destruction.
  DBusConnection* connection = dbus_connection_open_private(address.c_str(), &failure);
  // Registering gives the connection its unique name, which the bus demands before it passes on
  // other messages. If it fails, the connection is closed here, as no display owns it yet.
  if (connection != nullptr && !dbus_bus_register(connection, &failure)) {
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    connection = nullptr;
  }
  // Handles a failed open and a failed registration alike, since the latter has set the pointer to
  // null.
  if (connection == nullptr) {
    error = std::string("the session bus could not be reached: ") +
            (failure.message != nullptr ? failure.message : address.c_str());
    dbus_error_free(&failure);
    return nullptr;
  }
  // Keeps libdbus from ending the whole process when the session bus goes away.
  dbus_connection_set_exit_on_disconnect(connection, FALSE);
  return std::make_unique<DbusNotificationDisplay>(connection);
}

#else

std::unique_ptr<NotificationDisplay> OpenDesktopNotifications(std::string& error) {
  error = "this build has no D-Bus";
  return nullptr;
}

#endif

}  // namespace dw
