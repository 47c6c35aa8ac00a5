/*
 * Checks the shared manager that fetches public accounts by id, stores them and reports yes or no
 * to a completion block. Only one fetch runs at a time, and a start that cannot go ahead is
 * answered within the call, while a real fetch is answered from the run loop. Since the manager is
 * shared, the fixture tests wait for the fetches they send before they end. The last two tests
 * call the static readers directly.
 */
#include "PubAcctFixture.h"

#include "lorvist_common/net/PersonDataModel.h"
#include "module/QZPubAcctFetchManager.h"
#include "platform/core/Json.h"

using namespace pubacct;

namespace {

constexpr const char* kInfoAction = "/rxLite/convers/pubacct/publicAccountsInfo.action";

class PubAcctFetchManagerTest : public PubAcctTest {
 protected:
  void SetUp() override {
    PubAcctTest::SetUp();
    Value data = FakeImServer::defaultDataSet();
    data["publicAccounts"] = Value::array({accountJson("JX-a", "1", "1", false, "http://127.0.0.1/头像 a.png"),
                                           accountJson("JX-b", "1", "0", true, "http://127.0.0.1/b.png")});
    startServer(data);
  }
  static std::shared_ptr<QZPubAcctFetchManager> manager() { return QZPubAcctFetchManager::sharedPubAcctFetchManager(); }
  // Starts a fetch and records its outcome.
  std::shared_ptr<std::optional<bool>> start(const std::vector<std::string>& ids) {
    // Empty until the block is called, then true or false, so "not answered yet" differs from
    // "no". The block shares ownership, so the value stays alive even if the caller lets go of it.
    // Tests read it with two stars, one for the pointer and one for the optional.
    auto outcome = std::make_shared<std::optional<bool>>();
    manager()->startPubAcctFetchWithPubAcctIdsCompletionBlock(ids, [outcome](bool ok) { *outcome = ok; });
    return outcome;
  }
};

TEST_F(PubAcctFetchManagerTest, StoresTheAccountsWithEscapedPhotoUrls) {
  auto outcome = start({"JX-a", "JX-b"});
  // Busy from the moment of the start, before the run loop has turned.
  EXPECT_TRUE(manager()->fetching());
  ASSERT_TRUE(runUntil([&] { return outcome->has_value(); }));
  EXPECT_TRUE(**outcome);
  EXPECT_FALSE(manager()->fetching());
  EXPECT_EQ(bodiesAt(kInfoAction).at(0)["ids"], Value::array({"JX-a", "JX-b"}));
  auto a = dao()->queryPublicPersonSimple("JX-a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->photoUrl(), "http://127.0.0.1/%E5%A4%B4%E5%83%8F%20a.png");
  auto b = dao()->queryPublicPersonSimple("JX-b");
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->manager());
}

TEST_F(PubAcctFetchManagerTest, ASecondStartWhileBusyIsAnsweredNoAtOnce) {
  auto first = start({"JX-a"});
  auto second = start({"JX-b"});
  // Answered before any turn of the run loop.
  ASSERT_TRUE(second->has_value());
  EXPECT_FALSE(**second);
  ASSERT_TRUE(runUntil([&] { return first->has_value(); }));
  EXPECT_TRUE(**first);
  // The second start is turned away, not queued: one request was sent, and JX-b is not stored
  // although the server knows it.
  EXPECT_EQ(bodiesAt(kInfoAction).size(), 1u);
  EXPECT_TRUE(dao()->queryPublicPersonSimple("JX-a"));
  EXPECT_FALSE(dao()->queryPublicPersonSimple("JX-b"));
}

TEST_F(PubAcctFetchManagerTest, NoIdsIsNoAndSendsNothing) {
  auto outcome = start({});
  // No run loop turn is needed: an empty id list is answered inside the start call, and the
  // manager does not become busy.
  ASSERT_TRUE(outcome->has_value());
  EXPECT_FALSE(**outcome);
  EXPECT_FALSE(manager()->fetching());
  EXPECT_TRUE(bodiesAt(kInfoAction).empty());
}

TEST_F(PubAcctFetchManagerTest, AnswersDecideTheOutcome) {
  struct Row {
    const char* name;
    FakeServer::Response response;
    bool ok;
  };
  // Builds the server's usual envelope, with error code 0 for success and 1 for a refusal.
  auto env = [](bool success, const Value& data) {
    return FakeServer::json({{"success", success}, {"error", ""}, {"errorCode", success ? 0 : 1}, {"data", data}});
  };
  // Success needs a true success flag and data that is not null. A missing list or one of the
  // wrong type still counts as yes, just with no accounts to store.
  const std::vector<Row> rows = {
      {"empty list", env(true, {{"list", Value::array()}}), true},
      {"no list", env(true, Value::object()), true},
      {"list not an array", env(true, {{"list", "JX-a"}}), true},
      {"refused", env(false, nullptr), false},
      {"success without data", env(true, nullptr), false},
      {"server error", FakeServer::statusOnly(500), false},
      {"not JSON", FakeServer::text("{", 200, "application/json"), false},
  };
  for (const auto& row : rows) {
    answerWith(kInfoAction, row.response);
    auto outcome = start({"JX-a"});
    // Waiting here also frees the manager for the next row; a start while it is busy would be
    // answered no without reaching the server.
    ASSERT_TRUE(runUntil([&] { return outcome->has_value(); })) << row.name;
    EXPECT_EQ(**outcome, row.ok) << row.name;
    // Holds for the successful rows too, since none of these answers contains a readable account.
    EXPECT_FALSE(dao()->queryPublicPersonSimple("JX-a")) << row.name;
  }
}

TEST(PubAcctFetchAnswerReading, WrongTypesGiveNoAccounts) {
  struct Row {
    const char* data;
    std::vector<std::string> ids;
  };
  // List entries that are not objects are dropped. An object whose fields have the wrong types is
  // kept, so the last row still yields one person.
  const std::vector<Row> rows = {
      {"null", {}},
      {"[]", {}},
      {"\"list\"", {}},
      {"{\"list\": null}", {}},
      {"{\"list\": {\"id\": \"JX-a\"}}", {}},
      {"{\"list\": [1, \"JX-a\", null, [], {\"id\": \"JX-a\", \"name\": \"甲\"}]}", {"JX-a"}},
      {"{\"list\": [{\"id\": 7, \"photoUrl\": 3, \"manager\": \"yes\"}]}", {""}},
  };
  for (const auto& row : rows) {
    auto value = platform::json::parse(row.data);
    ASSERT_TRUE(value) << row.data;
    std::vector<std::string> ids;
    for (const auto& p : QZPubAcctFetchManager::personsFromData(*value)) ids.push_back(p->personId());
    EXPECT_EQ(ids, row.ids) << row.data;
  }
}

TEST(PubAcctFetchAnswerReading, PhotoUrlsAreEscapedForUtf8) {
  EXPECT_EQ(QZPubAcctFetchManager::escapedPhotoUrl("http://h/a b.png"), "http://h/a%20b.png");
  // The character becomes its three UTF-8 bytes, E5 9B BE, while "?", "=" and "&" stay as they
  // are; escaping them would break the query.
  EXPECT_EQ(QZPubAcctFetchManager::escapedPhotoUrl("http://h/图.png?x=1&y=2"), "http://h/%E5%9B%BE.png?x=1&y=2");
  EXPECT_EQ(QZPubAcctFetchManager::escapedPhotoUrl(""), "");
}

}  // namespace
