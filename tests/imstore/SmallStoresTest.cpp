/*
 * Exercises two small persistent stores. One keeps a list of accounts in the user defaults, the
 * other keeps a few values in a property list inside a per-user folder. The tests write through
 * the shared instance, reset the singletons so that memory is lost, and read through a fresh
 * instance, so a passing check means the value came back from storage. Damaged, missing and
 * mistyped storage has to end in defaults, and changes of the count are followed through
 * notifications.
 */
#include "support/PlatformTest.h"

#include "lorvist/Utils/ContactConfig.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist/Utils/QZExternalSetting.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"

#include <vector>

using platform::Value;

namespace {

// As if the process started again on the same files.
void smallStoresTestRelaunch() { platform::testing::resetSingletons(); }

// Builds entries whose fields all differ from an empty record: the id "p2" gets the name "name of
// p2" and the manager flag set. A field lost in the archive therefore shows up after the relaunch.
std::shared_ptr<PubAccountListDataModel> accounts(std::initializer_list<const char*> ids) {
  auto list = PubAccountListDataModel::init();
  for (const char* id : ids) {
    auto a = std::make_shared<PubAccountDataModel>();
    a->setPublicId(id);
    a->setName(std::string("name of ") + id);
    a->setManager(true);
    list->list()->push_back(a);
  }
  return list;
}

// Collects the count notifications while alive.
struct CountWatcher {
  // The handler captures this and writes to seen, so the destructor has to unregister before the
  // object goes away.
  CountWatcher() {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QZExternalSetting::kCountChangedNotification, {},
        [this](const platform::Notification& n) { seen.push_back(n); });
  }
  ~CountWatcher() { platform::NotificationCenter::defaultCenter().removeObserver(this); }
  std::vector<platform::Notification> seen;
};

using ContactConfigTest = platform::testing::PlatformTest;
using QZExternalSettingTest = platform::testing::PlatformTest;

TEST_F(ContactConfigTest, TheListSurvivesARelaunchAndSignOutRemovesTheKey) {
  EXPECT_FALSE(ContactConfig::sharedConfig()->publicAccountList);
  EXPECT_FALSE(ContactConfig::sharedConfig()->needUpdateDataModel);

  // The assignment changes memory alone. saveConfig is what carries the list over the relaunch
  // below.
  ContactConfig::sharedConfig()->publicAccountList = accounts({"p1", "p2"});
  ASSERT_TRUE(ContactConfig::sharedConfig()->saveConfig());
  smallStoresTestRelaunch();

  auto read = ContactConfig::sharedConfig()->publicAccountList;
  ASSERT_TRUE(read && read->list());
  ASSERT_EQ(read->list()->size(), 2u);
  // Checking the second entry covers the order as well as the fields.
  EXPECT_EQ(read->list()->at(1)->publicId(), "p2");
  EXPECT_EQ(read->list()->at(1)->name(), "name of p2");
  EXPECT_TRUE(read->list()->at(0)->manager());

  ContactConfig::sharedConfig()->clearConfig();
  EXPECT_FALSE(ContactConfig::sharedConfig()->publicAccountList);
  // Removed, not an empty archive, and so also after a relaunch.
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults()->objectForKey(ContactConfig::kPubAccountKey));
  smallStoresTestRelaunch();
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults()->objectForKey(ContactConfig::kPubAccountKey));
  EXPECT_FALSE(ContactConfig::sharedConfig()->publicAccountList);
}

TEST_F(ContactConfigTest, ADamagedEntryStartsWithoutAList) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // The entry has the right key and the right value type, data, so the failure under test is
  // decoding the bytes and not a type check.
  defaults->setObjectForKey(platform::valueFromData(platform::Data::fromString("not an archive")),
                            ContactConfig::kPubAccountKey);
  defaults->synchronize();
  smallStoresTestRelaunch();
  EXPECT_FALSE(ContactConfig::sharedConfig()->publicAccountList);
}

TEST_F(QZExternalSettingTest, RoundTripThroughTheUsersFileWithTimesOnlyWhenSet) {
  auto s = QZExternalSetting::sharedSetting();
  EXPECT_FALSE(s->saveSetting()) << "no user, no file";
  s->setOpenId("u1");
  auto folder = PUXFileManager::currentUserPathWithOpenId("u1");
  ASSERT_TRUE(folder);
  EXPECT_EQ(s->filePath(), platform::path::append(*folder, "external.archive"));

  // extGroupUpdateTime is left unset on purpose, so that its key can be seen missing from the file
  // and read back as an empty string.
  s->extPersonUpdateTime = "2024-01-02 03:04:05";
  s->extMsgLastReadUpdateTime = "1700000000000";
  s->setExtFriendsApplyCount(4);
  ASSERT_TRUE(s->saveSetting());

  // Reading the raw file, not the setting, pins the stored format: exactly three keys, times as
  // strings and the count as a number.
  auto file = platform::PropertyList::readFile(*s->filePath());
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, (Value{{"extPersonUpdateTime", "2024-01-02 03:04:05"},
                          {"extMsgLastReadUpdateTime", "1700000000000"},
                          {"extFriendsApplyCount", 4}}));

  smallStoresTestRelaunch();
  auto again = QZExternalSetting::sharedSetting();
  // A fresh instance knows no user yet, so the count is still 0. The stored 4 arrives with
  // setOpenId.
  EXPECT_EQ(again->extFriendsApplyCount(), 0);
  again->setOpenId("u1");
  EXPECT_EQ(again->extPersonUpdateTime, "2024-01-02 03:04:05");
  EXPECT_EQ(again->extGroupUpdateTime, "");
  EXPECT_EQ(again->extMsgLastReadUpdateTime, "1700000000000");
  EXPECT_EQ(again->extFriendsApplyCount(), 4);

  // Another user starts from the defaults; the first one's file stays.
  again->setOpenId("u2");
  // There is no file for u2, so the values loaded for u1 have to be reset and not carried over.
  EXPECT_EQ(again->extPersonUpdateTime, "");
  EXPECT_EQ(again->extFriendsApplyCount(), 0);
  EXPECT_TRUE(platform::FileManager::fileExistsAtPath(platform::path::append(*folder, "external.archive")));
}

TEST_F(QZExternalSettingTest, MissingDamagedOrWronglyTypedFilesGiveDefaults) {
  auto folder = PUXFileManager::currentUserPathWithOpenId("u1");
  ASSERT_TRUE(folder);
  auto path = platform::path::append(*folder, "external.archive");

  struct Case {
    const char* what;
    // No value means no file at all, which differs from a file with unusable contents.
    std::optional<std::string> contents;
  };
  // The last case swaps the types: a time stored as the integer 5 and a count stored as the text
  // "7". Neither is converted, so the results are "" and 0, not "5" and 7.
  const Case cases[] = {
      {"missing", std::nullopt},
      {"not a property list", "garbage"},
      {"a list", R"(<?xml version="1.0"?><plist version="1.0"><array><string>x</string></array></plist>)"},
      {"wrong types",
       R"(<?xml version="1.0"?><plist version="1.0"><dict><key>extPersonUpdateTime</key><integer>5</integer>)"
       R"(<key>extFriendsApplyCount</key><string>7</string></dict></plist>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new instance, so the defaults checked below cannot be left over from an
    // earlier round.
    smallStoresTestRelaunch();
    platform::FileManager::removeItemAtPath(path);
    if (c.contents) {
      ASSERT_TRUE(platform::Data::fromString(*c.contents).writeToFileAtomically(path));
    }
    auto s = QZExternalSetting::sharedSetting();
    s->setOpenId("u1");
    EXPECT_EQ(s->extPersonUpdateTime, "");
    EXPECT_EQ(s->extMsgLastReadUpdateTime, "");
    EXPECT_EQ(s->extFriendsApplyCount(), 0);
  }
}

TEST_F(QZExternalSettingTest, TheCountIsAnnouncedOnlyWhenItChanges) {
  CountWatcher watcher;
  auto s = QZExternalSetting::sharedSetting();
  // The count starts at 0, so setting 0 is no change and posts nothing.
  s->setExtFriendsApplyCount(0);
  EXPECT_TRUE(watcher.seen.empty());

  s->setExtFriendsApplyCount(3);
  ASSERT_EQ(watcher.seen.size(), 1u);
  EXPECT_FALSE(watcher.seen[0].object);
  EXPECT_EQ(watcher.seen[0].userInfo, (Value{{"extFriendsApplyCount", 3}}));
  s->setExtFriendsApplyCount(3);
  EXPECT_EQ(watcher.seen.size(), 1u);

  // Reading a file goes through the setter: the stored count is announced.
  s->setOpenId("u1");
  // The user has no file, so the count falls from 3 to the default 0, and that change is the
  // second notification.
  ASSERT_EQ(watcher.seen.size(), 2u) << "no file: back to 0";
  EXPECT_EQ(watcher.seen[1].userInfo, (Value{{"extFriendsApplyCount", 0}}));
  s->setExtFriendsApplyCount(9);
  ASSERT_TRUE(s->saveSetting());
  // Cleaning also writes: the file held 9 after saveSetting, and the read below finds 0 although
  // nothing else has saved since.
  s->cleanSetting();
  EXPECT_EQ(watcher.seen.back().userInfo, (Value{{"extFriendsApplyCount", 0}}));
  auto file = platform::PropertyList::readFile(*s->filePath());
  ASSERT_TRUE(file);
  EXPECT_EQ(*file, (Value{{"extFriendsApplyCount", 0}})) << "the count is always written";
}

TEST_F(QZExternalSettingTest, UnsafeOrEmptyIdsAreRefused) {
  auto s = QZExternalSetting::sharedSetting();
  // An id becomes part of the folder path, so one that is empty or could lead to another folder
  // leaves both the id and the path unset.
  for (const char* id : {"", "..", "a/b", "../u1"}) {
    SCOPED_TRACE(id);
    s->setOpenId(id);
    EXPECT_FALSE(s->openId());
    EXPECT_FALSE(s->filePath());
  }
  s->updateFilePath();
  EXPECT_FALSE(s->filePath());
}

TEST(QZExternalSettingReaders, NumbersReadAsNumbersElseZero) {
  // 5000000000 does not fit in 32 bits, so a reader that narrows the value would fail. The text
  // "12" counts as a wrong type and is not parsed.
  const Value d{{"big", 5000000000LL}, {"flag", true}, {"text", "12"}, {"list", Value::array({1})}};
  EXPECT_EQ(QZExternalSetting::longValueInSettingForKey(d, "big"), 5000000000LL);
  EXPECT_EQ(QZExternalSetting::longValueInSettingForKey(d, "text"), 0);
  EXPECT_EQ(QZExternalSetting::numberValueInSettingForKey(d, "big"), Value(5000000000LL));
  EXPECT_EQ(QZExternalSetting::numberValueInSettingForKey(d, "text"), Value(0));
  EXPECT_EQ(QZExternalSetting::numberValueInSettingForKey(d, "missing"), Value(0));
  EXPECT_EQ(QZExternalSetting::arrayValueInSettingForKey(d, "list"), Value::array({1}));
  // A value of the wrong type gives an empty array, not null, so callers can iterate over the
  // result.
  EXPECT_EQ(QZExternalSetting::arrayValueInSettingForKey(d, "text"), Value::array());
}

}  // namespace
