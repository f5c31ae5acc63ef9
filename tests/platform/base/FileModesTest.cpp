// The player's files are theirs alone: whatever the umask, what the game makes in its data folder is
// readable by the user only, in a folder that already exists too.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/DataFolder.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/PublisherKit.h"
#include "support/TestHost.h"

namespace dw::test {
namespace {

namespace fs = std::filesystem;

/// Sets the process's umask while it lives.
class UmaskOf {
 public:
  explicit UmaskOf(mode_t mask) : old_(::umask(mask)) {}
  ~UmaskOf() { ::umask(old_); }
  UmaskOf(const UmaskOf&) = delete;
  UmaskOf& operator=(const UmaskOf&) = delete;

 private:
  mode_t old_;
};

fs::perms ModeOf(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

TEST(FileModes, EveryFileTheGameMakesIsTheUsersAloneWhateverTheUmask) {
  const UmaskOf open(0);
  LogCapture log;
  TempDir folder;
  // A folder that is there already, open to all, as a shared machine may have it
  const fs::path data = folder.Path() / "data";
  fs::create_directories(data);
  fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  EngineOptions options;
  options.dataDir = data;
  Engine engine(options);
  InstallPlatform(engine);
  Notifications(engine).RegisterChannel(
      NotificationChannel{"reminders", "Reminders", "Come back", NotificationImportance::High});
  Notifications(engine).SendRepeating(
      Notification{"Driftwood", "Your trees have grown", "icon_small", "icon_large", 1700000000, 86400, "reminders"});
  Publisher(engine).OnGameStarted(1);
  (void)Publisher(engine).InstallId();
  const auto store = KeyValueStore::Open(data / "progress.db");
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->SetInt("currentLevel", 1));

  // The store's side files live while it is open
  for (const char* name : {"progress.db", "progress.db-wal", "progress.db-shm", "notifications.json",
                           "publisher.jsonl", "install-id"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(data / name));
    EXPECT_EQ(ModeOf(data / name), fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_FALSE(log.HasError());
}

TEST(FileModes, ADataFolderTheGameMakesIsTheUsersWholeWhateverTheUmask) {
  // Open to all, or so tight the user could not use it: the folder comes out the same
  for (const mode_t mask : {mode_t{0}, mode_t{0277}}) {
    SCOPED_TRACE(mask);
    const UmaskOf set(mask);
    TempDir folder;
    const fs::path data = folder.Path() / "driftwood";
    ASSERT_TRUE(DataFolder::Ensure(data));
    EXPECT_EQ(ModeOf(data), fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace dw::test
