/*
 * Exercises the local services that stand in for a phone's: notifications, the publisher's reports
 * and install id, and the Android bridge. Tests of stored data run an engine on a temporary
 * folder, let it go at the end of a scope and start another on the same folder, then compare what
 * the new engine or the files say. The accessors such as Notifications(engine) and
 * Publisher(engine) need InstallPlatform to have run, which StartOn takes care of. Damaged files
 * are written before the first start, so that start has to deal with them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/services/AndroidBridge.h"
#include "platform/audio/AudioDevice.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PublisherKit.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;

/// An engine with the host installed on a given data folder, as one start of the game.
std::unique_ptr<Engine> StartOn(const fs::path& dataDir) {
  EngineOptions options;
  options.dataDir = dataDir;
  auto engine = std::make_unique<Engine>(options);
  // Has to come before a service is asked for: on an engine without it the accessors throw
  // std::logic_error, as the last test shows.
  InstallPlatform(*engine);
  return engine;
}

std::string ReadFile(const fs::path& file) {
  // Binary mode keeps line ends as they are on disk, so comparisons with the written text are
  // exact on each platform.
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order. Sorting lets tests compare whole lists, and puts a
  // file before the moved or older copy whose name extends its own: "publisher.jsonl" comes before
  // "publisher.jsonl.1".
  std::sort(names.begin(), names.end());
  return names;
}

const NotificationChannel kReminders{"reminders", "Reminders", "Come back to the island", NotificationImportance::High};

// The interval of 86400 seconds is one day. The channel id must match kReminders, or sending
// throws.
Notification Reminder(const std::string& text, int64_t fireTime) {
  return Notification{"Driftwood", text, "icon_small", "icon_large", fireTime, 86400, "reminders"};
}

TEST(NotificationsTest, LaterStartSeesAndReplacesWhatAnEarlierOneScheduled) {
  LogCapture log;
  TempDir data;
  int firstId = 0;
  {
    auto engine = StartOn(data.Path());
    Notifications(*engine).RegisterChannel(kReminders);
    firstId = Notifications(*engine).SendRepeating(Reminder("Your trees have grown", 1700000000));
  }
  {
    auto engine = StartOn(data.Path());
    LocalNotifications& service = Notifications(*engine);
    ASSERT_EQ(1u, service.Scheduled().size());
    // The extra parentheses keep the macro from splitting the braced value at its commas.
    EXPECT_EQ((ScheduledNotification{firstId, Reminder("Your trees have grown", 1700000000)}), service.Scheduled()[0]);
    ASSERT_EQ(1u, service.Channels().size());
    EXPECT_EQ(kReminders, service.Channels()[0]);

    // What the game does on each start: same channel again, the old reminder replaced by a new one
    service.RegisterChannel(kReminders);
    // Cancelling empties the schedule but must not wind back the id counter, which the check on
    // secondId below relies on.
    service.CancelAll();
    const int secondId = service.SendRepeating(Reminder("The stand wants wood", 1700090000));
    EXPECT_NE(firstId, secondId) << "ids are not handed out twice";
    // The second argument picks the id instead of taking the next free one. Sending to 40 again
    // overwrites that entry, so two notifications remain: the new reminder and the slot.
    service.SendRepeating(Reminder("Fixed slot", 1700000500), 40);
    service.SendRepeating(Reminder("Fixed slot, again", 1700000600), 40);
  }
  auto engine = StartOn(data.Path());
  const auto& scheduled = Notifications(*engine).Scheduled();
  ASSERT_EQ(2u, scheduled.size());
  EXPECT_EQ("The stand wants wood", scheduled[0].notification.text);
  EXPECT_EQ(40, scheduled[1].id);
  EXPECT_EQ("Fixed slot, again", scheduled[1].notification.text) << "a chosen id replaces its earlier notification";
  // Registering the same channel on a second start must replace it, not add a twin.
  EXPECT_EQ(1u, Notifications(*engine).Channels().size());
  EXPECT_EQ(std::vector<std::string>{"notifications.json"}, FilesIn(data.Path())) << "no temporary file is left";
  EXPECT_FALSE(log.HasError());
  EXPECT_THROW(Notifications(*engine).SendRepeating(Notification{"t", "x", "", "", 0, 60, "news"}), std::logic_error)
      << "the channel must be registered first";
}

// The parameter is the whole text of notifications.json as the first start finds it.
class CorruptNotificationsTest : public ::testing::TestWithParam<std::string> {};

TEST_P(CorruptNotificationsTest, FileIsMovedAsideWithOneErrorLineAndCountsAsEmpty) {
  LogCapture log;
  TempDir data;
  const fs::path file = data.Write("notifications.json", GetParam());
  {
    auto engine = StartOn(data.Path());
    EXPECT_TRUE(Notifications(*engine).Scheduled().empty());
    EXPECT_TRUE(Notifications(*engine).Channels().empty());
    // The service must be used before this count. The new name in the message also contains
    // "notifications.json", but it stands on the same line and so counts once.
    ASSERT_EQ(1, log.Count("notifications.json")) << "one error line";
    EXPECT_TRUE(log.HasError("moved it to"));
    Notifications(*engine).RegisterChannel(kReminders);
    Notifications(*engine).SendRepeating(Reminder("Fresh start", 1700000000));
  }
  const std::vector<std::string> files = FilesIn(data.Path());
  ASSERT_EQ(2u, files.size());
  EXPECT_EQ("notifications.json", files[0]);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // name begins with this prefix.
  EXPECT_EQ(0u, files[1].rfind("notifications.json.unreadable-", 0)) << files[1];
  EXPECT_EQ(GetParam(), ReadFile(data.Path() / files[1])) << "the old file is kept as it was";
  auto engine = StartOn(data.Path());
  EXPECT_EQ(1u, Notifications(*engine).Scheduled().size());
  EXPECT_EQ(1, log.Count("notifications.json")) << "the fresh file reads fine";
}

// Four ways to be unreadable: JSON cut off in the middle, valid JSON that is a list instead of an
// object, an object without "scheduled", and an entry whose id is 1.5 and whose channel is not in
// the list. Each must be refused as a whole, not read in part.
INSTANTIATE_TEST_SUITE_P(
    Files, CorruptNotificationsTest,
    ::testing::Values(std::string("{\"version\": 1, \"nextId\": 3, \"chan"), std::string("[1, 2, 3]"),
                      std::string(R"({"version": 1, "nextId": 2, "channels": []})"),
                      std::string(R"({"version": 1, "nextId": 2, "channels": [], "scheduled": [{"id": 1.5, "title": "",
                        "text": "", "smallIcon": "", "largeIcon": "", "fireTimeUnixSeconds": 0,
                        "repeatIntervalSeconds": 60, "channelId": "reminders"}]})")));

std::vector<nlohmann::json> ReportLines(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::istringstream text(ReadFile(file));
  for (std::string line; std::getline(text, line);) {
    // With exceptions switched off, a line that does not parse becomes a discarded value and keeps
    // its place in the list, so a broken line can be checked by its index.
    lines.push_back(nlohmann::json::parse(line, nullptr, false));
  }
  return lines;
}

TEST(PublisherTest, ReportsAreAppendedAsJsonLinesAcrossStarts) {
  TempDir data;
  // A crash once cut a line short: what follows must still be whole lines
  data.Write("publisher.jsonl", R"({"event": "OnGameStarted", "lev)");
  {
    auto engine = StartOn(data.Path());
    Publisher(*engine).OnGameStarted(3);
    Publisher(*engine).OnGameFinished(true, 120);
  }
  {
    auto engine = StartOn(data.Path());
    Publisher(*engine).OnGameFinished(false, 7);
  }
  const std::vector<nlohmann::json> lines = ReportLines(data.Path() / "publisher.jsonl");
  // The cut line, then three reports. Since the cut line has no line end, the first new report
  // must begin on a line of its own, or it would be lost with the broken one and the count would
  // be 3.
  ASSERT_EQ(4u, lines.size());
  EXPECT_TRUE(lines[0].is_discarded()) << "the cut line stays as it was";
  // The fallback given to value() is a wrong answer in each of these checks, so a missing key
  // fails just as a wrong value does. That is why the last levelComplete falls back to true.
  EXPECT_EQ("OnGameStarted", lines[1].value("event", ""));
  EXPECT_EQ(3, lines[1].value("level", -1));
  EXPECT_TRUE(lines[1]["time"].is_number());
  EXPECT_EQ("OnGameFinished", lines[2].value("event", ""));
  EXPECT_TRUE(lines[2].value("levelComplete", false));
  EXPECT_EQ(120, lines[2].value("score", -1));
  EXPECT_FALSE(lines[3].value("levelComplete", true));
  EXPECT_EQ(7, lines[3].value("score", -1));
}

// Years of play: the reports never take more than their file and one older copy
TEST(PublisherTest, ReportsPastTheFileSizeGoToOneOlderCopyAndStartAfresh) {
  LogCapture log;
  TempDir data;
  const std::string line = R"({"event": "OnGameStarted", "level": 1, "time": 1.0, "unixTime": 1767000000})" "\n";
  std::string full;
  while (full.size() + line.size() <= static_cast<size_t>(PublisherKit::kMaxReportBytes)) full += line;
  // The loop above stops when one more sample line would pass the limit. The file is therefore
  // still within bounds, and the next report is the one that makes it roll over.
  const fs::path file = data.Write("publisher.jsonl", full);
  const fs::path older = data.Path() / "publisher.jsonl.1";
  data.Write("publisher.jsonl.1", "an older copy\n");
  {
    auto engine = StartOn(data.Path());
    Publisher(*engine).OnGameStarted(4);
    EXPECT_EQ(full, ReadFile(older)) << "the full file went whole to the older copy, replacing it";
    std::vector<nlohmann::json> lines = ReportLines(file);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(4, lines[0].value("level", -1));
    // Filled again by play, it goes the same way
    for (size_t written = line.size(); written <= static_cast<size_t>(PublisherKit::kMaxReportBytes); written += line.size()) {
      // The loop counts each report as long as the sample line, which is near enough to fill the
      // file past its limit once.
      Publisher(*engine).OnGameFinished(true, 1);
    }
  }
  EXPECT_LE(fs::file_size(file), static_cast<uintmax_t>(PublisherKit::kMaxReportBytes));
  EXPECT_LE(fs::file_size(older), static_cast<uintmax_t>(PublisherKit::kMaxReportBytes));
  // The older copy now opens with the level 4 report, so it is the file begun in this test; the
  // copy of the first full file has been replaced.
  EXPECT_EQ(4, ReportLines(older).front().value("level", -1));
  EXPECT_EQ((std::vector<std::string>{"publisher.jsonl", "publisher.jsonl.1"}), FilesIn(data.Path()));
  EXPECT_FALSE(log.HasError());
}

TEST(PublisherTest, SampleAnswerIsStablePerInstallAndVariesBetweenInstalls) {
  int yes = 0;
  int no = 0;
  // With even odds, 24 equal answers have a chance of 2 / 2^24, which is 1 in 8388608. Fewer
  // installs would make the two checks at the end fail by chance more often.
  for (int install = 0; install < 24; ++install) {
    TempDir data;
    bool first = false;
    std::string id;
    {
      auto engine = StartOn(data.Path());
      // The sample is asked for before the id, so the answer must not depend on InstallId() having
      // been called first.
      first = Publisher(*engine).IsPlayerSample("bigger-trees");
      id = Publisher(*engine).InstallId();
    }
    auto engine = StartOn(data.Path());
    EXPECT_EQ(id, Publisher(*engine).InstallId());
    EXPECT_EQ(first, Publisher(*engine).IsPlayerSample("bigger-trees")) << "same install, same answer";
    (first ? yes : no) += 1;
  }
  // Each install answers at random: all 24 alike would happen once in eight million runs
  EXPECT_GT(yes, 0);
  EXPECT_GT(no, 0);
}

TEST(PublisherTest, UnreadableInstallIdIsMovedAsideAndReplaced) {
  LogCapture log;
  TempDir data;
  data.Write("install-id", "not an id\n");
  auto engine = StartOn(data.Path());
  const std::string id = Publisher(*engine).InstallId();
  EXPECT_EQ(32u, id.size());
  EXPECT_EQ(1, log.Count("install-id"));
  // The file holds the new id and a line end, so the next start can read the same id back.
  EXPECT_EQ(id + "\n", ReadFile(data.Path() / "install-id"));
  const std::vector<std::string> files = FilesIn(data.Path());
  ASSERT_EQ(2u, files.size());
  // "install-id" sorts first as the shorter name, which leaves the moved file at index 1.
  EXPECT_EQ("not an id\n", ReadFile(data.Path() / files[1]));
}

TEST(AndroidBridgeTest, VibratorRecordsEachVibration) {
  TestHost host;
  host.WriteScenes({{"Main", R"({"objects": []})"}});
  host.Start();
  host.Step(4);
  const AndroidObject activity = AndroidBridge::CurrentActivity(host.engine());
  const AndroidObject vibrator = activity.CallObject("getSystemService", "vibrator");
  ASSERT_FALSE(vibrator.IsNull());
  vibrator.Call("vibrate", 40);
  host.Step(1);
  vibrator.Call("vibrate", 15);
  // This is a reference to the bridge's own record, so the size check after KeepRecord(false) sees
  // the live list: the two earlier entries stay and the third vibration is not added.
  const auto& vibrations = AndroidBridge::Vibrations(host.engine());
  ASSERT_EQ(2u, vibrations.size());
  EXPECT_EQ(40, vibrations[0].milliseconds);
  // Frames count from 0: after four steps the latest frame is number 3, and one more step makes it
  // 4.
  EXPECT_EQ(3, vibrations[0].frame);
  EXPECT_EQ(15, vibrations[1].milliseconds);
  EXPECT_EQ(4, vibrations[1].frame);
  // The program keeps no record: hours of play must not grow it
  AndroidBridge::Of(host.engine()).KeepRecord(false);
  vibrator.Call("vibrate", 25);
  EXPECT_EQ(2u, vibrations.size());
  // An unknown service gives a null object instead of an exception. The error comes when something
  // is called on such an object, or when a real one is asked for a method it does not know.
  EXPECT_TRUE(activity.CallObject("getSystemService", "camera").IsNull());
  EXPECT_THROW(vibrator.Call("explode", 1), std::logic_error);
  EXPECT_THROW(AndroidObject().Call("vibrate", 1), std::logic_error);
}

TEST(StandInsTest, AccessorsAskForInstallPlatform) {
  Engine bare{EngineOptions{}};
  EXPECT_THROW(Audio(bare), std::logic_error);
  EXPECT_THROW(Notifications(bare), std::logic_error);
  EXPECT_THROW(Publisher(bare), std::logic_error);
  EXPECT_THROW(AndroidBridge::CurrentActivity(bare), std::logic_error);
}

}  // namespace
}  // namespace dw::test
