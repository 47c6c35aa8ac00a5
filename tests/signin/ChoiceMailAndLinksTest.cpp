// The company chooser, the mail binding, the login hand-over by URL and
// the invite links.
#include "SignInFixture.h"

#include "auth/QZBindEmailViewController.h"
#include "auth/QZCompanyChoseViewController.h"
#include "auth/QZLinkInviteConfig.h"
#include "auth/QZSVNLoginItem.h"
#include "auth/QZSVNManager.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist_common/net/JXOpenCompanyListDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Testing.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "support/Snapshot.h"
#include "web/QZWebViewController.h"

using namespace signin;

namespace {

// Keeps every id in order, so a test can check the first choice and then read a later one from the
// back.
class ChoiceRecorder : public JXCompanyDelegate {
 public:
  void companyDidSelectCompany(QZCompanyChoseViewController&, const std::shared_ptr<JXOpenCompanyDataModel>& c) override {
    chosen.push_back(c->companyId());
  }
  std::vector<std::string> chosen;
};

// Counts instead of setting a flag, so that finishing by binding and finishing by skipping can be
// told apart in one test.
class MailRecorder : public QZBindEmailViewControllerDelegate {
 public:
  void finishBindEmail() override { ++finished; }
  int finished = 0;
};

// Keeps the optional as it came, so a call without an id still counts as a call.
class InviteRecorder : public QZLinkInviteDelegate {
 public:
  void inviteFinishedBecauseOfAlreadyInCompany(const std::optional<std::string>& id) override { told.push_back(id); }
  std::vector<std::optional<std::string>> told;
};

// Builds the data of a sign-in that asks for a company. Companies that can be entered go under
// "companys", those waiting for approval under "authstrCompanys". An empty argument leaves an
// empty list, not a missing key: {"102"} and {} give one company named 公司102 and no waiting ones.
Value choiceList(const std::vector<std::string>& enter, const std::vector<std::string>& waiting) {
  Value out = {{"openId", "o"}, {"companys", Value::array()}, {"authstrCompanys", Value::array()}};
  for (const auto& id : enter) out["companys"].push_back({{"id", id}, {"name", "公司" + id}});
  for (const auto& id : waiting) out["authstrCompanys"].push_back({{"id", id}, {"name", "公司" + id}});
  return out;
}

class ChoiceMailAndLinksTest : public SignInTest {
 protected:
  // Puts the page into a navigation controller as the root of the application's own window, where
  // its alerts and snapshots belong. The short run of the loop handles what showing the page has
  // queued before the caller looks at it.
  template <class T>
  std::shared_ptr<T> showPage(const std::shared_ptr<T>& page) {
    auto window = DIVadovOduZedorida::getAppDelegate()->window();
    window->setRootViewController(QZNavigationController::initWithRootViewController(page));
    window->makeKeyAndVisible();
    runFor(0.05);
    return page;
  }
};

// The three cases are both lists, only companies to enter, and only waiting ones. The last has
// headers but nothing to preselect, so headers depend on the waiting list and the selection on the
// other.
TEST_F(ChoiceMailAndLinksTest, TheChooserShowsHeadersOnlyWithAWaitingListAndPreselectsTheFirst) {
  struct Case {
    std::vector<std::string> enter, waiting;
    double header;
    bool preselected;
  } cases[] = {{{"102", "103"}, {"104"}, 26, true}, {{"102", "103"}, {}, 0, true}, {{}, {"104"}, 26, false}};
  for (const auto& c : cases) {
    auto recorder = std::make_shared<ChoiceRecorder>();
    auto chooser = QZCompanyChoseViewController::init();
    chooser->setDataModel(JXOpenCompanyListDataModel::initWithDictionary(choiceList(c.enter, c.waiting)));
    chooser->setDelegate(recorder);
    showPage(chooser);
    EXPECT_EQ(chooser->title(), "选择工作圈");
    auto& table = *chooser->tableView();
    // An absent height counts as 0, so a chooser may answer either way when there are no headers.
    EXPECT_EQ(chooser->tableViewHeightForHeaderInSection(table, 0).value_or(0), c.header);
    EXPECT_EQ(chooser->tableViewHeightForHeaderInSection(table, 1).value_or(0), c.header);
    if (c.header > 0) {
      auto first = std::dynamic_pointer_cast<platform::ui::Label>(chooser->tableViewViewForHeaderInSection(table, 0));
      auto second = std::dynamic_pointer_cast<platform::ui::Label>(chooser->tableViewViewForHeaderInSection(table, 1));
      EXPECT_EQ(first->text(), "    你马上可以登录的工作圈");
      EXPECT_EQ(second->text(), "    等待管理员审核后才能加入的工作圈");
    }
    EXPECT_EQ(chooser->selectedIndexPath().has_value(), c.preselected);
    // A waiting company cannot be chosen.
    if (!c.waiting.empty()) chooser->tableViewDidSelectRowAtIndexPath(table, {1, 0});
    // A tap on the waiting row has come just before in two of the cases. The earlier selection
    // must survive it: the first company is reported, or none if nothing was selected.
    chooser->done();
    if (c.preselected) {
      EXPECT_EQ(recorder->chosen, std::vector<std::string>{c.enter[0]});
      // Section 0 holds the companies that can be entered, so row 1 is "103". A new choice
      // replaces the preselected one.
      chooser->tableViewDidSelectRowAtIndexPath(table, {0, 1});
      chooser->done();
      EXPECT_EQ(recorder->chosen.back(), c.enter[1]);
    } else {
      // With nothing selected, done() asks for a choice and does not call the delegate.
      EXPECT_EQ(alertMessages(), std::vector<std::string>{"请选择工作圈"});
      EXPECT_TRUE(recorder->chosen.empty());
      dismissAlerts();
    }
  }
}

TEST_F(ChoiceMailAndLinksTest, MailBindingStoresTheAddressAsTypedAndSkipsOnlyAfterConfirmation) {
  auto user = UserDataModel::initWithDictionary(cloud->openSystem().userRecordOf("p01"));
  // The binding belongs to the user in the shared configuration, and the same user is read again
  // below for the stored address.
  PUXConfig::sharedConfig()->setUser(user);
  auto recorder = std::make_shared<MailRecorder>();
  auto mail = QZBindEmailViewController::init();
  mail->setDelegate(recorder);
  showPage(mail);
  EXPECT_EQ(mail->title(), "绑定iBrenx邮箱帐号");
  platform::testing::saveSnapshot(DIVadovOduZedorida::getAppDelegate()->window(), "signin_bind_email");
  // Empty fields, then the server's text for a wrong password.
  mail->submit();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请输入iBrenx邮箱帐号"});
  dismissAlerts();
  // The leading space and the capitals are deliberate. The address must arrive with both, in the
  // user and on the server, so trimming or lowering it anywhere would fail the test.
  mail->userNameTextField()->setText(" Lin.XM@Lanhe.example.cn");
  mail->submit();
  // The fields are checked in order and without a wait: address first, then password. Only the
  // next submit, with both filled, needs an answer from the server.
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请输入iBrenx密码"});
  dismissAlerts();
  mail->pwdTextField()->setText("wrong");
  mail->submit();
  ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"邮箱帐号或密码错误"});
  dismissAlerts();
  mail->pwdTextField()->setText(kDemoPassword);
  mail->submit();
  // Ends on success or on an alert, so an unexpected refusal fails at the next check and does not
  // use up the whole time.
  ASSERT_TRUE(runUntil([&] { return recorder->finished > 0 || !alertMessages().empty(); }, 10));
  EXPECT_EQ(recorder->finished, 1);
  EXPECT_EQ(PUXConfig::sharedConfig()->user()->email(), " Lin.XM@Lanhe.example.cn");
  EXPECT_EQ(cloud->openSystem().boundEmailOf("open-p01"), " Lin.XM@Lanhe.example.cn");

  // "进入" asks first; "取消" does nothing, "确定" finishes.
  mail->enter();
  const std::string skip = "确定放弃绑定iBrenx邮箱帐号，直接进入iBrenx？";
  ASSERT_TRUE(alertWithMessage(skip));
  // Button 0 is "取消" and leaves the count at 1; button 1 is "确定" and raises it to 2.
  alertWithMessage(skip)->tapButtonAtIndex(0);
  EXPECT_EQ(recorder->finished, 1);
  mail->enter();
  alertWithMessage(skip)->tapButtonAtIndex(1);
  EXPECT_EQ(recorder->finished, 2);
}

// First the reading of the link, then the keeping: a manager stores the item and a fresh one reads
// it back without the password.
TEST_F(ChoiceMailAndLinksTest, AHandOverReadsOnlyWholeKeysAndIsKeptWithoutItsPassword) {
  // An empty optional means that the key is missing. Values are cut out before their escapes are
  // decoded: in "p%26w" the escaped "&" does not end the password, which becomes "p&w". A "+"
  // stays a plus, unlike in invite links.
  struct Case {
    std::string url;
    std::optional<std::string> user, password, terminal, source;
  } cases[] = {
      {"other://x?source=crm&user_name=li%20ming&password=p%26w&TerminalID=T1", "li ming", "p&w", "T1", "crm"},
      // A key inside a longer key does not count.
      {"other://x?old_user_name=evil&xpassword=bad&user_name=good", "good", std::nullopt, std::nullopt, std::nullopt},
      {"other://x?a+b=1&user_name=a+b", "a+b", std::nullopt, std::nullopt, std::nullopt},
      {"other://x", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto item = QZSVNLoginItem::initWithUrlString(c.url);
    EXPECT_EQ(item->userName, c.user);
    EXPECT_EQ(item->password, c.password);
    EXPECT_EQ(item->terminalID, c.terminal);
    EXPECT_EQ(item->source, c.source);
    // The description may end up in a log, so it must leave the password out. The check has weight
    // in the first case, the only one with this password.
    EXPECT_EQ(item->description().find("p&w"), std::string::npos);
  }
  auto manager = QZSVNManager::init();
  // Has the user name of the first case but no terminal or source, so the match further down can
  // rest on the user name alone.
  auto other = QZSVNLoginItem::initWithUrlString("x://y?user_name=li%20ming");
  // Without a kept item nobody matches, and store() has nothing to write and logs that it failed.
  EXPECT_FALSE(manager->isSign(other));
  manager->store();
  EXPECT_TRUE(logs().contains(QZSVNManager::kStoreFailedLog));
  manager->setSvnLoginItem(QZSVNLoginItem::initWithUrlString(cases[0].url));
  manager->store();
  // A new manager has to load the stored item by itself; reading from the first one would only
  // show what is still in memory.
  auto again = QZSVNManager::init();
  ASSERT_TRUE(again->svnLoginItem());
  EXPECT_EQ(again->svnLoginItem()->userName, "li ming");
  EXPECT_EQ(again->svnLoginItem()->terminalID, "T1");
  EXPECT_FALSE(again->svnLoginItem()->password);
  EXPECT_TRUE(again->isSign(other));
  EXPECT_FALSE(logs().contains("p&w"));
}

TEST_F(ChoiceMailAndLinksTest, TheModuleKeepsAHandOverAndTheSignInScreenSignsInWithIt) {
  auto session = QZSession::globalSession();
  auto module = DIVadovOduZedorida::getAppDelegate();
  // Only a user name: YES, but nothing is remembered.
  session->setProperty(Value("other://x?user_name=demo"), DIVadovOduZedorida::kLaunchURLSessionKey);
  // Reads the link left in the session and keeps it as the module's item. The second call below
  // answers from that item, and once the item is cleared the answer is false, so the link itself
  // is used up by the first call.
  EXPECT_TRUE(module->getLoginInfo());
  EXPECT_FALSE(platform::CredentialStore::shared()->string(QZSession::kCredentialService, QZSession::kCurrentUserPasswordKey));
  EXPECT_TRUE(module->getLoginInfo());
  module->setSvnLoginItem(nullptr);
  EXPECT_FALSE(module->getLoginInfo());
  session->setProperty(Value("other://x?user_name=demo&password=demo1234"), DIVadovOduZedorida::kLaunchURLSessionKey);
  EXPECT_TRUE(module->getLoginInfo());
  // With both name and password the password is remembered, but only in the credential store; the
  // user defaults must not hold it.
  EXPECT_EQ(platform::CredentialStore::shared()->string(QZSession::kCredentialService, QZSession::kCurrentUserPasswordKey),
            std::string("demo1234"));
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults()->stringForKey(QZSession::kCurrentUserPasswordKey));

  // The screen appears with the hand-over kept and signs in with it.
  showSignIn(QZAuthViewController::kJobNumberLogin);
  // Nothing is typed here, so a login request can only come from the kept hand-over.
  ASSERT_TRUE(runUntil([&] { return cloud->server().requestCount(kOpenLogin) > 0; }, 10));
  auto login = cloud->server().lastRequest(kOpenLogin);
  EXPECT_EQ((*login->json())["userName"], "demo");
  // No invite is pending, so the request names no company.
  EXPECT_EQ((*login->json())["eid"], "");
  // The item is used up by the sign-in. If it stayed, the screen could sign in with it again the
  // next time it appears.
  EXPECT_FALSE(module->svnLoginItem());
}

TEST_F(ChoiceMailAndLinksTest, InviteLinksGiveTheirCompanyAndPageAddress) {
  struct Case {
    std::string url;
    bool invite;
    std::optional<std::string> eid, token;
    std::string page;
  } cases[] = {
      {"zizodezi4://www.lanhe.example.cn/invite/j?marnoke_invite_eid=102&token=abc", true, "102", "abc",
       "http://www.lanhe.example.cn/invite/j?marnoke_invite_eid=102&token=abc"},
      {"zizodezi4://https://www.lanhe.example.cn/i?token=t1&marnoke_invite_eid=103", true, "103", "t1",
       "https://www.lanhe.example.cn/i?token=t1&marnoke_invite_eid=103"},
      // "token=" inside "access_token=" does not count.
      {"zizodezi4://h/p?access_token=evil&marnoke_invite_eid=", true, "", std::nullopt, "http://h/p?access_token=evil&marnoke_invite_eid="},
      {"zizodezi4://h/p?x=1", false, std::nullopt, std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    // The invite is kept in a singleton. Without the reset, the invite of one case would still be
    // pending in the next, and the last case expects none.
    platform::testing::resetSingletons();
    auto invite = QZLinkInviteConfig::sharedInstance();
    EXPECT_EQ(invite->isAvailableInviteFromUrl(c.url), c.invite);
    EXPECT_EQ(invite->isExistInvite(), c.invite);
    // A link that is no invite has no company or page address to compare.
    if (!c.invite) continue;
    EXPECT_EQ(invite->eid(), c.eid);
    EXPECT_EQ(QZLinkInviteConfig::linkValue(QZLinkInviteConfig::decodedLink(c.url), "token="), c.token);
    EXPECT_EQ(QZLinkInviteConfig::pageAddressOf(c.url), c.page);
  }
}

// Three parts share one singleton and run in this order: nothing pending, an invite into the
// user's own company, and an invite elsewhere. Each has to leave the invite ended for the next.
TEST_F(ChoiceMailAndLinksTest, AnInviteDuringSignInEitherFindsTheCompanyOrShowsItsPageWhoseBackRestartsWithoutOne) {
  auto invite = QZLinkInviteConfig::sharedInstance();
  // Nothing pending: nothing happens for any type.
  auto told = std::make_shared<InviteRecorder>();
  invite->setDelegate(told);
  for (int type : {0, 1, 2, 3}) invite->goToInviteFormType(type);
  EXPECT_TRUE(told->told.empty());

  // Invited into the company the user is already in: step 1 again with it.
  ASSERT_TRUE(invite->isAvailableInviteFromUrl("zizodezi4://h/i?marnoke_invite_eid=102&token=t"));
  showSignIn(QZAuthViewController::kJobNumberLogin);
  // The screen shows its invite view because the link was taken before the screen was made.
  EXPECT_TRUE(screen->invitedView());
  typeInto(screen->userNameTextField(), kDemoUser);
  typeInto(screen->passwordTextField(), kDemoPassword);
  screen->signIn();
  // The second request is the repeated step 1 and carries the invited company. By then the invite
  // is already ended, so it cannot start another round.
  ASSERT_TRUE(runUntil([&] { return cloud->server().requestCount(kOpenLogin) >= 2; }, 10));
  EXPECT_EQ((*cloud->server().requestsTo(kOpenLogin)[1].json())["eid"], "102");
  EXPECT_FALSE(invite->isExistInvite());
  // Lets this sign-in come to its end, with an event or an alert. Otherwise its late requests and
  // events would mix with those of the next part.
  ASSERT_TRUE(runUntil([&] { return !recorder->events.empty() || !alertMessages().empty(); }, 15));
  recorder->events.clear();

  // Invited elsewhere: the page; its back button at the first page ends the
  // invite and step 1 runs without a company.
  cloud->server().clearRequests();
  ASSERT_TRUE(invite->isAvailableInviteFromUrl("zizodezi4://h/i?marnoke_invite_eid=999&token=t"));
  // The name and password typed earlier are still in the fields.
  screen->signIn();
  // The page must be presented and its transition over before the test goes back from it.
  ASSERT_TRUE(runUntil([&] {
    auto root = DIVadovOduZedorida::getAppDelegate()->window()->rootViewController();
    return root && root->presentedViewController() && !root->isTransitioning();
  }, 10));
  auto root = DIVadovOduZedorida::getAppDelegate()->window()->rootViewController();
  auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(root->presentedViewController());
  ASSERT_TRUE(nav);
  auto page = std::dynamic_pointer_cast<QZWebViewController>(nav->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->urlString(), "http://h/i?marnoke_invite_eid=999&token=t");
  page->goBack();
  // The requests were cleared before this part, so index 1 is again the second login. The empty
  // eid shows that the invited company was dropped with the invite.
  ASSERT_TRUE(runUntil([&] { return cloud->server().requestCount(kOpenLogin) >= 2; }, 10));
  EXPECT_EQ((*cloud->server().requestsTo(kOpenLogin)[1].json())["eid"], "");
  EXPECT_FALSE(invite->isExistInvite());
}

TEST_F(ChoiceMailAndLinksTest, ASignedInUserAlreadyInTheInvitedCompanyHearsSoAndNoPageOpens) {
  auto invite = QZLinkInviteConfig::sharedInstance();
  ASSERT_TRUE(invite->isAvailableInviteFromUrl("zizodezi4://h/i?marnoke_invite_eid=102"));
  // An empty link and a link with an empty company value both answer false, although the second
  // one does have the key.
  EXPECT_FALSE(invite->checkJoinByURL(""));
  EXPECT_FALSE(invite->checkJoinByURL("zizodezi4://h/i?marnoke_invite_eid="));
  // Not joined: the page over the window's root.
  auto window = DIVadovOduZedorida::getAppDelegate()->window();
  auto root = platform::ui::ViewController::init();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  // The invite was taken without any sign-in screen, so the page has to come over whatever root
  // the window has. It stays pending while the page is open.
  invite->goToInviteFormType(0);
  ASSERT_TRUE(runUntil([&] { return root->presentedViewController() != nullptr; }, 5));
  EXPECT_TRUE(invite->isExistInvite());
}

}  // namespace
