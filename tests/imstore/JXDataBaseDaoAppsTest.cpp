#include "ImStoreFixture.h"

#include "lorvist_common/net/MFAppDataModel.h"
#include "lorvist_common/net/MFWebAppDataModel.h"
#include "lorvist_common/net/QZAppDataModel.h"

using platform::Value;

namespace {

class AppStoreTest : public ImStoreTest {
 protected:
  void SetUp() override {
    ImStoreTest::SetUp();
    dao_->setOpenIdEId("u1", "e1");
  }
};

Value native(int id, int type, const std::string& name = "app") {
  return Value{{"appClientId", id}, {"appType", type}, {"appName", name}, {"appClientSchema", "app://"},
               {"downloadURL", "http://dl"}};
}

TEST_F(AppStoreTest, TypesGoToTheirStatementsAndTheRowIsReplaced) {
  struct Case {
    int type;
    bool stored;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{3, true}, Case{4, true}, Case{6, false}})
    EXPECT_EQ(dao_->insertPersonalAppWithAppType(native(100 + c.type, c.type), c.type), c.stored) << c.type;
  EXPECT_TRUE(dao_->insertPersonalAppWithAppType(native(101, 1, "second"), 1));
  EXPECT_FALSE(dao_->insertPersonalAppWithAppType(Value(), 1));
  EXPECT_TRUE(dao_->insertPersonalAppWithAppType(
      Value{{"appClientId", "200"}, {"appType", 2}, {"appName", "web"}, {"webURL", "http://w"}}, 2));
  EXPECT_EQ(number("SELECT count(*) FROM application_e1"), 4);
  EXPECT_EQ(text("SELECT appName FROM application_e1 WHERE appClientId = '101'"), "second");

  auto apps = dao_->queryPersonalApps();
  ASSERT_EQ(apps.size(), 4u);
  const Value& web = apps.back();
  EXPECT_FALSE(web.contains("appClientSchema"));
  EXPECT_EQ(web["downloadURL"], "");
  EXPECT_EQ(web["webURL"], "http://w");
  EXPECT_EQ(web["appLogo"], "");
  // A dictionary read back stores again.
  EXPECT_TRUE(dao_->insertPersonalAppWithAppType(web, 2));

  ASSERT_TRUE(dao_->deleteAllPersonApps());
  EXPECT_EQ(dao_->queryPersonalAppsID(), std::vector<std::string>{"103"});
  EXPECT_FALSE(dao_->deletePersonalApp(""));
  ASSERT_TRUE(dao_->deletePersonalApp("103"));
  EXPECT_TRUE(dao_->queryPersonalAppsID().empty());
}

TEST_F(AppStoreTest, PidApplicationsAreKeyedByTheirPid) {
  auto app = QZAppDataModel::init();
  app->setAppType(5);
  app->setPid("pid-1");
  app->setAppClientID("ignored");
  app->setAppName("first");
  ASSERT_TRUE(dao_->insertPersonalAppDataModel(app));
  app->setAppName("again");
  ASSERT_TRUE(dao_->insertPersonalAppDataModel(app));
  auto list = dao_->queryPersonalAppList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->pid(), "pid-1");
  EXPECT_FALSE(list[0]->appClientID());
  EXPECT_EQ(list[0]->appName(), "again");
  EXPECT_EQ(list[0]->webURL(), "");
  EXPECT_FALSE(dao_->insertPersonalAppDataModel(nullptr));
}

TEST_F(AppStoreTest, AFailedInsertKeepsTheOldRow) {
  ASSERT_TRUE(dao_->insertPersonalAppWithAppType(native(101, 1, "old"), 1));
  sql("CREATE TRIGGER refuse BEFORE INSERT ON application_e1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
  EXPECT_FALSE(dao_->insertPersonalAppWithAppType(native(101, 1, "new"), 1));
  EXPECT_EQ(text("SELECT appName FROM application_e1"), "old");
  // A record of the wrong kind for the type is refused.
  EXPECT_FALSE(dao_->insertPersonalApp2WithAppType(MFWebAppDataModel::initWithDictionary(native(1, 2)), 1));
}

TEST(AppRecordsTest, WrongTypesKeepDefaults) {
  EXPECT_FALSE(MFAppDataModel::initWithDictionary(Value::array()));
  EXPECT_FALSE(MFWebAppDataModel::initWithDictionary(Value("text")));
  auto app = MFAppDataModel::initWithDictionary(
      Value{{"appClientId", Value::array()}, {"appStatus", "x"}, {"appClientSchema", 5}, {"downloadURL", nullptr}});
  ASSERT_TRUE(app);
  EXPECT_FALSE(app->appClientID());
  EXPECT_EQ(app->appStatus(), 0);
  EXPECT_FALSE(app->appClientSchema());
  EXPECT_FALSE(app->appDldURL());
  auto web = MFWebAppDataModel::initWithDictionary(Value{{"webURL", Value::object()}, {"appType", "2"}});
  EXPECT_FALSE(web->webURL());
  EXPECT_EQ(web->appType(), 2);
}

}  // namespace
