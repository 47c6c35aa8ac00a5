// The IM poll against the fake IM server on the manual clock.
#include "ModuleLogicFixture.h"

#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/JXNeedUpdateServiceHandle.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "web/AppsClient.h"

namespace modulelogic {
namespace {

using Handle = JXNeedUpdateServiceHandle;
using platform::testing::runFor;
using platform::testing::runUntil;

// Drives the IM poll handle with scripted server answers on a manual clock and checks what an
// answer sets off. PollTest counts the two notifications a poll can post; a test sets the script,
// calls pollOnce to send one request and let its answer be handled, then reads the counters.
// PollAnswerTest leaves the network out and hands parsed data straight to readAnswer together with
// fixed stored times. The helper here wraps data in a success envelope, for tests that vary
// nothing but the data.
Value pollTestEnvelope(const Value& data) { return {{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}}; }

class PollTest : public ModuleLogicTest {
 protected:
  // The base set-up comes first, so the servers and the signed-in account are in place before
  // anything is counted. Both observers are registered under this, which lets TearDown drop them
  // with one call.
  void SetUp() override {
    ModuleLogicTest::SetUp();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, Handle::kNeedUpdateNotification, {}, [this](const platform::Notification&) { ++needUpdates; });
    center.addObserver(this, Handle::kUnreadCountNotification, {}, [this](const platform::Notification& n) {
      ++unreadCounts;
      lastUnreadObject = n.object.as<Handle>();
      lastUnreadInfo = n.userInfo;
    });
  }
  // The observer lambdas write to members of this fixture, so they must be gone before it is
  // destroyed. Removing them first also keeps posts made during the base tear-down out of the
  // counters.
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    ModuleLogicTest::TearDown();
  }
  static std::shared_ptr<Handle> handle() { return Handle::sharedNeedUpdateServiceHandle(); }
  // One poll, its answer handled.
  void pollOnce() {
    // The count is taken before the call, so earlier polls cannot satisfy the wait. A counted
    // request has merely arrived at the server; the runFor after it leaves time for the answer to
    // come back and be handled. Tests that expect no post depend on that pause.
    const size_t before = polls();
    handle()->checkUpdate();
    ASSERT_TRUE(runUntil([&] { return polls() > before; }));
    runFor(0.3);
  }

  int needUpdates = 0, unreadCounts = 0;
  std::shared_ptr<Handle> lastUnreadObject;
  Value lastUnreadInfo;
};

// On the manual clock: a poll at 0 s, a second at 5 s when startTimer is called again, none at 10
// s where the first timer was due, then polls at 15 s and 25 s. After cancelTimer the count stays
// at 4 up to 55 s.
TEST_F(PollTest, PollsAtOnceThenEveryTenSecondsWithOneTimer) {
  handle()->startTimer();
  ASSERT_TRUE(runUntil([&] { return polls() == 1; }));
  auto request = imRequestsTo(FakeImPollRoutes::kPollAction).back();
  EXPECT_NE(request.body.find("p01"), std::string::npos);
  advance(5);
  handle()->startTimer();  // restarts the cycle: still one timer
  ASSERT_TRUE(runUntil([&] { return polls() == 2; }));
  advance(5);  // the first timer would fire now
  runFor(0.3);
  EXPECT_EQ(polls(), 2u);
  advance(5);
  ASSERT_TRUE(runUntil([&] { return polls() == 3; }));
  advance(10);
  ASSERT_TRUE(runUntil([&] { return polls() == 4; }));
  handle()->cancelTimer();
  EXPECT_FALSE(handle()->timer());
  advance(30);
  runFor(0.3);
  EXPECT_EQ(polls(), 4u);
}

// Two ways of having no user are tried, an empty id and then no user object. startTimer normally
// polls at once, so the zero count covers that first poll as well as the tick at 10 s. The timer
// is not restarted for the second half, so a tick that still comes has to cope with a null user.
TEST_F(PollTest, TickWithoutUserIdSendsNothing) {
  PUXConfig::sharedConfig()->user()->setUserId(std::string());
  handle()->startTimer();
  advance(10);
  runFor(0.3);
  EXPECT_EQ(polls(), 0u);
  PUXConfig::sharedConfig()->setUser(nullptr);
  advance(10);
  runFor(0.3);
  EXPECT_EQ(polls(), 0u);
}

// No script is installed, so this is the fake's own answer. The user info of the notification is
// keyed by person id.
TEST_F(PollTest, DataSetAnswerPostsUnreadCountsWithTheHandle) {
  pollOnce();
  EXPECT_EQ(unreadCounts, 1);
  EXPECT_EQ(lastUnreadObject, handle());
  EXPECT_TRUE(lastUnreadInfo.contains("p01"));
}

// What one answer's data asks for, given the stored times.
TEST(PollAnswerTest, ReadsOnlyTheSignedInUsersEntryWithItsTypes) {
  // The two times stay empty when the answer gives no reason to fetch, and pubAcctIds is the
  // number of ids kept, not the number sent.
  struct Case {
    const char* data;
    bool needUpdate, startInitialize;
    std::optional<std::string> paramTime, pubAcctTime;
    size_t pubAcctIds;
  };
  const Handle::StoredTimes stored{"2024-01-01 00:00:00", "2024-01-01 00:00:00"};
  // The flag must be a real boolean: "true" and 1 are both refused. A time must be text and
  // strictly later than the stored one, so 2024-01-02 counts, while the equal 2024-01-01 and the
  // number 20240102 do not. A public account change needs a time and at least one usable id;
  // [{},null] leaves no id, so its time is dropped too.
  const Case cases[] = {
      {R"({"p01":{"flag":true}})", true, false, {}, {}, 0},
      {R"({"p01":{"flag":false}})", false, false, {}, {}, 0},
      {R"({"p02":{"flag":true}})", false, false, {}, {}, 0},
      {R"({"p01":{"flag":"true"}})", false, false, {}, {}, 0},
      {R"({"p01":{"flag":1}})", false, false, {}, {}, 0},
      {R"({"p01":"flag"})", false, false, {}, {}, 0},
      {R"({"p01":null})", false, false, {}, {}, 0},
      {R"([{"p01":{"flag":true}}])", false, false, {}, {}, 0},
      {R"({"p01":{"addressBookLastUpdateTime":"2024-01-02 00:00:00"}})", false, true, {}, {}, 0},
      {R"({"p01":{"addressBookLastUpdateTime":"2024-01-01 00:00:00"}})", false, false, {}, {}, 0},
      {R"({"p01":{"addressBookLastUpdateTime":20240102}})", false, false, {}, {}, 0},
      {R"({"p01":{"tesselParamLastUpdateTime":"2024-01-02 00:00:00"}})", false, false, "2024-01-02 00:00:00", {}, 0},
      {R"({"p01":{"tesselParamLastUpdateTime":"2024-01-01 00:00:00"}})", false, false, {}, {}, 0},
      {R"({"p01":{"tesselParamLastUpdateTime":"2023-12-31 00:00:00"}})", false, false, {}, {}, 0},
      {R"({"p01":{"tesselParamLastUpdateTime":null}})", false, false, {}, {}, 0},
      {R"({"p01":{"pubAcctChange":{"pubAcctIds":["a1","a2"],"lastUpdateTime":"t2"}}})", false, false, {}, "t2", 2},
      {R"({"p01":{"pubAcctChange":{"pubAcctIds":[],"lastUpdateTime":"t2"}}})", false, false, {}, {}, 0},
      {R"({"p01":{"pubAcctChange":{"pubAcctIds":["a1"]}}})", false, false, {}, {}, 0},
      {R"({"p01":{"pubAcctChange":{"pubAcctIds":"a1","lastUpdateTime":"t2"}}})", false, false, {}, {}, 0},
      {R"({"p01":{"pubAcctChange":{"pubAcctIds":[{},null],"lastUpdateTime":"t2"}}})", false, false, {}, {}, 0},
      {R"({"p01":{"pubAcctChange":["a1"]}})", false, false, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    // The parsed value is dereferenced unchecked, so each case has to be valid JSON. Cut bodies
    // belong in the test over the wire.
    auto a = Handle::readAnswer(*platform::json::parse(c.data), "p01", stored);
    EXPECT_EQ(a.needUpdate, c.needUpdate);
    EXPECT_EQ(a.startInitialize, c.startInitialize);
    EXPECT_EQ(a.paramTime, c.paramTime);
    EXPECT_EQ(a.pubAcctTime, c.pubAcctTime);
    EXPECT_EQ(a.pubAcctIds.size(), c.pubAcctIds);
  }
  // An empty stored time is earlier than any.
  EXPECT_TRUE(Handle::readAnswer(*platform::json::parse(R"({"p01":{"addressBookLastUpdateTime":"1"}})"), "p01", {}).startInitialize);
}

// Every answer the poll reader can get over the wire, and what it posts.
TEST_F(PollTest, WrongTypesAndCutBodiesPostNothingTheyShouldNot) {
  auto script = FakeImPollRoutes::installOn(im);
  struct Case {
    const char* body;
    int needUpdates, unreadCounts;
  };
  // The two counts differ on purpose. A success whose data is an object posts the unread counts
  // even if it speaks of p02 or if the p01 entry is mere text; the update notice also needs p01's
  // flag to be true. Data that is a list, text or null posts neither, and so does an envelope
  // without error and errorCode.
  const Case cases[] = {
      {R"({"success":true,"error":"","errorCode":0,"data":{"p01":{"flag":true}}})", 1, 1},
      {R"({"success":true,"error":"","errorCode":0,"data":{"p02":{"flag":true}}})", 0, 1},
      {R"({"success":true,"error":"","errorCode":0,"data":{"p01":{"flag":false}}})", 0, 1},
      {R"({"success":true,"error":"","errorCode":0,"data":{"p01":"flag"}})", 0, 1},
      {R"({"success":true,"error":"","errorCode":0,"data":[1,2]})", 0, 0},
      {R"({"success":true,"error":"","errorCode":0,"data":"p01"})", 0, 0},
      {R"({"success":true,"error":"","errorCode":0,"data":null})", 0, 0},
      {R"({"success":true,"error":"","errorCode":0,"data":{"p01":{"flag":tr)", 0, 0},
      {R"({"success":true,"data":{"p01":{"flag":true}}})", 0, 0},
      // The envelope reads a text "true" as success, as every client does.
      {R"({"success":"true","error":[],"errorCode":"2","data":{"p01":{"flag":true}}})", 1, 1},
      {R"({"success":[],"error":"","errorCode":0,"data":{"p01":{"flag":true}}})", 0, 0},
      {R"({"success":false,"error":"busy","errorCode":1,"data":null})", 0, 0},
      {R"([])", 0, 0},
      {R"("text")", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // The observers live for the whole test, so the counters start from zero for each body.
    needUpdates = unreadCounts = 0;
    script->setBody(c.body);
    pollOnce();
    EXPECT_EQ(needUpdates, c.needUpdates);
    EXPECT_EQ(unreadCounts, c.unreadCounts);
    // None of these signs out.
    EXPECT_FALSE(PUXConfig::sharedConfig()->user()->token().value_or("").empty());
  }
  EXPECT_EQ(imRequests("/logout.action"), 0u);
}

// Three polls go out with a refused token: one that startTimer sends at once and two sent by hand.
// The first refusal signs out, and the later ones must add neither a second alert nor a second
// logout.
TEST_F(PollTest, RefusalCodeTwoAlertsAndSignsOutOnceWhateverIsInFlight) {
  signInIm("p01", "no-longer-valid");
  handle()->startTimer();
  handle()->checkUpdate();
  handle()->checkUpdate();
  ASSERT_TRUE(runUntil([&] { return polls() == 3; }));
  ASSERT_TRUE(runUntil([&] { return imRequests("/logout.action") >= 1; }));
  // Leaves time for the remaining refusals, so that a second alert or logout would show up in the
  // counts below.
  runFor(0.5);
  EXPECT_EQ(alertsWithMessage("登录已失效，请重新登录"), 1u);
  auto logouts = imRequestsTo("/logout.action");
  ASSERT_EQ(logouts.size(), 1u);
  // Sent with the token, before the sign-out emptied it.
  EXPECT_EQ(logouts[0].header("openToken"), "no-longer-valid");
  EXPECT_TRUE(PUXSetting::sharedSetting()->cust3gNo.empty());
  EXPECT_TRUE(PUXConfig::sharedConfig()->user()->token().value_or("").empty());
  EXPECT_FALSE(handle()->timer());
  advance(30);
  runFor(0.3);
  // Still the three polls from the start: 30 s would have brought more had the timer survived the
  // sign-out.
  EXPECT_EQ(polls(), 3u);
}

TEST_F(PollTest, NewerParameterTimeFetchesParametersOnce) {
  auto script = FakeImPollRoutes::installOn(im);
  JXSetting::sharedSetting()->paramFetchUpdateTime = "2024-01-01 00:00:00";
  // The cloud server may have been asked before, so the test compares with this baseline. An equal
  // time must leave it unchanged; a time one day later must raise it by one.
  const size_t before = cloudServer.server().requestCount();
  script->setEnvelope(pollTestEnvelope({{"p01", {{"tesselParamLastUpdateTime", "2024-01-01 00:00:00"}}}}));
  pollOnce();
  EXPECT_EQ(cloudServer.server().requestCount(), before);
  script->setEnvelope(pollTestEnvelope({{"p01", {{"tesselParamLastUpdateTime", "2024-01-02 00:00:00"}}}}));
  pollOnce();
  ASSERT_TRUE(runUntil([&] { return cloudServer.server().requestCount() == before + 1; }));
  // Waited for separately, because the request reaches the server before its answer is handled and
  // the new time is stored.
  ASSERT_TRUE(runUntil([&] { return JXSetting::sharedSetting()->paramFetchUpdateTime == "2024-01-02 00:00:00"; }));
}

TEST_F(PollTest, ChangedPublicAccountsAreFetchedOnlyWithIdsAndTime) {
  auto script = FakeImPollRoutes::installOn(im);
  script->setEnvelope(pollTestEnvelope({{"p01", {{"pubAcctChange", {{"pubAcctIds", Value::array()}, {"lastUpdateTime", "t2"}}}}}}));
  pollOnce();
  script->setEnvelope(pollTestEnvelope({{"p01", {{"pubAcctChange", {{"pubAcctIds", {"a1"}}}}}}}));
  pollOnce();
  // The count runs over the whole test, so this one check covers both incomplete changes: an empty
  // id list with a time, and an id without a time.
  EXPECT_EQ(imRequests(AppsClient::kPublicListWithIdsPath), 0u);
  script->setEnvelope(pollTestEnvelope({{"p01", {{"pubAcctChange", {{"pubAcctIds", {"a1"}}, {"lastUpdateTime", "t2"}}}}}}));
  pollOnce();
  ASSERT_TRUE(runUntil([&] { return imRequests(AppsClient::kPublicListWithIdsPath) == 1; }));
}

}  // namespace
}  // namespace modulelogic
