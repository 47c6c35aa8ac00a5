// The conversation list on a store that refuses writes (a full disk; here
// the store's own connection made query-only) and on a store whose file is
// read-only from the start, driven by the real poll against the fake IM
// server: what the store refused is shown once it takes writes, and the
// refusal is told once.
#include "TimelineFixture.h"

#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "platform/core/Testing.h"
#include "platform/db/Database.h"
#include "support/ReadOnlyFiles.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

namespace timeline {
namespace {

constexpr const char* kRefusedListAction = "/rxLite/convers/groupList.action";
constexpr const char* kRefusedPollAction = "/rxLite/convers/unreadCount.action";

class TimelineRefusedStoreTest : public TimelineTest {
 protected:
  static void refuseWrites(bool refuse) {
    ASSERT_TRUE(dao()->databaseQueue()->inDatabase([&](platform::db::Database& db) {
      ASSERT_TRUE(db.executeUpdate(std::string("PRAGMA query_only = ") + (refuse ? "ON" : "OFF")));
    }));
  }
  bool told() const { return list->hudText() == std::string(JXChatViewController::kMessageNotStored); }
  // One poll and whatever list request it led to, answered.
  void poll() {
    const size_t before = bodiesAt(kRefusedPollAction).size();
    JXNeedUpdateServiceHandle::sharedNeedUpdateServiceHandle()->checkUpdate();
    ASSERT_TRUE(runUntil([&] { return bodiesAt(kRefusedPollAction).size() > before; }));
    ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList() && !list->bTableReloading(); }));
    platform::testing::runFor(0.2);
    ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList() && !list->bTableReloading(); }));
  }
  // The last message the list shows for a conversation.
  std::string previewOf(const std::string& groupId) const {
    for (const auto& g : *list->groups())
      if (g->groupId() == groupId) return g->lastMsg() ? g->lastMsg()->content() : std::string();
    return "(no row)";
  }
};

TEST_F(TimelineRefusedStoreTest, AMessageTheStoreRefusedIsShownOnceItTakesWritesAgainAndToldOnce) {
  startServer(dataSetWithGroups(2));
  markDownloaded();
  show();
  ASSERT_TRUE(runUntil([&] { return !list->isGetGroupList() && list->groups()->size() == 2; }));
  const std::string timeBefore = JXSetting::sharedSetting()->updateTime;

  refuseWrites(true);
  const std::time_t said = std::time(nullptr);
  ASSERT_TRUE(im->say("g000", "p02", "存不下的来信"));
  // The list asks a while after the message was sent, as a poll does: the
  // answer's time is past the message's.
  ASSERT_TRUE(runUntil([&] { return std::time(nullptr) >= said + 2; }, 10));
  const size_t asked = bodiesAt(kRefusedListAction).size();
  poll();
  ASSERT_EQ(bodiesAt(kRefusedListAction).size(), asked + 1);
  EXPECT_TRUE(told());
  EXPECT_EQ(JXSetting::sharedSetting()->updateTime, timeBefore);
  EXPECT_NE(previewOf("g000"), "存不下的来信");
  ASSERT_TRUE(runUntil([&] { return !told(); }, 10));

  EXPECT_EQ(logs().count("could not be stored"), 1u) << logs().text();

  // Still refused: asked again, not told again, on the screen nor in the
  // terminal.
  poll();
  EXPECT_EQ(bodiesAt(kRefusedListAction).size(), asked + 2);
  EXPECT_FALSE(told()) << "told again";
  EXPECT_EQ(logs().count("could not be stored"), 1u) << logs().text();
  // The store's own refusals, too, are one line when they start.
  EXPECT_EQ(logs().count("DB writes are refused"), 1u) << logs().text();
  EXPECT_LE(logs().count("DB Error"), 1u) << logs().text();

  refuseWrites(false);
  poll();
  EXPECT_EQ(previewOf("g000"), "存不下的来信");
  EXPECT_FALSE(told());
  EXPECT_NE(JXSetting::sharedSetting()->updateTime, timeBefore);
  EXPECT_EQ(logs().count("the conversation list is stored again"), 1u) << logs().text();
  EXPECT_EQ(logs().count("DB writes are taken again"), 1u) << logs().text();
}

TEST_F(TimelineRefusedStoreTest, AStoreThatCannotBeOpenedIsToldOnceAndTheListFillsOnceItOpens) {
  // A new account whose store file is there but read-only when it is opened.
  platform::testing::resetSingletons();
  auto path = PUXFileManager::lorvistDBPathWithOpenId("openid-p01");
  ASSERT_TRUE(path);
  for (const char* side : {"", "-wal", "-shm", "-journal"}) std::remove((*path + side).c_str());
  std::FILE* file = std::fopen(path->c_str(), "w");
  ASSERT_TRUE(file);
  std::fclose(file);
  ASSERT_EQ(::chmod(path->c_str(), 0444), 0);
  auto readOnly = std::make_unique<platform::testing::WithoutOverridingFileModes>();
  startServer(dataSetWithGroups(2));
  show();
  ASSERT_TRUE(runUntil([&] { return !bodiesAt(kRefusedListAction).empty(); }));
  ASSERT_TRUE(runUntil([&] { return !list->bTableReloading(); }));
  EXPECT_EQ(list->hudText(), std::string(JXTimelineViewController::kStoreNotOpened));
  EXPECT_EQ(rowIds(), std::vector<std::string>{"fold"});
  ASSERT_TRUE(runUntil([&] { return !list->hudText(); }, 10));

  EXPECT_EQ(logs().count("The database file cannot be opened for writing"), 1u) << logs().text();
  EXPECT_EQ(logs().count("no such table"), 0u) << logs().text();

  // Still read-only: the next polls try again, and say nothing again, on
  // the screen nor in the terminal.
  logs().clear();
  poll();
  poll();
  EXPECT_FALSE(list->hudText()) << "told again";
  EXPECT_EQ(rowIds(), std::vector<std::string>{"fold"});
  EXPECT_EQ(logs().count(platform::log::Level::Warning) + logs().count(platform::log::Level::Error), 0u) << logs().text();

  // Writable: the next poll opens it and the list fills from the server.
  ASSERT_EQ(::chmod(path->c_str(), 0644), 0);
  readOnly.reset();
  poll();
  EXPECT_TRUE(runUntil([&] { return !list->bTableReloading() && list->groups()->size() == 2; }));
  EXPECT_EQ(rowIds(), (std::vector<std::string>{"fold", "g001", "g000"}));
  EXPECT_FALSE(list->hudText());
  EXPECT_EQ(logs().count("the store opened"), 1u) << logs().text();
  EXPECT_EQ(logs().count("stored again"), 0u) << logs().text();
}

}  // namespace
}  // namespace timeline
