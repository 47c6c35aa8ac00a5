// The run command's back end as the chat reads it: every address its
// conversations and news carry answers (pages on the web host, pictures on
// the picture host), the news account's conversation answers its whole
// timeline, and a creator's answer to a join request handles the request's
// card for the next timeline and adds an accepted person.
#include "SignedBackendFixture.h"

#include <set>

namespace {

using platform::Value;

// Signs in as p01 through a fixed token and compares what the IM server and the cloud server say.
// Both helpers turn a missing or unreadable answer into a null value, so a dead server shows up as
// a failed check on the content.
class DemoBackendLinksTest : public demo_backend_test::SignedBackendTest {
 protected:
  static constexpr const char* kToken = "demo-token-p01";
  Value im(const std::string& action, const Value& body) {
    std::string base = servers["im"];
    if (base.back() != '/') base += '/';
    httplib::Client client(base.substr(0, base.find('/', 7)));
    auto answer = client.Post("/" + action, {{"openToken", kToken}}, platform::json::write(body).value_or("{}"),
                              "application/json");
    return answer ? platform::json::parse(answer->body).value_or(Value()) : Value();
  }
  Value cloudAction(const std::string& action, const Value& body) {
    // This entry holds no scheme, so it is added here. No token header is sent either; the token
    // travels in the body as openToken.
    httplib::Client client("http://" + servers["cloud"]);
    auto answer = client.Post("/3vav/" + action, platform::json::write(body).value_or("{}"), "application/json");
    return answer ? platform::json::parse(answer->body).value_or(Value()) : Value();
  }
  static int status(const std::string& url) {
    const size_t path = url.find('/', url.find("://") + 3);
    httplib::Client client(url.substr(0, path));
    auto answer = client.Get(path == std::string::npos ? "/" : url.substr(path));
    return answer ? answer->status : 0;
  }
};

// Every "http://…" address inside a JSON text.
void demoBackendLinksCollect(const std::string& text, std::set<std::string>& links) {
  for (size_t at = text.find("http://"); at != std::string::npos; at = text.find("http://", at + 1)) {
    const size_t end = text.find_first_of("\" \\<>", at);
    links.insert(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
}

TEST_F(DemoBackendLinksTest, EveryAddressOfTheConversationsAnswersAndTheNewsAccountGivesAllItsArticles) {
  Value list = im("rxLite/convers/groupList.action", Value::object());
  ASSERT_TRUE(list["data"]["list"].is_array()) << list.dump();
  std::set<std::string> links;
  size_t news = 0;
  for (const Value& g : list["data"]["list"]) {
    const std::string id = g.value("groupId", std::string());
    demoBackendLinksCollect(g.dump(), links);
    Value timeline = im("rxLite/convers/recordTimeline.action", {{"groupId", id}});
    ASSERT_EQ(timeline["success"], true) << id << ": " << timeline.dump();
    demoBackendLinksCollect(timeline.dump(), links);
    if (id == "pg01") news = timeline["data"]["list"].size();
  }
  // The user's own conversation with 公司新闻 holds the account's 18 articles.
  EXPECT_EQ(news, 18u);
  // Keeps the loop below from passing just because hardly any address was found.
  ASSERT_GT(links.size(), 40u);
  const std::string imBase = servers["im"];
  for (const std::string& link : links) {
    if (link.starts_with(imBase)) continue;  // the IM server's own actions
    // An address of this form carries no port, so it cannot point at a server listening on another
    // one.
    EXPECT_EQ(link.find("http://127.0.0.1/"), std::string::npos) << link << " names port 80";
    EXPECT_EQ(status(link), 200) << link;
  }
}

TEST_F(DemoBackendLinksTest, AnAnsweredJoinRequestComesAgainHandledAndTheAcceptedPersonJoins) {
  Value before = im("rxLite/convers/recordTimeline.action", {{"groupId", "g07"}});
  // The time before any answer to the request. Sent back later as lastUpdateTime, it asks for what
  // changed since then, so the old card must come again to be found.
  const std::string asked = before["data"].value("updateTime", std::string());
  ASSERT_FALSE(asked.empty());
  struct Case {
    const char* name;
    Value body;
    bool success;
  } cases[] = {
      {"not a request of the group", {{"groupid", "g07"}, {"userid", "p22"}, {"updateFlag", "Y"}, {"openToken", kToken}}, false},
      {"signed out", {{"groupid", "g07"}, {"userid", "p21"}, {"updateFlag", "Y"}, {"openToken", "nobody"}}, false},
      {"accepted", {{"groupid", "g07"}, {"userid", "p21"}, {"updateFlag", "Y"}, {"openToken", kToken}}, true},
  };
  // The cases run in order, and the accepted one must stay last because it changes the group. Each
  // refused case differs from it in one field: p22 for p21, or an unknown token.
  for (const auto& c : cases) EXPECT_EQ(cloudAction("aPPPushMessage.action", c.body)["success"], c.success) << c.name;

  Value after = im("rxLite/convers/recordTimeline.action", {{"groupId", "g07"}, {"lastUpdateTime", asked}});
  bool handled = false;
  for (const Value& m : after["data"]["list"])
    if (m.value("msgId", std::string()) == "m00354") handled = m.value("todoStatus", std::string()) == "done";
  EXPECT_TRUE(handled) << after.dump();
  Value groups = im("rxLite/convers/groupList.action", {{"lastUpdateTime", asked}});
  bool joined = false;
  for (const Value& g : groups["data"]["list"])
    if (g.value("groupId", std::string()) == "g07")
      for (const Value& p : g["participant"]) joined = joined || p.value("id", std::string()) == "p21";
  EXPECT_TRUE(joined) << groups.dump();
}

}  // namespace
