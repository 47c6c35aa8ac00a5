// The password-less sign-in against the fakes: the four steps and what they
// write, "loginSucess" while the last step runs, the sign-out of another
// stored user, each failure's alert, and the cloud host that keeps failing.
#include "ModuleEntryFixture.h"

#include "dazarur_common/Classes/Database/QZDBManager.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/PUXConnect.h"
#include "lorvist_common/net/TesselClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/iBrenxLogin.h"
#include "platform/core/Bundle.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <functional>

using namespace module_entry;

namespace {

std::shared_ptr<platform::UserDefaults> signInTestDefaults() { return platform::UserDefaults::standardUserDefaults(); }

std::string localized(const std::string& key) { return platform::Bundle::mainBundle()->localizedString(key); }

// The answer shape shared by the cloud and IM calls. The defaults, code 0 and no error text, fit a
// successful answer; failing rows pass their own.
FakeServer::Response signInTestEnvelope(bool success, const Value& data, int code = 0, const std::string& error = "") {
  return FakeServer::json({{"success", success}, {"error", error}, {"errorCode", code}, {"data", data}});
}

constexpr const char* kOpenLogin = "/openaccess/user/loginWithoutPass.action";
constexpr const char* kAuth = "/3vav/auth.action";
// The double slash is part of the path as the server receives it, so handlers and request lookups
// have to spell it the same way.
constexpr const char* kTokenLogin = "//authToken.action";

class SignInTest : public ModuleEntryTest {
 protected:
  // The open-system record of kUser, whose id is p01. The failure rows start from it and spoil one
  // field.
  Value personRecord() { return cloud.openSystem().userRecordOf("p01"); }
};

// The observer copies the state at the moment of the notification, because after signIn returns
// step 4 has already changed it. The rest is checked afterwards from the recorded requests and the
// singletons.
TEST_F(SignInTest, TheFourStepsFillTheAccountAndLoginSucessComesWhileTheLastOneRuns) {
  std::optional<bool> signedAtPost, finishedAtPost, connectedAtPost;
  std::string urlAtPost;
  // The key is the address of a local, so removing this observer leaves the fixture's own one,
  // keyed by the fixture, in place.
  platform::NotificationCenter::defaultCenter().addObserver(
      &signedAtPost, ibrenx_sign_in::kLoginSucessNotification, {}, [&](const platform::Notification&) {
        signedAtPost = QZManagerContext::globalManagerContext().userManager().isSigned();
        connectedAtPost = QZDBManager::sharedDBManager().isConnectingWithCommunity(std::string(kEid));
        finishedAtPost = PUXSetting::sharedSetting()->hasFinishLogin;
        urlAtPost = PUXSetting::sharedSetting()->url();
      });
  ASSERT_TRUE(signIn(kUser));
  platform::NotificationCenter::defaultCenter().removeObserver(&signedAtPost);
  // The streamed text is evaluated only when the check fails, and then the list has a first
  // element.
  EXPECT_TRUE(alertMessages().empty()) << alertMessages()[0];

  // Step 1: the configured company and client id, no password.
  auto login = cloud.server().lastRequest(kOpenLogin);
  ASSERT_TRUE(login);
  EXPECT_EQ((*login->json())["eid"], kEid);
  EXPECT_EQ((*login->json())["appClientId"], "10200");
  EXPECT_EQ((*login->json())["userName"], kUser);
  EXPECT_EQ((*login->json())["password"], "");
  EXPECT_EQ(signInTestDefaults()->stringForKey(ibrenx_sign_in::kLoginUserIdKey), "p01");
  // Step 2 came before step 3: the microblog side was signed in and its
  // database connected when step 3's answer posted "loginSucess".
  ASSERT_EQ(posted.size(), 1u);
  // Comparing the optional with a value also fails if the observer never ran, since an empty
  // optional equals neither true nor false.
  EXPECT_EQ(signedAtPost, true);
  EXPECT_EQ(connectedAtPost, true);
  // Step 3: the account's company and user, then the IM server's address.
  auto auth = cloud.server().lastRequest(kAuth);
  ASSERT_TRUE(auth);
  EXPECT_EQ((*auth->json())["cust3gNo"], kEid);
  EXPECT_EQ((*auth->json())["userName"], kUser);
  // The address the cloud fake was given in SetUp, trailing slash included. It is already stored
  // when the notification goes out.
  EXPECT_EQ(urlAtPost, im.baseURL() + "/");
  // "loginSucess" carries the name dictionary and came before step 4 ended.
  ASSERT_TRUE(posted[0].object);
  // The dictionary that signIn handed to the bridge before starting it.
  EXPECT_EQ(*posted[0].object, (Value{{"key", Value::array({kUser})}}));
  EXPECT_EQ(finishedAtPost, false);
  // Step 4 with the IM token of the new user.
  auto token = im.server().lastRequest(kTokenLogin);
  ASSERT_TRUE(token);
  EXPECT_EQ(token->header("openToken"), im.tokenOf("p01"));
  EXPECT_EQ((*token->json())["appClientId"], "10200");

  auto settings = PUXSetting::sharedSetting();
  auto config = PUXConfig::sharedConfig();
  EXPECT_EQ(settings->userName, kUser);
  EXPECT_EQ(settings->cust3gNo, kEid);
  EXPECT_FALSE(settings->customerName.empty());
  EXPECT_TRUE(settings->hasFinishLogin);
  // The same IM token ends up in the settings, in the config and in the header of step 4, so a
  // change to one place has to keep the others in step.
  EXPECT_EQ(settings->accessToken, im.tokenOf("p01"));
  ASSERT_TRUE(config->user());
  EXPECT_EQ(config->user()->openId(), "open-p01");
  EXPECT_EQ(config->loginToken, im.tokenOf("p01"));
  EXPECT_EQ(JXSetting::sharedSetting()->eId(), kEid);
  EXPECT_EQ(JXDataBaseDao::sharedDatabaseDaoInstance()->openId(), "open-p01");
  EXPECT_EQ(signInTestDefaults()->stringForKey(ibrenx_sign_in::kLastOpenIdKey), "open-p01");
  EXPECT_EQ(QZManagerContext::globalManagerContext().userManager().verifyCache()["userName"], kUser);
  EXPECT_EQ(QZSession::globalSession()->getPropertyForKeyFromMemoryCache(std::string(QZSession::kCurrentUserNameKey),
                                                                         false),
            Value(kUser));
  // The IM logic's after-login work ran.
  EXPECT_TRUE(signInTestDefaults()->boolForKey("isFirstLogin"));
}

// Another stored name is signed out once the open-system login accepted the
// new one; a refused name leaves the signed-in account, its id and its data
// as they were. The terminal says another account is signed in only where
// one is: a fresh home keeps the name of a refused try, with no account.
TEST_F(SignInTest, AnotherStoredUserNameIsSignedOutOnceTheNewNameIsAccepted) {
  // The module sign-out removes the sign-in hint flag, among much else.
  constexpr const char* kSignOutMark = "kSigninHintFlag";
  constexpr const char* kAnotherAccountLine = "signing in another account";
  // stored is the name left in the settings and signedInBefore tells whether an account object
  // goes with it. The row from lisi to nobody is refused and must change nothing; the last row has
  // a stored name but no account.
  struct Case {
    const char* stored;
    const char* requested;
    bool signsOut;
    bool signsIn;
    bool signedInBefore = true;
  } cases[] = {{"", kUser, false, true}, {kUser, kUser, false, true}, {"lisi", kUser, true, true},
               {"lisi", "nobody", false, false}, {"nobody", kUser, true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " → " + c.requested + (c.signedInBefore ? "" : ", nobody signed in"));
    // The log is emptied for each row, so the count below belongs to this row alone.
    logs().clear();
    PUXSetting::sharedSetting()->userName = c.stored;
    signInTestDefaults()->setBoolForKey(true, kSignOutMark);
    signInTestDefaults()->setObjectForKey(Value("id-of-the-stored-user"), ibrenx_sign_in::kLoginUserIdKey);
    auto old = UserDataModel::init();
    // The test keeps its own pointer to the old account. A sign-out shows as its token being
    // cleared, which stays visible after the config has moved on to the new user.
    old->setToken("old-token");
    PUXConfig::sharedConfig()->setUser(c.signedInBefore ? old : nullptr);
    auto bridge = iBrenxLogin::init();
    bridge->loginwithUsername(c.requested);
    // An account must exist and its stored name must be non-empty and different. An empty name
    // gives false, lisi against zhangsan gives true, and lisi against nobody gives true as well,
    // although that try is refused later.
    const bool another = c.signedInBefore && *c.stored && std::string(c.stored) != c.requested;
    // Checked before the run loop turns, so the line has to be written inside loginwithUsername
    // itself and not when an answer arrives.
    EXPECT_EQ(logs().count(kAnotherAccountLine), another ? 1u : 0u) << logs().text();
    if (!c.signedInBefore) {
      ASSERT_TRUE(runUntil([] { return iBrenxLogin::runningCount() == 0; }, 10));
      EXPECT_EQ(PUXSetting::sharedSetting()->userName, kUser);
      EXPECT_TRUE(PUXSetting::sharedSetting()->hasFinishLogin);
      // Cleared so that the next row cannot pass on the success of this one.
      PUXSetting::sharedSetting()->hasFinishLogin = false;
      continue;
    }
    // Before the first answer nothing is signed out.
    EXPECT_TRUE(signInTestDefaults()->objectForKey(kSignOutMark).has_value());
    EXPECT_EQ(old->token(), std::optional<std::string>("old-token"));
    ASSERT_TRUE(runUntil([] { return iBrenxLogin::runningCount() == 0; }, 10));
    EXPECT_EQ(signInTestDefaults()->objectForKey(kSignOutMark).has_value(), !c.signsOut);
    EXPECT_EQ(PUXSetting::sharedSetting()->hasFinishLogin, c.signsIn);
    if (c.signsIn) {
      EXPECT_EQ(PUXSetting::sharedSetting()->userName, kUser);
      // Signing in again under the same name leaves the old account object's token alone; only a
      // sign-out clears it.
      EXPECT_EQ(old->token(), c.signsOut ? std::nullopt : std::optional<std::string>("old-token"));
    } else {
      EXPECT_EQ(PUXSetting::sharedSetting()->userName, c.stored);
      // Compares pointers: a refused name must leave the very same account object in place, not an
      // equal copy.
      EXPECT_EQ(PUXConfig::sharedConfig()->user(), old);
      EXPECT_EQ(old->token(), std::optional<std::string>("old-token"));
      EXPECT_EQ(signInTestDefaults()->stringForKey(ibrenx_sign_in::kLoginUserIdKey), "id-of-the-stored-user");
      EXPECT_EQ(alertMessages(), std::vector<std::string>{"用户名或密码错误"});
      dismissAlerts();
    }
    PUXSetting::sharedSetting()->hasFinishLogin = false;
  }
}

// One failing answer of one step, and what the user sees.
struct Failure {
  // Also used as the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  const char* path;
  // Receives the intact person record, so that a row can drop or change one field and leave the
  // rest valid.
  std::function<FakeServer::Response(const Value& person)> answer;
  // Holds either localization keys or texts shown as they are; the test tells them apart.
  std::vector<std::string> alerts;  // empty: none
  // Expected number of notifications: 0 when the failure comes before step 3's answer is accepted,
  // 1 from then on.
  size_t loginSucess;
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside Failure.
// Failing rows are then printed by name and not as raw bytes.
void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

// The status is 200 and the type JSON, so the failure comes from parsing the broken body and not
// from the HTTP status.
FakeServer::Response cut(const char* body) { return FakeServer::text(body, 200, "application/json"); }

// Takes the record by value, so the caller's copy keeps the key.
Value without(Value person, const char* key) {
  person.erase(key);
  return person;
}

// In these rows HTTP 500 and unparsable JSON give the server-exception text, a refused envelope
// gives its own error or the load-failure text if that is empty, and valid JSON of the wrong shape
// gives the format error. Step 3's 404 gives the load-failure text instead.
const std::vector<Failure>& failures() {
  static const std::vector<Failure> all = [] {
    const std::string format = ibrenx_sign_in::kFormatError;
    const std::string serverException = PUXConnect::kServerExceptionKey;
    const std::string loadFail = PUXConnect::kDataLoadFailKey;
    const std::string noServer = ibrenx_sign_in::kLoginFailServerExceptionKey;
    return std::vector<Failure>{
        {"Step1RefusedByHttp", kOpenLogin, [](const Value&) { return FakeServer::statusOnly(500); }, {serverException}, 0},
        {"Step1UnsuccessfulEnvelope", kOpenLogin,
         [](const Value&) { return signInTestEnvelope(false, nullptr, 1, "用户名或密码错误"); }, {"用户名或密码错误"}, 0},
        {"Step1UnsuccessfulEnvelopeWithoutAText", kOpenLogin,
         [](const Value&) { return signInTestEnvelope(false, nullptr, 1, ""); }, {loadFail}, 0},
        {"Step1NotAnEnvelope", kOpenLogin, [](const Value&) { return FakeServer::json(Value::array({1, 2})); },
         {format}, 0},
        {"Step1CutBody", kOpenLogin, [](const Value&) { return cut("{\"success\":true,\"data\":{\"id\":"); },
         {serverException}, 0},
        {"Step1WithoutOpenId", kOpenLogin, [](const Value& p) { return signInTestEnvelope(true, without(p, "openId")); },
         {format}, 0},
        {"Step1WithoutEid", kOpenLogin, [](const Value& p) { return signInTestEnvelope(true, without(p, "eid")); }, {format}, 0},
        {"Step1DataAText", kOpenLogin, [](const Value&) { return signInTestEnvelope(true, "p01"); }, {format}, 0},
        {"Step1OpenIdANumber", kOpenLogin,
         [](const Value& p) {
           Value changed = p;
           changed["openId"] = 7;
           return signInTestEnvelope(true, changed);
         },
         {format}, 0},
        {"Step3RefusedWithAText", kAuth, [](const Value&) { return signInTestEnvelope(false, nullptr, 1, "企业未开通"); },
         {"企业未开通"}, 0},
        {"Step3Code2", kAuth, [](const Value&) { return signInTestEnvelope(false, nullptr, 2, "已注销"); }, {}, 0},
        {"Step3Code3WithInstructions", kAuth,
         [](const Value&) {
           // Code 3 with an instruction in the list ends without an alert, while the next row,
           // with an empty list, shows the error text.
           return signInTestEnvelope(false, {{"instructions", Value::array({Value{{"code", 2}, {"desc", "注销"}}})}}, 3,
                           "设备异常");
         },
         {}, 0},
        {"Step3Code3WithoutInstructions", kAuth,
         [](const Value&) { return signInTestEnvelope(false, {{"instructions", Value::array()}}, 3, "设备异常"); },
         {"设备异常"}, 0},
        {"Step3DataAList", kAuth, [](const Value&) { return signInTestEnvelope(true, Value::array()); }, {format}, 0},
        {"Step3Http404", kAuth, [](const Value&) { return FakeServer::statusOnly(404); }, {loadFail}, 0},
        {"Step3WithoutAServerAddress", kAuth,
         [](const Value&) { return signInTestEnvelope(true, {{"appId", "x"}, {"params", 3}, {"loginUser", 1}}); }, {noServer}, 1},
        {"Step4RefusedByHttp", kTokenLogin, [](const Value&) { return FakeServer::statusOnly(500); },
         {serverException}, 1},
        {"Step4UnsuccessfulEnvelope", kTokenLogin, [](const Value&) { return signInTestEnvelope(false, nullptr, 1, "令牌无效"); },
         {"令牌无效"}, 1},
        {"Step4NotAnEnvelope", kTokenLogin, [](const Value&) { return FakeServer::json("ok"); }, {format}, 1},
        {"Step4DataANumber", kTokenLogin, [](const Value&) { return signInTestEnvelope(true, 5); }, {format}, 1},
        {"Step4CutBody", kTokenLogin, [](const Value&) { return cut("{\"success\":tr"); }, {serverException}, 1},
    };
  }();
  return all;
}

class SignInFailureTest : public SignInTest, public ::testing::WithParamInterface<Failure> {};

// Replaces the answer of one path and leaves the others to the fakes, so the sign-in runs normally
// up to the step under test.
TEST_P(SignInFailureTest, EndsInItsAlert) {
  const Failure& f = GetParam();
  // Left over from an earlier sign-in, so that the removal checked at the end can be seen.
  signInTestDefaults()->setObjectForKey(Value("stale"), ibrenx_sign_in::kLoginUserIdKey);
  // Step 4 goes to the IM server, the paths of steps 1 and 3 to the cloud.
  FakeServer& server = std::string(f.path) == kTokenLogin ? im.server() : cloud.server();
  const Value person = personRecord();
  server.on("POST", f.path, [&f, person](const FakeServer::Request&) { return f.answer(person); });
  ASSERT_TRUE(signIn(kUser));
  std::vector<std::string> expected;
  // A text with an underscore and no space is taken as a localization key and looked up. Others,
  // such as 企业未开通, are compared unchanged, so a literal server text in the table must not look
  // like a key.
  for (const auto& a : f.alerts) expected.push_back(a.find(' ') == std::string::npos && a.find('_') != std::string::npos ? localized(a) : a);
  EXPECT_EQ(alertMessages(), expected);
  EXPECT_EQ(posted.size(), f.loginSucess);
  EXPECT_FALSE(PUXSetting::sharedSetting()->hasFinishLogin);
  if (std::string(f.name) == "Step1UnsuccessfulEnvelope") {
    EXPECT_FALSE(signInTestDefaults()->objectForKey(ibrenx_sign_in::kLoginUserIdKey)) << "no id in the answer: removed";
  }
}

// The generator names each test after its row, for example one ending in Step1CutBody, so a single
// row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Answers, SignInFailureTest, ::testing::ValuesIn(failures()),
                         [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// With the cloud stopped, step 1 already fails to connect. The sign-in must still count as ended,
// otherwise signIn would run into its timeout.
TEST_F(SignInTest, AnUnreachableServerSaysSoAndNothingIsLeftRunning) {
  cloud.stop();
  ASSERT_TRUE(signIn(kUser));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{localized(PUXConnect::kDataLoadFailKey)});
  EXPECT_TRUE(posted.empty());
  // The alert's one button closes it; nothing else waits.
  dismissAlerts();
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_EQ(iBrenxLogin::runningCount(), 0u);
}

TEST_F(SignInTest, AFailingConfiguredCloudHostIsAskedThreeTimesMoreThenTheErrorShows) {
  FakeServer closed;
  ASSERT_TRUE(closed.start());
  const std::string host = closed.baseURL().substr(std::string("http://").size());
  closed.stop();
  signInTestDefaults()->setObjectForKey(Value(host), TesselClient::kPreferenceIPKey);
  auto settings = PUXSetting::sharedSetting();
  // auth1 enters at step 3, so the company and user that step 1 would have stored are set by hand.
  settings->cust3gNo = kEid;
  settings->userName = kUser;
  auto bridge = iBrenxLogin::init();
  bridge->auth1();
  ASSERT_TRUE(runUntil([] { return !alertMessages().empty(); }, 10));
  // Time for a retry too many or a second alert to show up before the counts are compared.
  runFor(0.2);
  EXPECT_EQ(bridge->authRetries(), iBrenxLogin::kMaxAuthRetries);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{localized(PUXConnect::kDataLoadFailKey)});
  EXPECT_TRUE(posted.empty());
}

// Here the failing host comes from Info.plist and not from the preferences. It is not retried: the
// sign-in goes straight to step 4 with the stored IM address, or shows an alert if there is none.
TEST_F(SignInTest, AFailingBuiltInCloudHostGoesOnWithTheKeptServerAddress) {
  FakeServer closed;
  ASSERT_TRUE(closed.start());
  const std::string host = closed.baseURL().substr(std::string("http://").size());
  closed.stop();
  writeInfo({{TesselClient::kCloudAuthDefaultHostInfoKey, host}});
  // The usable address comes first: its pass waits for hasFinishLogin, which is still false then.
  // The empty one waits for an alert instead.
  for (std::string kept : {im.baseURL() + "/", std::string()}) {
    SCOPED_TRACE(kept);
    im.server().clearRequests();
    auto settings = PUXSetting::sharedSetting();
    settings->cust3gNo = kEid;
    settings->userName = kUser;
    settings->setUrl(kept);
    // Step 4 needs the account's IM token, which step 1 would normally have supplied.
    auto user = UserDataModel::init();
    user->setToken(im.tokenOf("p01"));
    PUXConfig::sharedConfig()->setUser(user);
    auto bridge = iBrenxLogin::init();
    bridge->auth1();
    if (!kept.empty()) {
      ASSERT_TRUE(runUntil([&] { return PUXSetting::sharedSetting()->hasFinishLogin; }, 10));
      EXPECT_EQ(im.server().requestCount(kTokenLogin), 1u);
      EXPECT_TRUE(alertMessages().empty());
    } else {
      ASSERT_TRUE(runUntil([] { return !alertMessages().empty(); }, 10));
      EXPECT_EQ(alertMessages(), std::vector<std::string>{localized(ibrenx_sign_in::kLoginFailServerExceptionKey)});
    }
    EXPECT_EQ(bridge->authRetries(), 0);
    // The notification belongs to step 3's answer, which never came, so none is posted even in the
    // pass that finishes the sign-in.
    EXPECT_TRUE(posted.empty());
    dismissAlerts();
  }
}

}  // namespace
