// The company parameter fetch and the company logo.
#include "CloudFixture.h"

#include "lorvist_common/net/CustomerLogoDownloadService.h"
#include "lorvist_common/net/QZParamFetchManager.h"
#include "lorvist_common/tool/PUXFileManager.h"
#include "platform/core/Data.h"
#include "platform/core/NotificationCenter.h"

using namespace cloud;

namespace {

// The tests drive the one shared fetch manager and look at its three results: the block's answer,
// the parameters in the shared setting, and the notification. Because the manager is shared, a
// fetch must have ended before the next one starts.
class ParamFetchTest : public CloudTest {
 protected:
  void TearDown() override {
    // The observer's block writes to a vector local to the test body, which is gone by now. Left
    // registered, a later change of parameters would write to dead memory.
    platform::NotificationCenter::defaultCenter().removeObserver(this, PUXSetting::kParamChangedNotification);
    CloudTest::TearDown();
  }
  void answerParamsWith(const Value& data, int status = 200) {
    // The handler runs after this function has returned, so it copies data and status; references
    // would dangle. For a status other than 200 the data is not sent at all.
    cloudServer.server().on("POST", "/3vav/appParamsJX.action", [=](const auto&) {
      if (status != 200) return FakeServer::statusOnly(status);
      return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", data}});
    });
  }
};

TEST_F(ParamFetchTest, TheParametersAreSetAndPosted) {
  std::vector<Value> posted;
  // Registered before the start, so that the post made during the fetch is not missed.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, PUXSetting::kParamChangedNotification, {}, [&](const auto& n) { posted.push_back(n.userInfo); });
  auto manager = QZParamFetchManager::sharedParamFetchManager();
  EXPECT_EQ(manager, QZParamFetchManager::sharedParamFetchManager());
  std::vector<bool> answers;
  manager->startParamFetchCompletionBlock([&](bool ok) { answers.push_back(ok); });
  // The flag is already up when the start returns, before any reply is handled, and must be down
  // again once the block has been answered.
  EXPECT_TRUE(manager->fetching());
  ASSERT_TRUE(runUntil([&] { return !answers.empty(); }));
  // Comparing the whole list checks the count too: a block answered twice would give {true, true}
  // and fail.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(manager->fetching());
  EXPECT_EQ(*PUXSetting::sharedSetting()->params(), cloudServer.companyParams());
  EXPECT_EQ(posted, std::vector<Value>{cloudServer.companyParams()});
  auto rec = *cloudServer.server().lastRequest("/3vav/appParamsJX.action");
  EXPECT_EQ((*rec.json())["mID"], "10109");
}

TEST_F(ParamFetchTest, AnythingButADictionaryOfParametersAnswersNo) {
  // A marker set beforehand. Finding it unchanged after each row shows that a refused answer
  // neither replaces nor clears the parameters.
  PUXSetting::sharedSetting()->setParams(Value{{"kept", 1}});
  struct Case {
    Value data;
    int status;
  } cases[] = {
      {{{"params", Value::array({1, 2})}}, 200},
      {{{"params", "autoLogin=1"}}, 200},
      {{{"params", nullptr}}, 200},
      {Value::array({{{"params", Value::object()}}}), 200},
      {"params", 200},
      {nullptr, 200},
      {{{"params", Value::object()}}, 500},
  };
  auto manager = QZParamFetchManager::sharedParamFetchManager();
  // The rows cover an array, a string and null under "params", then data that is itself an array,
  // a string or null, and last a status of 500.
  for (const auto& c : cases) {
    answerParamsWith(c.data, c.status);
    std::vector<bool> answers;
    manager->startParamFetchCompletionBlock([&](bool ok) { answers.push_back(ok); });
    ASSERT_TRUE(runUntil([&] { return !answers.empty(); })) << c.data.dump();
    EXPECT_EQ(answers, std::vector<bool>{false}) << c.data.dump();
    // If the flag stayed up, the next row's start would be refused at once and its "no" would say
    // nothing about the data.
    EXPECT_FALSE(manager->fetching());
    EXPECT_EQ(*PUXSetting::sharedSetting()->params(), (Value{{"kept", 1}})) << c.data.dump();
  }
}

TEST_F(ParamFetchTest, ASecondStartWhileOneRunsIsAnsweredOnceAndTheFirstKeepsItsAnswer) {
  cloudServer.server().on("POST", "/3vav/appParamsJX.action", [&](const auto&) {
    auto r = FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", {{"params", {{"a", 1}}}}}});
    // The delay keeps the first fetch running while the second start is made.
    r.delay = 0.3;
    return r;
  });
  auto manager = QZParamFetchManager::sharedParamFetchManager();
  std::vector<bool> first, second;
  manager->startParamFetchCompletionBlock([&](bool ok) { first.push_back(ok); });
  manager->startParamFetchCompletionBlock([&](bool ok) { second.push_back(ok); });
  // Checked before the loop runs, so the refusal must have come from inside the start call itself.
  EXPECT_EQ(second, std::vector<bool>{false}) << "answered at once";
  ASSERT_TRUE(runUntil([&] { return !first.empty(); }));
  // Running for 0.5, longer than the 0.3 delay, leaves time for a stray second request or answer
  // to show up in the checks below.
  platform::testing::runFor(0.5);
  EXPECT_EQ(first, std::vector<bool>{true});
  EXPECT_EQ(second, std::vector<bool>{false});
  EXPECT_EQ(cloudServer.server().requestCount("/3vav/appParamsJX.action"), 1u);
}

// A second cloud server stands in for company 102 and is made the built-in host, so the logo
// requests go there and not to the fixture's own server. The number "102" ties together the
// setting, the file name and the key of the stored time.
class LogoTest : public CloudTest {
 protected:
  // Company 102's data set.
  static Value company102() {
    Value data = FakeImServer::defaultDataSet();
    data["company"]["eid"] = "102";
    return data;
  }
  // The base set-up comes first and the overrides follow, so the host and company number written
  // here are the ones in force during the test.
  void SetUp() override {
    CloudTest::SetUp();
    ASSERT_TRUE(cloud102.start());
    writeInfo({{TesselClient::kCloudAuthDefaultHostInfoKey, cloud102.host()}});
    PUXSetting::sharedSetting()->cust3gNo = "102";
  }
  void TearDown() override {
    cloud102.stop();
    CloudTest::TearDown();
  }
  // An empty result means there is no path or nothing readable there, which the tests take as "not
  // stored".
  std::optional<std::string> logoFile() {
    auto path = PUXFileManager::fileFullPathAtDocumentsDirectory("customerLogo_102");
    auto data = path ? platform::Data::dataWithContentsOfFile(*path) : std::nullopt;
    if (!data) return std::nullopt;
    return std::string(data->view());
  }
  // run() reports nothing back, so the request count is the only signal. It is read before the
  // run, so the helper also works for a second request.
  void runAndWait(const std::shared_ptr<CustomerLogoDownloadService>& service) {
    size_t before = cloud102.server().requestCount("/3vav/customerLogoDownload.action");
    service->run();
    ASSERT_TRUE(runUntil([&] { return cloud102.server().requestCount("/3vav/customerLogoDownload.action") > before; }));
    // The count rises when the request arrives, before the client has handled the reply. This
    // extra time lets the file and its time be written.
    platform::testing::runFor(0.2);
  }
  FakeCloudServer cloud102{company102()};
};

TEST_F(LogoTest, TheLogoIsStoredAndItsTimeSentNextTime) {
  // The two control bytes at the end show that the content survives as raw bytes and not just as
  // text.
  cloud102.setLogo("PNG-bytes\x01\x02", "2026-12-10 10:00:00");
  auto service = CustomerLogoDownloadService::init();
  runAndWait(service);
  EXPECT_EQ((*cloud102.server().lastRequest()->json())["lastUpdateTime"], "");
  EXPECT_EQ(logoFile(), "PNG-bytes\x01\x02");
  EXPECT_EQ(PUXSetting::sharedSetting()->logoUpdateTimes["102"], "2026-12-10 10:00:00");

  // Nothing newer: nothing rewritten.
  runAndWait(service);
  EXPECT_EQ((*cloud102.server().lastRequest()->json())["lastUpdateTime"], "2026-12-10 10:00:00");
  EXPECT_EQ(logoFile(), "PNG-bytes\x01\x02");
}

TEST_F(LogoTest, ALogoThatIsNotStoredRecordsNoTime) {
  struct Case {
    const char* name;
    Value data;
  } cases[] = {
      {"empty logo", {{"logo", ""}, {"lastUpdateTime", "T1"}}},
      {"not Base64", {{"logo", "@@not base64@@"}, {"lastUpdateTime", "T2"}}},
      {"logo of the wrong type", {{"logo", 12}, {"lastUpdateTime", "T3"}}},
      {"data of the wrong type", Value::array({"logo"})},
  };
  auto service = CustomerLogoDownloadService::init();
  for (const auto& c : cases) {
    // The handler refers to c, which is valid because the request is answered within this turn of
    // the loop and the next turn installs a new handler.
    cloud102.server().on("POST", "/3vav/customerLogoDownload.action", [&](const auto&) {
      return FakeServer::json({{"success", true}, {"error", ""}, {"errorCode", 0}, {"data", c.data}});
    });
    runAndWait(service);
    EXPECT_FALSE(logoFile()) << c.name;
    // A time recorded without its file would be sent as lastUpdateTime on the next run, as if the
    // logo were already held.
    EXPECT_FALSE(platform::find(PUXSetting::sharedSetting()->logoUpdateTimes, "102")) << c.name;
  }
  // A company number that is not a file name is never asked for a file.
  EXPECT_FALSE(CustomerLogoDownloadService::logoFileName("../102"));
  // An empty number gives no name either, rather than the bare prefix "customerLogo_".
  EXPECT_FALSE(CustomerLogoDownloadService::logoFileName(""));
  EXPECT_EQ(CustomerLogoDownloadService::logoFileName("102"), "customerLogo_102");
}

TEST_F(LogoTest, NothingIsAskedWithoutACompany) {
  PUXSetting::sharedSetting()->cust3gNo.clear();
  CustomerLogoDownloadService::init()->run();
  // No request is expected, so there is nothing to wait for; the loop simply runs a while before
  // the total count is checked.
  platform::testing::runFor(0.1);
  EXPECT_EQ(cloud102.server().requestCount(), 0u);
}

}  // namespace
