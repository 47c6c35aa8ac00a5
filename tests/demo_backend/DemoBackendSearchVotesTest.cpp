// The run command's back end, end to end for the search and the votes: the
// signed-in demo user finds the "年会" statuses of the shipped company, lists
// its topics, votes on its open vote and sees the count move; the deleted
// vote answers "code" 500 and the ended one refuses the ballot.
#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/net/OAuth1.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <sstream>

namespace {

using platform::Value;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

constexpr const char* kKey = "demo-consumer";
constexpr const char* kSecret = "demo-consumer-secret";

std::string percent(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

class DemoBackendSearchVotesTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    const std::string backendPath = std::string(std::getenv("PROJECT_BINARY_DIR")) + "/tools/demo_backend";
    ASSERT_TRUE(std::filesystem::exists(backendPath)) << backendPath << " is not built";
    const std::string conf = appHome() + "/dazarur_conf.plist";
    ASSERT_TRUE(platform::PropertyList::write(
        Value{{"dazarur.deploy.oAuthConsumerKey", kKey}, {"dazarur.deploy.oAuthConsumerSecret", kSecret}},
        platform::PropertyListFormat::XML, conf));
    backend = std::make_unique<ChildProcess>(
        std::vector<std::string>{backendPath, "--app", "lorvist", "--microblog-conf", conf});
    ASSERT_TRUE(backend->waitForLine("ready", 10s)) << backend->output();
    std::istringstream lines(backend->output());
    for (std::string name, address; lines >> name;)
      if (name != "ready" && lines >> address) servers[name] = address;
    ASSERT_TRUE(servers.count("cloud") && servers.count("microblog")) << backend->output();
    // The password-less sign-in hands out the microblog token pair.
    httplib::Client cloud("http://" + servers["cloud"]);
    auto login = cloud.Post("/openaccess/user/loginWithoutPass.action",
                            R"({"eid":"102","userName":"demo","password":"","appClientId":"10200"})", "application/json");
    ASSERT_TRUE(login);
    Value user = platform::json::parse(login->body).value_or(Value())["data"];
    ASSERT_TRUE(user.is_object()) << login->body;
    token = user.value("oauth_token", std::string());
    tokenSecret = user.value("oauth_token_secret", std::string());
    eid = "102";
  }

  // A signed request to the company's REST root; the answer's status and JSON.
  std::pair<int, Value> call(const std::string& method, const std::string& path,
                             const platform::net::OAuth1::Params& params = {}) {
    const std::string root = servers["microblog"];
    const std::string rest = "/snsapi/" + eid + "/" + path;
    std::string query;
    for (const auto& [k, v] : params) query += (query.empty() ? "" : "&") + percent(k) + "=" + percent(v);
    const bool get = method == "GET";
    const std::string target = get && !query.empty() ? rest + "?" + query : rest;
    const std::string header = platform::net::OAuth1::authorizationHeader(
        method, root + target, get ? platform::net::OAuth1::Params{} : params, kKey, kSecret, token, tokenSecret,
        "n" + std::to_string(++nonce), "1");
    httplib::Client client(root);
    httplib::Headers headers{{"Authorization", header}};
    auto r = get ? client.Get(target, headers)
                 : client.Post(target, headers, query, "application/x-www-form-urlencoded");
    if (!r) return {0, Value()};
    return {r->status, platform::json::parse(r->body).value_or(Value())};
  }

  std::unique_ptr<ChildProcess> backend;
  std::map<std::string, std::string> servers;
  std::string token, tokenSecret, eid;
  int nonce = 0;
};

TEST_F(DemoBackendSearchVotesTest, SearchingTheYearEndPartyFindsItsStatusesAndTopics) {
  auto [status, found] = call("GET", "statuses/search.json", {{"q", "年会"}, {"count", "20"}});
  ASSERT_EQ(status, 200) << found;
  ASSERT_TRUE(found.is_array()) << found;
  ASSERT_FALSE(found.empty());
  for (const Value& s : found) EXPECT_NE(s.value("text", std::string()).find("年会"), std::string::npos) << s;
  EXPECT_TRUE(found[0]["user"].is_object());

  auto [topicStatus, topics] = call("GET", "trends/search.json", {{"q", "年会"}});
  ASSERT_EQ(topicStatus, 200) << topics;
  ASSERT_TRUE(topics.is_array());
  ASSERT_FALSE(topics.empty());
  for (const Value& t : topics) EXPECT_NE(t.value("name", std::string()).find("年会"), std::string::npos) << t;

  // The 20 topics of the company, 20 a page.
  auto [listStatus, list] = call("GET", "trends.json", {{"user_id", "p01"}, {"count", "20"}});
  ASSERT_EQ(listStatus, 200);
  EXPECT_EQ(list.size(), 20u);
  auto [nextStatus, next] = call("GET", "trends.json", {{"user_id", "p01"}, {"count", "20"}, {"page", "2"}});
  EXPECT_EQ(nextStatus, 200);
  EXPECT_TRUE(next.is_array() && next.empty()) << next;
}

TEST_F(DemoBackendSearchVotesTest, AVoteOnTheOpenVoteCountsAndTheOthersAnswerAsTheyAre) {
  auto [status, before] = call("GET", "vote/result/vote-1.json");
  ASSERT_EQ(status, 200) << before;
  EXPECT_EQ(before["code"], 0);
  EXPECT_TRUE(before["myVote"].empty());
  const long long firstCount = before["items"][0].value("count", 0LL);
  const long long participants = before.value("participantCount", 0LL);

  auto [voteStatus, voted] = call("POST", "vote/vote.json", {{"id", "vote-1"}, {"optionIds", "vote-1-a"}});
  ASSERT_EQ(voteStatus, 200) << voted;
  EXPECT_EQ(voted["success"], true) << voted;
  auto [afterStatus, after] = call("GET", "vote/result/vote-1.json");
  ASSERT_EQ(afterStatus, 200);
  EXPECT_EQ(after["items"][0].value("count", 0LL), firstCount + 1);
  EXPECT_EQ(after.value("participantCount", 0LL), participants + 1);
  ASSERT_EQ(after["myVote"].size(), 1u);
  EXPECT_EQ(after["myVote"][0]["id"], "vote-1-a");

  // Ended: refused without counting; deleted: "code" 500 and no ballot.
  auto [endedStatus, ended] = call("POST", "vote/vote.json", {{"id", "vote-2"}, {"optionIds", "vote-2-a"}});
  EXPECT_EQ(endedStatus, 200);
  EXPECT_EQ(ended["success"], false) << ended;
  auto [deletedStatus, deleted] = call("GET", "vote/result/vote-5.json");
  EXPECT_EQ(deletedStatus, 200);
  EXPECT_EQ(deleted["code"], 500) << deleted;
  auto [goneStatus, gone] = call("POST", "vote/vote.json", {{"id", "vote-5"}, {"optionIds", "vote-5-a"}});
  EXPECT_EQ(goneStatus, 404) << gone;
}

}  // namespace
