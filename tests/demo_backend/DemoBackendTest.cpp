// The run command's back end as a program: started on its shipped demo
// company, each of its servers answers from that data set, refuses bad
// requests with its own error envelope and keeps what is sent for the run;
// a data set of the wrong shape is refused before anything starts.
#include "demo_backend/DemoDataSet.h"

#include "platform/core/Json.h"
#include "platform/core/PropertyList.h"
#include "platform/net/OAuth1.h"
#include "support/ChildProcess.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <sstream>

namespace {

using platform::Value;
using testsupport::ChildProcess;
using namespace std::chrono_literals;

// The test main sets both folders.
std::string demoBackendTestBackendPath() { return std::string(std::getenv("PROJECT_BINARY_DIR")) + "/tools/demo_backend"; }
std::string shippedPath() { return std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tools/demo_backend/data/demo-company.json"; }
constexpr const char* kConsumerKey = "demo-consumer";
constexpr const char* kConsumerSecret = "demo-consumer-secret";

Value shippedDataSet() {
  auto reading = demo::readDataSetFile(shippedPath());
  EXPECT_TRUE(reading.dataSet) << reading.error;
  return reading.dataSet.value_or(Value::object());
}

// "http://127.0.0.1:1234/a/b" → {"http://127.0.0.1:1234", "/a/b"}.
std::pair<std::string, std::string> split(const std::string& url) {
  size_t slash = url.find('/', url.find("//") + 2);
  if (slash == std::string::npos) return {url, "/"};
  return {url.substr(0, slash), url.substr(slash)};
}

struct Answer {
  int status = 0;
  std::string body;
  std::string contentType;
  Value json() const { return platform::json::parse(body).value_or(Value()); }
};

Answer post(const std::string& url, const Value& body, httplib::Headers headers = {}) {
  auto [host, path] = split(url);
  httplib::Client client(host);
  auto r = client.Post(path, headers, platform::json::write(body).value_or("{}"), "application/json");
  if (!r) return {};
  return {r->status, r->body, r->get_header_value("Content-Type")};
}

bool demoBackendTestPortIsFree(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return free;
}

Answer demoBackendTestGet(const std::string& url, httplib::Headers headers = {}) {
  auto [host, path] = split(url);
  httplib::Client client(host);
  auto r = client.Get(path, headers);
  if (!r) return {};
  return {r->status, r->body, r->get_header_value("Content-Type")};
}

class DemoBackendTest : public platform::testing::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(std::filesystem::exists(demoBackendTestBackendPath())) << demoBackendTestBackendPath() << " is not built";
    conf = appHome() + "/dazarur_conf.plist";
    ASSERT_TRUE(platform::PropertyList::write(
        Value{{"dazarur.deploy.oAuthConsumerKey", kConsumerKey}, {"dazarur.deploy.oAuthConsumerSecret", kConsumerSecret}},
        platform::PropertyListFormat::XML, conf));
  }

  // Starts the back end; its servers by name.
  std::map<std::string, std::string> start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{demoBackendTestBackendPath(), "--app", "lorvist", "--microblog-conf", conf};
    args.insert(args.end(), extra.begin(), extra.end());
    backend = std::make_unique<ChildProcess>(args);
    std::map<std::string, std::string> servers;
    if (!backend->waitForLine("ready", 10s)) {
      ADD_FAILURE() << backend->output();
      return servers;
    }
    std::istringstream lines(backend->output());
    for (std::string name, address; lines >> name;)
      if (name != "ready" && lines >> address) servers[name] = address;
    return servers;
  }

  std::string writeFile(const std::string& name, const std::string& content) {
    std::string path = appHome() + "/" + name;
    std::ofstream(path) << content;
    return path;
  }

  std::string conf;
  std::unique_ptr<ChildProcess> backend;
};

const httplib::Headers kMe{{"openToken", "demo-token-p01"}};

TEST_F(DemoBackendTest, EveryServerAnswersFromTheShippedDataSet) {
  Value data = shippedDataSet();
  auto servers = start();
  for (const char* name : {"files", "im", "cloud", "microblog", "pictures"})
    ASSERT_TRUE(servers.count(name)) << name << "\n" << backend->output();
  const std::string im = servers["im"], cloud = "http://" + servers["cloud"], microblog = servers["microblog"];
  EXPECT_EQ(im.back(), '/');

  // Open-system: the password-less sign-in of the company's application.
  Answer login = post(cloud + "/openaccess/user/loginWithoutPass.action",
                      {{"eid", data["company"]["eid"]}, {"userName", "demo"}, {"password", ""}, {"appClientId", "10200"}});
  ASSERT_EQ(login.status, 200);
  Value user = login.json()["data"];
  EXPECT_EQ(user["id"], "p01");
  EXPECT_EQ(user["name"], data["persons"][0]["name"]);

  // Cloud authentication: hands out this back end's IM server.
  Answer auth = post(cloud + "/3vav/auth.action", {{"cust3gNo", data["company"]["eid"]}, {"userName", "demo"}});
  EXPECT_EQ(auth.json()["data"]["url"], im);
  EXPECT_EQ(auth.json()["data"]["customerName"], data["company"]["name"]);

  // IM: the user's conversations, the public accounts' among them, and their messages.
  size_t mine = 0;
  for (const Value& g : data["groups"])
    for (const Value& id : g["participantIds"]) mine += id == "p01" && g["groupType"] != 8;
  Value list = post(im + "rxLite/convers/groupList.action", Value::object(), kMe).json()["data"]["list"];
  EXPECT_EQ(list.size(), mine + data["publicAccounts"].size());
  // A public account's conversation is of kind 3 with the account as its one participant.
  const Value& last = list.back();
  EXPECT_EQ(last["groupType"], 3);
  ASSERT_EQ(last["participant"].size(), 1u);
  EXPECT_EQ(last["participant"][0]["id"].get<std::string>().rfind("JX-", 0), 0u);
  const Value& first = data["groups"][0];
  Value records = post(im + "rxLite/convers/recordTimeline.action", {{"groupId", first["groupId"]}}, kMe).json();
  EXPECT_EQ(records["data"]["list"].size(), first["messages"].size());
  const Value& account = data["publicAccounts"][0];
  Value news = post(im + "rxLite/convers/public/recordTimeline.action", {{"publicId", account["id"]}}, kMe).json();
  ASSERT_EQ(news["data"]["list"].size(), account["messages"].size());
  EXPECT_TRUE(news["data"]["list"][0]["param"].is_object());

  // The picture of a picture message, from the IM server.
  std::string pictureId;
  for (const Value& g : data["groups"])
    for (const Value& m : g["messages"])
      if (m["msgType"] == 4 && pictureId.empty()) pictureId = m["msgId"];
  ASSERT_FALSE(pictureId.empty());
  Answer picture = demoBackendTestGet(im + "rxLite/convers/httpGetImage.action?msgId=" + pictureId + "&width=90&height=90");
  EXPECT_EQ(picture.status, 200);
  EXPECT_EQ(picture.contentType, "image/jpeg");

  // Microblog REST, signed with the token pair of the sign-in: the user's statuses of the data set.
  std::string url = microblog + "/snsapi/" + data["company"]["eid"].get<std::string>() + "/statuses/user_timeline.json";
  std::string signature = platform::net::OAuth1::authorizationHeader(
      "GET", url, {}, kConsumerKey, kConsumerSecret, user["oauth_token"], user["oauth_token_secret"], "n1", "1");
  Answer timeline = demoBackendTestGet(url, {{"Authorization", signature}});
  ASSERT_EQ(timeline.status, 200) << timeline.body;
  size_t own = 0;
  for (const Value& s : data["microblog"]["statuses"]) own += s["userId"] == "p01";
  ASSERT_GT(own, 0u);
  Value statuses = timeline.json();
  EXPECT_EQ(statuses.size(), std::min<size_t>(own, 20));
  EXPECT_EQ(statuses[0]["user"]["id"], "p01");

  // Documents on the microblog host.
  Value docs = post(microblog + "/docrest/doc/user/myDocs", {{"docBoxId", ""}}, kMe).json();
  EXPECT_EQ(docs["success"], true);
  EXPECT_FALSE(docs["data"]["docBoxs"].empty());

  // The picture server: the avatar of the data set's first person.
  std::string avatar = data["persons"][0]["photoUrl"];
  ASSERT_EQ(avatar.rfind("{pictures}", 0), 0u);
  Answer face = demoBackendTestGet(servers["pictures"] + avatar.substr(10));
  EXPECT_EQ(face.status, 200);
  EXPECT_EQ(face.contentType, "image/png");

  // The maker's file server: its welcome file.
  Answer size = demoBackendTestGet(servers["files"] + "querysize?fileUUID=welcome&appName=lorvist");
  EXPECT_EQ(size.status, 200) << size.body;
}

TEST_F(DemoBackendTest, BadRequestsGetEachServersOwnRefusal) {
  auto servers = start();
  ASSERT_TRUE(servers.count("microblog")) << backend->output();
  const std::string cloud = "http://" + servers["cloud"];
  // IM and cloud envelopes.
  Value im = post(servers["im"] + "rxLite/convers/groupList.action", Value::object(), {{"openToken", "forged"}}).json();
  EXPECT_EQ(im["success"], false);
  EXPECT_EQ(im["errorCode"], 2);
  Value company = post(cloud + "/3vav/auth.action", {{"cust3gNo", "999"}, {"userName", "demo"}}).json();
  EXPECT_EQ(company["success"], false);
  EXPECT_EQ(company["errorCode"], 1);
  Value stranger = post(cloud + "/openaccess/user/loginWithoutPass.action",
                        {{"eid", "102"}, {"userName", "demo"}, {"password", ""}, {"appClientId", "999"}}).json();
  EXPECT_EQ(stranger["success"], false);
  // Microblog: unsigned is 401 with its code and message.
  Answer unsigned_ = demoBackendTestGet(servers["microblog"] + "/snsapi/102/statuses/user_timeline.json");
  EXPECT_EQ(unsigned_.status, 401);
  EXPECT_EQ(unsigned_.json()["code"], 401);
  // Documents of someone unknown.
  EXPECT_EQ(post(servers["microblog"] + "/docrest/doc/user/myDocs", Value::object(), {{"openToken", "x"}}).json()["errorCode"], 2);
}

TEST_F(DemoBackendTest, WhatTheApplicationSendsIsKeptForTheRun) {
  auto servers = start();
  ASSERT_TRUE(servers.count("im")) << backend->output();
  const std::string im = servers["im"];
  Value sent = post(im + "rxLite/convers/send.action",
                    {{"groupId", "g07"}, {"msgType", 2}, {"content", "演示消息"}, {"msgLen", 4}}, kMe).json();
  ASSERT_EQ(sent["success"], true) << sent;
  Value list = post(im + "rxLite/convers/recordTimeline.action", {{"groupId", "g07"}}, kMe).json()["data"]["list"];
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back()["content"], "演示消息");
  EXPECT_EQ(list.back()["msgId"], sent["data"]["msgId"]);
  // Another member sees it too.
  Value theirs = post(im + "rxLite/convers/recordTimeline.action", {{"groupId", "g07"}},
                      {{"openToken", "demo-token-p06"}}).json()["data"]["list"];
  EXPECT_EQ(theirs.back()["content"], "演示消息");

  // A menu click sent to a public account joins the account's conversation.
  Value event = post(im + "rxLite/convers/public/send.action",
                     {{"publicId", "JX-news"}, {"msgType", 9}, {"content", "最新动态"}, {"msgLen", 0}}, kMe).json();
  ASSERT_EQ(event["success"], true) << event;
  Value news = post(im + "rxLite/convers/public/recordTimeline.action", {{"publicId", "JX-news"}}, kMe).json()["data"];
  EXPECT_EQ(news["groupId"], event["data"]["groupId"]);
  EXPECT_EQ(news["list"].back()["msgId"], event["data"]["msgId"]);
  Value unknown = post(im + "rxLite/convers/public/send.action", {{"publicId", "JX-none"}, {"msgType", 2}}, kMe).json();
  EXPECT_EQ(unknown["success"], false);
}

TEST_F(DemoBackendTest, TheGroupListCarriesTheFoldFlagAndAnswersOnlyChangesSinceItsTime) {
  Value data = shippedDataSet();
  auto servers = start();
  ASSERT_TRUE(servers.count("im")) << backend->output();
  const std::string im = servers["im"];
  Value all = post(im + "rxLite/convers/groupList.action", {{"lastUpdateTime", ""}}, kMe).json()["data"];
  std::map<std::string, bool> folded;
  for (const Value& g : all["list"]) folded[g["groupId"]] = g["fold"];
  size_t foldedAccounts = 0;
  for (const Value& a : data["publicAccounts"]) {
    EXPECT_EQ(folded.at(a["groupId"]), a["fold"].get<bool>()) << a["id"];
    foldedAccounts += a["fold"].get<bool>();
  }
  EXPECT_GT(foldedAccounts, 0u);
  EXPECT_FALSE(folded.at(data["groups"][0]["groupId"]));

  // Nothing changed since the answer's time; then a message and a pin.
  std::string since = all["updateTime"];
  auto changedSince = [&] {
    std::set<std::string> ids;
    Value answer = post(im + "rxLite/convers/groupList.action", {{"lastUpdateTime", since}}, kMe).json();
    for (const Value& g : answer["data"]["list"]) ids.insert(g["groupId"]);
    return ids;
  };
  EXPECT_EQ(changedSince(), std::set<std::string>{});
  ASSERT_EQ(post(im + "rxLite/convers/send.action", {{"groupId", "g07"}, {"msgType", 2}, {"content", "新"}, {"msgLen", 1}}, kMe)
                .json()["success"], true);
  ASSERT_EQ(post(im + "lorvist/rxLite/convers/toggleGroupTop.action", {{"groupId", "g02"}, {"status", 1}}, kMe)
                .json()["success"], true);
  ASSERT_EQ(post(im + "rxLite/convers/public/send.action", {{"publicId", "JX-news"}, {"msgType", 2}, {"content", "新"}}, kMe)
                .json()["success"], true);
  EXPECT_EQ(changedSince(), (std::set<std::string>{"g07", "g02", "pg01"}));
}

TEST_F(DemoBackendTest, ADataSetOfTheWrongShapeIsRefusedWithWhereItIsWrong) {
  struct Case {
    const char* name;
    std::string content;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"garbage", "\x89PNG not json", "not JSON"},
      {"array", "[1, 2]", "not a JSON object"},
      {"person name a number",
       R"({"company":{"eid":"1","name":"c"},"orgs":[],"persons":[{"id":"p1","userName":"u","token":"t","name":5}],"groups":[]})",
       "persons[0].name: not a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildProcess run({demoBackendTestBackendPath(), "--data", writeFile("bad.json", c.content)});
    ASSERT_TRUE(run.started());
    EXPECT_EQ(run.waitForExit(10s), 2) << run.output();
    EXPECT_NE(run.output().find("is refused: " + c.error), std::string::npos) << run.output();
    EXPECT_EQ(run.output().find("ready"), std::string::npos);
  }
  ChildProcess missing({demoBackendTestBackendPath(), "--data", appHome() + "/missing.json"});
  EXPECT_EQ(missing.waitForExit(10s), 2);
  EXPECT_NE(missing.output().find("cannot be read"), std::string::npos) << missing.output();
}

// The run's user finds unread messages in several conversations, and one
// marked read stays read.
TEST_F(DemoBackendTest, TheImServerCountsUnreadMessagesAndMarkingReadClearsThem) {
  auto servers = start();
  const std::string im = servers["im"];
  auto unreadOf = [&] {
    std::map<std::string, int> counts;
    Value data = post(im + "rxLite/convers/groupList.action", Value::object(), kMe).json()["data"];
    for (const Value& g : data["list"])
      if (g["unreadCount"].get<int>() > 0) counts[g["groupId"].get<std::string>()] = g["unreadCount"].get<int>();
    return std::make_pair(counts, data["unreadTotal"].get<int>());
  };
  auto [counts, total] = unreadOf();
  EXPECT_GE(counts.size(), 3u);
  EXPECT_EQ(counts["g07"], 5);
  EXPECT_EQ(post(im + "rxLite/convers/unreadTotal.action", Value::object(), kMe).json()["data"]["unreadTotal"], total);
  for (const char* group : {"g07", "pg02"})
    EXPECT_EQ(post(im + "rxLite/convers/updateState.action", {{"groupId", group}}, kMe).json()["success"], true) << group;
  auto [after, totalAfter] = unreadOf();
  EXPECT_FALSE(after.count("g07"));
  EXPECT_FALSE(after.count("pg02"));
  EXPECT_EQ(totalAfter, total - counts["g07"] - counts["pg02"]);

  // A colleague's message counts one more for the user (not for its
  // writer); reading the history, as the chat does, clears it.
  auto writers = [&] {
    Value list = post(im + "rxLite/convers/groupList.action", Value::object(), {{"openToken", "demo-token-p06"}}).json();
    for (const Value& g : list["data"]["list"])
      if (g["groupId"] == "g07") return g["unreadCount"].get<int>();
    return -1;
  };
  const int writerBefore = writers();
  for (const char* text : {"一", "二"})
    ASSERT_EQ(post(im + "demo/say", {{"conversation", "g07"}, {"person", "p06"}, {"text", text}}).json()["success"], true);
  EXPECT_EQ(unreadOf().first["g07"], 2);
  EXPECT_EQ(writers(), writerBefore);
  ASSERT_EQ(post(im + "rxLite/convers/recordTimeline.action", {{"groupId", "g07"}}, kMe).json()["success"], true);
  EXPECT_FALSE(unreadOf().first.count("g07"));
}

// A colleague's "@" of the user marks the conversation in the user's group
// list, as the list shows "[有人@你]", until the user reads it; a mention of
// someone else, or the user's own, marks nothing.
TEST_F(DemoBackendTest, AMentionOfTheUserMarksTheConversationUntilItIsRead) {
  auto servers = start();
  const std::string im = servers["im"];
  auto recordOf = [&](const char* group) {
    Value list = post(im + "rxLite/convers/groupList.action", Value::object(), kMe).json();
    for (const Value& g : list["data"]["list"])
      if (g["groupId"] == group) return g;
    return Value();
  };
  auto notifyTypeOf = [&](const char* group) {
    const Value g = recordOf(group);
    return g.contains("param") ? g["param"].value("notifyType", 0) : 0;
  };
  ASSERT_EQ(post(im + "rxLite/convers/updateState.action", {{"groupId", "g07"}}, kMe).json()["success"], true);
  const struct {
    const char* person;
    const char* text;
    int marked;
  } cases[] = {
      {"p06", "@刘洋 看一下", 0},       // someone else
      {"p01", "@林晓明 自己", 0},       // the user's own
      {"p06", "@林晓明 请看一下", 1},   // the user
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_EQ(post(im + "demo/say", {{"conversation", "g07"}, {"person", c.person}, {"text", c.text}}).json()["success"],
              true);
    EXPECT_EQ(notifyTypeOf("g07"), c.marked);
  }
  EXPECT_EQ(recordOf("g07").value("param", Value::object()).value("notifyDesc", std::string()), "@林晓明 请看一下");
  // Later messages keep the mark while it is unread; reading clears it.
  ASSERT_EQ(post(im + "demo/say", {{"conversation", "g07"}, {"person", "p06"}, {"text", "还有"}}).json()["success"], true);
  EXPECT_EQ(notifyTypeOf("g07"), 1);
  ASSERT_EQ(post(im + "rxLite/convers/recordTimeline.action", {{"groupId", "g07"}}, kMe).json()["success"], true);
  EXPECT_EQ(notifyTypeOf("g07"), 0);
}

// Answers held back wait without their worker: more of them than the IM
// server has workers still leave every other request, and the release
// itself, answered; once released each held one gets its answer.
TEST_F(DemoBackendTest, HeldAnswersLeaveTheServerAnswering) {
  auto servers = start();
  const std::string im = servers["im"];
  const std::string send = "/rxLite/convers/send.action";
  ASSERT_EQ(post(im + "demo/hold", {{"action", send}}).json()["success"], true);
  constexpr int kHeld = 9;
  std::vector<std::thread> senders;
  std::vector<Answer> answers(kHeld);
  for (int i = 0; i < kHeld; ++i)
    senders.emplace_back([&, i] {
      answers[i] = post(im + send.substr(1), {{"groupId", "g07"}, {"msgType", 2}, {"content", "等一下 " + std::to_string(i)}},
                        kMe);
    });
  bool answering = true;
  for (;;) {
    const Answer held = post(im + "demo/held", {{"action", send}});
    if (held.status != 200) answering = false;
    if (!answering || held.json()["data"].value("held", 0) == kHeld) break;
    std::this_thread::yield();
  }
  EXPECT_TRUE(answering) << "the server stopped answering";
  if (answering) {
    EXPECT_EQ(post(im + "rxLite/convers/groupList.action", Value::object(), kMe).json()["success"], true);
    EXPECT_EQ(post(im + "demo/release", {{"action", send}}).json()["success"], true);
  }
  // Unanswered, each sender gives up on its own.
  for (auto& t : senders) t.join();
  for (const Answer& a : answers) EXPECT_EQ(a.json()["success"], true) << a.body;
}

// A home keeps its messages over restarts of the back end: a new message
// never takes the id of one given out before.
TEST_F(DemoBackendTest, MessageIdsStayUniqueAcrossRestarts) {
  std::set<std::string> ids;
  for (int run = 0; run < 2; ++run) {
    auto servers = start();
    ASSERT_TRUE(servers.count("im")) << backend->output();
    const std::string im = servers["im"];
    Value sent = post(im + "rxLite/convers/send.action", {{"groupId", "g07"}, {"msgType", 2}, {"content", "发"}, {"msgLen", 1}}, kMe).json();
    Value said = post(im + "demo/say", {{"conversation", "g07"}, {"person", "p06"}, {"text", "说"}}).json();
    for (const Value& id : {sent["data"]["msgId"], said["data"]["msgId"]}) {
      ASSERT_TRUE(id.is_string()) << sent << said;
      EXPECT_TRUE(ids.insert(id.get<std::string>()).second) << id << " was given out before";
    }
    backend.reset();
  }
}

// The back end told to end a session (scripts/end-session.sh): that
// person's token is refused with code 2 until it signs in again; a request
// naming no person of the data set is refused as such.
TEST_F(DemoBackendTest, AnEndedSessionsTokenIsRefusedUntilItSignsInAgain) {
  auto servers = start();
  const std::string im = servers["im"];
  const Value wrong[] = {Value::object(), {{"person", 7}}, {{"person", Value::array()}}, {{"person", ""}},
                         {{"person", "nobody"}}};
  for (const Value& body : wrong) {
    Value answer = post(im + "demo/refuse-token", body).json();
    EXPECT_EQ(answer["success"], false) << platform::json::write(body).value_or("");
    EXPECT_EQ(answer["errorCode"], 1) << platform::json::write(body).value_or("");
  }
  EXPECT_EQ(post(im + "rxLite/convers/groupList.action", Value::object(), kMe).json()["success"], true);
  EXPECT_EQ(post(im + "demo/refuse-token", {{"person", "林晓明"}}).json()["success"], true);
  for (int i = 0; i < 2; ++i) {
    Value refused = post(im + "rxLite/convers/unreadCount.action", Value::object(), kMe).json();
    EXPECT_EQ(refused["errorCode"], 2) << "request " << i;
    EXPECT_EQ(refused["error"], "登录已失效，请重新登录");
  }
  EXPECT_EQ(post(im + "authToken.action", Value::object(), kMe).json()["success"], true);
  EXPECT_EQ(post(im + "rxLite/convers/groupList.action", Value::object(), kMe).json()["success"], true);
}

// A second start on the ports of the first answers at the same addresses, so
// what the application kept (picture URLs, the IM host) stays reachable; a
// taken port or a bad setting is refused with its name.
TEST_F(DemoBackendTest, ServersListenOnTheGivenPortsAndAPortThatIsTakenIsNamed) {
  // Ports below the system's ephemeral range: no server another test starts
  // on port 0 can take one of them between the two starts.
  std::vector<std::string> given;
  int port = 20000 + static_cast<int>(::getpid() % 10000);
  for (const char* name : {"cloud", "files", "im", "microblog", "pictures", "web"}) {
    while (!demoBackendTestPortIsFree(port)) ++port;
    given.insert(given.end(), {"--port", std::string(name) + "=" + std::to_string(port++)});
  }
  auto first = start(given);
  ASSERT_EQ(first.size(), 6u) << backend->output();
  for (const auto& [name, address] : first) {
    // "http://127.0.0.1:<port>/…" or "127.0.0.1:<port>".
    std::string rest = address.substr(address.find("://") == std::string::npos ? 0 : address.find("://") + 3);
    rest = rest.substr(rest.find(':') + 1);
    EXPECT_NE(std::find(given.begin(), given.end(), name + "=" + rest.substr(0, rest.find('/'))), given.end()) << address;
  }
  backend.reset();
  auto second = start(given);
  EXPECT_EQ(second, first) << backend->output();
  const std::string avatar = second["pictures"] + "/pictures/64x64/p01.png";
  EXPECT_EQ(demoBackendTestGet(avatar).status, 200) << avatar;

  // The same ports again, while the second still listens.
  ChildProcess taken({demoBackendTestBackendPath(), given[0], given[1], given[2], given[3]});
  EXPECT_EQ(taken.waitForExit(10s), 1) << taken.output();
  EXPECT_NE(taken.output().find("cannot listen on 127.0.0.1:"), std::string::npos) << taken.output();
  for (const char* bad : {"chat=8000", "im=0", "im=70000", "im=", "im"}) {
    ChildProcess refused({demoBackendTestBackendPath(), "--port", bad});
    EXPECT_EQ(refused.waitForExit(10s), 2) << bad << "\n" << refused.output();
    EXPECT_NE(refused.output().find("--port takes"), std::string::npos) << refused.output();
  }
}

// The reader in-process: each section's wrong types and broken references.
TEST(DemoDataSetTest, WrongTypesAndBrokenReferencesAreRefusedAtTheirPlace) {
  const Value valid = Value{
      {"company", {{"eid", "1"}, {"name", "演示公司"}}},
      {"orgs", Value::array({Value{{"id", "o1"}, {"name", "总部"}, {"parentId", ""}}})},
      {"persons", Value::array({Value{{"id", "p1"}, {"userName", "u1"}, {"name", "张三"}, {"token", "t1"}, {"orgId", "o1"}},
                                Value{{"id", "p2"}, {"userName", "u2"}, {"name", "李四"}, {"token", "t2"}}})},
      {"groups", Value::array({Value{{"groupId", "g1"}, {"groupName", "李四"}, {"groupType", 1},
                                     {"participantIds", {"p1", "p2"}},
                                     {"messages", Value::array({Value{{"msgId", "m1"}, {"fromUserId", "p2"},
                                                                      {"sendTime", "2026-12-01 09:00:00"},
                                                                      {"msgType", 2}, {"content", "你好"}}})}}})},
      {"microblog", {{"statuses", Value::array({Value{{"id", "s1"}, {"userId", "p1"}, {"text", "第一条"},
                                                      {"created_at", "Tue Dec 01 09:00:00 +0800 2026"}}})}}}};
  ASSERT_TRUE(demo::readDataSet(*platform::json::write(valid)).dataSet) << demo::readDataSet(*platform::json::write(valid)).error;

  struct Case {
    const char* pointer;
    Value value;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"/company", "蓝河", "company: not an object"},
      {"/company/eid", 102, "company.eid: not a text"},
      {"/company/name", "", "company.name: is empty"},
      {"/orgs", Value::object(), "orgs: not an array"},
      {"/orgs/0/parentId", "o9", "orgs[0].parentId: names no organisation"},
      {"/persons", Value::array(), "persons: is empty"},
      {"/persons/1", "p2", "persons[1]: not an object"},
      {"/persons/1/userName", "u1", "persons[1].userName: repeats \"u1\""},
      {"/persons/0/orgId", "o9", "persons[0].orgId: names no organisation"},
      {"/persons/0/status", "3", "persons[0].status: not a whole number"},
      {"/groups/0/groupType", 99, "groups[0].groupType: out of range"},
      {"/groups/0/participantIds/1", "p9", "groups[0].participantIds[1]: names nobody"},
      {"/groups/0/messages/0/msgType", 2.5, "groups[0].messages[0].msgType: not a whole number"},
      {"/groups/0/messages/0/fromUserId", "p9", "groups[0].messages[0].fromUserId: names nobody"},
      {"/groups/0/messages/0/param", Value::array(), "groups[0].messages[0].param: not an object or a text"},
      {"/groups/0/unread", 3, "groups[0].unread: not an object"},
      {"/groups/0/unread", Value{{"p9", 1}}, "groups[0].unread.p9: names nobody"},
      {"/groups/0/unread", Value{{"p1", -1}}, "groups[0].unread.p1: not a count"},
      {"/groups/0/unread", Value{{"p1", "2"}}, "groups[0].unread.p1: not a count"},
      {"/microblog/statuses/0/userId", "p9", "microblog.statuses[0].userId: names nobody"},
      {"/microblog/statuses/0/pictures", Value::array({1}), "microblog.statuses[0].pictures[0]: not an object"},
      {"/documents", Value::array(), "documents: not an object"},
      {"/documents", Value{{"files", Value::array({Value{{"fileId", "f1"}, {"fileName", "a"}, {"ext", "txt"},
                                                         {"docBoxId", "0"}, {"content", "x"}, {"time", "today"}}})}},
       "documents.files[0].time: not a time in milliseconds"},
      {"/documents", Value{{"files", Value::array({Value{{"fileId", "f1"}, {"fileName", "a"}, {"ext", "txt"},
                                                         {"docBoxId", "0"}, {"content", "x"}, {"ownerName", 7}}})}},
       "documents.files[0].ownerName: not a text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pointer);
    Value broken = valid;
    broken[Value::json_pointer(c.pointer)] = c.value;
    auto reading = demo::readDataSet(*platform::json::write(broken));
    EXPECT_FALSE(reading.dataSet);
    EXPECT_EQ(reading.error, c.error);
  }
  Value missing = valid;
  missing.erase("persons");
  EXPECT_EQ(demo::readDataSet(*platform::json::write(missing)).error, "persons: is missing");
}

// What a user of the run expects of the demo company: unread messages in
// several conversations for the run's user, and a preview on every row (a
// last message that is not a menu event, with a text or a kind the list
// names).
TEST(DemoDataSetTest, TheShippedCompanyHasUnreadConversationsAndEveryRowAPreview) {
  const Value data = shippedDataSet();
  int unreadRows = 0;
  for (const char* list : {"groups", "publicAccounts"}) {
    for (const Value& row : data[list]) {
      const std::string id = row["groupId"].get<std::string>();
      if (platform::find(row, "unread") && row["unread"].value("p01", 0) > 0) ++unreadRows;
      ASSERT_FALSE(row["messages"].empty()) << id;
      const Value& last = row["messages"].back();
      const int type = last["msgType"].get<int>();
      EXPECT_NE(type, 9) << id << ": the last message is a menu event, whose row shows no preview";
      EXPECT_TRUE(!last.value("content", "").empty() || type == 3 || type == 4) << id << ": no preview";
    }
  }
  EXPECT_GE(unreadRows, 3);
}

TEST(DemoDataSetTest, ThePictureBaseIsPutIntoEveryText) {
  Value data{{"a", "{pictures}/pictures/1x1/a.png"}, {"b", Value::array({"x {pictures} {pictures}", 3})}};
  Value out = demo::withPictureBase(data, "http://127.0.0.1:9");
  EXPECT_EQ(out["a"], "http://127.0.0.1:9/pictures/1x1/a.png");
  EXPECT_EQ(out["b"][0], "x http://127.0.0.1:9 http://127.0.0.1:9");
  EXPECT_EQ(out["b"][1], 3);
}

}  // namespace

// The company's web host: the public accounts' news links name it, the light
// application's address comes from the cloud host, and the page tokens and
// person look-ups answer from the data set.
TEST_F(DemoBackendTest, TheWebHostServesTheNewsTheLightApplicationAndItsAnswers) {
  auto servers = start();
  const std::string web = servers["web"], cloud = "http://" + servers["cloud"], im = servers["im"];
  ASSERT_FALSE(web.empty());
  const std::string token = "demo-token-p01";
  // A news link of the public account's messages.
  Value news = post(im + "rxLite/convers/public/recordTimeline.action", {{"publicId", "JX-news"}}, kMe).json();
  std::string article;
  for (const Value& m : news["data"]["list"])
    if (m.contains("param") && m["param"].is_object() && m["param"].contains("list"))
      for (const Value& n : m["param"]["list"])
        if (article.empty() && n.contains("url") && n["url"].is_string()) article = n["url"];
  ASSERT_EQ(article.rfind(web + "/news/", 0), 0u) << article;
  Answer page = demoBackendTestGet(article);
  EXPECT_EQ(page.status, 200) << article;
  EXPECT_NE(page.contentType.find("text/html"), std::string::npos);
  EXPECT_NE(page.body.find("蓝河科技"), std::string::npos);
  Value app = post(cloud + "/3vav/getLightAppURL.action", {{"appid", "10299"}, {"openToken", token}, {"urlParam", ""}}).json();
  ASSERT_EQ(app["data"]["url"], web + "/lightapp/10299.html");
  Answer lightApp = demoBackendTestGet(app["data"]["url"].get<std::string>());
  EXPECT_EQ(lightApp.status, 200);
  for (const char* call : {"getNetworkType", "getPersonInfo", "setWebViewTitle", "selectPerson", "shareText", "shareApp"})
    EXPECT_NE(lightApp.body.find(std::string("id=\"") + call + "\""), std::string::npos) << call;
  // The sign-in screen opens the terms page, so it is a terms page: it leads
  // to nothing that calls the module.
  Answer terms = demoBackendTestGet(web + "/terms.html");
  EXPECT_EQ(terms.status, 200);
  EXPECT_NE(terms.body.find("iBrenx使用协议"), std::string::npos);
  for (const char* link : {"/lightapp/", "<a ", "LorvistJSBridge.call"}) EXPECT_EQ(terms.body.find(link), std::string::npos) << link;
  EXPECT_EQ(demoBackendTestGet(web + "/invite.html").status, 200);
  EXPECT_EQ(post(web + "/lightapp/share-callback", Value::object()).json()["success"], true);
  Value pageToken = post(cloud + "/openauth/getpubacctoken", {{"opentoken", token}, {"pubaccid", "JX-news"}}).json();
  EXPECT_EQ(pageToken["data"]["nonce"], 12);
  EXPECT_EQ(post(cloud + "/openauth/getpubacctoken", {{"opentoken", "nobody"}, {"pubaccid", "JX-news"}}).json()["success"], false);
  Value persons = post(cloud + "/openaccess/user/getPersonsByOids", {{"oids", "open-p02,open-p03"}, {"token", token}}).json();
  ASSERT_EQ(persons["data"].size(), 2u);
  EXPECT_EQ(persons["data"][0]["id"], "p02");
}

// The document service of the demo company: the top folder "0" lists its
// two folders and then its 25 documents, 20 entries a page, each in the
// service's own shape; "showmydoc" answers what was recent, downloaded and
// stowed, and a download resumes from a Range.
TEST_F(DemoBackendTest, TheDocumentServiceListsFoldersDocumentsAndMyKinds) {
  auto servers = start();
  ASSERT_TRUE(servers.count("microblog")) << backend->output();
  const std::string docs = servers["microblog"] + "/docrest/doc/user/";
  auto myDocs = [&](const std::string& box, int page) {
    return post(docs + "myDocs", {{"pageIndex", page}, {"pageSize", 20}, {"docBoxId", box}, {"networkId", "n102"}}, kMe)
        .json()["data"];
  };
  auto mine = [&](const std::string& type, int page) {
    return post(docs + "showmydoc", {{"pageIndex", page}, {"pageSize", 20}, {"type", type}, {"networkId", "n102"}}, kMe)
        .json()["data"];
  };

  Value first = myDocs("0", 1), second = myDocs("0", 2);
  ASSERT_EQ(first["docBoxs"].size(), 2u) << first;
  EXPECT_EQ(first["docBoxs"][0]["boxName"], "项目资料");
  EXPECT_EQ(first["docBoxs"][0]["fatherId"], "0");
  EXPECT_EQ(first["docInfos"].size(), 18u);
  EXPECT_EQ(second["docBoxs"].size(), 0u);
  EXPECT_EQ(second["docInfos"].size(), 7u);
  const Value doc = first["docInfos"][0];
  for (const char* key : {"id", "fileId", "fileName", "fileExt", "ownerName"}) EXPECT_TRUE(doc[key].is_string()) << key;
  EXPECT_TRUE(doc["length"].is_number_unsigned());
  EXPECT_GT(doc["time"].get<long long>(), 1700000000000LL) << "milliseconds";
  EXPECT_FALSE(doc.contains("ext") || doc.contains("size") || doc.contains("docBoxId"));
  Value projects = myDocs("b1", 1);
  ASSERT_EQ(projects["docBoxs"].size(), 1u);
  EXPECT_EQ(projects["docBoxs"][0]["fatherId"], "b1") << "设计稿 lies in 项目资料";

  // Recent: every document, newest first, paged.
  Value recent = mine("recent", 1);
  ASSERT_EQ(recent.size(), 20u);
  EXPECT_EQ(recent[0]["fileId"], "d01");
  EXPECT_GE(recent[0]["time"].get<long long>(), recent[19]["time"].get<long long>());
  EXPECT_EQ(mine("recent", 2).size(), shippedDataSet()["documents"]["files"].size() - 20);

  // Downloaded and stowed start empty and follow what the user does.
  EXPECT_TRUE(mine("download", 1).empty());
  EXPECT_TRUE(mine("stow", 1).empty());
  auto [host, path] = split(docs + "downloadfile");
  httplib::Client client(host);
  auto whole = client.Post(path, kMe, R"({"fileId":"d05"})", "application/json");
  ASSERT_TRUE(whole && whole->status == 200);
  httplib::Headers ranged = kMe;
  ranged.emplace("Range", "bytes=3-");
  auto rest = client.Post(path, ranged, R"({"fileId":"d05"})", "application/json");
  ASSERT_TRUE(rest && rest->status == 206);
  EXPECT_EQ(rest->body, whole->body.substr(3));
  client.Post(path, kMe, R"({"fileId":"d02"})", "application/json");
  Value downloaded = mine("download", 1);
  ASSERT_EQ(downloaded.size(), 2u);
  EXPECT_EQ(downloaded[0]["fileId"], "d02") << "the last download first";
  EXPECT_EQ(downloaded[1]["fileId"], "d05");
  EXPECT_EQ(post(docs + "stowfile", {{"fileId", "d07"}}, kMe).json()["success"], true);
  Value stowed = mine("stow", 1);
  ASSERT_EQ(stowed.size(), 1u);
  EXPECT_EQ(stowed[0]["fileId"], "d07");
}
