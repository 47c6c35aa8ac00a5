/*
 * Checks what the user manager remembers of the signed-in account, and where it keeps it. The
 * first cases set values on managers().userManager(), write them with storeUserData(), call
 * restart() and read them back through a newly fetched reference. Memory, the user defaults, the
 * credential store and the user database are separate places, and the assertions pin which value
 * survives in which. The later cases save the current user through the database queue, empty the
 * user cache and refresh the user from the server. Asynchronous steps there are awaited with
 * runUntil before anything is compared.
 */
#include "ManagersFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mbmanagers {
namespace {

class UserManagerTest : public ManagersTest {
 protected:
  // Every byte the user defaults keep on disk.
  std::string defaultsOnDisk() {
    (void)platform::UserDefaults::standardUserDefaults()->synchronize();
    std::string all;
    // The defaults were synchronized just above, so the files hold the latest values. Raw bytes of
    // the whole tree are collected, so a secret is found whichever file it landed in.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(appHome() + "/Library/Preferences")) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream s;
      // An entry that yields no bytes only sets the fail state of this stream; since s is new for
      // each entry, the next file is still read.
      s << in.rdbuf();
      all += s.str();
    }
    return all;
  }
  static std::shared_ptr<QZUser> user(const std::string& id, const std::string& name) {
    auto u = QZUser::init();
    u->userId = id;
    u->username = name;
    return u;
  }
};

// With nothing stored, the optional values are empty and the user counts as public. Asking about a
// missing id gives false even though the current id is missing too: two absent ids are not a
// match.
TEST_F(UserManagerTest, AFirstStartKnowsNobody) {
  auto& users = managers().userManager();
  EXPECT_FALSE(users.currentUserId());
  EXPECT_FALSE(users.currentUserCompanyDomain());
  EXPECT_FALSE(users.accessToken());
  EXPECT_FALSE(users.isSigned());
  EXPECT_TRUE(users.isPublicUser());
  EXPECT_FALSE(users.isCurrentUserId(std::nullopt));
  EXPECT_FALSE(managers().communityManager().currentCommunity());
}

TEST_F(UserManagerTest, TheAccountSettingsComeBackAndSecretsStayOutOfTheUserDefaults) {
  auto& users = managers().userManager();
  users.setCurrentUserId(std::string("p01"));
  users.setCurrentUserCompanyDomain(std::string(kEid));
  // The three secrets are distinctive strings, so the byte search below cannot hit one of them by
  // accident.
  users.setAccessToken(QZAuthToken::initWithKeySecret(std::string("key-TOKEN-1"), std::string("secret-TOKEN-2")));
  users.setVerifyCache({{"eid", kEid}, {"userName", "zhangsan"}, {"password", "pass-WORD-3"}});
  users.storeUserData();
  const std::string disk = defaultsOnDisk();
  // Proves that the settings really reached the disk. Without this check the search for secrets
  // would also succeed on an empty directory.
  EXPECT_NE(disk.find("qz.um.accountSettings"), std::string::npos);
  for (const char* secret : {"key-TOKEN-1", "secret-TOKEN-2", "pass-WORD-3"})
    EXPECT_EQ(disk.find(secret), std::string::npos) << secret;

  restart();
  auto& again = managers().userManager();
  EXPECT_EQ(again.currentUserId(), "p01");
  EXPECT_EQ(again.currentUserCompanyDomain(), kEid);
  ASSERT_TRUE(again.accessToken());
  EXPECT_EQ(again.accessToken()->keyToken(), "key-TOKEN-1");
  EXPECT_EQ(again.accessToken()->secretToken(), "secret-TOKEN-2");
  EXPECT_TRUE(again.isSigned());
  EXPECT_FALSE(again.isPublicUser());
  // The password returns after the restart although it was absent from the defaults, so it must
  // have been restored from another place.
  EXPECT_EQ(again.verifyCache(), Value({{"eid", kEid}, {"userName", "zhangsan"}, {"password", "pass-WORD-3"}}));

  // Cleaning removes the stored copies and leaves this manager's fields alone, so the effect on
  // the id and the token shows up only after the next restart.
  again.cleanUserData();
  EXPECT_EQ(again.currentUserId(), "p01");  // memory stays
  restart();
  EXPECT_FALSE(managers().userManager().currentUserId());
  EXPECT_FALSE(managers().userManager().accessToken());
  // The credential store entry has to go as well; otherwise the secrets would outlive the cleaned
  // account.
  EXPECT_FALSE(platform::CredentialStore::shared()->string(QZUserManager::kCredentialService,
                                                           QZUserManager::kSignedUserInfoCacheKey));
}

TEST_F(UserManagerTest, StoringAfterResetKeepsOnlyTheVerifyCacheWithoutItsPassword) {
  auto& users = managers().userManager();
  users.setCurrentUserId(std::string("p01"));
  users.setAccessToken(QZAuthToken::initWithKeySecret(std::string("k"), std::string("s")));
  users.setVerifyCache({{"userName", "zhangsan"}, {"password", "123456"}});
  // reset() takes the password out of the verify cache at once and keeps the user name. Storing
  // afterwards writes this reduced state, which is why the id and token are gone after the
  // restart.
  users.reset();
  EXPECT_EQ(users.verifyCache(), Value({{"userName", "zhangsan"}}));
  users.storeUserData();
  restart();
  auto& again = managers().userManager();
  EXPECT_FALSE(again.currentUserId());
  EXPECT_FALSE(again.accessToken());
  EXPECT_EQ(again.verifyCache(), Value({{"userName", "zhangsan"}}));
}

TEST_F(UserManagerTest, AStoredDomainSelectsItsCommunityAtStart) {
  struct Case {
    const char* domain;
    const char* expected;
  };
  // "acme" equals the subDomainName of the second community and selects c2. "nowhere" matches
  // neither, so the first joined community, c1, is taken instead of none.
  const Case cases[] = {{"acme", "c2"}, {"nowhere", "c1"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.domain);
    auto& communities = managers().communityManager();
    auto a = QZCommunity::init();
    a->communityId = "c1";
    a->subDomainName = "first";
    auto b = QZCommunity::init();
    b->communityId = "c2";
    b->subDomainName = "acme";
    // Communities and domain are both stored before the restart, because the choice is made at
    // start from what was stored. The managers are fetched again in each round for the same
    // reason.
    communities.setJoinedCommunities({a, b});
    communities.storeCommunities();
    managers().userManager().setCurrentUserCompanyDomain(std::string(k.domain));
    managers().userManager().storeUserData();
    restart();
    ASSERT_TRUE(managers().communityManager().currentCommunity());
    EXPECT_EQ(managers().communityManager().currentCommunity()->communityId, k.expected);
  }
}

TEST_F(UserManagerTest, SettingTheUserSavesItIntoTheOpenDatabaseAndReadsItBack) {
  connectDemoCompany("p01");
  ASSERT_TRUE(QZDBManager::sharedDBManager().databaseQueue());
  auto& users = managers().userManager();
  auto me = user("p01", "zhangsan");
  me->screenName = "张三";
  users.setCurrentUser(me);
  users.setCurrentUser(me);  // the same object: nothing happens
  // The save runs on the database queue; it finds its user without going
  // back through the getter.
  std::shared_ptr<QZUser> stored;
  // Polls, since the save may not have run yet when setCurrentUser returns; a null result just
  // means another try.
  ASSERT_TRUE(runUntil([&] {
    (void)QZDBManager::sharedDBManager().databaseQueue()->inDatabase([&](platform::db::Database& db) {
      // Reads through the DAO with the database handed to the block. Asking currentUser() here
      // could be answered from memory and would prove nothing about the save.
      stored = QZDudizDAOManager::globalDudizDAOManager().userDAO()->queryUserWithIdDatabase(std::string("p01"), db);
    });
    return stored != nullptr;
  }));
  EXPECT_EQ(stored->screenName, "张三");

  // Another start: the record comes from the database, not the cache.
  users.setUserCache({});
  // Clearing the cache and resetting drop the copies in memory. With just the id set again,
  // currentUser() has to load the record.
  users.reset();
  users.setCurrentUserId(std::string("p01"));
  auto read = users.currentUser();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->screenName, "张三");
  EXPECT_FALSE(users.userWithUserId(std::string("p01")));  // not added to the cache
  // An id without a record, together with a null user, must give no user rather than the one read
  // before.
  users.setCurrentUserId(std::string("nobody"));
  users.setCurrentUser(nullptr);
  EXPECT_FALSE(users.currentUser());
}

TEST_F(UserManagerTest, TheUserCacheFindsAndForgetsUsers) {
  auto& users = managers().userManager();
  users.addUser(user("u1", "li"));
  users.addUser(user("u2", "wang"));
  // A null user, an empty id and a missing id must all be tolerated by addUser, and a null user by
  // removeUser as well.
  users.addUser(nullptr);
  users.addUser(user("", "empty"));
  auto noId = QZUser::init();
  users.addUser(noId);
  EXPECT_EQ(users.userWithUsername(std::string("wang"))->userId, "u2");
  EXPECT_FALSE(users.userWithUsername(std::nullopt));
  EXPECT_FALSE(users.userWithUserId(std::nullopt));
  users.removeUserWithId(std::string("u2"));
  users.removeUser(nullptr);
  EXPECT_FALSE(users.userWithUserId(std::string("u2")));
  // A second object with the same id as the cached u1, so the pointer comparison at the end can
  // tell the two apart.
  auto me = user("u1", "li");
  users.setCurrentUser(me);
  // The memory warning empties the cache, but the current user is held apart from it and stays the
  // very same object.
  platform::NotificationCenter::defaultCenter().postNotification(platform::kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_TRUE(users.userCache().empty());
  EXPECT_EQ(users.currentUser(), me);
}

TEST_F(UserManagerTest, UpdatingTheCurrentUserFetchesItAndKeepsItOnFailure) {
  signInAs("p01");
  connectDemoCompany("p01");
  auto& users = managers().userManager();
  users.updateCurrentUser();
  ASSERT_TRUE(runUntil([&] { return users.currentUser() && users.currentUser()->userId == "p01"; }));
  auto held = users.currentUser();
  // Answers of the wrong JSON types change nothing.
  for (const char* body : {"[1,2]", "\"p01\"", "null", "17", "{}"}) {
    SCOPED_TRACE(body);
    routes_->overrideAnswer("users/show.json", body);
    // Counted before the call, so the wait below ends on the new request and not on one from an
    // earlier round.
    const size_t before = requests(std::string(kEid) + "/users/show.json");
    users.updateCurrentUser();
    ASSERT_TRUE(runUntil([&] { return requests(std::string(kEid) + "/users/show.json") > before; }));
    // The server has counted the request, but its answer may still be on the way. This pause gives
    // a bad answer time to do damage before the check.
    runFor(0.1);
    // Compares pointers: even replacing the user by an equal copy would fail. The last body, {},
    // is an object, yet with no user fields it must leave the held user alone too.
    EXPECT_EQ(users.currentUser(), held);
  }
}

}  // namespace
}  // namespace mbmanagers
