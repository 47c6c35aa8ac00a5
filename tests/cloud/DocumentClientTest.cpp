// The document clients: the JSON actions, the download with resume and
// progress, and the signed list and collect requests.
#include "CloudFixture.h"

#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/JXCloudClient.h"
#include "lorvist_common/net/JXWbClient.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "media/FileModel.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressView.h"

#include <fstream>

using namespace cloud;

namespace {

// Drives the document clients against a fake document server and checks both sides: the request
// the server received, and the file, notification or alert the client produced. The fixture points
// the shared services context, company and tokens at the fake before each test and puts them back
// or clears them afterwards. Downloads report to the recording delegate, while the signed list and
// collect requests report through the notification center. The tests start a request, run the loop
// until a report arrives, and only then look at the results.
class RecordingCloudDelegate : public QZCloudAPIDelegate {
 public:
  std::vector<std::string> finished;
  // One entry for each failed download; the entry itself is empty when the failure came without an
  // error, as it does for an answer other than 200.
  std::vector<std::optional<platform::Error>> failed;
  void QZCloudAPIDidFinishedRequestWithResponeString(JXCloudClient&, const std::string&) override {}
  void QZCloudAPIDidFailedRequestWithError(JXCloudClient&, const std::optional<platform::Error>&) override {}
  void QZCloudAPIDidFinishedDownloadWithDownloadPath(JXCloudClient&, const std::string& path) override {
    finished.push_back(path);
  }
  void QZCloudAPIDidFailedDownloadWithError(JXCloudClient&, const std::optional<platform::Error>& e) override {
    failed.push_back(e);
  }
  // Counts successes and failures together, so a wait for one report also ends when the download
  // fails, and a count of zero proves that neither was reported.
  size_t reports() const { return finished.size() + failed.size(); }
};

class DocumentClientTest : public CloudTest {
 protected:
  void SetUp() override {
    CloudTest::SetUp();
    ASSERT_TRUE(docs.start());
    auto context = QZDudizServicesContext::defaultContext();
    // The context is shared by the whole process, so its two addresses are kept before they are
    // overwritten and TearDown can restore them.
    savedBase = context->serverBaseURL();
    savedSNSBase = context->serverSNSBaseURL();
    context->setServerBaseURL(docs.baseURL());
    context->setServerSNSBaseURL(docs.snsBaseURL());
    auto company = CompanyDataModel::init();
    company->setEid("10109");
    // The network id becomes the last part of the client's signed base URL and is sent in the body
    // of a download, so the company must carry the id that the fake knows.
    company->setWbNetworkId(docs.networkId());
    auto& managers = QZManagerContext::globalManagerContext();
    managers.communityManager().setCurrentCompany(company);
    // This pair signs the list and collect requests; the JSON actions and the download send the IM
    // token in the openToken header instead.
    managers.userManager().setAccessToken(QZAuthToken::initWithKeySecret("oauth-p01", "oauth-secret-p01"));
    PUXConfig::sharedConfig()->user()->setOpenId("open-p01");
    client = JXCloudClient::init();
    delegate = std::make_shared<RecordingCloudDelegate>();
    client->setDelegate(delegate);
  }
  // Takes things down in the reverse order: the client goes before the document server it talks
  // to, and the base fixture goes last because it stops the other servers.
  void TearDown() override {
    client.reset();
    auto context = QZDudizServicesContext::defaultContext();
    context->setServerBaseURL(savedBase);
    context->setServerSNSBaseURL(savedSNSBase);
    // These managers outlive the test, so the company and token are cleared to keep them out of
    // the next one.
    auto& managers = QZManagerContext::globalManagerContext();
    managers.communityManager().setCurrentCompany(nullptr);
    managers.userManager().setAccessToken(nullptr);
    // The observers were added under this fixture's address and their blocks refer to locals of
    // the test body, so they must not stay registered.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    docs.stop();
    CloudTest::TearDown();
  }
  // Takes optionals so that a test can tell a missing id or extension from an empty one.
  static std::shared_ptr<FileModel> file(std::optional<std::string> id, std::optional<std::string> ext) {
    auto f = FileModel::init();
    f->setFileId(std::move(id));
    f->setExt(std::move(ext));
    return f;
  }
  // A file that cannot be read gives no value rather than empty text, so a comparison with the
  // server's content cannot mistake a missing file for an empty one.
  static std::optional<std::string> contents(const std::string& path) {
    auto d = platform::Data::dataWithContentsOfFile(path);
    if (!d) return std::nullopt;
    return std::string(d->view());
  }

  FakeDocumentServer docs;
  std::string savedBase, savedSNSBase;
  std::shared_ptr<JXCloudClient> client;
  std::shared_ptr<RecordingCloudDelegate> delegate;
};

TEST_F(DocumentClientTest, TheJsonActionsSendNumbersAndTheToken) {
  auto [recorder, action] = Recorder::make();
  auto wb = JXWbClient::initWithTargetAction(recorder, action);
  EXPECT_EQ(wb->baseUrlString(), docs.baseURL());
  // The missing folder is sent as an empty docBoxId, not left out of the body.
  wb->getMyFileAtIndexPageSizeNetworkIdDocBox(2, 20, docs.networkId(), std::nullopt);
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 1; }));
  auto rec = *docs.server().lastRequest();
  EXPECT_EQ(rec.path, "/docrest/doc/user/myDocs");
  EXPECT_EQ(rec.header("openToken"), im.tokenOf("p01"));
  // Compares the whole body, so an additional or missing key fails too. The desc flag is sent
  // although the call does not pass it.
  EXPECT_EQ(*rec.json(), (Value{{"ua", PUXConnect::userAgent()}, {"pageIndex", 2}, {"pageSize", 20}, {"docBoxId", ""},
                                {"networkId", docs.networkId()}, {"desc", true}}));
  // Checks the stored type apart from the value: the page index must go out as an integer, not as
  // 2.0.
  EXPECT_TRUE((*rec.json())["pageIndex"].is_number_integer());

  // A missing file id does not stop the request. It goes out as empty text, and the refusal comes
  // back in the server's envelope.
  wb->stowFile(std::nullopt);
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 2; }));
  EXPECT_EQ(*docs.server().lastRequest()->json(), (Value{{"ua", PUXConnect::userAgent()}, {"fileId", ""}}));
  EXPECT_FALSE(recorder->calls[1].result.envelope->success()) << "no such file";

  wb->stowFile("f2");
  wb->getFileListAtIndexPageSizeTypeNetworkId(1, 10, std::nullopt, std::nullopt);
  // Two requests are under way at once and either may end first, so the wait is for both, and the
  // body below is looked up by path instead of as the last request.
  ASSERT_TRUE(runUntil([&] { return recorder->calls.size() == 4; }));
  EXPECT_EQ(*docs.server().lastRequest("/docrest/doc/user/showmydoc")->json(),
            (Value{{"ua", PUXConnect::userAgent()}, {"pageIndex", 1}, {"pageSize", 10}, {"type", ""}, {"networkId", ""},
                   {"desc", true}}));
  // Only f2 is stowed, which also shows that the earlier request with the empty id left nothing
  // behind.
  EXPECT_EQ(docs.stowedBy("p01"), std::set<std::string>{"f2"});
}

TEST_F(DocumentClientTest, ADownloadLandsInTheFileFolderWithProgress) {
  auto progress = std::make_shared<platform::ui::ProgressView>();
  client->setProgressDelegate(progress);
  client->downLoadFileByFile(file("f1", "pdf"));
  // The type and the downloading flag must be set as soon as the call returns, before the loop has
  // run.
  EXPECT_EQ(client->requestType(), "downloadFile");
  EXPECT_TRUE(client->isDownloadingFile());
  ASSERT_TRUE(runUntil([&] { return delegate->reports() == 1; }));
  const std::string path = *ContactUtils::fileFilePath() + "/f1.pdf";
  EXPECT_EQ(delegate->finished, std::vector<std::string>{path});
  EXPECT_EQ(contents(path), docs.contentOf("f1"));
  // The data is gathered in the temporary folder under the same name, and nothing may be left
  // there once the file is in place.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*ContactUtils::fileTempFilePath() + "/f1.pdf"));
  EXPECT_DOUBLE_EQ(progress->progress(), 1.0);

  auto rec = *docs.server().lastRequest("/docrest/doc/user/downloadfile");
  EXPECT_EQ(rec.header("openToken"), im.tokenOf("p01"));
  auto body = *rec.json();
  EXPECT_EQ(body["fileId"], "f1");
  EXPECT_EQ(body["networkId"], docs.networkId());
  EXPECT_TRUE(body["ua"].get<std::string>().starts_with("10200/"));
}

TEST_F(DocumentClientTest, APartialDownloadResumes) {
  const std::string whole = *docs.contentOf("f1");
  const std::string temp = *ContactUtils::fileTempFilePath() + "/f1.pdf";
  // The stream is a temporary that is closed at the end of this statement, so the five bytes are
  // on disk before the download looks for them.
  std::ofstream(temp) << whole.substr(0, 5);
  auto progress = std::make_shared<platform::ui::ProgressView>();
  client->setProgressDelegate(progress);
  client->downLoadFileByFile(file("f1", "pdf"));
  ASSERT_TRUE(runUntil([&] { return delegate->reports() == 1; }));
  // Offsets start at 0, so with bytes 0 to 4 present the first missing one is 5.
  EXPECT_EQ(docs.server().lastRequest()->header("Range"), "bytes=5-");
  ASSERT_EQ(delegate->finished.size(), 1u);
  // Only the old five bytes followed by the new ones make the whole; overwriting the start or
  // fetching it twice would differ.
  EXPECT_EQ(contents(delegate->finished[0]), whole);
  EXPECT_DOUBLE_EQ(progress->progress(), 1.0);
}

TEST_F(DocumentClientTest, AMissingDocumentFailsWithoutAFile) {
  const std::string path = *ContactUtils::fileFilePath() + "/gone.pdf";
  client->downLoadFileByFile(file("gone", "pdf"));
  ASSERT_TRUE(runUntil([&] { return delegate->reports() == 1; }));
  // The wait also ends on a success, so this must hold before the first failure is read.
  ASSERT_EQ(delegate->failed.size(), 1u);
  EXPECT_FALSE(delegate->failed[0]) << "an answer other than 200 carries no error";
  // The body of the failed answer must not be saved under the document's name.
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(path));
}

TEST_F(DocumentClientTest, NamesThatLeaveTheFolderAreRefused) {
  struct Case {
    // Covers separators, dots, empty and missing parts, and a zero byte. That last id is built
    // with an explicit length of 2, since a plain literal would end at the zero and give an
    // acceptable "f".
    std::optional<std::string> id, ext;
  } cases[] = {{"../f1", "pdf"}, {"f1", "../x"}, {"", "pdf"}, {"f1", ""}, {"..", "pdf"}, {".", "pdf"},
               {"a\\b", "pdf"},  {"f1", "p.df"}, {std::nullopt, "pdf"}, {"f1", std::nullopt},
               {std::string("f\0", 2), "pdf"}};
  for (const auto& c : cases) {
    EXPECT_FALSE(JXCloudClient::downloadFileNameForFile(*file(c.id, c.ext))) << c.id.value_or("-") << "." << c.ext.value_or("-");
    // The wait below is for exactly one failure, so those of earlier cases have to go first.
    delegate->failed.clear();
    client->downLoadFileByFile(file(c.id, c.ext));
    ASSERT_TRUE(runUntil([&] { return delegate->failed.size() == 1; }));
    // Unlike an answer other than 200, a refused name does carry an error.
    EXPECT_TRUE(delegate->failed[0]);
  }
  // The count covers all the cases: names are refused before anything is sent.
  EXPECT_EQ(docs.server().requestCount(), 0u);
  EXPECT_EQ(JXCloudClient::downloadFileNameForFile(*file("f-1_b", "PDF2")), "f-1_b.PDF2");
}

TEST_F(DocumentClientTest, AStoppedDownloadReportsNothing) {
  client->downLoadFileByFile(file("f1", "pdf"));
  // Stops the download before the loop has had a turn; the one below is stopped while the server
  // is still holding its answer.
  client->stopRequest();
  platform::testing::runFor(0.3);

  docs.server().on("POST", "/docrest/doc/user/downloadfile", [](const auto&) {
    auto r = FakeServer::text("slow", 200, "application/octet-stream");
    r.delay = 0.3;
    return r;
  });
  client->downLoadFileByFile(file("f1", "pdf"));
  // The count covers the whole test, so this relies on the first download having sent nothing.
  ASSERT_TRUE(runUntil([&] { return docs.server().requestCount() == 1; }));
  client->stopRequest();
  // Waits longer than the delay of 0.3 seconds, so a late answer would have been reported by now.
  platform::testing::runFor(0.6);
  EXPECT_EQ(delegate->reports(), 0u);

  // A delegate that implements no download report: the download ends silently.
  struct Bare : QZCloudAPIDelegate {
    void QZCloudAPIDidFinishedRequestWithResponeString(JXCloudClient&, const std::string&) override {}
    void QZCloudAPIDidFailedRequestWithError(JXCloudClient&, const std::optional<platform::Error>&) override {}
  };
  auto bare = std::make_shared<Bare>();
  client->setDelegate(bare);
  client->downLoadFileByFile(file("f2", "xlsx"));
  // With no report to wait for, the file itself is the sign that the download ended. The slow
  // route is still in force, so only its existence is checked, not its content.
  ASSERT_TRUE(runUntil([&] { return platform::FileManager::fileExistsAtPath(*ContactUtils::fileFilePath() + "/f2.xlsx"); }));
}

TEST_F(DocumentClientTest, TheSignedRequestsPostTheirNotifications) {
  EXPECT_EQ(client->baseURL(), docs.snsBaseURL() + "/" + docs.networkId());
  std::vector<Value> lists;
  std::vector<std::string> collected;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, JXCloudClient::kFileListNotification, {}, [&](const auto& n) { lists.push_back(n.userInfo); });
  center.addObserver(this, JXCloudClient::kCollectFileNotification, {},
                     [&](const auto& n) { collected.push_back(*n.object.template as<std::string>()); });

  client->getFileListByFolderIdPageIndex("", 1);
  EXPECT_EQ(client->requestType(), "getList");
  ASSERT_TRUE(runUntil([&] { return lists.size() == 1; }));
  auto rec = *docs.server().lastRequest();
  EXPECT_TRUE(rec.header("Authorization").starts_with("OAuth "));
  EXPECT_NE(rec.header("Authorization").find("oauth_token=\"oauth-p01\""), std::string::npos);
  // Fixes the order of the parameters as well as the values the call does not pass: sort, desc and
  // pageSize. An empty folder id still sends its key.
  EXPECT_EQ(rec.target.substr(rec.target.find('?')), "?docBoxId=&sort=1&desc=true&pageSize=20&pageIndex=1");
  EXPECT_EQ(lists[0]["docBoxs"].size(), 2u);
  EXPECT_TRUE(lists[0]["docInfos"].is_array());

  client->collectFileAndFoldId("f1", "b 1&x");
  ASSERT_TRUE(runUntil([&] { return collected.size() == 1; }));
  EXPECT_EQ(collected, std::vector<std::string>{"Success"});
  // Sent as it is, the ampersand would end the parameter, and the server would read "b 1" and a
  // separate x.
  EXPECT_EQ(docs.server().lastRequest()->query.find("docBoxId")->second, "b 1&x") << "ids are encoded";

  // A list answer without both parts is a failed list.
  docs.server().on("GET", "/snsapi/" + docs.networkId() + "/document/myDocs.json",
                   [](const auto&) { return FakeServer::json({{"docBoxs", Value::array()}}); });
  client->getFileListByFolderIdPageIndex("b1", 2);
  ASSERT_TRUE(runUntil([&] { return !platform::ui::AlertView::visibleAlerts().empty(); }));
  auto alert = platform::ui::AlertView::visibleAlerts().back();
  EXPECT_EQ(alert->title(), "温馨提醒");
  EXPECT_EQ(alert->message(), "获取文件列表失败");
  // The failed list shows an alert and posts no notification, so the count stays at the one good
  // list.
  EXPECT_EQ(lists.size(), 1u);

  QZManagerContext::globalManagerContext().userManager().setAccessToken(nullptr);
  docs.server().on("GET", "/snsapi/" + docs.networkId() + "/document/myDoc/add.json",
                   [](const auto&) { return FakeServer::statusOnly(401); });
  client->collectFileAndFoldId("f1", "b1");
  ASSERT_TRUE(runUntil([&] { return collected.size() == 2; }));
  // A failed collect uses the same notification as a successful one, told apart only by its text,
  // and not an alert as the list does.
  EXPECT_EQ(collected[1], "Fail");
}

}  // namespace
