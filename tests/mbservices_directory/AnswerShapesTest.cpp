// What each handler family makes of failed answers and of answers of the
// wrong JSON types: its defaults or its failure value, never a crash.
#include "DirectoryFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Model/V2/QZInboxParser.h"
#include "dazarur_common/Classes/Model/V2/QZTodo.h"
#include "dazarur_common/Classes/Model/V2/QZTodoParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZEmailConfigureActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceABActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAccountActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAdminActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceAuthActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceClientActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceCollectionActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceInboxActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceNetworkActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTodoActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceTrendsActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceUsersActionHander.h"
#include "platform/core/Json.h"

#include <functional>

namespace mbdirectory {
namespace {

using Check = std::function<void(const Completion&)>;

// action is what the services are asked to do, answered is the server path the request ends at.
// The two can differ, as with /client/:applicationAccessToken and client/fire_invoke_url.json, and
// a wrong path here would leave the fake's normal answer in place.
struct AnswerShapesTestCase {
  const char* action;
  const char* answered;  // the action path the fake answers with the bytes
  int status;
  const char* body;
  Check check;
};

// No results, with both wrappers still handed over.
const Check kNil = [](const Completion& c) {
  // An any that holds a null pointer would still have a value and fail here, so the handler must
  // hand over an empty one.
  EXPECT_FALSE(c.results.has_value());
  EXPECT_TRUE(c.request);
  EXPECT_TRUE(c.response);
};

// False and no result are different outcomes: resultAs gives nullptr for an empty any or another
// type, and the ASSERT catches that before the value is compared.
Check isFlag(bool expected) {
  return [expected](const Completion& c) {
    auto* b = resultAs<bool>(c);
    ASSERT_TRUE(b) << "a flag, not nil";
    EXPECT_EQ(*b, expected);
  };
}

// The text is kept as a bare pointer and parsed when the check runs, so pass a literal holding
// valid JSON. The whole value is compared: an extra key fails as much as a missing one.
Check isJSON(const char* expected) {
  return [expected](const Completion& c) {
    auto* v = resultAs<Value>(c);
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, *platform::json::parse(expected));
  };
}

Check isNumber(unsigned expected) {
  return [expected](const Completion& c) {
    auto* n = resultAs<unsigned>(c);
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, expected);
  };
}

class AnswerShapesTest : public DirectoryTest {
 protected:
  // Sets the canned answer, calls the action and runs the check, one case after another. An answer
  // stays in force for its path until another case replaces it. A missing completion ends the
  // whole table, because that ASSERT returns from runCases, while an ASSERT inside a check only
  // leaves the check and the next case still runs. query is a maker, so each case starts with a
  // query object made for it.
  void runCases(const std::vector<AnswerShapesTestCase>& cases, const std::function<std::shared_ptr<QZQuery>()>& query = nullptr) {
    for (const AnswerShapesTestCase& c : cases) {
      SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.status) + " " + c.body);
      answerWith(c.answered, c.status, c.body);
      auto done = call(c.action, query ? query() : nullptr);
      ASSERT_TRUE(done) << "no completion";
      EXPECT_EQ(done->response->statusCode(), c.status);
      c.check(*done);
    }
  }
};

// The profile, password-check, web-login and application-list actions give no result on a failed
// status even when the body is good. With status 200 the outer shape decides: a profile must be an
// object, the password check passes on [1,2] unchanged but refuses the bare 7, and an empty
// application list counts as no result. storeDevice completes without a result on success too.
TEST_F(AnswerShapesTest, AccountAdminAuthAndClient) {
  runCases({
      {"/account/:updateProfile", "account/update_profile.json", 500, R"({"id":"p01"})", kNil},
      {"/account/:updateProfile", "account/update_profile.json", 200, R"([{"id":"p01"}])", kNil},
      {"/account/:updateProfile", "account/update_profile.json", 200, "not json", kNil},
      {"/account/:updateProfile", "account/update_profile.json", 200, R"({"id":7,"name":["x"],"friends_count":"many"})",
       [](const Completion& c) {
         // An object with fields of the wrong type still makes a user: the array under name leaves
         // username unset and the text "many" gives a count of 0.
         auto* u = resultAs<std::shared_ptr<QZUser>>(c);
         ASSERT_TRUE(u && *u);
         EXPECT_FALSE((*u)->username);
         EXPECT_EQ((*u)->friendsCount, 0);
       }},
      {"/account/:checkHasSetPassword", "users/check_has_set_password.json", 403, R"({"result":true})", kNil},
      {"/account/:checkHasSetPassword", "users/check_has_set_password.json", 200, "[1,2]", isJSON("[1,2]")},
      {"/account/:checkHasSetPassword", "users/check_has_set_password.json", 200, "7", kNil},
      {"/auth/:webLoginToken", "oauth/weblogin_token", 200, "oauth_token=only", kNil},
      {"/auth/:webLoginToken", "oauth/weblogin_token", 200, "", kNil},
      {"/auth/:webLoginToken", "oauth/weblogin_token", 401, "oauth_token=a&oauth_token_secret=b", kNil},
      {"/auth/:webLoginToken", "oauth/weblogin_token", 200, "oauth_token_secret=s&oauth_token=k",
       [](const Completion& c) {
         // The body is read by name, not by position, as the secret comes first here. Both parts
         // are required: the row with oauth_token alone gives no result.
         auto* t = resultAs<std::shared_ptr<QZAuthToken>>(c);
         ASSERT_TRUE(t && *t);
         EXPECT_EQ((*t)->keyToken(), std::string("k"));
         EXPECT_EQ((*t)->secretToken(), std::string("s"));
       }},
      {"/client/:storeDevice", "client/store_device.json", 200, R"({"success":true})", kNil},
      {"/client/:storeDevice", "client/store_device.json", 500, "[]", kNil},
      {"/client/:userApplications", "client/user_applications.json", 200, R"({"id":"app"})", kNil},
      {"/client/:userApplications", "client/user_applications.json", 200, "[]", kNil},
      {"/client/:userApplications", "client/user_applications.json", 500, R"([{"id":"a"}])", kNil},
      {"/client/:applicationAccessToken", "client/fire_invoke_url.json", 200, R"({"other":1})", kNil},
      {"/client/:applicationAccessToken", "client/fire_invoke_url.json", 200, R"({"auth_param":12})", kNil},
      {"/client/:applicationAccessToken", "client/fire_invoke_url.json", 200, R"(["auth_param"])", kNil},
      // Read without the status test.
      {"/client/:applicationAccessToken", "client/fire_invoke_url.json", 500, R"({"auth_param":"t=1"})",
       [](const Completion& c) {
         auto* s = resultAs<std::string>(c);
         ASSERT_TRUE(s);
         EXPECT_EQ(*s, "t=1");
       }},
  });
}

// The text "yes" and the number 1 both read as true. An absent key, an array or text that is not
// JSON reads as false, and status 500 gives false although the body says true.
TEST_F(AnswerShapesTest, RegistrationIsAFlagNeverNil) {
  struct Flag {
    int status;
    const char* body;
    bool expected;
  };
  const Flag cases[] = {{200, "{}", false},           {200, R"({"success":"yes"})", true},
                        {200, R"({"success":1})", true}, {200, R"([true])", false},
                        {200, "plain", false},        {500, R"({"success":true})", false}};
  for (const Flag& f : cases) {
    SCOPED_TRACE(std::to_string(f.status) + " " + f.body);
    // The register route is unsigned and lies on the base, so it is answered through
    // answerPublicWith. It is set again in each turn, and the table works only if the newest
    // handler for a route wins.
    answerPublicWith("POST", basePath("admin/register.json"), f.status, f.body);
    auto c = call("/admin/:registerAccount");
    ASSERT_TRUE(c);
    isFlag(f.expected)(*c);
  }
}

// Handlers that unwrap data insist on its type: teamInvitations refuses an object or a string
// there, getInvitationURL refuses an array. getInvitationURL and isNeedNextAdmin still hand over
// JSON with status 500, so a caller must look at the status as well as the result. Of the topic
// actions, destroy turns its failures into false, whereas follow and has_followed give no result.
TEST_F(AnswerShapesTest, NetworkAndTrends) {
  runCases({
      {"/network/:list", "network/list.json", 500, R"([{"id":"x"}])", kNil},
      {"/network/:list", "network/list.json", 200, R"({"data":[{"id":"x"}]})", kNil},
      {"/network/:teamInvitations", "team/list/inviteed-teams.json", 200, R"([{"id":"x"}])", kNil},
      {"/network/:teamInvitations", "team/list/inviteed-teams.json", 200, R"({"data":{"id":"x"}})", kNil},
      {"/network/:teamInvitations", "team/list/inviteed-teams.json", 200, R"({"data":"x"})", kNil},
      {"/network/:getInvitationURL", "invite/getShortLink.json", 200, R"({"data":["u"]})", kNil},
      {"/network/:getInvitationURL", "invite/getShortLink.json", 500, R"({"data":{"url":"u"}})",
       isJSON(R"({"url":"u"})")},
      {"/network/:inviteToTeam", "team/invite.json", 200, R"({"data":{"name":"x"}})", kNil},
      {"/network/:inviteToTeam", "team/invite.json", 200, R"([{"name":"x"}])", kNil},
      // The answer as it came, beside the failed status.
      {"/network/:isNeedNextAdmin", "team/isNeedNextAdmin.json", 500, R"({"code":40361})", isJSON(R"({"code":40361})")},
      {"/network/:isNeedNextAdmin", "team/isNeedNextAdmin.json", 500, "oops", kNil},
      {"/trends/:destroy", "trends/destroy.json", 500, R"({"result":true})", isFlag(false)},
      {"/trends/:destroy", "trends/destroy.json", 200, R"({"result":null})", isFlag(false)},
      {"/trends/:destroy", "trends/destroy.json", 200, R"([true])", isFlag(false)},
      {"/trends/:follow", "trends/follow.json", 500, R"({"result":true})", kNil},
      {"/trends/:has_followed", "trends/has_followed.json", 404, R"({"result":true})", kNil},
      {"/trends/:trends", "trends.json", 200, "", kNil},
      {"/trends/:trends", "trends.json", 200, R"({"id":"tp"})", kNil},
      {"/trends/:trends", "trends.json", 500, R"([{"id":"tp"}])", kNil},
      {"/trends/:statuses", "trends/statuses.json", 200, R"({"statuses":[]})", kNil},
      {"/trends/:search", "trends/search.json", 200, R"([1,"two",null])",
       [](const Completion& c) { EXPECT_TRUE(c.results.has_value()); }},
  });
}

// followedTopicNumber falls back to 0 and not to an empty result: a false result hides the 9, and
// -4 becomes 0 instead of wrapping round to a huge unsigned number. feedback, favorite and
// unfavorite fall back to false. memberListSimple gives no result for a bare array, nor when list
// is null or an object.
TEST_F(AnswerShapesTest, UsersAndAddressBook) {
  // No query is passed, so personByUserId has no user id to put in its path and the request ends
  // at addressbook/.json, which is the path answered here.
  runCases({
      {"/users/:followedTopicNumber", "users/followed_topic_num.json", 200,
       R"({"result":false,"followed_topic_num":9})", isNumber(0)},
      {"/users/:followedTopicNumber", "users/followed_topic_num.json", 200,
       R"({"result":true,"followed_topic_num":-4})", isNumber(0)},
      {"/users/:followedTopicNumber", "users/followed_topic_num.json", 200, R"([9])", isNumber(0)},
      {"/users/:followedTopicNumber", "users/followed_topic_num.json", 500, R"({"result":true,"followed_topic_num":9})",
       isNumber(0)},
      {"/users/:feedback", "users/feedback.json", 500, "{}", isFlag(false)},
      {"/users/:search", "users/search.json", 500, R"([{"id":"p01"}])", kNil},
      {"/users/:search", "users/search.json", 200, R"({"users":[]})", kNil},
      {"/users/:frequentDMContacts", "privatemessage/recentContacts.json", 200, R"({"other":[{"id":"p02"}]})", kNil},
      {"/users/:frequentDMContacts", "privatemessage/recentContacts.json", 200, R"({"contacts":null,"results":[{"id":"p02"}]})",
       [](const Completion& c) {
         // A null under contacts does not end the search for users: the handler goes on to results
         // and finds one entry there.
         auto* users = resultAs<std::shared_ptr<QZUserParser::Users>>(c);
         ASSERT_TRUE(users && *users);
         EXPECT_EQ((*users)->size(), 1u);
       }},
      {"/users/:frequentDMContacts", "privatemessage/recentContacts.json", 200, R"([{"id":"p02"}])", kNil},
      {"/users/:show", "users/show.json", 200, R"("p01")", kNil},
      {"/users/:alreadyInvitedPerson", "users/list_invites.json", 200, R"({"name":"x"})", kNil},
      {"/ab/:recentlyListSimple", "addressbook/recently_contact_simple.json", 200, "[]", kNil},
      {"/ab/:recentlyListSimple", "addressbook/recently_contact_simple.json", 200, R"({"list":[{"id":"a"}]})", kNil},
      {"/ab/:memberListSimple", "addressbook/member_list_simple.json", 200, R"({"list":null})", kNil},
      {"/ab/:memberListSimple", "addressbook/member_list_simple.json", 200, R"([{"id":"a"}])", kNil},
      {"/ab/:memberListSimple", "addressbook/member_list_simple.json", 200, R"({"list":{"id":"a"}})", kNil},
      {"/ab/:favoritedListSimple", "addressbook/favorite_list_simple.json", 500, R"({"list":[{"id":"a"}]})", kNil},
      {"/ab/:favorite", "addressbook/favorite.json", 500, R"({"result":true})", isFlag(false)},
      {"/ab/:unfavorite", "addressbook/unfavorite.json", 500, R"({"result":true})", isFlag(false)},
      {"/ab/:favorite", "addressbook/favorite.json", 200, "[]", isFlag(false)},
      {"/ab/:favorite", "addressbook/favorite.json", 200, "{}", isFlag(false)},
      {"/ab/:personByUserId", "addressbook/.json", 200, R"({"other":{}})", kNil},
      {"/ab/:personByUserId", "addressbook/.json", 200, R"({"addressbook":[1]})", kNil},
      {"/ab/:personByUserId", "addressbook/.json", 200, R"([{"addressbook":{}}])", kNil},
  });
}

TEST_F(AnswerShapesTest, InboxTodoMailAndCollection) {
  auto todoQuery = [] {
    auto q = QZQuery::query();
    q->setParameterStringValue(std::string("todoId"), std::string("td9"));
    q->setParameterStringValue(std::string("status"), std::string("30"));
    return q;
  };
  // At status 200 the inbox hands over a parser even for a bare array or text that is not JSON,
  // whereas 503 gives none. items may be absent or empty, and both are accepted.
  auto emptyParser = [](const Completion& c) {
    auto* p = resultAs<std::shared_ptr<QZInboxParser>>(c);
    ASSERT_TRUE(p && *p) << "a parser at its defaults";
    EXPECT_FALSE((*p)->success);
    EXPECT_TRUE(!(*p)->items || (*p)->items->empty());
    EXPECT_EQ((*p)->total, 0);
  };
  // updateStatus answers with the id that was asked for, not the server's: "other" becomes "td9"
  // while ok stays 1, and the array [1] is replaced by an object with just the id. With status 500
  // the result is an empty object, not nil.
  runCases(
      {
          {"/inbox/:messages", "inbox/messages.json", 200, R"([{"id":"ib1"}])", emptyParser},
          {"/inbox/:messages", "inbox/messages.json", 200, "not json", emptyParser},
          {"/inbox/:messages", "inbox/messages.json", 200, R"({"success":"x","items":{"id":1},"total":"many"})",
           [](const Completion& c) {
             auto* p = resultAs<std::shared_ptr<QZInboxParser>>(c);
             ASSERT_TRUE(p && *p);
             EXPECT_FALSE((*p)->success);
             EXPECT_EQ((*p)->total, 0);
           }},
          {"/inbox/:messages", "inbox/messages.json", 503, R"({"success":true})", kNil},
          {"/todo/:list", "todo/list.json", 500, R"({"success":true})", kNil},
          {"/todo/:list", "todo/list.json", 200, R"({"items":[{"todoId":"a","status":"10"},5,null]})",
           [](const Completion& c) {
             auto* p = resultAs<std::shared_ptr<QZTodoParser>>(c);
             ASSERT_TRUE(p && *p && (*p)->items);
             // The entries 5 and null are no to-do items, and the test does not fix how they come
             // out, so a slot may be empty. The real item must have changed from "10" to "30".
             for (const auto& item : *(*p)->items)
               if (item) {
                 EXPECT_EQ(item->status, "30");  // as asked, whatever the answer said
               }
           }},
          {"/todo/:updateStatus", "todo/update-status/td9.json", 500, R"({"todoId":"x"})", isJSON("{}")},
          {"/todo/:updateStatus", "todo/update-status/td9.json", 200, "[1]", isJSON(R"({"todoId":"td9"})")},
          {"/todo/:updateStatus", "todo/update-status/td9.json", 200, R"({"todoId":"other","ok":1})",
           isJSON(R"({"todoId":"td9","ok":1})")},
          {"/rest/:getConfigInfo", "rest/emails/config", 500, R"({"data":{}})", kNil},
          {"/rest/:getConfigInfo", "rest/emails/config", 200, "plain", kNil},
          {"/infocollect/:contact", "infocollect/contact.json", 404, "{}", kNil},
      },
      todoQuery);
}

TEST_F(AnswerShapesTest, TodoItemsKeepTheirStatusWithoutOne) {
  answerWith("todo/list.json", 200, R"({"success":true,"items":[{"todoId":"a","status":"10"}]})");
  auto q = QZQuery::query();
  // Set but empty counts as no status: the reader must not write "" over the "10" from the answer.
  q->setParameterStringValue(std::string("status"), std::string(""));
  auto c = call("/todo/:list", q);
  ASSERT_TRUE(c);
  auto* p = resultAs<std::shared_ptr<QZTodoParser>>(*c);
  ASSERT_TRUE(p && *p && (*p)->items && (*p)->items->size() == 1);
  EXPECT_EQ((*p)->items->at(0)->status, "10");
}

TEST_F(AnswerShapesTest, PathValuesStayOneSegment) {
  // An id from outside cannot climb out of its place in the URL.
  auto q = QZQuery::query();
  // The value holds slashes and a question mark, which would change the URL if they went in
  // unescaped: the ? would start a query and make y a parameter of its own.
  q->setPropertyForKey("../../admin/x?y=1", "userId");
  const size_t before = sentCount();
  ASSERT_TRUE(call("/users/:showById", q));
  auto sent = lastSent(before);
  ASSERT_TRUE(sent);
  // rfind with position 0 can match at the start alone, so this tests for a prefix.
  EXPECT_EQ(sent->path.rfind(communityPath("users/show/"), 0), 0u) << sent->path;
  EXPECT_EQ(sent->query.count("y"), 0u);
}

// Every reader of every table, fed answers of every JSON kind, valid or not.
TEST(AnswerReadersTest, NoAnswerShapeStopsAReader) {
  // The readers are called directly with answers built by hand, so no server is involved and the
  // status is reduced to the valid flag. What a reader returns is thrown away; the test is that it
  // neither throws nor crashes.
  const std::vector<const std::vector<QZServiceActionRow>*> tables = {
      &QZServiceAccountActionHander::actionTable(), &QZServiceABActionHander::actionTable(),
      &QZServiceAdminActionHander::actionTable(),   &QZServiceAuthActionHander::actionTable(),
      &QZServiceClientActionHander::actionTable(),  &QZServiceInboxActionHander::actionTable(),
      &QZServiceNetworkActionHander::actionTable(), &QZServiceTrendsActionHander::actionTable(),
      &QZServiceUsersActionHander::actionTable(),   &QZServiceTodoActionHander::actionTable(),
      &QZEmailConfigureActionHander::actionTable(), &QZServiceCollectionActionHander::actionTable(),
  };
  const char* const bodies[] = {
      "null", "true", "0", "-1", "1e308", R"("text")", "[]", "{}", "[null]", "[[]]", "[{}]", R"([1,"a",{}])",
      R"({"data":null,"list":null,"items":null,"contacts":null,"results":null,"addressbook":null})",
      R"({"data":7,"list":"x","items":{},"contacts":3,"results":{},"addressbook":"x","result":"yes","success":[1]})",
      R"({"data":[1,null],"list":[null,7],"items":[null,"x",{"status":5}],"addressbook":{"id":[]}})",
      R"({"auth_param":{},"followed_topic_num":"x","result":true,"total":{},"todoId":[]})"};
  size_t read = 0;
  for (const auto* table : tables)
    for (const auto& row : *table) {
      if (!row.reader) continue;
      for (bool valid : {true, false})
        for (const char* body : bodies) {
          QZServiceAnswer a;
          a.valid = valid;
          a.text = body;
          auto parsed = platform::json::parse(body);
          // Only objects and arrays are put in json. For the scalar bodies, such as 0 or "text", a
          // reader finds json unset and has just the text.
          if (parsed && (parsed->is_object() || parsed->is_array())) a.json = parsed;
          a.query = QZQuery::query();
          a.query->setParameterStringValue(std::string("status"), std::string("30"));
          (void)row.reader(a);
          ++read;
        }
    }
  // Each reader runs 32 times, 16 bodies with valid true and false. 32 readers make 1024 reads and
  // 31 only 992, so the limit fails if the tables lose too many readers.
  EXPECT_GT(read, 1000u);
}

}  // namespace
}  // namespace mbdirectory
