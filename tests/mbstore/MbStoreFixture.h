#pragma once
// A signed-in user, a temporary app home and the microblog database of one
// community opened on it for every test.
#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

class MbStoreTest : public PlatformTest {
 protected:
  static constexpr unsigned kVersion = 3;

  void SetUp() override {
    PlatformTest::SetUp();
    setRequiredVersion(kVersion);
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::string("me"));
    ASSERT_TRUE(manager().tryConnectToCommunity(std::string("c1")));
  }
  void TearDown() override {
    manager().close();
    QZManagerContext::globalManagerContext().userManager().setCurrentUserId(std::nullopt);
    PlatformTest::TearDown();
  }

  // The shipped configuration with the required schema version.
  void setRequiredVersion(unsigned version) {
    writeResource("dazarur_conf.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                  "<key>dazarur.pref.baseDatabaseUserVersion</key><integer>" +
                      std::to_string(version) + "</integer>\n</dict>\n</plist>\n");
  }

  static QZDBManager& manager() { return QZDBManager::sharedDBManager(); }
  static QZDudizDAOManager& daos() { return QZDudizDAOManager::globalDudizDAOManager(); }

  // The user manager's memory cache lives for the process: ids of a test's
  // own keep its users apart from other tests'.
  std::string uid(const std::string& name) const {
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + name;
  }

  void inDb(const std::function<void(platform::db::Database&)>& block) {
    auto q = manager().databaseQueue();
    ASSERT_TRUE(q);
    ASSERT_TRUE(q->inDatabase(block));
  }
  // Runs the block in a transaction; returns the rollback flag it left.
  bool inTx(const std::function<void(platform::db::Database&, bool*)>& block) {
    bool flag = false;
    auto q = manager().databaseQueue();
    EXPECT_TRUE(q);
    if (q) (void)q->inTransaction([&](platform::db::Database& db, bool& rollback) {
      block(db, &rollback);
      flag = rollback;
    });
    return flag;
  }
  void sql(const std::string& text, const platform::db::Arguments& args = {}) {
    inDb([&](platform::db::Database& db) { EXPECT_TRUE(db.executeUpdate(text, args)) << text; });
  }
  long long number(const std::string& text, const platform::db::Arguments& args = {}) {
    long long n = -1;
    inDb([&](platform::db::Database& db) { n = db.longLongForQuery(text, args); });
    return n;
  }
  std::string text(const std::string& query, const platform::db::Arguments& args = {}) {
    std::string s = "<none>";
    inDb([&](platform::db::Database& db) {
      auto rs = db.executeQuery(query, args);
      if (rs && rs->next()) s = rs->columnIndexIsNull(0) ? "<null>" : rs->stringForColumnIndex(0);
    });
    return s;
  }
  // A trigger that makes writes of one key fail, as a full disk or a
  // constraint would.
  void failInsertsOf(const std::string& table, const std::string& column, const std::string& value) {
    sql("CREATE TRIGGER fail_" + table + " BEFORE INSERT ON " + table + " WHEN NEW." + column + " = '" + value +
        "' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  }
};
