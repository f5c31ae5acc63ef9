#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/DataFile.h"
#include "platform/base/DataFolder.h"
#include "platform/Engine.h"
#include "platform/base/JsonFile.h"
#include "platform/base/Log.h"

namespace dw {
namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr int kFileVersion = 1;
constexpr const char* kFileName = "notifications.json";

constexpr std::pair<NotificationImportance, const char*> kImportanceNames[] = {
    {NotificationImportance::None, "none"}, {NotificationImportance::Min, "min"},
    {NotificationImportance::Low, "low"},   {NotificationImportance::Default, "default"},
    {NotificationImportance::High, "high"}};

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

const char* ImportanceName(NotificationImportance importance) {
  for (const auto& [value, name] : kImportanceNames) {
    if (value == importance) return name;
  }
  return "default";
}

/// Why the file cannot be used.
struct Unreadable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const nlohmann::json& Member(const nlohmann::json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key)) throw Unreadable(where + " has no \"" + key + "\"");
  return object[key];
}

std::string Text(const nlohmann::json& object, const char* key, const std::string& where) {
  const nlohmann::json& value = Member(object, key, where);
  if (!value.is_string()) throw Unreadable(where + ": \"" + key + "\" is not a string");
  return value.get<std::string>();
}

int64_t Whole(const nlohmann::json& object, const char* key, const std::string& where, int64_t low, int64_t high) {
  const nlohmann::json& value = Member(object, key, where);
  // 3.7 must not pass as 3, nor 2^64 as a float
  if (!value.is_number_integer()) throw Unreadable(where + ": \"" + key + "\" is not a whole number");
  if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    throw Unreadable(where + ": \"" + key + "\" is out of range");
  }
  const int64_t number = value.get<int64_t>();
  if (number < low || number > high) throw Unreadable(where + ": \"" + key + "\" is out of range");
  return number;
}

const nlohmann::json& List(const nlohmann::json& object, const char* key) {
  const nlohmann::json& value = Member(object, key, "the file");
  if (!value.is_array()) throw Unreadable(std::string("\"") + key + "\" is not a list");
  return value;
}

}  // namespace

LocalNotifications::LocalNotifications(Engine& engine) {
  if (!engine.Options().dataDir.empty()) file_ = engine.Options().dataDir / kFileName;
  Load();
}

void LocalNotifications::Load() {
  if (file_.empty()) return;
  std::string error;
  const std::optional<std::string> text = DataFile::Read(file_, error);
  if (!text) {
    if (!error.empty()) {
      Log::Error("Notifications file " + Quoted(file_) + " could not be read (" + error +
                 "); notifications will not be saved this run");
      saving_ = false;
    }
    return;
  }
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  int nextId = 1;
  try {
    const nlohmann::json document = ParseJson(*text, kFileName);
    if (!document.is_object()) throw Unreadable("it is not a JSON object");
    if (Whole(document, "version", "the file", 0, std::numeric_limits<int>::max()) != kFileVersion) {
      throw Unreadable("it has an unknown version");
    }
    for (const nlohmann::json& entry : List(document, "channels")) {
      NotificationChannel channel;
      channel.id = Text(entry, "id", "a channel");
      const std::string where = "channel '" + channel.id + "'";
      channel.name = Text(entry, "name", where);
      channel.description = Text(entry, "description", where);
      const std::string importance = Text(entry, "importance", where);
      bool known = false;
      for (const auto& [value, name] : kImportanceNames) {
        if (importance == name) {
          channel.importance = value;
          known = true;
        }
      }
      if (!known) throw Unreadable(where + " has an unknown importance '" + importance + "'");
      channels.push_back(channel);
    }
    std::set<int> ids;
    for (const nlohmann::json& entry : List(document, "scheduled")) {
      ScheduledNotification item;
      item.id = static_cast<int>(Whole(entry, "id", "a scheduled notification", 1, std::numeric_limits<int>::max() - 1));
      const std::string where = "scheduled notification " + std::to_string(item.id);
      if (!ids.insert(item.id).second) throw Unreadable(where + " appears twice");
      Notification& n = item.notification;
      n.title = Text(entry, "title", where);
      n.text = Text(entry, "text", where);
      n.smallIcon = Text(entry, "smallIcon", where);
      n.largeIcon = Text(entry, "largeIcon", where);
      n.fireTimeUnixSeconds = Whole(entry, "fireTimeUnixSeconds", where, std::numeric_limits<int64_t>::min(),
                                    std::numeric_limits<int64_t>::max());
      n.repeatIntervalSeconds =
          Whole(entry, "repeatIntervalSeconds", where, 1, std::numeric_limits<int64_t>::max());
      n.channelId = Text(entry, "channelId", where);
      scheduled.push_back(item);
    }
    nextId = static_cast<int>(Whole(document, "nextId", "the file", 1, std::numeric_limits<int>::max()));
    // Ids are never handed out twice, even if the counter was written by an older, buggier run
    if (!ids.empty()) nextId = std::max(nextId, *ids.rbegin() + 1);
  } catch (const std::exception& problem) {
    std::string failure;
    const std::optional<std::filesystem::path> movedTo = DataFile::MoveAside(file_, failure);
    if (movedTo) {
      Log::Error("Notifications file " + Quoted(file_) + " could not be read: " + problem.what() + "; moved it to " +
                 Quoted(*movedTo) + " and started with no notifications");
    } else {
      Log::Error("Notifications file " + Quoted(file_) + " could not be read: " + problem.what() +
                 "; it could not be moved aside either (" + failure +
                 "), so it was left as it is and notifications will not be saved this run");
      saving_ = false;
    }
    return;
  }
  channels_ = std::move(channels);
  scheduled_ = std::move(scheduled);
  nextId_ = nextId;
}

void LocalNotifications::Save() {
  if (!saving_) return;
  if (file_.empty()) {
    if (!warnedNoFolder_) Log::Error("There is no data folder: notifications are kept for this run only");
    warnedNoFolder_ = true;
    return;
  }
  OrderedJson document;
  document["version"] = kFileVersion;
  document["nextId"] = nextId_;
  document["channels"] = OrderedJson::array();
  for (const NotificationChannel& channel : channels_) {
    document["channels"].push_back({{"id", channel.id},
                                    {"name", channel.name},
                                    {"description", channel.description},
                                    {"importance", ImportanceName(channel.importance)}});
  }
  document["scheduled"] = OrderedJson::array();
  for (const ScheduledNotification& item : scheduled_) {
    const Notification& n = item.notification;
    document["scheduled"].push_back({{"id", item.id},
                                     {"title", n.title},
                                     {"text", n.text},
                                     {"smallIcon", n.smallIcon},
                                     {"largeIcon", n.largeIcon},
                                     {"fireTimeUnixSeconds", n.fireTimeUnixSeconds},
                                     {"repeatIntervalSeconds", n.repeatIntervalSeconds},
                                     {"channelId", n.channelId}});
  }
  std::string error;
  if (!DataFolder::Ensure(file_.parent_path())) return;
  if (!DataFile::WriteAtomically(file_, document.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n", error)) {
    Log::Error("Could not save notifications to " + Quoted(file_) + ": " + error);
  }
}

const NotificationChannel* LocalNotifications::FindChannel(const std::string& id) const {
  for (const NotificationChannel& channel : channels_) {
    if (channel.id == id) return &channel;
  }
  return nullptr;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) throw std::logic_error("LocalNotifications.RegisterChannel: give the channel an id");
  auto it = std::find_if(channels_.begin(), channels_.end(),
                         [&](const NotificationChannel& known) { return known.id == channel.id; });
  if (it != channels_.end()) {
    // Every start registers its channels again; an unchanged one costs no write
    if (*it == channel) return;
    *it = channel;
  } else {
    channels_.push_back(channel);
  }
  Save();
}

int LocalNotifications::SendRepeating(const Notification& notification) {
  if (nextId_ == std::numeric_limits<int>::max()) {
    throw std::logic_error("LocalNotifications.SendRepeating: every id is used; cancel notifications and pass an id");
  }
  return SendRepeating(notification, nextId_);
}

int LocalNotifications::SendRepeating(const Notification& notification, int id) {
  if (id <= 0 || id == std::numeric_limits<int>::max()) {
    throw std::logic_error("LocalNotifications.SendRepeating: ids are more than 0; got " + std::to_string(id));
  }
  if (FindChannel(notification.channelId) == nullptr) {
    throw std::logic_error("LocalNotifications.SendRepeating: no channel '" + notification.channelId +
                           "'; call RegisterChannel with it first");
  }
  if (notification.repeatIntervalSeconds <= 0) {
    throw std::logic_error("LocalNotifications.SendRepeating: the repeat interval must be more than 0 seconds; got " +
                           std::to_string(notification.repeatIntervalSeconds));
  }
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                         [&](const ScheduledNotification& item) { return item.id == id; });
  if (it != scheduled_.end()) {
    it->notification = notification;
  } else {
    scheduled_.push_back(ScheduledNotification{id, notification});
  }
  nextId_ = std::max(nextId_, id + 1);
  Save();
  return id;
}

void LocalNotifications::Cancel(int id) {
  const size_t before = scheduled_.size();
  std::erase_if(scheduled_, [&](const ScheduledNotification& item) { return item.id == id; });
  if (scheduled_.size() != before) Save();
}

void LocalNotifications::CancelAll() {
  if (scheduled_.empty()) return;
  scheduled_.clear();
  Save();
}

LocalNotifications& Notifications(Engine& engine) {
  LocalNotifications* service = engine.FindModule<LocalNotifications>();
  if (service == nullptr) {
    throw std::logic_error(
        "dw::Notifications: this engine has no notification service; call dw::InstallPlatform(engine) after creating it");
  }
  return *service;
}

}  // namespace dw
