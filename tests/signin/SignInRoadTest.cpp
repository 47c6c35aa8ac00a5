// The sign-in road against the demo company's fakes: the checks before any
// request, the four steps with what they write, the company choice, the
// cloud step's failures and the IM token login's end.
#include "SignInFixture.h"

#include "auth/JXOpenConfig.h"
#include "auth/QZCompanyChoseViewController.h"
#include "auth/QZPwdConfirmViewController.h"
#include "dazarur_common/Classes/Model/V2/QZLoggedInUser.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "platform/core/Bundle.h"
#include "platform/core/PropertyList.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Intents.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Interaction.h"
#include "../support/MainLoopWatch.h"

using namespace signin;

namespace {

// Builds the answer envelope the fakes send: a refusal is success false with a code and a text,
// and data may be null. The tests use it for the cloud's answers and the IM server's alike.
FakeServer::Response roadEnvelope(bool success, const Value& data, int code = 0, const std::string& error = "") {
  return FakeServer::json({{"success", success}, {"error", error}, {"errorCode", code}, {"data", data}});
}

class SignInRoadTest : public SignInTest {
 protected:
  // Type 4 with the demo account, up to the chooser; then its first company.
  void signInDemoThroughChooser() {
    // Leaves the test at the first event or alert after the choice. It works on the fixture's
    // `screen`, so the caller can go on to inspect that screen, the recorder and the requests the
    // servers kept.
    showSignIn(QZAuthViewController::kJobNumberLogin);
    typeInto(screen->userNameTextField(), kDemoUser);
    typeInto(screen->passwordTextField(), kDemoPassword);
    screen->signIn();
    // The chooser exists before its transition has ended, so both are awaited before done() is
    // called on it.
    ASSERT_TRUE(runUntil([&] { return presented<QZCompanyChoseViewController>() != nullptr && !screen->isTransitioning(); }, 10));
    // No row is picked beforehand, so done() confirms the choice the chooser starts with. For the
    // demo account that is company 102, as the second sign-in request shows.
    presented<QZCompanyChoseViewController>()->done();
    ASSERT_TRUE(runUntil([&] { return !recorder->events.empty() || !alertMessages().empty(); }, 15));
  }
};

// Goes through the types whose empty fields must be caught on the device. Each round expects
// exactly one alert, so the alert of the round before has to be dismissed first. The request count
// is read once at the end and so covers every case together.
TEST_F(SignInRoadTest, EmptyFieldsStopBeforeAnyRequestWithTheTypesText) {
  struct Case {
    int type;
    std::string user, password, alert;
  } cases[] = {
      {QZAuthViewController::kPhoneNumberLogin, "", "", "请输入手机号码"},
      {QZAuthViewController::kReLogin, "", "", "请输入密码"},
      {QZAuthViewController::kPushedPasswordLogin, "", "", "请输入密码"},
      // The user name is asked for first, even when both are empty.
      {QZAuthViewController::kJobNumberLogin, "", "", localized("USERNAME_CAN_NOT_BLANK")},
      {QZAuthViewController::kJobNumberLogin, "", "x", localized("USERNAME_CAN_NOT_BLANK")},
      {QZAuthViewController::kJobNumberLogin, "demo", "", localized("PASSWORD_CAN_NOT_BLANK")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    showSignIn(c.type);
    // The texts are set directly instead of typed, because some of these types hide the user name
    // field.
    screen->userNameTextField()->setText(c.user);
    screen->passwordTextField()->setText(c.password);
    screen->signIn();
    runFor(0.05);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
    dismissAlerts();
  }
  EXPECT_EQ(cloud->server().requestCount(), 0u);
}

// Follows one sign-in from the typed account to the stored state: first what the recorder heard,
// then what the cloud was asked, then what the settings, the defaults, the credential store and
// the account list hold.
TEST_F(SignInRoadTest, JobNumberWayChoosesACompanyAndRunsTheFourStepsToLoginFinished) {
  signInDemoThroughChooser();
  ASSERT_TRUE(alertMessages().empty()) << alertMessages()[0];
  // A first sign-in on the device counts as a changed account.
  EXPECT_EQ(recorder->events, (std::vector<std::string>{"loginByChangeAccount", "loginFinished"}));

  // Step 1 twice: without a company (2024), then with the chosen one; the
  // password enciphered with the user name as key.
  auto logins = cloud->server().requestsTo(kOpenLogin);
  // The empty eid of the first request brings the 2024 answer with the companies. The second
  // repeats the sign-in with eid 102 and is the one that lets the user in.
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ((*logins[0].json())["eid"], "");
  EXPECT_EQ((*logins[1].json())["eid"], "102");
  EXPECT_EQ((*logins[1].json())["appClientId"], "10200");
  // Two checks belong together: the sent text differs from the plain password, and deciphering it
  // with the user name "demo" gives "demo1234" back. The first alone would also pass for a garbled
  // password.
  EXPECT_NE((*logins[1].json())["password"], kDemoPassword);
  EXPECT_EQ(platform::testing::FakeOpenSystemServer::plainTextOf((*logins[1].json())["password"], kDemoUser),
            std::string(kDemoPassword));
  // Steps 3 and 4 wrote the account.
  auto settings = PUXSetting::sharedSetting();
  EXPECT_EQ(settings->cust3gNo, "102");
  EXPECT_EQ(settings->customerName, "蓝河科技有限公司");
  // The address is the one SetUp handed to the cloud fake, which shows that the settings took it
  // from the cloud's answer.
  EXPECT_EQ(settings->url(), im->baseURL() + "/");
  EXPECT_TRUE(settings->hasFinishLogin);
  EXPECT_FALSE(settings->accessToken.empty());
  EXPECT_FALSE(PUXConfig::sharedConfig()->isLoginWithOpenAccount);
  // The open id is kept so that the next sign-in can be compared with it. The next test stores
  // this value beforehand and then hears no loginByChangeAccount.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults()->stringForKey(QZAuthViewController::kLastOpenIdKey),
            PUXConfig::sharedConfig()->user()->openId());
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults()->stringForKey(QZSession::kCurrentUserNameKey), kDemoUser);
  // The password only in the credential store.
  EXPECT_EQ(platform::CredentialStore::shared()->string(QZSession::kCredentialService, QZSession::kCurrentUserPasswordKey),
            std::string(kDemoPassword));
  // The same key is looked up in both stores: present in the credential store above, absent here.
  // A copy written to the plain defaults would fail this line.
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults()->stringForKey(QZSession::kCurrentUserPasswordKey));
  // The account joined the job-number list, not the phone one.
  auto jobAccounts = QZLoggedInUser::getLoggedInUsersIsPhone(false);
  ASSERT_TRUE(jobAccounts);
  ASSERT_EQ(jobAccounts->size(), 1u);
  EXPECT_EQ((*jobAccounts)[0]->identifier, kDemoUser);
  auto phoneAccounts = QZLoggedInUser::getLoggedInUsersIsPhone(true);
  // The phone list may be missing or empty; either means that nothing was added to it.
  EXPECT_TRUE(!phoneAccounts || phoneAccounts->empty());
}

// With a single company there is nothing to choose, so the sign-in repeats by itself with that
// company's id. The handler answers by eid: empty gives 2024 with company 102 alone, anything else
// gives the user record of p01.
TEST_F(SignInRoadTest, OneCompanyToChooseRestartsAtOnceAndASecondSignInHearsNoAccountChange) {
  // A company list with the demo company alone.
  cloud->server().on("POST", kOpenLogin, [this](const FakeServer::Request& r) {
    auto body = r.json().value_or(Value::object());
    if (body["eid"] == "")
      return roadEnvelope(false, {{"openId", "open-p01"}, {"companys", Value::array({Value{{"id", "102"}, {"name", "蓝河科技有限公司"}}})},
                                  {"authstrCompanys", Value::array()}}, 2024, "请选择工作圈");
    return roadEnvelope(true, cloud->openSystem().userRecordOf("p01"));
  });
  // Stored before the sign-in, this matches the open id of p01, so the account counts as unchanged
  // and loginFinished is the single event expected below.
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value("open-p01"), QZAuthViewController::kLastOpenIdKey);
  showSignIn(QZAuthViewController::kJobNumberLogin);
  typeInto(screen->userNameTextField(), kDemoUser);
  typeInto(screen->passwordTextField(), kDemoPassword);
  screen->signIn();
  ASSERT_TRUE(runUntil([&] { return !recorder->events.empty() || !alertMessages().empty(); }, 15));
  // No navigation controller means that no flow was presented. Together with the two requests
  // below it shows that the second sign-in ran without a chooser.
  EXPECT_FALSE(screen->verifyNav());
  EXPECT_EQ(cloud->server().requestCount(kOpenLogin), 2u);
  EXPECT_EQ(recorder->events, std::vector<std::string>{"loginFinished"});
  // The terminal hears of it as of the password-less sign-in.
  EXPECT_TRUE(loggedOnlyAt(std::string("signed in as ") + kDemoUser + " (", platform::log::Level::Info));
}

// Sends five first-step answers that cannot lead into a company and expects one alert for each.
// Refusals show the server's own text, also for a 2024 answer whose two company lists are empty.
// Answers of the wrong shape, such as one whose data is a text, show the format error instead.
TEST_F(SignInRoadTest, AnswersWithoutACompanyToEnterEndInTheServersText) {
  struct Case {
    const char* name;
    Value answer;
    std::string alert;
  } cases[] = {
      {"no company", Value{{"success", false}, {"error", "未加入任何工作圈"}, {"errorCode", 2025}, {"data", nullptr}}, "未加入任何工作圈"},
      {"empty choice", Value{{"success", false}, {"error", "请选择工作圈"}, {"errorCode", 2024},
                             {"data", {{"companys", Value::array()}, {"authstrCompanys", Value::array()}}}}, "请选择工作圈"},
      {"refused", Value{{"success", false}, {"error", "用户名或密码错误"}, {"errorCode", 1}, {"data", nullptr}}, "用户名或密码错误"},
      {"no envelope", Value{{"nothing", 1}}, "返回值格式错误"},
      {"no user record", Value{{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", "text"}}, "返回值格式错误"},
  };
  showSignIn(QZAuthViewController::kJobNumberLogin);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The handler runs later, when the request arrives, so it captures its own copy of the answer
    // by value.
    Value answer = c.answer;
    cloud->server().on("POST", kOpenLogin, [answer](const FakeServer::Request&) { return FakeServer::json(answer); });
    typeInto(screen->userNameTextField(), kDemoUser);
    typeInto(screen->passwordTextField(), kDemoPassword);
    // Cleared in each round, so the count of one below belongs to this case's refusal alone.
    logs().clear();
    screen->signIn();
    ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
    // The terminal keeps the reason once the alert is gone.
    EXPECT_EQ(logs().count("the sign-in was refused: " + c.alert), 1u) << logs().text();
    EXPECT_FALSE(screen->activityVisible());
    // The fields keep their text.
    EXPECT_EQ(screen->userNameTextField()->text(), kDemoUser);
    dismissAlerts();
  }
  // A refusal in the first step stays between the screen and the user: the delegate hears nothing
  // of it.
  EXPECT_TRUE(recorder->events.empty());
}

// Here the first step succeeds and the cloud's auth step is what fails. The button reads "升级" only
// for errorCode 2 with a non-empty iosURL. The same code with an empty address gets "确定", as do
// the other answers, and tapping that must open nothing.
TEST_F(SignInRoadTest, CloudStepAnswersAndOnlyTheUpgradeAlertOpensTheDownloadPage) {
  struct Case {
    const char* name;
    Value answer;
    std::string alert;
    std::string button;
  } cases[] = {
      {"client too old", Value{{"success", false}, {"error", "版本过低，请升级"}, {"errorCode", 2}, {"data", {{"iosURL", "http://dl.example.cn/app"}}}},
       "版本过低，请升级", "升级"},
      {"too old without address", Value{{"success", false}, {"error", "版本过低"}, {"errorCode", 2}, {"data", {{"iosURL", ""}}}}, "版本过低", "确定"},
      {"instructions without list", Value{{"success", false}, {"error", "设备异常"}, {"errorCode", 3}, {"data", {{"instructions", Value::array()}}}},
       "设备异常", "确定"},
      {"terms", Value{{"success", false}, {"error", "请先同意使用条款"}, {"errorCode", 7}, {"data", {{"signed", 1}}}}, "请先同意使用条款", "确定"},
      {"no envelope", Value::array({1, 2}), "返回值格式错误", "确定"},
  };
  showSignIn(QZAuthViewController::kJobNumberLogin);
  // Answers with the user record at once, whatever the eid, so no chooser comes between the
  // sign-in and the auth step under test.
  cloud->server().on("POST", kOpenLogin, [this](const FakeServer::Request&) {
    return roadEnvelope(true, cloud->openSystem().userRecordOf("p01"));
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value answer = c.answer;
    cloud->server().on("POST", kAuth, [answer](const FakeServer::Request&) { return FakeServer::json(answer); });
    // Intents pile up over the rounds. Without this the page opened by the first case would count
    // as opened in the later ones too.
    platform::testing::clearIntents();
    typeInto(screen->userNameTextField(), kDemoUser);
    typeInto(screen->passwordTextField(), kDemoPassword);
    screen->signIn();
    ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 10));
    auto alert = alertWithMessage(c.alert);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), c.button);
    alert->tapButtonAtIndex(0);
    runFor(0.05);
    const auto intents = platform::testing::intents();
    const bool opened = std::any_of(intents.begin(), intents.end(), [](const auto& i) { return i.kind == "openURL"; });
    EXPECT_EQ(opened, c.button == "升级");
  }
  // After an upgrade answer, a later empty-name alert never opens the kept page.
  platform::testing::clearIntents();
  // The first case left a download address behind. An empty name raises an alert of another kind,
  // and tapping its button 0 must not lead to that address.
  screen->userNameTextField()->setText("");
  screen->signIn();
  runFor(0.05);
  auto blank = alertWithMessage(localized("USERNAME_CAN_NOT_BLANK"));
  ASSERT_TRUE(blank);
  blank->tapButtonAtIndex(0);
  runFor(0.05);
  EXPECT_TRUE(platform::testing::intents().empty());
  EXPECT_TRUE(recorder->events.empty());
}

// A cloud host on a port nobody listens on.
std::string roadClosedHost() {
  FakeServer closed;
  EXPECT_TRUE(closed.start());
  const std::string host = closed.baseURL().substr(std::string("http://").size());
  closed.stop();
  return host;
}

// Puts in place what the earlier steps would have written: company 102, the user name, and user
// p01 with a token the IM fake issued. A test can then call auth() directly. The IM address is not
// set here, so the caller decides whether one is kept.
void roadSignedInUser(const FakeImServer& im) {
  auto settings = PUXSetting::sharedSetting();
  settings->cust3gNo = "102";
  settings->userName = kDemoUser;
  auto user = UserDataModel::init();
  user->setOpenId("open-p01");
  user->setToken(im.tokenOf("p01"));
  PUXConfig::sharedConfig()->setUser(user);
}

// The auth step cannot reach the built-in host in either round. With an IM address kept from
// before, the token login runs against it and finishes; with none there is nowhere to go, and the
// server alert shows.
TEST_F(SignInRoadTest, AnUnreachableBuiltInHostGoesStraightToTheTokenLoginOrItsServerAlert) {
  Value info = {{TesselClient::kCloudAuthDefaultHostInfoKey, roadClosedHost()}};
  ASSERT_TRUE(platform::PropertyList::write(info, platform::PropertyListFormat::XML, resourcesPath() + "/Info.plist"));
  // The bundle is reset after Info.plist is rewritten and before the screen is made, or the host
  // SetUp wrote could still be in use.
  platform::Bundle::resetForTesting();
  showSignIn(QZAuthViewController::kJobNumberLogin);
  for (std::string kept : {im->baseURL() + "/", std::string()}) {
    SCOPED_TRACE(kept);
    // The wait below ends on any recorded event, so one left from the round before would end it at
    // once.
    recorder->events.clear();
    roadSignedInUser(*im);
    PUXSetting::sharedSetting()->setUrl(kept);
    screen->auth();
    ASSERT_TRUE(runUntil([&] { return !alertMessages().empty() || !recorder->events.empty(); }, 15));
    if (!kept.empty()) {
      EXPECT_TRUE(alertMessages().empty());
      // Looks at the last event only, since a loginByChangeAccount may come before it.
      EXPECT_EQ(recorder->events.back(), "loginFinished");
    } else {
      EXPECT_EQ(alertMessages(), std::vector<std::string>{localized("LOGIN_FAIL_SERVER_EXCEPTION")});
      EXPECT_FALSE(screen->activityVisible());
    }
    // An unreachable built-in host is not asked again, unlike a host the user set, which the next
    // test covers.
    EXPECT_EQ(screen->authRepeats(), 0);
    dismissAlerts();
  }
}

// The preference names the dead host this time, and auth() repeats its request until authRepeats
// reaches kMaxAuthRepeats. The first request is not counted as a repeat. Then one alert shows the
// client's text and the delegate hears nothing.
TEST_F(SignInRoadTest, AFailingUserSetHostIsAskedThreeTimesMoreThenTheClientsTextShows) {
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(Value(roadClosedHost()), TesselClient::kPreferenceIPKey);
  showSignIn(QZAuthViewController::kJobNumberLogin);
  roadSignedInUser(*im);
  screen->auth();
  ASSERT_TRUE(runUntil([&] { return !alertMessages().empty(); }, 15));
  // Runs on a little after the alert, so that a further repeat or a second alert would show up in
  // the checks.
  runFor(0.2);
  EXPECT_EQ(screen->authRepeats(), QZAuthViewController::kMaxAuthRepeats);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{localized("DATALOAD_FAIL_PLZ_RETRY")});
  EXPECT_TRUE(recorder->events.empty());
}

TEST_F(SignInRoadTest, TheTokenLoginsFailureTellsTheDelegateAndShowsTheServersText) {
  // The stored IM address ends in a slash, and joined with a path that starts with one it gives
  // "//authToken.action". Both spellings get the same refusal, so the test does not depend on how
  // the address is joined.
  im->server().on("POST", "//authToken.action", [](const FakeServer::Request&) {
    return roadEnvelope(false, nullptr, 9, "令牌已失效");
  });
  im->server().on("POST", "/authToken.action", [](const FakeServer::Request&) {
    return roadEnvelope(false, nullptr, 9, "令牌已失效");
  });
  signInDemoThroughChooser();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"令牌已失效"});
  EXPECT_EQ(logs().count("the IM sign-in failed: 令牌已失效"), 1u) << logs().text();
  // "envelope" means the delegate received the server's result and not null. No
  // loginByChangeAccount is heard either, although this is a first sign-in on the device.
  EXPECT_EQ(recorder->events, std::vector<std::string>{"loginFailed:envelope"});
  EXPECT_FALSE(PUXSetting::sharedSetting()->hasFinishLogin);
}

TEST_F(SignInRoadTest, NoMainLoopTurnOfTheRoadTakesLong) {
  // Made before the sign-in starts, so the watch covers every step from the first screen to the
  // end.
  module_entry::MainLoopWatch watch;
  signInDemoThroughChooser();
  EXPECT_EQ(recorder->events.back(), "loginFinished");
  // A loose guard; the figure itself comes from the bench.
  EXPECT_TRUE(watch.longestTurnWithin(30));
}

}  // namespace
