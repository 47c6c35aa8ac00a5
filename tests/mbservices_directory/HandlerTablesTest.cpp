// Every action of the account, sign-up, auth, client, network, topic, user,
// address-book, inbox, to-do, e-mail configuration and collection handlers:
// the verb, the mask (signature; company in the path) and the suffix it
// sends, and the result it completes with, against the fake.
#include "DirectoryFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Model/V2/QZABRecord.h"
#include "dazarur_common/Classes/Model/V2/QZApplication.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZInbox.h"
#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZTodo.h"
#include "dazarur_common/Classes/Model/V2/QZTodoParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "support/FakeMicroblogDirectoryRoutes.h"

#include <functional>

namespace mbdirectory {
namespace {

using HandlerTablesTestCheck = std::function<void(const Completion&)>;
using QueryMaker = std::function<std::shared_ptr<QZQuery>()>;

// One action and what its request must look like on the wire. path is the full server path, so
// writing it with communityPath or basePath also states whether the company belongs in it.
struct Row {
  const char* action;
  // Called when the row runs, not when the table is built; nullptr means the action gets no query
  // at all.
  QueryMaker query;
  const char* method;
  std::string path;     // the server path it must reach
  bool signedRequest;   // mask bit 0
  HandlerTablesTestCheck check;
};

// Sets request parameters, while props() sets properties, which are input for the handler: it may
// rename them, choose a path by them or put them in the path. Swapping the two helpers can change
// the request without any error.
std::shared_ptr<QZQuery> params(std::initializer_list<std::pair<const char*, const char*>> items) {
  auto q = QZQuery::query();
  for (const auto& [k, v] : items) q->setParameterStringValue(std::string(k), std::string(v));
  return q;
}

// Values keep their JSON type, and that matters: getCodeWithPhone picks its path by the property
// type, and the number 0 and the text "0" lead to different ones.
std::shared_ptr<QZQuery> props(std::initializer_list<std::pair<const char*, Value>> items) {
  auto q = QZQuery::query();
  for (const auto& [k, v] : items) q->setPropertyForKey(v, k);
  return q;
}

HandlerTablesTestCheck userNamed(const char* id, const char* name) {
  return [id, name](const Completion& c) {
    auto* u = resultAs<std::shared_ptr<QZUser>>(c);
    ASSERT_TRUE(u && *u);
    EXPECT_EQ((*u)->userId, std::string(id));
    EXPECT_EQ((*u)->username, std::string(name));
  };
}

// A missing key reads as null and then fails against the expected value, so absent and wrong
// values fail alike, with the dump telling them apart.
HandlerTablesTestCheck jsonWith(const char* key, Value expected) {
  return [key, expected](const Completion& c) {
    auto* v = resultAs<Value>(c);
    ASSERT_TRUE(v);
    ASSERT_TRUE(v->is_object()) << v->dump();
    EXPECT_EQ(v->value(key, Value()), expected) << v->dump();
  };
}

// Used for actions that complete with no result, whether they succeeded, like storeDevice, or were
// refused, like a sign-in with a wrong password.
HandlerTablesTestCheck nothing() {
  return [](const Completion& c) {
    EXPECT_FALSE(c.results.has_value());
    EXPECT_TRUE(c.request);
    EXPECT_TRUE(c.response);
  };
}

HandlerTablesTestCheck flag(bool expected) {
  return [expected](const Completion& c) {
    auto* b = resultAs<bool>(c);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, expected);
  };
}

// The result must hold exactly a shared vector of shared T; a vector of another model type gives
// nullptr. The count is asserted before each runs, and each gets the dereferenced item, so the
// list may not contain null pointers when one is given.
template <class T>
HandlerTablesTestCheck listOf(size_t count, std::function<void(const T&)> each = nullptr) {
  return [count, each](const Completion& c) {
    auto* list = resultAs<std::shared_ptr<std::vector<std::shared_ptr<T>>>>(c);
    ASSERT_TRUE(list && *list);
    ASSERT_EQ((*list)->size(), count);
    if (each)
      for (const auto& item : **list) each(*item);
  };
}

// The type tells which list a person came from: 1 for recent contacts, 2 for members, search and a
// single person, 3 for favourites.
HandlerTablesTestCheck persons(size_t count, unsigned type) {
  return listOf<QZABPerson>(count, [type](const QZABPerson& p) { EXPECT_EQ(p.type, type); });
}

class HandlerTablesTest : public DirectoryTest {
 protected:
  // Runs the rows in order against one fake server whose state carries over, so a later row may
  // rely on what an earlier one wrote, and rows cannot be reordered freely. Each row is held to
  // one request, the source parameter and one completion. A missing completion or request stops
  // the table, since those ASSERTs return from runTable; a failed comparison is noted and the next
  // row still runs.
  void runTable(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.action);
      const size_t before = sentCount();
      auto c = call(row.action, row.query ? row.query() : nullptr);
      ASSERT_TRUE(c) << "no completion";
      auto sent = lastSent(before);
      ASSERT_TRUE(sent);
      EXPECT_EQ(sent->method, row.method);
      EXPECT_EQ(sent->path, row.path);
      EXPECT_EQ(sent->signedRequest, row.signedRequest);
      EXPECT_TRUE(sent->hasSource);
      EXPECT_EQ(c->calls, 1);
      row.check(*c);
    }
  }
  // An action that sends nothing and never completes.
  void expectNoOp(const char* action) {
    // invoke is used and not call, which would wait for a completion that must not come. Silence
    // can only be watched for a limited time, so the loop runs for 0.3 before the completion and
    // the request count are checked.
    SCOPED_TRACE(action);
    const size_t before = sentCount();
    auto c = invoke(action);
    runFor(0.3);
    EXPECT_FALSE(c->called);
    EXPECT_EQ(sentCount(), before);
  }
  static std::string form(const Sent& s, const std::string& name) {
    for (const auto& [k, v] : s.form)
      if (k == name) return v;
    return "<none>";
  }
};

// The rows share one account. updateProfile changes the name, and the later profile and credential
// rows expect the new one; checkHasSetPassword gives false before setPassword and true after it. A
// refused code is not a failed call: the wrong vcode still completes with JSON, with success
// false.
TEST_F(HandlerTablesTest, Account) {
  auto image = [] {
    auto q = QZQuery::query();
    // The data is the eight-byte PNG signature followed by plain text, so it cannot be decoded;
    // the row is about the upload and the user that comes back.
    q->setParameterFileData(std::string("image"), platform::Data::fromString("\x89PNG\r\n\x1a\n-avatar"));
    return q;
  };
  // The signature does not follow from the public/ prefix: the rows under it are unsigned except
  // reset-passwd.json. The two profile updates go through the selected company, whereas
  // verifyCredentialsWithDomain takes the company in its path from the domain_name parameter.
  runTable({
      {"/account/:updateProfile", [] { return params({{"name", "张三丰"}}); }, "POST",
       communityPath("account/update_profile.json"), true, userNamed("p01", "张三丰")},
      {"/account/:updateProfileImage", image, "POST", communityPath("account/update_profile_image.json"), true,
       userNamed("p01", "张三丰")},
      {"/account/:verifyCredentials", nullptr, "GET", basePath("account/verify_credentials.json"), true,
       userNamed("p01", "张三丰")},
      {"/account/:verifyCredentialsWithDomain", [] { return params({{"domain_name", kCompany}}); }, "GET",
       basePath(std::string(kCompany) + "/account/verify_credentials.json"), true, userNamed("p01", "张三丰")},
      {"/account/:resetPassordWithEmail", [] { return props({{"email", "lisi@lanhe.example"}}); }, "POST",
       basePath("public/email-find-passwd.json"), false, jsonWith("email", "lisi@lanhe.example")},
      {"/account/:getCodeWithPhone", [] { return props({{"type", 0}, {"mobile", "13911112222"}}); }, "POST",
       basePath("public/apply-regist.json"), false, jsonWith("serial", "reg-13911112222")},
      {"/account/:getCodeWithPhone", [] { return props({{"type", 1}, {"mobile", "13800000002"}}); }, "POST",
       basePath("public/mobile-find-passwd.json"), false, jsonWith("serial", "find-13800000002")},
      {"/account/:verifyCodeWithSerial",
       [] { return props({{"type", 0}, {"x", "x1"}, {"vcode", "246810"}, {"serial", "reg-1"}}); }, "POST",
       basePath("public/regist.json"), false, jsonWith("success", true)},
      {"/account/:verifyCodeWithSerial", [] { return props({{"vcode", "000000"}, {"serial", "find-1"}}); }, "POST",
       basePath("public/validate-code.json"), false, jsonWith("success", false)},
      {"/account/:resetAccountPassword",
       [] { return props({{"password", "n3w"}, {"serial", "find-1"}, {"token", "token-246810"}}); }, "POST",
       basePath("public/reset-passwd.json"), true, jsonWith("reset", true)},
      {"/account/:checkHasSetPassword", nullptr, "GET", basePath("users/check_has_set_password.json"), true,
       jsonWith("result", false)},
      {"/account/:setPassword", [] { return props({{"password", "s3cret"}}); }, "POST",
       basePath("users/set_passwd.json"), true, jsonWith("result", true)},
      {"/account/:checkHasSetPassword", nullptr, "GET", basePath("users/check_has_set_password.json"), true,
       jsonWith("result", true)},
  });
}

TEST_F(HandlerTablesTest, AccountTurnsPropertiesIntoParameters) {
  struct Case {
    const char* action;
    Value type;  // the property "type", null for none
    const char* path;
    std::vector<std::pair<const char*, const char*>> form;  // "<none>" for absent
  };
  // The type is matched strictly: the number 0 selects registration, whereas the text "0", the
  // number 1 and no type at all select the password path. x is forwarded for registration and left
  // out otherwise. setPassword renames password to passwd, and a property the query lacks, such as
  // token here, is left out of the form, not sent empty.
  const Case cases[] = {
      {"/account/:getCodeWithPhone", 0, "public/apply-regist.json", {{"mobile", "139"}}},
      {"/account/:getCodeWithPhone", "0", "public/mobile-find-passwd.json", {{"mobile", "139"}}},
      {"/account/:getCodeWithPhone", 1, "public/mobile-find-passwd.json", {{"mobile", "139"}}},
      {"/account/:getCodeWithPhone", nullptr, "public/mobile-find-passwd.json", {{"mobile", "139"}}},
      {"/account/:verifyCodeWithSerial", 0, "public/regist.json", {{"x", "ex"}, {"vcode", "v"}, {"serial", "s"}}},
      {"/account/:verifyCodeWithSerial", 1, "public/validate-code.json",
       {{"x", "<none>"}, {"vcode", "v"}, {"serial", "s"}}},
      {"/account/:setPassword", nullptr, "users/set_passwd.json", {{"passwd", "pw"}, {"password", "<none>"}}},
      {"/account/:resetAccountPassword", nullptr, "public/reset-passwd.json",
       {{"password", "pw"}, {"serial", "s"}, {"token", "<none>"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.type.dump());
    // Every case gets the same five properties, so the expected form shows which ones an action
    // takes.
    auto q = props({{"mobile", "139"}, {"x", "ex"}, {"vcode", "v"}, {"serial", "s"}, {"password", "pw"}});
    // A null type is left unset, so that the handler meets a missing property and not one holding
    // null.
    if (!c.type.is_null()) q->setPropertyForKey(c.type, "type");
    const size_t before = sentCount();
    ASSERT_TRUE(call(c.action, q));
    auto sent = lastSent(before);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->path, basePath(c.path));
    for (const auto& [name, value] : c.form) EXPECT_EQ(form(*sent, name), value) << name;
  }
}

TEST_F(HandlerTablesTest, AccountCheckUnderADomain) {
  // The domain_name parameter is put in front of the path, and the unknown domain comes back as
  // 404 with no result but with both wrappers.
  runTable({
      // Another company's domain: the server knows no such network.
      {"/account/:verifyCredentialsWithDomain", [] { return params({{"domain_name", "elsewhere"}}); }, "GET",
       basePath("elsewhere/account/verify_credentials.json"), true,
       [](const Completion& c) {
         EXPECT_FALSE(c.results.has_value());
         ASSERT_TRUE(c.request && c.response);
         EXPECT_EQ(c.response->statusCode(), 404);
       }},
      // Without a domain the check runs on the REST base.
      {"/account/:verifyCredentialsWithDomain", nullptr, "GET", basePath("account/verify_credentials.json"), true,
       userNamed("p01", "张三")},
  });
}

TEST_F(HandlerTablesTest, AccountAvatarIsASignedDownloadThatNeverCompletes) {
  // The action takes a full URL, so the file is served under the address the query names. Its
  // bytes are no real picture, which does not matter as the test looks at the request and the
  // missing completion.
  microblog_->server().serveFile("/snsapi/avatars/p01.png", "\x89PNG\r\n\x1a\n-not-really", false);
  auto q = props({{"url", microblog_->baseURL() + "/snsapi/avatars/p01.png"}, {"size", {{"width", 40}, {"height", 40}}}});
  // call() would give up waiting and return nullptr here, so the test invokes, waits at the
  // server's side and then runs the loop to give a stray completion time to arrive.
  auto c = invoke("/account/:accountAvatar", q);
  ASSERT_TRUE(microblog_->server().waitForRequests(1));
  runFor(0.3);
  auto r = microblog_->server().lastRequest("/snsapi/avatars/p01.png");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "GET");
  EXPECT_TRUE(r->hasHeader("Authorization"));
  EXPECT_FALSE(c->called);
}

TEST_F(HandlerTablesTest, AdminAndAuth) {
  // registerAccount is reduced to a flag, while the other sign-up actions hand over the JSON.
  // accessToken gives the token of the person in the parameters, p02, although p01 is signed in. A
  // wrong password completes without a result but with both wrappers, and that is how a caller
  // sees a refused sign-in.
  runTable({
      {"/admin/:registerAccount", [] { return params({{"email", "new@lanhe.example"}}); }, "POST",
       basePath("admin/register.json"), false, flag(true)},
      {"/admin/:quickValidate", [] { return params({{"email", "new@lanhe.example"}}); }, "POST",
       basePath("admin/register_via_mailaccount.json"), false, jsonWith("account", "new@lanhe.example")},
      {"/admin/:registerCodeInfo", [] { return params({{"code", "c1"}}); }, "GET",
       basePath("admin/register_code_info.json"), false, jsonWith("success", true)},
      {"/admin/:activeUser", nullptr, "POST", basePath("admin/active_user.json"), false, jsonWith("success", true)},
      {"/auth/:accessToken",
       [] { return params({{"x_auth_username", "lisi"}, {"x_auth_password", "123456"}, {"x_auth_mode", "client_auth"}}); },
       "POST", basePath("oauth/access_token"), true,
       [](const Completion& c) {
         auto* t = resultAs<std::shared_ptr<QZAuthToken>>(c);
         ASSERT_TRUE(t && *t);
         // The part after the prefix is not fixed here, so the key is compared by its start alone
         // and the secret just has to be non-empty.
         EXPECT_EQ((*t)->keyToken().value_or("").rfind("mb-token-p02-", 0), 0u);
         EXPECT_FALSE((*t)->secretToken().value_or("").empty());
       }},
      {"/auth/:accessToken",
       [] { return params({{"x_auth_username", "lisi"}, {"x_auth_password", "wrong"}, {"x_auth_mode", "client_auth"}}); },
       "POST", basePath("oauth/access_token"), true, nothing()},
      {"/auth/:webLoginToken", nullptr, "GET", basePath("oauth/weblogin_token"), true,
       [](const Completion& c) {
         auto* t = resultAs<std::shared_ptr<QZAuthToken>>(c);
         ASSERT_TRUE(t && *t);
         EXPECT_EQ((*t)->keyToken(), std::string("web-p01"));
         EXPECT_EQ((*t)->secretToken(), std::string("web-secret-p01"));
       }},
  });
}

TEST_F(HandlerTablesTest, Client) {
  runTable({
      {"/client/:shareUpdates", [] { return params({{"version", "2.1"}}); }, "POST",
       communityPath("client/share_client_update.json"), true, nothing()},
      {"/client/:storeDevice",
       [] {
         return params({{"app_version", "2.1"}, {"app_buildno", "77"}, {"device_token", "abcdef01"}, {"product", "lorvist"}});
       },
       "POST", basePath("client/store_device.json"), true, nothing()},
      {"/client/:userApplications", nullptr, "GET", communityPath("client/user_applications.json"), true,
       listOf<QZApplication>(2)},
      {"/client/:applicationAccessToken", [] { return params({{"appid", "app-crm"}}); }, "GET",
       communityPath("client/fire_invoke_url.json"), true,
       [](const Completion& c) {
         // The string is handed over bare, without the JSON around it, and joins the person signed
         // in with the appid that was sent.
         auto* s = resultAs<std::string>(c);
         ASSERT_TRUE(s);
         EXPECT_EQ(*s, "ticket=p01-app-crm");
       }},
  });
  // storeDevice gives no result even on success, so its effect is read from the fake's own data.
  // This has to happen before removeDevice runs, which takes the p01 entry away again.
  EXPECT_EQ(microblog_->dataSet()["devices"]["p01"]["device_token"], "abcdef01");
  runTable({{"/client/:removeDevice", [] { return params({{"product", "lorvist"}}); }, "POST",
             basePath("client/remove_device.json"), true, nothing()}});
  EXPECT_FALSE(microblog_->dataSet()["devices"].contains("p01"));
  expectNoOp("/client/:uploadCrashReport");
  expectNoOp("/client/:checkUpdates");  // no URL: the queue drops it
}

TEST_F(HandlerTablesTest, Network) {
  auto communities = [](size_t n) { return listOf<QZCommunity>(n); };
  // Some handlers return the whole answer and others what lies under data: isNeedNextAdmin leaves
  // data as a key of its result, while getInvitationURL gives the inner object with url at its
  // top. The company path cannot be guessed from the action's name: inviteToTeam uses it,
  // createTeam does not. applyJoinTeam and cancelApplying both act on t-run before applyingTeams
  // is counted.
  runTable({
      {"/network/:list", nullptr, "GET", basePath("network/list.json"), true,
       listOf<QZCommunity>(2, [](const QZCommunity& c) { EXPECT_TRUE(c.name); })},
      {"/network/:tree_list", nullptr, "GET", basePath("network/tree_list.json"), true, communities(2)},
      {"/network/:isNeedNextAdmin", nullptr, "GET", communityPath("team/isNeedNextAdmin.json"), true,
       jsonWith("data", false)},
      {"/network/:teamSignOut", nullptr, "POST", communityPath("team/sign-out.json"), true, jsonWith("success", true)},
      {"/network/:teamInvitations", nullptr, "GET", basePath("team/list/inviteed-teams.json"), true, communities(1)},
      {"/network/:applyJoinTeam", [] { return params({{"teamId", "t-run"}}); }, "POST",
       basePath("team/apply-join-team.json"), true, jsonWith("teamId", "t-run")},
      {"/network/:processTeamInvitation", [] { return params({{"teamId", "t-sales"}}); }, "POST",
       basePath("team/accept-inviteing.json"), true, jsonWith("teamId", "t-sales")},
      {"/network/:createTeam", [] { return params({{"name", "读书会"}}); }, "POST", basePath("team/create.json"), true,
       jsonWith("success", true)},
      {"/network/:searchTeam", [] { return params({{"q", "销售"}}); }, "POST", basePath("team/search.json"), true,
       communities(1)},
      {"/network/:cancelApplying", [] { return params({{"teamId", "t-run"}}); }, "POST",
       basePath("team/cancel-applying.json"), true, jsonWith("teamId", "t-run")},
      {"/network/:applyingTeams", nullptr, "GET", basePath("team/list/applying-join-teams.json"), true,
       communities(1)},
      {"/network/:inviteToTeam", [] { return params({{"phones", "13900000009"}}); }, "POST",
       communityPath("team/invite.json"), true,
       listOf<QZABRecord>(1, [](const QZABRecord& r) { EXPECT_EQ(r.state, QZABRecord::kStatePending); })},
      {"/network/:getInvitationURL", nullptr, "GET", basePath("invite/getShortLink.json"), true,
       jsonWith("url", "http://lanhe.example/i/p01")},
  });
  // The caller's block sets the whole URL on the server base; no signature.
  const size_t before = sentCount();
  // call() has no way to pass a URL, so this action is invoked directly and the wait is written
  // out.
  auto c = invoke("/network/:getInvitePersonInfo", params({{"token", "inv-p04"}, {"marnoke_invite_eid", kCompany}}),
                  nullptr, microblog_->baseURL() + "/invite/c/getUserByToken");
  ASSERT_TRUE(runUntil([&] { return c->called; }));
  auto sent = lastSent(before);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->path, "/invite/c/getUserByToken");
  EXPECT_FALSE(sent->signedRequest);
  auto* v = resultAs<Value>(*c);
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)["data"]["username"], "赵六");
  expectNoOp("/network/:selectByDomain");
  // A team list with "data" null gives nothing, even with status 200.
  answerWith("team/list/inviteed-teams.json", 200, R"({"success":true,"data":null})");
  runTable({{"/network/:teamInvitations", nullptr, "GET", basePath("team/list/inviteed-teams.json"), true, nothing()}});
  // An empty array under data gives no result, not an empty list.
  answerWith("team/invite.json", 200, R"({"data":[]})");
  runTable({{"/network/:inviteToTeam", nullptr, "POST", communityPath("team/invite.json"), true, nothing()}});
}

TEST_F(HandlerTablesTest, Trends) {
  auto topics = [](size_t n) { return listOf<QZTopic>(n); };
  // The last four rows build on each other: follow tp2, see it followed, destroy it, see it no
  // longer followed. follow and has_followed return the JSON, destroy a flag. The posts found for
  // a topic are expected to have type 0.
  runTable({
      {"/trends/:trends", [] { return params({{"user_id", kMe}}); }, "GET", communityPath("trends.json"), true,
       topics(5)},
      {"/trends/:listDefault", nullptr, "GET", communityPath("trends/default.json"), true, topics(5)},
      {"/trends/:fresh", nullptr, "GET", communityPath("trends/fresh.json"), true, topics(5)},
      {"/trends/:recently", nullptr, "GET", communityPath("trends/recently.json"), true, topics(5)},
      {"/trends/:weekly", nullptr, "GET", communityPath("trends/weekly.json"), true, topics(5)},
      {"/trends/:search", [] { return params({{"q", "技术"}, {"count", "20"}, {"page", "1"}}); }, "GET",
       communityPath("trends/search.json"), true, topics(1)},
      {"/trends/:statuses", [] { return params({{"trend_name", "年终总结"}}); }, "GET",
       communityPath("trends/statuses.json"), true,
       listOf<QZStatus>(3, [](const QZStatus& s) { EXPECT_EQ(s.type, 0u); })},
      {"/trends/:follow", [] { return params({{"trend_id", "tp2"}}); }, "POST", communityPath("trends/follow.json"),
       true, jsonWith("result", true)},
      {"/trends/:has_followed", [] { return params({{"trend_id", "tp2"}}); }, "GET",
       communityPath("trends/has_followed.json"), true, jsonWith("result", true)},
      {"/trends/:destroy", [] { return params({{"trend_id", "tp2"}}); }, "POST", communityPath("trends/destroy.json"),
       true, flag(true)},
      {"/trends/:has_followed", [] { return params({{"trend_id", "tp2"}}); }, "GET",
       communityPath("trends/has_followed.json"), true, jsonWith("result", false)},
  });
  for (const char* action : {"/trends/:all", "/trends/:daily", "/trends/:detail", "/trends/:month"}) expectNoOp(action);
}

TEST_F(HandlerTablesTest, Users) {
  auto users = [](size_t n) { return listOf<QZUser>(n); };
  // show looks a person up by parameter, user_id or screen_name, while showById puts the userId
  // property in the path, users/show/p04.json. The two frequent-contact rows send limits 5 and
  // still expect 11 users, so the handler must not cut the list to that number.
  runTable({
      {"/users/:feedback", [] { return params({{"content", "很好用"}}); }, "POST", communityPath("users/feedback.json"),
       true, flag(true)},
      {"/users/:followedTopicNumber", [] { return params({{"user_id", kMe}}); }, "GET",
       communityPath("users/followed_topic_num.json"), true,
       [](const Completion& c) {
         auto* n = resultAs<unsigned>(c);
         ASSERT_TRUE(n);
         EXPECT_EQ(*n, 2u);
       }},
      {"/users/:search", [] { return params({{"q", "li"}, {"page", "1"}, {"count", "20"}}); }, "GET",
       communityPath("users/search.json"), true, users(3)},  // lisi, zhaoliu, liner
      {"/users/:show", [] { return params({{"user_id", "p02"}}); }, "GET", communityPath("users/show.json"), true,
       userNamed("p02", "李四")},
      {"/users/:show", [] { return params({{"screen_name", "王五"}}); }, "GET", communityPath("users/show.json"), true,
       userNamed("p03", "王五")},
      {"/users/:showById", [] { return props({{"userId", "p04"}}); }, "GET", communityPath("users/show/p04.json"),
       true, userNamed("p04", "赵六")},
      {"/users/:alreadyInvitedPerson", nullptr, "GET", communityPath("users/list_invites.json"), true,
       listOf<QZABRecord>(2)},
      {"/users/:frequentAtContacts", [] { return params({{"limits", "5"}}); }, "GET",
       communityPath("privatemessage/recentContacts4mention.json"), true, users(11)},
      {"/users/:frequentDMContacts", [] { return params({{"limits", "5"}}); }, "GET",
       communityPath("privatemessage/recentContacts.json"), true, users(11)},
  });
  // The members list is asked for, but nobody is told of the answer.
  const size_t before = sentCount();
  auto c = invoke("/users/:members");
  // waitForRequests takes a total, not a number of new requests, hence before + 1 after the many
  // requests of the table.
  ASSERT_TRUE(microblog_->server().waitForRequests(before + 1));
  // The answer may still be on its way when the server has seen the request, so the loop runs on
  // to let a completion show itself.
  runFor(0.3);
  EXPECT_EQ(lastSent(before)->path, communityPath("users/members.json"));
  EXPECT_FALSE(c->called);
}

TEST_F(HandlerTablesTest, AddressBook) {
  // The favourites rows depend on their order: one favourite at first, two once ab-p03 is added.
  // An unknown id is no failed call: favorite completes with the flag false. personByUserId asks
  // for one person and still gives a list, holding that person with type 2, so the same check
  // serves it.
  runTable({
      {"/ab/:recentlyListSimple", nullptr, "GET", communityPath("addressbook/recently_contact_simple.json"), true,
       persons(3, 1)},
      {"/ab/:memberListSimple", [] { return params({{"page", "1"}, {"count", "5"}}); }, "GET",
       communityPath("addressbook/member_list_simple.json"), true, persons(5, 2)},
      {"/ab/:favoritedListSimple", nullptr, "GET", communityPath("addressbook/favorite_list_simple.json"), true,
       persons(1, 3)},
      {"/ab/:searchListSimple", [] { return params({{"q", "wang"}, {"page", "1"}, {"count", "20"}}); }, "GET",
       communityPath("addressbook/search_simple.json"), true, persons(1, 2)},
      {"/ab/:favorite", [] { return params({{"addressBookId", "ab-p03"}}); }, "POST",
       communityPath("addressbook/favorite.json"), true, flag(true)},
      {"/ab/:favoritedListSimple", nullptr, "GET", communityPath("addressbook/favorite_list_simple.json"), true,
       persons(2, 3)},
      {"/ab/:unfavorite", [] { return params({{"addressBookId", "ab-p03"}}); }, "POST",
       communityPath("addressbook/unfavorite.json"), true, flag(true)},
      {"/ab/:favorite", [] { return params({{"addressBookId", "ab-nobody"}}); }, "POST",
       communityPath("addressbook/favorite.json"), true, flag(false)},
      {"/ab/:personByUserId",
       [] {
         auto q = params({{"userId", "p04"}});
         q->setPropertyForKey("p04", "userId");
         return q;
       },
       "GET", communityPath("addressbook/p04.json"), true,
       persons(1, 2)},
  });
}

TEST_F(HandlerTablesTest, InboxTodoMailAndCollection) {
  // The to-do update goes through the company, while the contact collection, like the mail
  // configuration, goes to the base although a company is selected. received is 2 for the two
  // parameters the row sets, name and mobile.
  runTable({
      {"/inbox/:messages", nullptr, "GET", communityPath("inbox/messages.json"), true,
       [](const Completion& c) {
         auto* p = resultAs<std::shared_ptr<QZInboxParser>>(c);
         ASSERT_TRUE(p && *p);
         EXPECT_TRUE((*p)->success);
         ASSERT_TRUE((*p)->items);
         EXPECT_EQ((*p)->items->size(), 4u);
         EXPECT_EQ((*p)->total, 4);
       }},
      {"/todo/:list", nullptr, "GET", communityPath("todo/list.json"), true,
       [](const Completion& c) {
         // No query was passed, so the reader has no status to write into the items; with one in
         // the query it would replace the 30 and 50 expected below.
         auto* p = resultAs<std::shared_ptr<QZTodoParser>>(c);
         ASSERT_TRUE(p && *p && (*p)->items);
         ASSERT_EQ((*p)->items->size(), 5u);
         EXPECT_EQ((*p)->items->at(1)->status, "30");  // the answer's own statuses
         EXPECT_EQ((*p)->items->at(3)->status, "50");
         EXPECT_EQ((*p)->doneCount, 1);
       }},
      {"/todo/:updateStatus", [] { return params({{"todoId", "td1"}, {"status", "50"}}); }, "POST",
       communityPath("todo/update-status/td1.json"), true,
       [](const Completion& c) {
         auto* v = resultAs<Value>(c);
         ASSERT_TRUE(v);
         EXPECT_EQ((*v)["todoId"], "td1");
         EXPECT_EQ((*v)["status"], "50");
       }},
      // The company is selected, yet the mail configuration lives on the base.
      {"/rest/:getConfigInfo", nullptr, "GET", basePath("rest/emails/config"), true, jsonWith("success", true)},
      {"/rest/:postConfigInfo", [] { return params({{"server", "imap.lanhe.example"}}); }, "POST",
       basePath("rest/emails/config"), true,
       [](const Completion& c) {
         auto* v = resultAs<Value>(c);
         ASSERT_TRUE(v);
         EXPECT_EQ((*v)["data"]["server"], "imap.lanhe.example");
       }},
      {"/infocollect/:contact", [] { return params({{"name", "张三"}, {"mobile", "138"}}); }, "POST",
       basePath("infocollect/contact.json"), true, jsonWith("received", 2)},
  });
  // lastRequest finds the update by its path; lastSent would look at the newest request, which is
  // the contact one.
  auto sent = microblog_->server().lastRequest(communityPath("todo/update-status/td1.json"));
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->formValue("todoId"), std::string("td1"));  // in the path and in the form
  expectNoOp("/infocollect/:wifi");
}

}  // namespace
}  // namespace mbdirectory
