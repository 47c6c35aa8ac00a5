#include "ManagersFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZJXUnread.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"

namespace mbmanagers {
namespace {

using SessionTest = ManagersTest;

std::shared_ptr<QZSession> sessionAndCommunityTestSession() { return QZSession::globalSession(); }
std::optional<Value> sessionAndCommunityTestStored(const char* key) { return platform::UserDefaults::standardUserDefaults()->objectForKey(key); }

TEST_F(SessionTest, OnlyPersistableTimelineTypesAreStored) {
  unsigned type = 99;
  EXPECT_FALSE(sessionAndCommunityTestSession()->getTimelineType(&type));
  sessionAndCommunityTestSession()->resetTimelineTypeFromLocal();
  EXPECT_EQ(sessionAndCommunityTestSession()->timelineType(), 1u);
  for (unsigned ignored : {3u, 4u}) sessionAndCommunityTestSession()->saveTimelineType(ignored);
  EXPECT_FALSE(sessionAndCommunityTestStored(QZSession::kTimelineTypeKey));
  sessionAndCommunityTestSession()->saveTimelineType(2);
  EXPECT_EQ(sessionAndCommunityTestSession()->timelineType(), 1u);
  ASSERT_TRUE(sessionAndCommunityTestSession()->getTimelineType(&type));
  EXPECT_EQ(type, 2u);
  sessionAndCommunityTestSession()->resetTimelineTypeFromLocal();
  EXPECT_EQ(sessionAndCommunityTestSession()->timelineType(), 2u);

  sessionAndCommunityTestSession()->saveTimelinePresentationPattern(5);
  restart();
  EXPECT_EQ(sessionAndCommunityTestSession()->timelinePresentationPattern(), 5u);
}

TEST_F(SessionTest, TheTwoLevelsAreReadAndClearedApart) {
  sessionAndCommunityTestSession()->savePropertyForKeyStoreToMemoryCache(Value("both"), std::string("k"), true);
  sessionAndCommunityTestSession()->setProperty(Value("memory"), "k");
  EXPECT_EQ(sessionAndCommunityTestSession()->getPropertyForKeyFromMemoryCache(std::string("k"), true), Value("memory"));
  EXPECT_EQ(sessionAndCommunityTestSession()->getPropertyForKeyFromMemoryCache(std::string("k"), false), Value("both"));
  sessionAndCommunityTestSession()->removePropertyForKeyClearCache(std::string("k"), false);
  EXPECT_EQ(sessionAndCommunityTestSession()->getPropertyForKeyFromMemoryCache(std::string("k"), true), Value("both"));
  // No value: nothing persistent is written, the memory value goes.
  sessionAndCommunityTestSession()->setProperty(Value("m"), "n");
  sessionAndCommunityTestSession()->savePropertyForKeyStoreToMemoryCache(std::nullopt, std::string("n"), true);
  EXPECT_FALSE(sessionAndCommunityTestSession()->property("n"));
  EXPECT_FALSE(sessionAndCommunityTestStored("n"));
  EXPECT_FALSE(sessionAndCommunityTestSession()->getPropertyForKeyFromMemoryCache(std::nullopt, true));
}

TEST_F(SessionTest, SignOutClearsTheUserEntriesEverywhere) {
  sessionAndCommunityTestSession()->savePropertyForKeyStoreToMemoryCache(Value("zhangsan"), std::string(QZSession::kCurrentUserNameKey), true);
  sessionAndCommunityTestSession()->savePropertyForKeyStoreToMemoryCache(Value("secret-pw"), std::string(QZSession::kCurrentUserPasswordKey),
                                                  true);
  // The password never reaches the user defaults.
  EXPECT_FALSE(sessionAndCommunityTestStored(QZSession::kCurrentUserPasswordKey));
  EXPECT_EQ(sessionAndCommunityTestSession()->getPropertyForKeyFromMemoryCache(std::string(QZSession::kCurrentUserPasswordKey), false),
            Value("secret-pw"));
  sessionAndCommunityTestSession()->setProperty(Value(true), QZSession::kUserIsSigningKey);
  sessionAndCommunityTestSession()->saveTimelineType(2);
  sessionAndCommunityTestSession()->resetTimelineTypeFromLocal();
  sessionAndCommunityTestSession()->clearSessionOnSignOut();
  EXPECT_EQ(sessionAndCommunityTestSession()->timelineType(), 1u);
  EXPECT_EQ(sessionAndCommunityTestSession()->timelinePresentationPattern(), 0u);
  for (const char* key : {QZSession::kCurrentUserNameKey, QZSession::kCurrentUserPasswordKey,
                          QZSession::kTimelineTypeKey, QZSession::kUserIsSigningKey}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(sessionAndCommunityTestSession()->getPropertyForKeyFromMemoryCache(std::string(key), true));
  }
  EXPECT_FALSE(platform::CredentialStore::shared()->string(QZSession::kCredentialService,
                                                           QZSession::kCurrentUserPasswordKey));
}

TEST_F(SessionTest, AnUnsentStatusBelongsToItsCommunity) {
  auto& communities = managers().communityManager();
  auto one = QZCommunity::init();
  one->communityId = "c1";
  auto two = QZCommunity::init();
  two->communityId = "c2";
  communities.setCurrentCommunity(one);
  auto status = std::make_shared<QZStatus>();
  sessionAndCommunityTestSession()->setUnsendedStatus(status);
  EXPECT_EQ(sessionAndCommunityTestSession()->unsendedStatus(), status);
  communities.setCurrentCommunity(two);
  EXPECT_FALSE(sessionAndCommunityTestSession()->unsendedStatus());
}

class CommunityManagerTest : public ManagersTest {
 protected:
  QZCommunityManager& communities() { return managers().communityManager(); }
  int changes() const { return *changes_; }
  void SetUp() override {
    ManagersTest::SetUp();
    auto counter = changes_;
    platform::NotificationCenter::defaultCenter().addObserver(this, QZCommunityManager::kCommunityDidChangedNotification,
                                                              {}, [counter](const platform::Notification&) { ++*counter; });
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    ManagersTest::TearDown();
  }
  std::shared_ptr<int> changes_ = std::make_shared<int>(0);
};

TEST_F(CommunityManagerTest, TheJoinedListsSurviveARestartAndResetForgetsThem) {
  auto c = QZCommunity::init();
  c->communityId = kEid;
  c->subDomainName = kEid;
  communities().updateWithCommunitiesCurrentDomain({c}, std::string("matches-nothing"));
  EXPECT_EQ(communities().currentCommunity(), c);  // the one joined community
  communities().setJoinedCommpanies({company(kEid, kEid, "p01"), company("20001", "net-2", "q07")});
  communities().storeCommunities();
  communities().storeCompanies();
  restart();
  ASSERT_EQ(communities().joinedCommunities().size(), 1u);
  EXPECT_EQ(communities().joinedCommunities()[0]->subDomainName, kEid);
  ASSERT_EQ(communities().joinedCommpanies().size(), 2u);
  EXPECT_EQ(communities().joinedCommpanies()[1]->wbNetworkId(), "net-2");
  EXPECT_FALSE(communities().currentCompany());  // chosen again after every start
  EXPECT_EQ(communities().joinedUserIds(), (std::vector<std::string>{"p01", "q07"}));
  EXPECT_TRUE(communities().isJoinedCompany(std::string("20001")));

  communities().reset();
  EXPECT_FALSE(communities().currentCompany());
  EXPECT_FALSE(communities().companyByDomainName(std::string(kEid)));
  restart();
  EXPECT_TRUE(communities().joinedCommpanies().empty());
  EXPECT_TRUE(communities().joinedCommunities().empty());
}

TEST_F(CommunityManagerTest, ConnectingAJoinedCompanyUsesTheJoinedRecordAndItsDatabase) {
  auto joined = company(kEid, kEid, "p01");
  joined->setUnreadCount(7);
  communities().setJoinedCommpanies({company("20001", "net-2", "q07"), joined});
  managers().userManager().setCurrentUserId(std::string("p01"));
  communities().connectToCompany(company(kEid, "stale", ""));
  EXPECT_EQ(communities().currentCompany(), joined);
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(QZDudizServicesContext::defaultContext()->getQZDudizServices()->currentCommunityDomain(), kEid);
  EXPECT_TRUE(QZDBManager::sharedDBManager().isConnectingWithCommunity(std::string(kEid)));

  // The community list opens the same company's file, never a second one
  // named by the community's own id.
  auto community = QZCommunity::init();
  community->communityId = "net-community-77";
  communities().connectToCommunity(community);
  EXPECT_EQ(communities().currentCommunity(), community);
  EXPECT_TRUE(QZDBManager::sharedDBManager().isConnectingWithCommunity(std::string(kEid)));
  auto path = QZDBManager::databasePathForCommunity("net-community-77");
  ASSERT_TRUE(path);
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*path));
  EXPECT_EQ(changes(), 1);  // no notification from the community list
}

TEST_F(CommunityManagerTest, AnUnknownCompanyNumberFallsBackToTheFirstJoinedCompany) {
  communities().updateWithCompaniesCurrentDomain({}, std::string(kEid));
  EXPECT_FALSE(communities().currentCompany());
  EXPECT_EQ(changes(), 0);
  communities().updateWithCompaniesCurrentDomain({company("1", "n1", "a"), company("2", "n2", "b")}, std::string("9"));
  ASSERT_TRUE(communities().currentCompany());
  EXPECT_EQ(communities().currentCompany()->eid(), "1");
  EXPECT_EQ(changes(), 1);
  communities().updateCurrentCompanyWithDomain(std::string("2"));
  EXPECT_EQ(communities().currentCompany()->eid(), "2");
  communities().updateWithCompaniesCurrentDomain({}, std::string("1"));
  EXPECT_EQ(communities().currentCompany()->eid(), "2");
  EXPECT_FALSE(communities().isTeamDomain());
  EXPECT_FALSE(communities().isCompanyDomain());
}

TEST_F(CommunityManagerTest, UnreadCountsAreSpreadOverTheJoinedCompanies) {
  auto current = company(kEid, kEid, "p01");
  auto other = company("20001", "net-2", "q07");
  auto quiet = company("30001", "net-3", "r09");
  quiet->setWbUnreadCount(5);
  communities().setJoinedCommpanies({current, other, quiet});
  communities().setCurrentCompany(current);
  auto unread = QZUnread::init();
  unread->inboxTotal = 9;
  unread->communityNotices = std::make_shared<QZUnread::CountMap>(
      QZUnread::CountMap{{kEid, Value(1)}, {"net-2", Value(4)}, {"net-x", Value("bad")}});
  communities().updateCurrentCommunitiesWBUnreadWithUnread(unread);
  EXPECT_EQ(current->wbUnreadCount(), 9);
  EXPECT_EQ(other->wbUnreadCount(), 4);
  EXPECT_EQ(quiet->wbUnreadCount(), 5);

  // Wrong JSON types in the IM counts read as 0, never a crash.
  auto im = QZJXUnread::initWithDictionary(
      {{"p01", {{"unreadCount", 3}}}, {"q07", {{"unreadCount", "x"}}}, {"r09", 12}, {"nobody", {{"unreadCount", 2}}}});
  communities().updateCurrentCommunitiesUnreadWithUnread(im);
  EXPECT_EQ(current->unreadCount(), 3);
  EXPECT_EQ(other->unreadCount(), 0);
  EXPECT_EQ(quiet->unreadCount(), 0);
  for (const Value& wrong : {Value(nullptr), Value::array(), Value("x"), Value(1.5)}) {
    auto w = QZJXUnread::initWithDictionary(wrong);
    EXPECT_EQ(w->unreadCountForUserId(std::string("p01")), 0u);
    communities().updateCurrentCommunitiesUnreadWithUnread(w);
  }
  EXPECT_EQ(QZJXUnread::initWithDictionary({{"a", {{"unreadCount", -4}}}})->unreadCountForUserId(std::string("a")), 0u);
}

TEST_F(CommunityManagerTest, DomainQuestionsFollowTheSignedUser) {
  auto c = QZCommunity::init();
  c->subDomainName = "acme";
  c->name = "Acme";
  c->communityType = QZCommunity::kTypeTeam;
  communities().setJoinedCommunities({c});
  communities().setCurrentCommunity(c);
  auto& users = managers().userManager();
  auto me = QZUser::init();
  me->userId = "p01";
  me->domain = "acme";
  users.setCurrentUserId(me->userId);
  users.addUser(me);
  EXPECT_FALSE(communities().isCompanyDomain());  // no company domain stored yet
  users.setCurrentUserCompanyDomain(std::string("acme"));
  EXPECT_TRUE(communities().isCompanyDomain());
  me->isPublicUser = true;
  EXPECT_FALSE(communities().isCompanyDomain());
  EXPECT_TRUE(communities().isTeamDomain());
  EXPECT_TRUE(communities().isDefaultCommunity());
  EXPECT_EQ(communities().defaultCommunityName(), "Acme");
}

}  // namespace
}  // namespace mbmanagers
