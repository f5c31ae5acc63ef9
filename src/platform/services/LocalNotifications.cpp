/*
 * Keeps a schedule of repeating notifications in memory and mirrors it to one JSON file. The
 * constructor calls Load, which checks the whole file into local lists and takes them over only if
 * nothing in it is wrong. The public calls then change the member lists and end in Save, which
 * rewrites the file from them. BeginFrame passes the wall clock to DeliverDue, which compares it
 * with NextDue and moves each item's deliveredDueUnixSeconds forward, and that mark is what keeps
 * a showing from being delivered twice, across restarts too when it is saved. A channel has to be
 * registered before SendRepeating can name it.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <sstream>
#include <limits>
#include <set>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/CodeLocation.h"
#include "platform/base/DataFile.h"
#include "platform/base/DataFolder.h"
#include "platform/Engine.h"
#include "platform/base/JsonFile.h"
#include "platform/base/Log.h"

namespace dw {
namespace {

using OrderedJson = nlohmann::ordered_json;

// Save writes this number; Load accepts it and 1. Raising it means Load must still name the older
// number, or existing files are moved aside as unknown.
constexpr int kFileVersion = 2;
// Enough to see what the player was last shown; older deliveries are dropped
constexpr size_t kDeliveredKept = 10;
constexpr const char* kFileName = "notifications.json";

// Used in both directions: Save turns the value into the name and Load the name into the value.
// The names are stored in players' files, so changing one makes a file that holds the old name
// unreadable.
constexpr std::pair<NotificationImportance, const char*> kImportanceNames[] = {
    {NotificationImportance::None, "none"}, {NotificationImportance::Min, "min"},
    {NotificationImportance::Low, "low"},   {NotificationImportance::Default, "default"},
    {NotificationImportance::High, "high"}};


// A value outside the table is written as "default", so Save never puts a name in the file that
// Load would refuse.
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

// Looks up a required key. The check must come first, because operator[] on a const nlohmann
// object has undefined behaviour for a missing key. The result refers into the object, so it lives
// no longer than the parsed document; `where` only words the error.
const nlohmann::json& Member(const nlohmann::json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key)) throw Unreadable(where + " has no \"" + key + "\"");
  return object[key];
}

std::string Text(const nlohmann::json& object, const char* key, const std::string& where) {
  const nlohmann::json& value = Member(object, key, where);
  if (!value.is_string()) throw Unreadable(where + ": \"" + key + "\" is not a string");
  return value.get<std::string>();
}

// Reads a whole number between low and high, both included. A value outside is refused rather than
// clamped, which rejects the file as a whole.
int64_t Whole(const nlohmann::json& object, const char* key, const std::string& where, int64_t low, int64_t high) {
  const nlohmann::json& value = Member(object, key, where);
  // 3.7 must not pass as 3, nor 2^64 as a float
  if (!value.is_number_integer()) throw Unreadable(where + ": \"" + key + "\" is not a whole number");
  // nlohmann keeps non-negative numbers as unsigned, and get<int64_t> would wrap large ones: 2^63
  // would turn into the lowest negative number and could pass a range check that starts at
  // kLowest.
  if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    throw Unreadable(where + ": \"" + key + "\" is out of range");
  }
  const int64_t number = value.get<int64_t>();
  if (number < low || number > high) throw Unreadable(where + ": \"" + key + "\" is out of range");
  return number;
}

// Strict on purpose: 0, 1 or "true" in the file count as errors, not as flags.
bool Flag(const nlohmann::json& object, const char* key, const std::string& where) {
  const nlohmann::json& value = Member(object, key, where);
  if (!value.is_boolean()) throw Unreadable(where + ": \"" + key + "\" is not true or false");
  return value.get<bool>();
}

// These two stand for "no limit" in calls to Whole, where just the type matters.
constexpr int64_t kLowest = std::numeric_limits<int64_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int64_t>::max();
// Times and intervals stay far below this (some 34,000 years), so sums of a few of them cannot overflow
constexpr int64_t kLatestTime = int64_t{1} << 40;

/// Reads the attributes a version 1 file did not have yet: there a missing one keeps its default.
struct Reader {
  // A reference, so a Reader must not outlive the list entry it reads; Load makes a fresh one for
  // each entry.
  const nlohmann::json& entry;
  std::string where;
  bool lenient = false;

  // In strict mode this is true even for a missing key, so that the read that follows runs into
  // Member and throws. In lenient mode a missing key gives false and the caller's default stays. A
  // key that is present gets the full checks in both modes.
  bool Has(const char* key) const { return !lenient || (entry.is_object() && entry.contains(key)); }
  void Read(const char* key, bool& out) const {
    if (Has(key)) out = Flag(entry, key, where);
  }
  void Read(const char* key, std::string& out) const {
    if (Has(key)) out = Text(entry, key, where);
  }
  // The limits are ints themselves, so once Whole has passed the number the cast cannot lose
  // anything.
  void Read(const char* key, int& out, int low, int high) const {
    if (Has(key)) out = static_cast<int>(Whole(entry, key, where, low, high));
  }
  void Read(const char* key, int64_t& out) const {
    if (Has(key)) out = Whole(entry, key, where, kLowest, kHighest);
  }
  // Tells three cases apart: null means no value and clears `out`, a number sets it, and a key
  // missing from a lenient entry leaves it alone. Save writes null for an unset time, so the key
  // is there when a strict read needs it.
  void Read(const char* key, std::optional<int64_t>& out) const {
    if (!Has(key)) return;
    const nlohmann::json& value = Member(entry, key, where);
    out = value.is_null() ? std::nullopt : std::optional<int64_t>(Whole(entry, key, where, kLowest, kHighest));
  }
  // Collects the four parts first and assigns `out` at the end, so a bad part leaves the colour as
  // it was. Whole numbers are fine as parts: [0, 0, 1, 1] is accepted.
  void Read(const char* key, Color& out) const {
    if (!Has(key)) return;
    const nlohmann::json& value = Member(entry, key, where);
    if (!value.is_array() || value.size() != 4) throw Unreadable(where + ": \"" + key + "\" is not [r, g, b, a]");
    float parts[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < 4; ++i) {
      if (!value[i].is_number()) throw Unreadable(where + ": \"" + key + "\" is not [r, g, b, a]");
      parts[i] = value[i].get<float>();
      // Written as a negated range test because NaN fails both comparisons, and so is refused as
      // well.
      if (!(parts[i] >= 0.0f && parts[i] <= 1.0f)) throw Unreadable(where + ": \"" + key + "\" is out of range");
    }
    out = Color{parts[0], parts[1], parts[2], parts[3]};
  }
};

int64_t WallClockNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Formats in the device's time zone, for logs and Describe; the schedule itself is kept in UTC
// seconds. With kLatestTime as the limit a year has at most five digits, so the text takes 20
// characters and fits the buffer with its end mark.
std::string LocalTime(int64_t unixSeconds) {
  const std::time_t time = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  localtime_r(&time, &local);
  char text[32] = {};
  std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Leftover seconds are dropped and hours are not split into days: 5400 gives "1h30m", 90000 gives
// "25h0m" and 45 gives "0m".
std::string Span(int64_t seconds) {
  const int64_t minutes = seconds / 60;
  std::ostringstream text;
  if (minutes >= 60) text << minutes / 60 << "h";
  text << minutes % 60 << "m";
  return text.str();
}

// For the lists at the top of the document. A missing list is an error, while an empty one is
// fine.
const nlohmann::json& List(const nlohmann::json& object, const char* key) {
  const nlohmann::json& value = Member(object, key, "the file");
  if (!value.is_array()) throw Unreadable(std::string("\"") + key + "\" is not a list");
  return value;
}

}  // namespace

LocalNotifications::LocalNotifications(Engine& engine) : LocalNotifications(engine.Options().dataDir) {}

// Without a folder file_ stays empty, which makes Load return at once and Save warn once instead
// of writing.
LocalNotifications::LocalNotifications(const std::filesystem::path& dataDir) {
  if (!dataDir.empty()) file_ = dataDir / kFileName;
  Load();
}

// Nothing is saved here, since each change already calls Save when it is made.
LocalNotifications::~LocalNotifications() = default;

// All or nothing: entries go into local lists, and a problem anywhere throws to the one handler
// below, so the members never hold half a file.
void LocalNotifications::Load() {
  if (file_.empty()) return;
  std::string error;
  const std::optional<std::string> text = DataFile::Read(file_, error);
  // No text and no error message means there is nothing to load, and the run starts empty with
  // saving on. With an error message the file may still hold data, so saving goes off to keep this
  // run from overwriting it.
  if (!text) {
    if (!error.empty()) {
      Log::Error("Notifications file " + QuotedPath(file_) + " could not be read (" + error +
                 "); notifications will not be saved this run");
      saving_ = false;
    }
    return;
  }
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  std::vector<DeliveredNotification> delivered;
  int nextId = 1;
  try {
    const nlohmann::json document = ParseJson(*text, kFileName);
    if (!document.is_object()) throw Unreadable("it is not a JSON object");
    const int64_t version = Whole(document, "version", "the file", 0, std::numeric_limits<int>::max());
    if (version != 1 && version != kFileVersion) throw Unreadable("it has an unknown version");
    // Lenient mode affects just the attributes read through a Reader; ids, texts, times and the
    // other fields read directly are required in version 1 too.
    const bool lenient = version == 1;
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
      const Reader more{entry, where, lenient};
      more.Read("bypassDoNotDisturb", channel.bypassDoNotDisturb);
      more.Read("showBadge", channel.showBadge);
      more.Read("enableLights", channel.enableLights);
      more.Read("enableVibration", channel.enableVibration);
      more.Read("lockScreenVisibility", channel.lockScreenVisibility, -1, 1);
      channels.push_back(channel);
    }
    std::set<int> ids;
    for (const nlohmann::json& entry : List(document, "scheduled")) {
      ScheduledNotification item;
      // The highest int is left out because the counter is set to the largest id plus one further
      // down: 2147483646 + 1 still fits, one more would overflow.
      item.id = static_cast<int>(Whole(entry, "id", "a scheduled notification", 1, std::numeric_limits<int>::max() - 1));
      const std::string where = "scheduled notification " + std::to_string(item.id);
      // Cancel and SendRepeating look items up by id, so two items with one id could not be told
      // apart.
      if (!ids.insert(item.id).second) throw Unreadable(where + " appears twice");
      Notification& n = item.notification;
      n.title = Text(entry, "title", where);
      n.text = Text(entry, "text", where);
      n.smallIcon = Text(entry, "smallIcon", where);
      n.largeIcon = Text(entry, "largeIcon", where);
      // The upper limit here and on the interval keeps the sums in NextDue and DeliverDue from
      // overflowing, and the lower limit of 1 on the interval keeps them from dividing by zero.
      n.fireTimeUnixSeconds = Whole(entry, "fireTimeUnixSeconds", where, 0, kLatestTime);
      n.repeatIntervalSeconds = Whole(entry, "repeatIntervalSeconds", where, 1, kLatestTime);
      n.channelId = Text(entry, "channelId", where);
      const Reader more{entry, where, lenient};
      more.Read("style", n.style, 0, 1000);
      more.Read("number", n.number, 0, std::numeric_limits<int>::max());
      more.Read("autoCancel", n.autoCancel);
      more.Read("usesStopwatch", n.usesStopwatch);
      more.Read("group", n.group);
      more.Read("groupSummary", n.groupSummary);
      more.Read("groupAlertBehaviour", n.groupAlertBehaviour, 0, 2);
      more.Read("sortKey", n.sortKey);
      more.Read("intentData", n.intentData);
      more.Read("showTimestamp", n.showTimestamp);
      more.Read("customTimestampUnixSeconds", n.customTimestampUnixSeconds);
      more.Read("color", n.color);
      // Read by hand because the plain int64_t Read has no limits, and this mark goes into
      // NextDue's arithmetic. Left out of a version 1 entry, it stays 0, so the item counts as not
      // delivered yet.
      if (more.Has("deliveredDueUnixSeconds")) {
        item.deliveredDueUnixSeconds = Whole(entry, "deliveredDueUnixSeconds", where, 0, kLatestTime);
      }
      scheduled.push_back(item);
    }
    // Version 1 files are not asked for this list; the record of deliveries then starts empty.
    if (!lenient) {
      for (const nlohmann::json& entry : List(document, "delivered")) {
        DeliveredNotification shown;
        shown.id = static_cast<int>(Whole(entry, "id", "a delivered notification", 1, std::numeric_limits<int>::max()));
        const Reader read{entry, "delivered notification " + std::to_string(shown.id), false};
        read.Read("channelId", shown.channelId);
        read.Read("title", shown.title);
        read.Read("text", shown.text);
        read.Read("dueUnixSeconds", shown.dueUnixSeconds);
        read.Read("deliveredUnixSeconds", shown.deliveredUnixSeconds);
        read.Read("onDesktop", shown.onDesktop);
        int64_t desktopId = 0;
        // Optional even in the current version: an entry without it gets 0, the value for no
        // desktop notification. The limit is the largest uint32_t, so the cast below keeps the
        // number intact.
        if (entry.contains("desktopId")) {
          desktopId = Whole(entry, "desktopId", read.where, 0, std::numeric_limits<uint32_t>::max());
        }
        shown.desktopId = static_cast<uint32_t>(desktopId);
        read.Read("displayed", shown.displayed);
        delivered.push_back(shown);
      }
    }
    nextId = static_cast<int>(Whole(document, "nextId", "the file", 1, std::numeric_limits<int>::max()));
    // Ids are never handed out twice, even if the counter was written by an older, buggier run
    if (!ids.empty()) nextId = std::max(nextId, *ids.rbegin() + 1);
  } catch (const std::exception& problem) {
    std::string failure;
    // Once the bad file is out of the way, the next Save can write a new one under the same name.
    // If it cannot be moved, saving goes off, because that Save would replace it.
    const std::optional<std::filesystem::path> movedTo = DataFile::MoveAside(file_, failure);
    if (movedTo) {
      Log::Error("Notifications file " + QuotedPath(file_) + " could not be read: " + problem.what() + "; moved it to " +
                 QuotedPath(*movedTo) + " and started with no notifications");
    } else {
      Log::Error("Notifications file " + QuotedPath(file_) + " could not be read: " + problem.what() +
                 "; it could not be moved aside either (" + failure +
                 "), so it was left as it is and notifications will not be saved this run");
      saving_ = false;
    }
    return;
  }
  // Reached only when the whole file has passed, and nothing from here on reads the document.
  channels_ = std::move(channels);
  delivered_ = std::move(delivered);
  scheduled_ = std::move(scheduled);
  nextId_ = nextId;
}

// Writes the complete state each time, so callers change the members first and call this last. A
// failure is not reported to the caller: the change holds in memory and goes out with the next
// save that works.
void LocalNotifications::Save() {
  if (!saving_) return;
  if (file_.empty()) {
    if (!warnedNoFolder_) Log::Error("There is no data folder: notifications are kept for this run only");
    warnedNoFolder_ = true;
    return;
  }
  // The ordered kind keeps keys in the order they are added, so the file has a stable layout with
  // the version at the top.
  OrderedJson document;
  document["version"] = kFileVersion;
  document["nextId"] = nextId_;
  document["channels"] = OrderedJson::array();
  for (const NotificationChannel& channel : channels_) {
    // Each inner pair starts with a string, so nlohmann builds one object from the list, not an
    // array of arrays.
    document["channels"].push_back({{"id", channel.id},
                                    {"name", channel.name},
                                    {"description", channel.description},
                                    {"importance", ImportanceName(channel.importance)},
                                    {"bypassDoNotDisturb", channel.bypassDoNotDisturb},
                                    {"showBadge", channel.showBadge},
                                    {"enableLights", channel.enableLights},
                                    {"enableVibration", channel.enableVibration},
                                    {"lockScreenVisibility", channel.lockScreenVisibility}});
  }
  document["scheduled"] = OrderedJson::array();
  for (const ScheduledNotification& item : scheduled_) {
    const Notification& n = item.notification;
    // The keys must match those Load reads: outside version 1, a key missing here would make the
    // next start reject the whole file. The colour's four bare numbers become the array that Load
    // expects.
    document["scheduled"].push_back({{"id", item.id},
                                     {"title", n.title},
                                     {"text", n.text},
                                     {"smallIcon", n.smallIcon},
                                     {"largeIcon", n.largeIcon},
                                     {"fireTimeUnixSeconds", n.fireTimeUnixSeconds},
                                     {"repeatIntervalSeconds", n.repeatIntervalSeconds},
                                     {"channelId", n.channelId},
                                     {"style", n.style},
                                     {"number", n.number},
                                     {"autoCancel", n.autoCancel},
                                     {"usesStopwatch", n.usesStopwatch},
                                     {"group", n.group},
                                     {"groupSummary", n.groupSummary},
                                     {"groupAlertBehaviour", n.groupAlertBehaviour},
                                     {"sortKey", n.sortKey},
                                     {"intentData", n.intentData},
                                     {"showTimestamp", n.showTimestamp},
                                     {"customTimestampUnixSeconds",
                                      n.customTimestampUnixSeconds ? OrderedJson(*n.customTimestampUnixSeconds)
                                                                   : OrderedJson(nullptr)},
                                     {"color", {n.color.r, n.color.g, n.color.b, n.color.a}},
                                     {"deliveredDueUnixSeconds", item.deliveredDueUnixSeconds}});
  }
  document["delivered"] = OrderedJson::array();
  for (const DeliveredNotification& shown : delivered_) {
    document["delivered"].push_back({{"id", shown.id},
                                     {"channelId", shown.channelId},
                                     {"title", shown.title},
                                     {"text", shown.text},
                                     {"dueUnixSeconds", shown.dueUnixSeconds},
                                     {"deliveredUnixSeconds", shown.deliveredUnixSeconds},
                                     {"onDesktop", shown.onDesktop},
                                     {"desktopId", shown.desktopId},
                                     {"displayed", shown.displayed}});
  }
  std::string error;
  if (!DataFolder::Ensure(file_.parent_path())) return;
  // Text that is not valid UTF-8 gets replacement characters; with nlohmann's default handling
  // dump would throw, and one odd title would stop the save.
  if (!DataFile::WriteAtomically(file_, document.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n", error)) {
    // A folder we may not write refuses every save alike: one line says so, a new problem gets its own
    if (error != lastSaveError_) Log::Error("Could not save notifications to " + QuotedPath(file_) + ": " + error);
    lastSaveError_ = error;
    return;
  }
  // Forgetting the old failure lets the same one be logged again if it returns after a save that
  // worked.
  lastSaveError_.clear();
}

// Gives nullptr for an unknown id. The pointer goes into channels_, so adding a channel can make
// it dangle; use it at once and don't store it.
const NotificationChannel* LocalNotifications::FindChannel(const std::string& id) const {
  for (const NotificationChannel& channel : channels_) {
    if (channel.id == id) return &channel;
  }
  return nullptr;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) Misuse("LocalNotifications.RegisterChannel: give the channel an id");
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

// The other overload moves nextId_ on, not this one. The counter reaches the highest int after id
// 2147483646 has been used, and from then on only chosen ids work.
int LocalNotifications::SendRepeating(const Notification& notification) {
  if (nextId_ == std::numeric_limits<int>::max()) {
    Misuse("LocalNotifications.SendRepeating: every id is used; cancel notifications and pass an id");
  }
  return SendRepeating(notification, nextId_);
}

// The checks come before any change, so a refused call is meant to leave schedule and file alone.
// The highest int is refused as an id because the counter becomes id + 1.
int LocalNotifications::SendRepeating(const Notification& notification, int id) {
  if (id <= 0 || id == std::numeric_limits<int>::max()) {
    Misuse("LocalNotifications.SendRepeating: ids are more than 0; got " + std::to_string(id));
  }
  if (FindChannel(notification.channelId) == nullptr) {
    Misuse("LocalNotifications.SendRepeating: no channel '" + notification.channelId +
                           "'; call RegisterChannel with it first");
  }
  if (notification.fireTimeUnixSeconds < 0 || notification.fireTimeUnixSeconds > kLatestTime ||
      notification.repeatIntervalSeconds > kLatestTime) {
    Misuse("LocalNotifications.SendRepeating: the fire time and interval are seconds since 1970, "
                           "before the year 30000");
  }
  // NextDue and DeliverDue divide by the interval, so 0 must not get into the schedule.
  if (notification.repeatIntervalSeconds <= 0) {
    Misuse("LocalNotifications.SendRepeating: the repeat interval must be more than 0 seconds; got " +
                           std::to_string(notification.repeatIntervalSeconds));
  }
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                         [&](const ScheduledNotification& item) { return item.id == id; });
  if (it != scheduled_.end()) {
    // Only the content is replaced; the delivered mark and the place in the list stay. With a mark
    // of 1600, a new first time of 1500 and an interval of 200, the next showing is 1700, as 1500
    // lies before the mark. A new first time of 5000 is simply next.
    it->notification = notification;
  } else {
    // The delivered mark starts at 0. With a first time already past, the next DeliverDue shows
    // the latest showing up to then.
    scheduled_.push_back(ScheduledNotification{id, notification});
  }
  // A chosen id also pushes the counter: after id 50 the next automatic one is 51. A chosen id
  // below the counter leaves it unchanged.
  nextId_ = std::max(nextId_, id + 1);
  Save();
  return id;
}

// Takes the item off the schedule but leaves its past deliveries on record, and nextId_ does not
// go back. An unknown id costs no write.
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

// Marks older deliveries as no longer displayed but keeps their records, so Delivered and Describe
// still know them. The call is counted even if there is nothing to clear.
void LocalNotifications::CancelAllDisplayed() {
  ++displayedClears_;
  bool changed = false;
  for (DeliveredNotification& shown : delivered_) {
    // What this run showed stands for what the phone showed while the game was closed: the player has yet to see it
    if (!shown.displayed || std::find(shownThisRun_.begin(), shownThisRun_.end(), std::pair{shown.id, shown.dueUnixSeconds}) !=
                                shownThisRun_.end()) {
      continue;
    }
    // The id may come from an earlier run, since it is saved with the delivery; 0 means the
    // desktop never took it and there is nothing to close.
    if (display_ && shown.desktopId != 0) display_->Close(shown.desktopId);
    shown.displayed = false;
    changed = true;
  }
  if (changed) Save();
}

// Destroys the previous display, if there was one. Deliveries already recorded are not shown again
// on the new one.
void LocalNotifications::SetDisplay(std::unique_ptr<NotificationDisplay> display) { display_ = std::move(display); }

void LocalNotifications::BeginFrame(Engine& engine) {
  (void)engine;
  // Wall-clock time, as the phone's alarm: the game's own clock stops and starts with the game
  DeliverDue(WallClockNow());
}

// Counts whole intervals from the first time, so late frames cause no drift. With first time 1000,
// interval 300 and mark 1600 it gets 600 / 300 + 1 = 3 and returns 1900. A mark between showings,
// as after a replacement, works too: 1700 also gives 1900.
int64_t LocalNotifications::NextDue(const ScheduledNotification& item) {
  const Notification& n = item.notification;
  if (item.deliveredDueUnixSeconds < n.fireTimeUnixSeconds) return n.fireTimeUnixSeconds;
  const int64_t interval = n.repeatIntervalSeconds;
  const int64_t showings = (item.deliveredDueUnixSeconds - n.fireTimeUnixSeconds) / interval + 1;
  return n.fireTimeUnixSeconds + showings * interval;
}

// Can be called as often as wanted: an item whose mark has caught up is skipped until its next
// showing. If the clock is set back, nothing is shown again, because NextDue depends on the mark
// and not on the clock.
void LocalNotifications::DeliverDue(int64_t nowUnixSeconds) {
  bool changed = false;
  for (ScheduledNotification& item : scheduled_) {
    const Notification& n = item.notification;
    // NextDue is never before the first time, so past this line `nowUnixSeconds` has reached the
    // first time and the division below rounds down. With first time 1000, interval 300 and now
    // 2050 it gives 3, so 1900 is due, and 1300 and 1600 are passed over if they were missed.
    if (NextDue(item) > nowUnixSeconds) continue;
    // Only the latest showing that has come: one a phone missed while off is not shown twice
    const int64_t due = n.fireTimeUnixSeconds + (nowUnixSeconds - n.fireTimeUnixSeconds) / n.repeatIntervalSeconds *
                                                    n.repeatIntervalSeconds;
    item.deliveredDueUnixSeconds = due;
    DeliveredNotification shown;
    shown.id = item.id;
    shown.channelId = n.channelId;
    shown.title = n.title;
    shown.text = n.text;
    shown.dueUnixSeconds = due;
    shown.deliveredUnixSeconds = nowUnixSeconds;
    if (display_) {
      const NotificationChannel* channel = FindChannel(n.channelId);
      // The channel can be unknown, because Load does not check that a scheduled item's channel is
      // in the file. A substitute named after the id is passed then.
      shown.desktopId = display_->Show(channel ? *channel : NotificationChannel{n.channelId, n.channelId, "", {}}, n);
      shown.onDesktop = shown.desktopId != 0;
    }
    Log::Info("Notification shown on channel \"" + n.channelId + "\" (due " + LocalTime(due) + "): \"" + n.title +
              "\" " + n.text);
    delivered_.push_back(shown);
    shownThisRun_.emplace_back(shown.id, shown.dueUnixSeconds);
    if (delivered_.size() > kDeliveredKept) delivered_.erase(delivered_.begin());
    changed = true;
  }
  // One write covers all items that fell due in this call, and a frame with nothing due does not
  // touch the file.
  if (changed) Save();
}

// Delivers nothing and changes nothing; the caller's time serves just to word how far off each
// showing is.
std::string LocalNotifications::Describe(int64_t nowUnixSeconds) const {
  std::ostringstream text;
  if (scheduled_.empty()) text << "No notifications are scheduled";
  else text << scheduled_.size() << (scheduled_.size() == 1 ? " notification is" : " notifications are") << " scheduled";
  text << (file_.empty() ? std::string() : " in " + QuotedPath(file_)) << "\n";
  for (const ScheduledNotification& item : scheduled_) {
    const Notification& n = item.notification;
    // This is the first showing not delivered yet. If several were missed it is the oldest of
    // them, while DeliverDue will go straight to the latest.
    const int64_t next = NextDue(item);
    text << "  " << item.id << ": \"" << n.title << "\" " << n.text << " (channel \"" << n.channelId << "\")\n"
         << "     first " << LocalTime(n.fireTimeUnixSeconds) << ", then every " << Span(n.repeatIntervalSeconds)
         << "\n     next due " << LocalTime(next)
         << (next > nowUnixSeconds ? " (in " + Span(next - nowUnixSeconds) + ")"
                                   : " (now: it is shown on the game's next frame)")
         << "\n";
  }
  if (!delivered_.empty()) {
    // Deliveries are appended at the end and dropped from the front, so the last entry is the
    // newest.
    const DeliveredNotification& last = delivered_.back();
    text << "Last shown " << LocalTime(last.deliveredUnixSeconds) << ": \"" << last.title << "\" " << last.text
         << (last.onDesktop ? " (on the desktop)" : " (logged only)") << "\n";
  }
  return text.str();
}

LocalNotifications& Notifications(Engine& engine) {
  LocalNotifications* service = engine.FindModule<LocalNotifications>();
  if (service == nullptr) {
    Misuse(
        "dw::Notifications: this engine has no notification service; call dw::InstallPlatform(engine) after creating it");
  }
  return *service;
}

}  // namespace dw
