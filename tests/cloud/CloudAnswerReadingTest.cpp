// Cloud, open-system and document answers of the wrong JSON types give the
// defaults or the failure, never a crash.
#include "CloudFixture.h"

#include "lorvist_common/net/InstructionsDataModel.h"
#include "lorvist_common/net/InstructionsService.h"
#include "lorvist_common/net/JXCloudClient.h"
#include "lorvist_common/net/JXLoginService.h"
#include "lorvist_common/net/QZParamFetchManager.h"

using namespace cloud;

namespace {

// Feeds the readers of cloud answers values of the wrong JSON types and checks that they end in
// defaults, an empty result or a failed outcome. Instruction lists, document lists and parameters
// are read by direct calls. The instruction fetch and the sign-in run whole, against fake servers
// whose routes are replaced for the case. A replaced route stays in force until it is replaced
// again, so the order of the sign-in cases matters.
class CloudAnswerReadingTest : public CloudTest {};

TEST_F(CloudAnswerReadingTest, InstructionLists) {
  struct Case {
    // Braces decide the type here: instructions given as {{"code", 1}} is an object, not an array,
    // and yields no instruction. Inside a real array even elements that are not objects count, so
    // "text", 3, null and [] give four codes of 0.
    Value data;
    // Codes are converted rather than refused: "1" and true read as 1, 2.9 is cut to 2, and "x"
    // falls back to 0.
    std::vector<int> codes;
    std::string desc;
  } cases[] = {
      {{{"desc", "d"}, {"instructions", {{{"code", 2}, {"desc", "x"}}}}}, {2}, "d"},
      {{{"desc", 5}, {"instructions", "2"}}, {}, ""},
      {{{"instructions", Value::array()}}, {}, ""},
      {{{"instructions", {{"code", 1}}}}, {}, ""},
      {{{"instructions", {"text", 3, nullptr, Value::array()}}}, {0, 0, 0, 0}, ""},
      {{{"instructions", {{{"code", "1"}}, {{"code", true}}, {{"code", "x"}}, {{"code", 2.9}}}}}, {1, 1, 0, 2}, ""},
      {{{"instructions", nullptr}, {"desc", nullptr}}, {}, ""},
      {Value::array({{{"instructions", {{{"code", 1}}}}}}), {}, ""},
      {"instructions", {}, ""},
      {nullptr, {}, ""},
  };
  for (const auto& c : cases) {
    auto list = InstructionsDataModel::initWithDictionary(c.data);
    std::vector<int> codes;
    for (const auto& i : list->instructions()) codes.push_back(i->code());
    EXPECT_EQ(codes, c.codes) << c.data.dump();
    EXPECT_EQ(list->desc(), c.desc) << c.data.dump();
  }
  // An extra that is not an object must read as an empty object, so that keys can be looked up in
  // it without a type check.
  for (const Value& extra : {Value::array({1}), Value("msg"), Value(nullptr), Value(3)}) {
    auto one = InstructionsCodeDataModel::initWithDictionary({{"code", 3}, {"desc", 7}, {"extra", extra}});
    EXPECT_EQ(one->extra(), Value::object()) << extra.dump();
    EXPECT_EQ(one->desc(), "");
  }
}

TEST_F(CloudAnswerReadingTest, InstructionAnswersOfTheWrongShapePlayNothing) {
  struct Quiet : InstructionsDelegate {
    int calls = 0;
    // Counts the start and returns true in one expression, so a list accepted by mistake would go
    // on to play.
    bool instructionsDidStart(const std::string&) override { return ++calls > 0; }
  };
  auto delegate = std::make_shared<Quiet>();
  auto service = InstructionsService::init();
  service->setDelegate(delegate);
  for (const Value& data : {Value("x"), Value::array({1}), Value{{"instructions", "1,2"}},
                            Value{{"instructions", Value::array()}}, Value(nullptr)}) {
    cloudServer.server().on("POST", "/3vav/instructions.action", [data](const auto&) {
      return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
    });
    size_t before = cloudServer.server().requestCount("/3vav/instructions.action");
    service->run();
    ASSERT_TRUE(runUntil([&] { return cloudServer.server().requestCount("/3vav/instructions.action") > before; }));
    // The arrival of the request does not mean that its answer has been read; the extra time lets
    // a wrong start show.
    platform::testing::runFor(0.2);
    EXPECT_EQ(delegate->calls, 0) << data.dump();
  }
}

TEST_F(CloudAnswerReadingTest, DocumentListsAndParameters) {
  struct ListCase {
    const char* answer;
    bool posted;
  } lists[] = {
      {R"({"docBoxs":[],"docInfos":[]})", true}, {R"({"docBoxs":null,"docInfos":7})", true},
      {R"({"docBoxs":[]})", false},               {R"([{"docBoxs":[],"docInfos":[]}])", false},
      {R"("docBoxs")", false},                    {"<html>", false},
      {"", false},
  };
  // Both keys must be present in a top-level object, but their values are not checked: null and 7
  // pass, while an object without docInfos, or one wrapped in an array, does not.
  for (const auto& c : lists) EXPECT_EQ(JXCloudClient::fileListUserInfoFromAnswer(c.answer).has_value(), c.posted) << c.answer;

  EXPECT_EQ(QZParamFetchManager::paramsFromData({{"params", {{"a", 1}}}}), (Value{{"a", 1}}));
  for (const Value& data : {Value{{"params", Value::array()}}, Value{{"params", "x"}}, Value::array(), Value(1),
                            Value(nullptr), Value::object()})
    EXPECT_FALSE(QZParamFetchManager::paramsFromData(data)) << data.dump();
}

TEST_F(CloudAnswerReadingTest, SignInAnswersOfTheWrongTypes) {
  // The envelope itself reports success, so the outcome turns on the data inside it.
  auto envelope = [](const Value& data) {
    return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
  };
  struct Case {
    const char* step;
    std::string path;
    Value data;
    bool outcome;
  } cases[] = {
      // Later steps first: a replaced answer stays for the cases after it.
      // Tokens of the wrong types sign in with empty ones.
      {"IM", "//authToken.action", {{"accessToken", 5}, {"homePage", nullptr}, {"extraData", "x"}}, true},
      {"IM", "//authToken.action", {{"extraData", {{"pubAccount", "x"}, {"grammarId", 3}, {"orgTree", "yes"}}}}, true},
      // An authentication of the wrong types names no server to sign in to.
      {"cloud", "/3vav/auth.action", {{"url", 5}, {"params", Value::array()}, {"appId", "x"}, {"instanceName", {{"a", 1}}}}, false},
      {"cloud", "/3vav/auth.action", Value::array(), false},
      // A user record of the wrong types gets no further.
      {"open-system", "/openaccess/user/loginWithoutPass.action", "text", false},
      {"open-system", "/openaccess/user/loginWithoutPass.action", Value::array({1}), false},
      {"open-system", "/openaccess/user/loginWithoutPass.action", {{"token", 5}, {"openId", Value::array()}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + c.data.dump());
    // Only the label "IM" selects the IM server; the cloud and open-system steps are both routes
    // of the cloud fake.
    FakeServer& server = std::string(c.step) == "IM" ? im.server() : cloudServer.server();
    server.on("POST", c.path, [&, data = c.data](const auto&) { return envelope(data); });
    std::vector<bool> outcomes;
    JXLoginService::jxLoginInEIdFinishBlock("10109", [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_TRUE(runUntil([&] { return !outcomes.empty(); }));
    // Leaves time for a second call of the block, which comparing the whole vector would then
    // catch.
    platform::testing::runFor(0.1);
    EXPECT_EQ(outcomes, std::vector<bool>{c.outcome});
    if (c.outcome) {
      EXPECT_EQ(PUXSetting::sharedSetting()->accessToken, "");
    }
  }
}

}  // namespace
