// The open-system account client: its base on the cloud host's root and its actions.
#include "CloudFixture.h"

#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/JXOpenSystemClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "platform/core/Json.h"

#include <functional>

using namespace cloud;

namespace {

// An action test takes a fresh recorder and client from client(), calls one action, runs the loop
// until the recorder has its call, and only then reads the request the fake cloud server last
// received. That order matters because the answer arrives asynchronously: a check made before the
// wait would see no result.
class OpenSystemClientTest : public CloudTest {
 protected:
  // Both ends come back together because the tests wait on recorder->calls and read the base or
  // the request from the client. Binding the pair in the test keeps both alive until the reply has
  // been recorded.
  std::pair<std::shared_ptr<Recorder>, std::shared_ptr<JXOpenSystemClient>> client() {
    auto [recorder, action] = Recorder::make();
    return {recorder, JXOpenSystemClient::initWithTargetAction(recorder, action)};
  }
  void TearDown() override {
    // The current company lives in the global manager context and outlives a test. It is cleared
    // here rather than at the end of a test body, so it also happens when an ASSERT leaves the
    // body early. Otherwise a later admin message that expects an empty eid would carry "10109".
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(nullptr);
    CloudTest::TearDown();
  }
};

TEST_F(OpenSystemClientTest, TheBaseIsTheCloudBaseWithoutItsPathWord) {
  struct Case {
    const char* cloud;
    const char* base;
  } cases[] = {
      {"http://10.0.0.8:8080/3vav", "http://10.0.0.8:8080/"},
      {"https://cloud.example.com/3vav", "https://cloud.example.com/"},
      {"http://my3vavhost/3vav", "http://myhost/"},
  };
  for (const auto& c : cases) EXPECT_EQ(JXOpenSystemClient::openSystemBaseFromCloudBase(c.cloud), c.base);

  auto [recorder, c] = client();
  EXPECT_EQ(c->baseUrlString(), "http://" + cloudServer.host() + "/");
  c->phoneCheckWithPhone("13800000001");
  // ASSERT rather than EXPECT, since calls[0] is read below and indexing an empty list would be
  // undefined behaviour if no reply came.
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  EXPECT_EQ(lastCloud().path, "/openaccess/user/phonecheck");
  EXPECT_EQ(*lastCloud().json(), (Value{{"ua", PUXConnect::userAgent()}, {"phone", "13800000001"}}));
  // A number with an account: the check's code 2050.
  EXPECT_EQ(recorder->calls[0].result.envelope->errorCode(), 2050);
}

// getAppConfig moves the client itself to the configured base instead of using that base for one
// request. The second call, getOrgByEid, therefore reaches the configuration server too, and not
// the cloud server.
TEST_F(OpenSystemClientTest, TheAppConfigurationGoesToItsOwnBaseWhichTheClientKeeps) {
  FakeServer config;
  // The fallback gives the same success envelope for whatever path is asked, so it serves both
  // getAppConfig and the later getorgbyeid.
  config.setFallback([](const FakeServer::Request&) {
    return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"theme", "blue"}}}});
  });
  ASSERT_TRUE(config.start());
  // The address has to be in the info before getAppConfig runs. It is written with its closing
  // slash, and the client's base is later compared with that slash in place.
  writeInfo({{"PUXAppConfigBaseURL", config.baseURL() + "/"}});
  auto [recorder, c] = client();
  c->getAppConfig();
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  // The optional is dereferenced without a check. That holds because the wait above ended with a
  // recorded answer, and the path check then shows which server gave it.
  auto rec = *config.lastRequest();
  EXPECT_EQ(rec.path, "/openaccess/getAppConfig");
  EXPECT_EQ(*rec.json(), (Value{{"ua", PUXConnect::userAgent()}}));
  EXPECT_EQ(c->baseUrlString(), config.baseURL() + "/");
  c->getOrgByEid("10109");
  // The recorder collects the answers to both calls, so the second wait is for a count of 2;
  // waiting for 1 would return at once.
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 2; }));
  EXPECT_EQ(config.lastRequest()->path, "/openaccess/org/getorgbyeid");
}

TEST_F(OpenSystemClientTest, TheMoveSendsCompactDataWithoutTheAgent) {
  // The comparison is on the exact text: no blanks, keys in the order array, eid, longName, and
  // the Chinese characters and the slash left unescaped. A change in how the JSON is written fails
  // here even if it parses to the same value.
  EXPECT_EQ(JXOpenSystemClient::moveOrgData("10109", "研发部/前端", "o1"),
            R"({"array":[{"openId":"o1"}],"eid":"10109","longName":"研发部/前端"})");
  // A quote inside the long name must be escaped or the text stops being valid JSON. Parsing it
  // back proves that without fixing the form of the escape, and the same call shows that a missing
  // eid becomes an empty string.
  std::string quoted = JXOpenSystemClient::moveOrgData(std::nullopt, "a\"b", "o1");
  auto parsed = platform::json::parse(quoted);
  ASSERT_TRUE(parsed) << quoted;
  EXPECT_EQ((*parsed)["longName"], "a\"b");
  EXPECT_EQ((*parsed)["eid"], "");

  auto [recorder, c] = client();
  c->moveOrgWithEidNonceLongNameOpenId("10109", "n1", "研发部", "o1");
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  // "data" is a string that holds JSON, not a nested object. Since the whole body is compared, a
  // "ua" key would fail the test, which is how the agent's absence is checked.
  EXPECT_EQ(*lastCloud().json(), (Value{{"eid", "10109"},
                                        {"nonce", "n1"},
                                        {"data", R"({"array":[{"openId":"o1"}],"eid":"10109","longName":"研发部"})"}}));
}

// The open token goes in the "openToken" header while eid and appid go in the body. Comparing the
// full body also shows that the token is not repeated there.
TEST_F(OpenSystemClientTest, TheContextTokenTravelsAsAHeader) {
  auto [recorder, c] = client();
  c->getNewOAuthTokenWithOpenTokenEidAppId(im.tokenOf("p01"), "10109", "app7");
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  auto rec = lastCloud();
  EXPECT_EQ(rec.path, "/openauth2/api/createcontext");
  EXPECT_EQ(rec.header("openToken"), im.tokenOf("p01"));
  EXPECT_EQ(*rec.json(), (Value{{"ua", PUXConnect::userAgent()}, {"eid", "10109"}, {"appid", "app7"}}));
  EXPECT_TRUE(recorder->calls[0].result.envelope->success());

  // Without a token the request is still sent and answered, and the header reads back as empty.
  c->getNewOAuthTokenWithOpenTokenEidAppId(std::nullopt, "10109", "app7");
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 2; }));
  EXPECT_EQ(lastCloud().header("openToken"), "");
}

// Each row pairs one call with the path and body it must produce. Missing optional text is sent as
// an empty string, as in getcode with phone "", but missing persons leave the "invite" key out
// altogether.
TEST_F(OpenSystemClientTest, EveryActionPostsItsBody) {
  auto user = PUXConfig::sharedConfig()->user();
  // The mobileinvite rows expect this value as "openid" although no argument passes it, so it has
  // to be set before the loop.
  user->setOpenId("open-p01");
  // Rows such as verifyCode and getPhoneByOpenId expect this token although their calls don't pass
  // one. Rows whose call takes a token expect that argument instead.
  const std::string token = im.tokenOf("p01");
  // The same persons travel in two forms: mobileinvite sends them as a string of JSON, phoneinvite
  // as a real array.
  const Value persons = Value::array({Value{{"phone", "139"}, {"name", "新人"}}});
  using C = JXOpenSystemClient;
  struct Case {
    // Some rows capture persons by reference, so a plain function pointer would not do.
    std::function<void(C&)> call;
    std::string path;
    Value body;  // without "ua"
  } cases[] = {
      {[](C& c) { c.loginWithCust3gNoUserNamePasswordAppClientIdDeviceIdDeviceType("10109", "zhangsan", "pw", "10200", "d", "iPhone"); },
       "openaccess/user/loginWithoutPass.action",
       {{"eid", "10109"}, {"userName", "zhangsan"}, {"password", "pw"}, {"appClientId", "10200"}, {"deviceId", "d"}, {"deviceType", "iPhone"}}},
      {[](C& c) { c.getCodeWithPhone("139"); }, "openaccess/user/phonegetcode", {{"phone", "139"}}},
      {[](C& c) { c.smsGetCodeWithPhone(std::nullopt); }, "openaccess/user/getcode", {{"phone", ""}}},
      {[](C& c) { c.smsValiCheckCodeWithPhoneToken("139", "t"); }, "openaccess/user/valicheckcode", {{"phone", "139"}, {"token", "t"}}},
      {[](C& c) { c.activeWithPhoneCheckCode("139", "1234"); }, "openaccess/user/phoneactive", {{"phone", "139"}, {"checkCode", "1234"}}},
      {[](C& c) { c.changepwdWithPhoneCheckCodePasswordPasswordack("139", "1234", "a", "a"); }, "openaccess/user/phonechangepwd",
       {{"phone", "139"}, {"checkCode", "1234"}, {"password", "a"}, {"passwordack", "a"}}},
      {[](C& c) { c.createCompanyWithEIdPhoneName("e9", "139", "王"); }, "openaccess/user/phonecreatecompany",
       {{"eid", "e9"}, {"phone", "139"}, {"name", "王"}}},
      {[&](C& c) { c.inviteWithEIdENamePersonsNameURL("10109", "蓝河", persons, "张三", "http://i/1"); }, "openaccess/person/mobileinvite",
       {{"eid", "10109"}, {"eName", "蓝河"}, {"name", "张三"}, {"openid", "open-p01"}, {"inviteUrl", "http://i/1"},
        {"invite", R"([{"phone":"139","name":"新人"}])"}}},
      {[](C& c) { c.inviteWithEIdENamePersonsNameURL("10109", "蓝河", std::nullopt, "张三", "u"); }, "openaccess/person/mobileinvite",
       {{"eid", "10109"}, {"eName", "蓝河"}, {"name", "张三"}, {"openid", "open-p01"}, {"inviteUrl", "u"}}},
      {[&](C& c) { c.phoneInviteWithEIdENamePersonsNameOpenIdURL("10109", "蓝河", persons, "张三", "ignored", "ignored"); },
       "openaccess/user/phoneinvite", {{"eid", "10109"}, {"eName", "蓝河"}, {"name", "张三"}, {"invite", persons}}},
      {[](C& c) { c.updatePersonWithTokenName("t", "王"); }, "openaccess/user/phoneupdateperson", {{"token", "t"}, {"name", "王"}}},
      {[](C& c) { c.elistWithToken("t"); }, "openaccess/user/elist", {{"token", "t"}}},
      {[](C& c) { c.fetchCodeWithPhoneOpenId("139", "o"); }, "openaccess/user/phonebind/fetchcode", {{"phone", "139"}, {"openId", "o"}}},
      {[](C& c) { c.verifyCodeWithPhoneCheckCodeOpenId("139", "12", "o"); }, "openaccess/user/phoneupdate/updatePhoneAccount",
       {{"phone", "139"}, {"openId", "o"}, {"checkCode", "12"}, {"token", token}}},
      {[](C& c) { c.updatePhoneAccountWithOpenIdPhoneCheckCode("o", "139", "12"); }, "openaccess/user/phoneupdate/updatePhoneAccount",
       {{"token", token}, {"openId", "o"}, {"phone", "139"}, {"checkCode", "12"}}},
      {[](C& c) { c.getPhoneByOpenId("open-p01"); }, "openaccess/user/getPhoneByOpenId", {{"openId", "open-p01"}, {"token", token}}},
      {[](C& c) { c.bindEmailSecrectOpenId("a@b.c", "pw", "o"); }, "openaccess/user/bindemail",
       {{"openId", "o"}, {"token", token}, {"email", "a@b.c"}, {"password", "pw"}}},
      {[](C& c) { c.getPubAccTokenWithOpenTokenPubAccIdDeviceIdMenuIdOpenId("ot", "JX-news", "d", "m", "o"); }, "openauth/getpubacctoken",
       {{"opentoken", "ot"}, {"pubaccid", "JX-news"}, {"deviceid", "d"}, {"menuid", "m"}, {"openid", "o"}}},
      {[](C& c) { c.getPersonByEidAndOpenIdToken("10109", "o", "t"); }, "openaccess/user/getPersonByEidAndOpenIdForMobile",
       {{"eid", "10109"}, {"openId", "o"}, {"token", "t"}}},
      {[](C& c) { c.getPersonsByOidsToken(Value::array({"o1", "o2"}), "t"); }, "openaccess/user/getPersonsByOids",
       {{"oids", Value::array({"o1", "o2"})}, {"token", "t"}}},
      {[](C& c) { c.getPhotoUrlByOid("o"); }, "openaccess/person/getPhotoUrlByOid", {{"oid", "o"}}},
      {[](C& c) { c.checkIsAdminEidToken("o", "10109", "t"); }, "openaccess/getAdminValue",
       {{"method", "isadmin"}, {"openid", "o"}, {"eid", "10109"}, {"token", "t"}}},
      {[](C& c) { c.getCompanyConfigurationToken("10109", "t"); }, "openaccess/getAdminValue",
       {{"method", "getParam"}, {"eid", "10109"}, {"token", "t"}}},
      {[](C& c) { c.joinToDefaultCompany("139"); }, "openaccess/person/joindefaultcompany", {{"phone", "139"}}},
      {[](C& c) { c.sendAdminMessageForNotOrganization(); }, "openaccess/sendAdminMessage",
       {{"eid", ""}, {"type", "1"}, {"userName", ""}}},
  };
  for (const auto& c : cases) {
    // A new pair per row keeps the expected count at 1. The "this->" is needed because the binding
    // named client hides the member function of the same name.
    auto [recorder, client] = this->client();
    c.call(*client);
    ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; })) << c.path;
    auto rec = lastCloud();
    EXPECT_EQ(rec.path, "/" + c.path);
    // The expected body starts with the agent and takes the row's keys on top: {"phone": "139"}
    // becomes {"ua": ..., "phone": "139"}. The equality below then catches extra keys as well as
    // missing ones.
    Value expected = {{"ua", PUXConnect::userAgent()}};
    for (const auto& [k, v] : c.body.items()) expected[k] = v;
    EXPECT_EQ(*rec.json(), expected) << c.path;
    EXPECT_EQ(client->httpRequest()->timeOutSeconds(), 30) << c.path;
  }

  // With a current company, the admin message names it.
  auto company = CompanyDataModel::init();
  company->setEid("10109");
  // The last row of the table ran with no company and expected eid "". Setting one only after the
  // loop lets the same action show both outcomes.
  QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(company);
  auto [recorder, c] = client();
  c->sendAdminMessageForNotOrganization();
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  EXPECT_EQ((*lastCloud().json())["eid"], "10109");
}

}  // namespace
