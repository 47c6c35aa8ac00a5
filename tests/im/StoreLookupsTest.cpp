/*
 * Checks that records answer questions about people from the shared database: rows go in as raw
 * SQL and are read back through record accessors. The store must be pointed at company e1 first,
 * because the statements use that company's table, person_e1.
 */
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "platform/db/DatabaseQueue.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

class StoreLookupsTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    dao_ = JXDataBaseDao::sharedDatabaseDaoInstance();
    dao_->setOpenIdEId("open1", "e1");
    ASSERT_NE(dao_->databaseQueue(), nullptr);
  }
  void sql(const std::string& text, const platform::db::Arguments& args) {
    // The queue can fail to run the block and the statement can fail inside it, so both results
    // are checked.
    EXPECT_TRUE(dao_->databaseQueue()->inDatabase([&](platform::db::Database& db) { EXPECT_TRUE(db.executeUpdate(text, args)); }));
  }
  std::shared_ptr<JXDataBaseDao> dao_;
};

TEST_F(StoreLookupsTest, SenderNameAndMembershipComeFromThePersonTable) {
  sql("INSERT INTO person_e1 (personId, personName) VALUES (?, ?)", {std::string("p1"), std::string("张三")});

  auto record = RecordDataModel::init();
  record->setFromUserId("p1");
  EXPECT_EQ(record->username(), "张三");
  record->setFromUserId("nobody");
  // A sender without a row gives no name, not an empty text.
  EXPECT_FALSE(record->username().has_value());

  auto member = PersonSimpleDataModel::init();
  member->setPersonId("p1");
  EXPECT_TRUE(member->isInCompany());
  // The answer is cached until it is cleared.
  sql("DELETE FROM person_e1 WHERE personId = ?", {std::string("p1")});
  EXPECT_TRUE(member->isInCompany());
  member->setInCompany(std::nullopt);
  // With the cached answer cleared, the table is asked again, finds no row, and false is stored in
  // turn.
  EXPECT_FALSE(member->isInCompany());
  EXPECT_EQ(member->inCompany(), false);
}
