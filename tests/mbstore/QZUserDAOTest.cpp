/*
 * Covers how users are stored and how QZUser looks them up. The first tests write and read through
 * the DAO and use plain SQL where the column itself matters. The later ones go through QZUser's
 * static lookups, which combine the database with a cache held by the global manager context. That
 * cache is shared state: whether a user is already in it decides if a lookup by name answers at
 * once or later on the main thread.
 */
#include "MbStoreFixture.h"

#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "platform/core/Dispatch.h"
#include "support/RunLoopDriving.h"

#include <atomic>
#include <thread>

namespace {

using platform::db::Database;

class QZUserDAOTest : public MbStoreTest {
 protected:
  QZUserDAO& dao() { return *daos().userDAO(); }
  // Both names derive from one string, so user("a") is found by the name "a" and by the screen
  // name "screen a".
  std::shared_ptr<QZUser> user(const std::string& name) {
    auto u = QZUser::init();
    u->userId = uid(name);
    u->username = name;
    u->screenName = "screen " + name;
    return u;
  }
};

TEST_F(QZUserDAOTest, CountsGoThroughTheirOwnColumnsBothWays) {
  auto u = user("a");
  u->followersCount = 7;
  u->friendsCount = 3;
  u->summary = "about";
  u->isTeamUser = true;
  inDb([&](Database& db) { dao().saveUserDatabase(u, db); });
  // Followers are kept in the column followees and friends in fans. A round trip would also pass
  // with the two exchanged on both sides, so the columns are read directly.
  EXPECT_EQ(number("SELECT followees FROM users"), 7);
  EXPECT_EQ(number("SELECT fans FROM users"), 3);
  inDb([&](Database& db) {
    auto r = dao().queryUserWithIdDatabase(u->userId, db);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->followersCount, 7);
    EXPECT_EQ(r->friendsCount, 3);
    EXPECT_EQ(r->summary, "about");
    EXPECT_TRUE(r->isTeamUser);
    EXPECT_TRUE(dao().queryUserWithNameDatabase(std::string("a"), db));
    EXPECT_TRUE(dao().queryUserWithScreenNameDatabase(std::string("screen a"), db));
    EXPECT_FALSE(dao().queryUserWithIdDatabase(std::string("nobody"), db));
    EXPECT_FALSE(dao().queryUserWithIdDatabase(std::nullopt, db));
    EXPECT_FALSE(dao().removeUserWithIdDatabase(std::nullopt, db));
  });
}

// The short save replaces the whole row instead of updating it. Columns it leaves out fall back to
// null or 0 even if a full save had filled them, while department is among those it writes.
TEST_F(QZUserDAOTest, AShortSaveBlanksTheColumnsItDoesNotWrite) {
  auto u = user("a");
  u->email = "a@example.com";
  u->statusesCount = 5;
  u->summary = "about";
  u->topicsCount = 2;
  u->department = "R&D";
  inDb([&](Database& db) {
    dao().saveUserDatabase(u, db);
    dao().saveUserSimpleDatabase(u, db);
    auto r = dao().queryUserWithIdDatabase(u->userId, db);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->email);
    EXPECT_FALSE(r->summary);
    EXPECT_EQ(r->statusesCount, 0);
    EXPECT_EQ(r->topicsCount, 0);
    EXPECT_EQ(r->department, "R&D");
  });
  EXPECT_EQ(text("SELECT email FROM users"), "<null>");
}

// A user has one contact type at a time. The last type 2 save takes "both" away from type 0,
// leaving one contact there and two in type 2.
TEST_F(QZUserDAOTest, FrequentContactsOfOneTypeReplaceOnlyThatType) {
  auto mention = user("mention");
  auto member = user("member");
  auto both = user("both");
  inDb([&](Database& db) {
    dao().saveFrequentContactsWithTypeIntoDatabase({mention, both}, 0, db);
    dao().saveFrequentContactsWithTypeIntoDatabase({member}, 2, db);
    dao().saveFrequentContactsWithTypeIntoDatabase({member, both}, 2, db);
    auto zero = dao().queryFrequentcontactsWithTypeFrom(0, db);
    auto two = dao().queryFrequentcontactsWithTypeFrom(2, db);
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0]->userId, mention->userId);
    EXPECT_EQ(two.size(), 2u);
    // An empty list changes nothing.
    dao().saveFrequentContactsWithTypeIntoDatabase({}, 2, db);
    EXPECT_EQ(dao().queryFrequentcontactsWithTypeFrom(2, db).size(), 2u);
  });
}

TEST_F(QZUserDAOTest, TheShortListIsOrderedByScreenName) {
  auto b = user("b");
  auto a = user("a");
  inDb([&](Database& db) {
    // Saved in the wrong order on purpose: with a limit of 1, "a" comes back only if sorting
    // happens before the limit is applied.
    dao().saveUsersDatabase({b, a}, db);
    auto list = dao().queryUsersSimpleWithLimitDatabase(1, db);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->username, "a");
  });
}

TEST_F(QZUserDAOTest, LookupsFillTheCacheWhichTheMainThreadReadsMeanwhile) {
  QZUserDAO::Users many;
  for (int i = 0; i < 200; ++i) many.push_back(user("u" + std::to_string(i)));
  inDb([&](Database& db) { dao().saveUsersDatabase(many, db); });
  auto& cache = QZManagerContext::globalManagerContext().userManager();
  std::atomic<bool> done{false};
  // Reads by name while the lookups below add users, to exercise the cache from two threads. Hits
  // and misses are equally fine here, so the result is dropped.
  std::thread reader([&] {
    while (!done)
      for (int i = 0; i < 200; i += 7) (void)cache.userWithUsername(std::string("u" + std::to_string(i)));
  });
  inDb([&](Database& db) {
    for (const auto& u : many) EXPECT_TRUE(QZUser::userWithIdDatabase(u->userId, db));
  });
  // Must come before join(), because the reader loops until it sees this flag.
  done = true;
  reader.join();
  EXPECT_TRUE(cache.userWithUserId(many[199]->userId));
  // From the cache now, even with the row gone.
  sql("DELETE FROM users");
  inDb([&](Database& db) { EXPECT_TRUE(QZUser::userWithIdDatabase(many[5]->userId, db)); });
}

// The lookup by id calls its block before returning. The lookup by name does so only for a cached
// user; otherwise the block runs later on the main thread.
TEST_F(QZUserDAOTest, TheWaitingAndTheQueuedLookups) {
  auto stored = user("stored");
  inDb([&](Database& db) { dao().saveUserDatabase(stored, db); });
  std::shared_ptr<QZUser> got;
  bool called = false;
  QZUser::syncUserWithIdCompletionBlock(stored->userId, [&](const std::shared_ptr<QZUser>& u) {
    called = true;
    got = u;
  });
  EXPECT_TRUE(called);
  ASSERT_TRUE(got);
  // The waiting lookup hands out the user without adding it to the cache.
  EXPECT_FALSE(QZManagerContext::globalManagerContext().userManager().userWithUserId(stored->userId));

  bool onMain = false;
  std::atomic<bool> later{false};
  QZUser::syncUserWithNameCompletionBlock(std::string("stored"), [&](const std::shared_ptr<QZUser>& u) {
    onMain = platform::dispatch::isMainThread();
    EXPECT_TRUE(u);
    later = true;
  });
  EXPECT_FALSE(later);
  // Running the loop lets the queued block arrive, and does so while the locals it captured by
  // reference still exist.
  ASSERT_TRUE(platform::testing::runUntil([&] { return later.load(); }));
  EXPECT_TRUE(onMain);

  // This user is never saved, so the answer can come only from the cache, and it must be the very
  // same object.
  auto cached = user("cached");
  QZManagerContext::globalManagerContext().userManager().addUser(cached);
  bool atOnce = false;
  QZUser::syncUserWithNameCompletionBlock(std::string("cached"), [&](const std::shared_ptr<QZUser>& u) {
    atOnce = u == cached;
  });
  EXPECT_TRUE(atOnce);
}

}  // namespace
