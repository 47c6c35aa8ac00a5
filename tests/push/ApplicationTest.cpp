// The SDK's application information, its configuration lookup and its
// analytics report.
#include "platform/core/AppHome.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/web/AnalyticsLogger.h"
#include "sdk/Application.h"
#include "sdk/BrenxSDK_AnalysisCollect.h"
#include "support/PlatformTest.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::Value;
using sdk::Application;

namespace {

class ApplicationTestApplicationTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The bundle identifier and version set here reappear in the application's name and version,
    // in the client id and in the analytics records.
    writePlist("Info.plist", {{"CFBundleIdentifier", "com.example.sdk"}, {"CFBundleVersion", "42"}});
  }
  void writePlist(const std::string& name, const Value& v) {
    ASSERT_TRUE(platform::PropertyList::write(v, platform::PropertyListFormat::XML, resourcesPath() + "/" + name));
  }
  static void writeFile(const std::string& path, const std::string& contents) { std::ofstream(path) << contents; }
};

}  // namespace

TEST_F(ApplicationTestApplicationTest, ConfigurationLookupPrefersTheCommonFileAndNeedsIt) {
  writePlist("Svc.plist", {{"both", "own"}, {"ownOnly", "own"}});
  // Created before the common file exists and kept throughout, which shows that a later lookup
  // through the same object sees the new file.
  auto app = Application::initWithSDKName("Svc");
  // Without the common file the SDK-named one is never read.
  EXPECT_EQ(app->getSDKConfigValueByKey("ownOnly"), std::nullopt);

  writePlist("BrenxSDK.plist", {{"both", "common"}, {"BrenxAPPName", "demo"}});
  EXPECT_EQ(app->getSDKConfigValueByKey("both"), Value("common"));
  // A key missing from the common file is looked up in Svc.plist; "both" is in each file and the
  // common value wins.
  EXPECT_EQ(app->getSDKConfigValueByKey("ownOnly"), Value("own"));
  EXPECT_EQ(app->getSDKConfigValueByKey("neither"), std::nullopt);
  // Read anew on each lookup; the application name only at creation.
  EXPECT_EQ(app->BrenxAPPName(), std::nullopt);
  EXPECT_EQ(Application::initWithSDKName("Svc")->BrenxAPPName(), "demo");
  // Without an SDK name only the common file counts.
  EXPECT_EQ(Application::init()->getSDKConfigValueByKey("ownOnly"), std::nullopt);
}

TEST_F(ApplicationTestApplicationTest, CommonValuesSplitAtColons) {
  struct Case {
    std::string text;
    std::vector<std::string> parts;
  };
  // Colons alone separate, so "a,b" stays whole. Empty parts are kept: an empty text gives one
  // empty part, and "a:" gives "a" and an empty one.
  for (const Case& c : {Case{"a:b", {"a", "b"}}, Case{"a,b", {"a,b"}}, Case{"", {""}},
                        Case{"h1,h2:1883:x", {"h1,h2", "1883", "x"}}, Case{"a:", {"a", ""}}}) {
    EXPECT_EQ(Application::parseCommaList(c.text), c.parts) << c.text;
  }
  writePlist("BrenxSDK.plist", {{"url", "10.0.0.1:1883"}, {"number", 5}});
  auto app = Application::init();
  EXPECT_EQ(app->getCommonConfigValueByKey("url"), (std::vector<std::string>{"10.0.0.1", "1883"}));
  // A value that is not text gives no result, the same as a missing key, and is not turned into
  // "5".
  EXPECT_EQ(app->getCommonConfigValueByKey("number"), std::nullopt);
  EXPECT_EQ(app->getCommonConfigValueByKey("missing"), std::nullopt);
}

// Of the 32 digits the first and last eight are dropped and the middle 16 kept, in upper case:
// 90015098 and 28e17f72 go, 3CD24FB0D6963F7D stays.
TEST_F(ApplicationTestApplicationTest, ClientIdIsTheStableMiddleOfTheUpperCaseDigest) {
  // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72.
  EXPECT_EQ(Application::MD5upper("abc"), "3CD24FB0D6963F7D");
  auto app = Application::init();
  std::string id = app->getMD5ClientID();
  ASSERT_EQ(id.size(), 16u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
  // The digest is taken over the device id, an underscore and the bundle identifier, so two apps
  // on one device get different ids.
  EXPECT_EQ(id, Application::MD5upper(app->deviceID() + "_com.example.sdk"));
  // A second application object must find the same device id again, or the client id would change.
  EXPECT_EQ(Application::init()->getMD5ClientID(), id);
  EXPECT_EQ(app->deviceID().size(), 36u);
  EXPECT_EQ(app->appName(), "com.example.sdk");
  EXPECT_EQ(app->appVersion(), "42");
}

TEST_F(ApplicationTestApplicationTest, ExpiryDatesCarryIntoTheNextMonthAndYear) {
  // 2026-12-30 10:00 in Shanghai.
  useManualClock(platform::Date(1798596000.0));
  EXPECT_EQ(Application::getExpireDay(0), "2026-12-30");
  // 30 plus 5 is 35, less the 31 days of December gives the 4th of January.
  EXPECT_EQ(Application::getExpireDay(5), "2027-01-04");
  // No leap day falls in between, so 365 days lead to the same date a year later.
  EXPECT_EQ(Application::getExpireDay(365), "2027-12-30");
}

TEST_F(ApplicationTestApplicationTest, FileHelpers) {
  std::string docs = Application::getDocumentDicPath();
  writeFile(docs + "/note.txt", "hello");
  EXPECT_EQ(Application::getDataFormDocumentFilePath("note.txt")->toString(), "hello");
  EXPECT_EQ(Application::getDataByFullFilePath(docs + "/note.txt")->toString(), "hello");
  // A file URL is accepted as well as a plain path.
  EXPECT_EQ(Application::getDataByFullFilePath("file://" + docs + "/note.txt")->toString(), "hello");
  // A missing file gives no value, not empty data.
  EXPECT_EQ(Application::getDataByFullFilePath(docs + "/none.txt"), std::nullopt);
  // The name is appended as it is.
  EXPECT_TRUE(Application::isFileExist("/note.txt"));
  EXPECT_FALSE(Application::isFileExist("note.txt"));
  // Written without a slash, so the file lies next to the Documents directory with that
  // directory's name in front of its own. The same call that was false above now finds it.
  writeFile(docs + "note.txt", "beside");
  EXPECT_TRUE(Application::isFileExist("note.txt"));
  // A relative path may not climb out of Documents.
  writeFile(appHome() + "/secret.txt", "no");
  EXPECT_EQ(Application::getDataFormDocumentFilePath("../secret.txt"), std::nullopt);
  EXPECT_TRUE(Application::isFullPathFilePath(appHome() + "/secret.txt"));
  writeFile(resourcesPath() + "/sub.caf", "caf");
  // Name and extension are passed separately and come back as a full path in the resources
  // directory.
  EXPECT_EQ(Application::getResoureOfFileExtension("sub", "caf"), resourcesPath() + "/sub.caf");
  EXPECT_EQ(Application::init()->applicationDataFromFile("sub.caf")->toString(), "caf");
}

TEST_F(ApplicationTestApplicationTest, UserDefaultsAreReadAsText) {
  auto app = Application::init();
  app->setUserInfoValueByKey(Value(1883), "port");
  // The number was stored as a number and is turned into text on reading.
  EXPECT_EQ(app->getUserInofByKey("port"), "1883");
  // Setting no value clears the key, so it then reads as missing.
  app->setUserInfoValueByKey(std::nullopt, "port");
  EXPECT_EQ(app->getUserInofByKey("port"), std::nullopt);
}

TEST_F(ApplicationTestApplicationTest, CreatingAServiceReportsItsUse) {
  // The reported version comes from the common configuration file, not from Info.plist.
  writePlist("BrenxSDK.plist", {{"SDK_Version", "2.3"}});
  auto app = Application::initWithSDKName("BrenxSDK_FileService");
  ASSERT_NE(app->analysisSDK(), nullptr);
  auto sent = platform::web::AnalyticsLogger::shared().sentRecords();
  // Creation alone sends the record; no other call is needed.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].tag, "sdkAnalytics");
  EXPECT_EQ(sent[0].metadata, (Value{{"sdkName", "BrenxSDK_FileService"},
                                     {"sdkVersion", "2.3"},
                                     {"_activity", "com.example.sdk42_activity"}}));
  // Each record is also written as a line of JSON in the caches directory, which is read back
  // here.
  std::ifstream file(platform::AppHome::caches() + "/analytics.jsonl");
  std::string line;
  EXPECT_TRUE(std::getline(file, line));
  EXPECT_NE(line.find("\"sdkAnalytics\""), std::string::npos);
}

// No BrenxSDK.plist is written, so there is no version; the service is still created, but one
// error line takes the place of the record.
TEST_F(ApplicationTestApplicationTest, WithoutAVersionNoReportIsSent) {
  Application::initWithSDKName("BrenxSDK_FileService");
  EXPECT_TRUE(platform::web::AnalyticsLogger::shared().sentRecords().empty());
  EXPECT_EQ(logs().count("TAG: AnalysisCollectTAG, error:"), 1u);
}

TEST_F(ApplicationTestApplicationTest, AnalyticsRecordsAndTheirGuards) {
  // 1000.75 seconds after the 2001 reference date; the fraction shows where times are cut to whole
  // seconds.
  useManualClock(platform::Date(platform::Date::kReferenceDateOffset + 1000.75));
  auto c = BrenxSDK_AnalysisCollect::init();
  c->enable();
  // Without a start time the application's time counts from 2001.
  c->appRetainTimeLog();
  c->pageStartRecordTime("home");
  advance(2.5);
  c->pageRetainTimeLog();
  // Neither this nor the next call has data to send, so of the five logging calls three produce a
  // record.
  c->eventLog(std::nullopt);
  c->userInfoLog(std::nullopt);
  c->userInfoLog(Value::array({1, 2}));
  auto sent = platform::web::AnalyticsLogger::shared().sentRecords();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].metadata["appRetainTime"], "1000.000000");
  EXPECT_EQ(sent[1].tag, "AppRetainTimeTAG");
  // After the advance the clock stands at 1003.25. Less a start of 1000, the whole seconds of
  // 1000.75, that gives 3.25 and not 2.5.
  EXPECT_EQ(sent[1].metadata["pageRetainTime"], "3.250000");
  EXPECT_EQ(sent[1].metadata["pageName"], "home");
  // A metadata that cannot take "_activity" goes out as it is, after an error line.
  EXPECT_EQ(sent[2].metadata, Value::array({1, 2}));
  EXPECT_EQ(logs().count("error: userInfoMeta is nil"), 1u);
  EXPECT_EQ(logs().count("TAG: AnalysisCollectTAG, error:"), 3u);

  // Either a tag or metadata with content is enough. No tag together with an empty object is
  // refused.
  EXPECT_FALSE(BrenxSDK_AnalysisCollect::validateAnalysisData(std::nullopt, Value::object()));
  EXPECT_TRUE(BrenxSDK_AnalysisCollect::validateAnalysisData("t", std::nullopt));
  EXPECT_TRUE(BrenxSDK_AnalysisCollect::validateAnalysisData(std::nullopt, Value{{"k", "v"}}));
}
