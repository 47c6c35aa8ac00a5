/*
 * Drives the file detail and preview screens against a local fake document server, inside a real
 * window and navigation stack. The fixture points the app's shared context, company and user at
 * that server, and the tests push screens, press their buttons and turn the run loop until a state
 * appears. Downloads go from the server to a temporary file and then to the local path, which
 * decides what the screens offer. Some tests replace a server handler to force a stall, an error
 * or a refusal, and must do so before the request is sent.
 */
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "dazarur_common/Classes/Views/QZProgressView.h"
#include "media/JXFileDetailViewController.h"
#include "media/JXFilePreviewViewController.h"
#include "platform/core/Data.h"
#include "platform/core/FileManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/NetErrors.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "support/FakeDocumentServer.h"
#include "support/FakeImServer.h"
#include "support/FakeOpenSystemServer.h"
#include "support/PlatformTest.h"
#include "support/RunLoopDriving.h"
#include "support/Snapshot.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace downloads {
namespace {

using platform::Value;
using platform::testing::FakeDocumentServer;
using platform::testing::FakeServer;
using platform::testing::runFor;
using platform::testing::runUntil;
using platform::ui::AlertView;

constexpr const char* kLongDocument = "f9";

// Starts from the default data, so persons and the rest stay available, and replaces the
// documents. The constructor and SetUp each build their own copy, one for the server and one to
// look up the token, so the result should not vary between calls. The content of f1 is 13 bytes
// long, the size the download tests declare for it.
Value fileScreensDataSet() {
  Value data = platform::testing::FakeImServer::defaultDataSet();
  std::string big(300 * 1024, 'd');
  data["documents"] = {
      {"boxes", Value::array({{{"id", "b1"}, {"name", "项目资料"}, {"parentId", ""}}})},
      {"files", Value::array({{{"fileId", "f1"}, {"fileName", "方案.pdf"}, {"ext", "pdf"}, {"docBoxId", "b1"}, {"content", "%PDF-1.4 plan"}},
                              {{"fileId", "z1"}, {"fileName", "资料.zip"}, {"ext", "zip"}, {"docBoxId", "b1"}, {"content", "PK zip"}},
                              {{"fileId", "t1"}, {"fileName", "notes.txt"}, {"ext", "txt"}, {"docBoxId", "b1"},
                               {"content", "<script>document.title='ran'</script>plain"}},
                              {{"fileId", kLongDocument}, {"fileName", "大文件.pdf"}, {"ext", "pdf"}, {"docBoxId", "b1"}, {"content", big}}})}};
  return data;
}

class FileScreensTest : public PlatformTest {
 protected:
  FileScreensTest() : docs_(fileScreensDataSet()) {}
  // The server is started before its base URL is read, and the old URL is saved before it is
  // overwritten. Company and user are in place before any screen is opened.
  void SetUp() override {
    PlatformTest::SetUp();
    ASSERT_TRUE(docs_.start());
    auto context = QZDudizServicesContext::defaultContext();
    savedBase_ = context->serverBaseURL();
    context->setServerBaseURL(docs_.baseURL());
    auto company = CompanyDataModel::init();
    company->setEid("10109");
    company->setWbNetworkId(docs_.networkId());
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(company);
    auto user = UserDataModel::init();
    user->setUserId("p01");
    user->setOpenId("open-p01");
    const Value cloud = platform::testing::FakeOpenSystemServer::cloudDataOf(fileScreensDataSet());
    // The token is taken from the person whose id equals the user id set above; with no such
    // person the user would be left without one.
    for (const auto& p : cloud["persons"])
      if (p["id"] == "p01") user->setToken(p["token"].get<std::string>());
    PUXConfig::sharedConfig()->setUser(user);
    nav_ = platform::ui::NavigationController::initWithRootViewController(platform::ui::ViewController::init());
    window_ = platform::ui::Window::initWithFrame(platform::ui::Screen::mainScreen().bounds());
    nav_->navigationBar()->setTranslucent(false);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    for (const char* picture : {"file_img_pdf_big", "file_img_zip_big", "navigationItem_back"}) {
      // PROJECT_SOURCE_DIR has to be set in the environment, as the pictures are read from the
      // source tree below it and copied into the test's resources.
      std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/" + picture + "@2x.png");
      std::stringstream bytes;
      bytes << in.rdbuf();
      writeResource(std::string(picture) + "@2x.png", bytes.str());
    }
    // The guide is its own test.
    platform::UserDefaults::standardUserDefaults()->setBoolForKey(true, JXFileDetailViewController::kGuideKey);
  }
  // The screens are released first, while the server still runs. The base URL and company live in
  // shared objects that outlast the fixture, so they are put back here.
  void TearDown() override {
    window_.reset();
    nav_.reset();
    QZDudizServicesContext::defaultContext()->setServerBaseURL(savedBase_);
    QZManagerContext::globalManagerContext().communityManager().setCurrentCompany(nullptr);
    docs_.stop();
    PlatformTest::TearDown();
  }
  // The size is only what the record declares; it need not match the bytes on the server or on
  // disk, and several tests pass a different one.
  static std::shared_ptr<FileModel> fileOf(const std::string& id, const std::string& name, const std::string& ext,
                                           long long size) {
    return FileModel::initWithDictionary({{"id", id}, {"fileName", name}, {"fileExt", ext}, {"length", size}});
  }
  // The push is not animated, and the layout pass and short run-loop turn let the screen settle,
  // so callers can check its state straight away.
  std::shared_ptr<JXFileDetailViewController> openDetail(const std::shared_ptr<FileModel>& file) {
    auto detail = JXFileDetailViewController::initWithFile(file);
    nav_->pushViewControllerAnimated(detail, false);
    platform::ui::View::runLayoutPass();
    runFor(0.05);
    return detail;
  }
  // Waits up to 5 seconds. A timeout is not reported here but gives an empty list, so callers must
  // assert the count before they index into it.
  std::vector<std::shared_ptr<AlertView>> alertsAfter() {
    runUntil([] { return !AlertView::visibleAlerts().empty(); }, 5);
    return AlertView::visibleAlerts();
  }

  FakeDocumentServer docs_;
  std::string savedBase_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
  std::shared_ptr<platform::ui::Window> window_;
};

TEST_F(FileScreensTest, StartStatesByKindAndLocalCopy) {
  struct Case {
    const char* id;
    const char* ext;
    bool onDevice;
    bool download, open, tip;
    const char* openTitle;
  };
  // The archive on the device is the special row: its open button is visible but reads as
  // downloaded and takes no touches, because the type cannot be previewed. The tip about that
  // appears for the archive with or without a local copy.
  const Case cases[] = {
      {"f1", "pdf", false, true, false, false, "打开文件"},
      {"f1", "pdf", true, false, true, false, "打开文件"},
      {"z1", "zip", false, true, false, true, "打开文件"},
      {"z1", "zip", true, false, true, true, "已下载"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.onDevice ? " on the device" : ""));
    auto file = fileOf(c.id, "x", c.ext, 10);
    // The copy must exist before the screen is opened, since the checks below look at the state it
    // starts in.
    if (c.onDevice) ASSERT_TRUE(platform::Data::fromString("here").writeToFileAtomically(*file->localPath()));
    auto detail = openDetail(file);
    EXPECT_EQ(!detail->downloadBtn()->isHidden(), c.download);
    EXPECT_EQ(!detail->openBtn()->isHidden(), c.open);
    EXPECT_EQ(detail->openBtn()->titleForState(platform::ui::kControlStateNormal).value_or(""), c.openTitle);
    // The expected answer is derived from the title: the button reacts only when it offers to open
    // the file.
    EXPECT_EQ(detail->openBtn()->isUserInteractionEnabled(), std::string(c.openTitle) == "打开文件");
    EXPECT_EQ(detail->unSupportTip() != nullptr, c.tip);
    if (c.tip) EXPECT_EQ(detail->unSupportTip()->text(), "暂不支持预览此类文件");
    EXPECT_TRUE(detail->progressView()->isHidden());
    EXPECT_EQ(detail->title(), "文件详情");
    // Removing the copy keeps the rows independent of their order: onDevice false then really
    // means that no file is there.
    if (c.onDevice) (void)platform::FileManager::removeItemAtPath(*file->localPath());
    nav_->popViewControllerAnimated(false);
  }
}

TEST_F(FileScreensTest, ADownloadShowsItsProgressThenOpensThePreview) {
  auto file = fileOf("f1", "方案.pdf", "pdf", 13);
  auto detail = openDetail(file);
  detail->downloadBtnClick();
  // Checked before the run loop turns again, so the click itself has to set the flag and hide the
  // button, which also rules out a second tap.
  EXPECT_TRUE(detail->isDownloading());
  EXPECT_TRUE(detail->downloadBtn()->isHidden());
  ASSERT_TRUE(runUntil([&] { return !detail->openBtn()->isHidden(); }));
  // Success clears the flag: leaving for the preview keeps the open button.
  EXPECT_FALSE(detail->isDownloading());
  EXPECT_EQ(file->path(), file->localPath());
  // Reads the bytes back from disk, so a visible open button with a wrong or empty file would
  // still fail.
  EXPECT_EQ(platform::Data::dataWithContentsOfFile(*file->path())->toString(), "%PDF-1.4 plan");
  detail->openBtnClick();
  // The cast gives null if anything else is on top of the stack, which the assertion below catches
  // before the preview is used.
  auto preview = std::dynamic_pointer_cast<JXFilePreviewViewController>(nav_->topViewController());
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->filePath(), *file->path());
  EXPECT_EQ(preview->title(), "方案.pdf");
  nav_->popViewControllerAnimated(false);
  EXPECT_FALSE(detail->openBtn()->isHidden());
  EXPECT_TRUE(detail->downloadBtn()->isHidden());
}

TEST_F(FileScreensTest, LeavingMidDownloadStopsItAndTheNextTryResumes) {
  // Without a Range header the handler announces 1000 bytes but stalls after 370, which holds the
  // download at a known point. With one it sends the remaining 630 as a 206 answer, and 370 + 630
  // = 1000.
  docs_.server().on("POST", "/docrest/doc/user/downloadfile", [](const FakeServer::Request& r) {
    FakeServer::Response res;
    if (r.header("Range").empty()) {
      res = FakeServer::text(std::string(1000, 'q'), 200, "application/octet-stream");
      res.stallAfterBytes = 370;
    } else {
      res = FakeServer::text(std::string(630, 'q'), 206, "application/octet-stream");
      res.headers.push_back({"Content-Range", "bytes 370-999/1000"});
    }
    return res;
  });
  auto file = fileOf("f1", "方案.pdf", "pdf", 1000);
  auto detail = openDetail(file);
  detail->downloadBtnClick();
  const std::string temp = *file->localTempPath();
  // 370 of 1000 bytes is 37 percent. Waiting for this text makes sure that the partial data has
  // arrived before the screen is left.
  ASSERT_TRUE(runUntil([&] { return detail->percentLabel()->text() == "已下载37%"; }));
  EXPECT_FALSE(detail->progressView()->isHidden());
  platform::ui::View::runLayoutPass();
  platform::testing::saveSnapshot(window_, "detail-37");
  // Leaving the screen has to stop the download and reset the buttons at once, as the checks that
  // follow do not wait.
  nav_->popViewControllerAnimated(false);
  EXPECT_FALSE(detail->isDownloading());
  EXPECT_FALSE(detail->downloadBtn()->isHidden());
  EXPECT_TRUE(detail->progressView()->isHidden());
  // Gives a late callback of the stopped request time to arrive. Stopping is not a failure, so no
  // alert may appear, and the partial file must stay for the next try.
  runFor(0.2);
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  EXPECT_EQ(platform::Data::dataWithContentsOfFile(temp)->length(), 370u);

  // A new record and a new screen are used, so the resume point cannot come from the first ones;
  // it matches the length of the partial file.
  auto again = openDetail(fileOf("f1", "方案.pdf", "pdf", 1000));
  EXPECT_FALSE(again->downloadBtn()->isHidden());
  again->downloadBtnClick();
  ASSERT_TRUE(runUntil([&] { return !again->openBtn()->isHidden(); }));
  // Byte positions count from 0, so with bytes 0 to 369 on disk the first one still needed is 370.
  EXPECT_EQ(docs_.server().lastRequest("/docrest/doc/user/downloadfile")->header("Range"), "bytes=370-");
  // The first record finds the file fetched through the second one, since both have the same id
  // and so the same local path.
  EXPECT_EQ(platform::Data::dataWithContentsOfFile(*file->localPath())->length(), 1000u);
}

TEST_F(FileScreensTest, FailureMessages) {
  struct Case {
    std::optional<platform::Error> error;
    const char* message;
  };
  // A file error and a connection error have their own messages. A time-out and a failure without
  // any error object share the general service message.
  const Case cases[] = {
      {platform::net::requestError(8, "file"), "此文件已损坏，或此文件是一个空文件"},
      {platform::net::requestError(1, "connection"), "您的网络异常，请检查网络后重试"},
      {platform::net::requestError(2, "time-out"), "服务异常，请稍后重试"},
      {std::nullopt, "服务异常，请稍后重试"},
  };
  for (const auto& c : cases) EXPECT_EQ(JXFileDetailViewController::failureMessageForError(c.error), c.message);

  // A server answer other than 200, end to end.
  docs_.server().on("POST", "/docrest/doc/user/downloadfile",
                    [](const FakeServer::Request&) { return FakeServer::text("down", 500); });
  // The handler above answers 500, which has to end in the same general message and bring the
  // screen back to its start state, ready for another try.
  auto detail = openDetail(fileOf("f1", "方案.pdf", "pdf", 13));
  detail->downloadBtnClick();
  auto alerts = alertsAfter();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->title(), "下载失败");
  EXPECT_EQ(alerts[0]->message(), "服务异常，请稍后重试");
  EXPECT_FALSE(detail->isDownloading());
  EXPECT_FALSE(detail->downloadBtn()->isHidden());
  EXPECT_EQ(detail->percentLabel()->text(), "已下载0%");
  // The list of visible alerts is shared by all screens, so the alert is closed here instead of
  // being left on it.
  alerts[0]->tapButtonAtIndex(0);
}

TEST_F(FileScreensTest, TheGuideShowsOnceAndGoesOnATap) {
  // Undoes the flag that the fixture sets to keep the guide out of the other tests.
  platform::UserDefaults::standardUserDefaults()->setBoolForKey(false, JXFileDetailViewController::kGuideKey);
  auto first = openDetail(fileOf("f1", "方案.pdf", "pdf", 13));
  ASSERT_TRUE(first->shownGuide());
  platform::testing::tap(first->shownGuide());
  EXPECT_FALSE(first->shownGuide());
  nav_->popViewControllerAnimated(false);
  // The flag is not touched between the two screens, so it must have been recorded by the first
  // one. The test does not tell whether showing the guide or tapping it does that.
  auto second = openDetail(fileOf("f1", "方案.pdf", "pdf", 13));
  EXPECT_FALSE(second->shownGuide());
}

TEST_F(FileScreensTest, APreviewedTextIsPlainAndFavouritesAnswerInTurn) {
  auto file = fileOf("t1", "notes.txt", "txt", 10);
  const std::string text = "<script>document.title='ran'</script>plain";
  // The preview is given a path, not a download, so the file has to be written first.
  ASSERT_TRUE(platform::Data::fromString(text).writeToFileAtomically(*file->localPath()));
  auto preview = JXFilePreviewViewController::initWithFilePathAndFileExt(*file->localPath(), "txt");
  preview->setFile(file);
  nav_->pushViewControllerAnimated(preview, false);
  // The text is not there right after the push; it stays empty until loading is done.
  ASSERT_TRUE(runUntil([&] { return preview->shownText().has_value(); }));
  // The markup comes back character for character, so it is shown as text and not interpreted as a
  // page.
  EXPECT_EQ(*preview->shownText(), text);

  // The menu's cancel does nothing.
  preview->moreOperation();
  ASSERT_TRUE(preview->menu());
  // This has to run before the first stowFile call, because that call creates the box whose
  // absence is checked here.
  preview->menu()->tapButtonAtIndex(preview->menu()->cancelButtonIndex());
  EXPECT_FALSE(preview->hud());

  struct Case {
    const char* name;
    // No answer means that the server's present handler stays in use.
    std::optional<FakeServer::Response> answer;
    const char* alertTitle;  // nullptr: no alert
    const char* hudText;
  };
  // The order of the rows matters. The first success raises an alert, and the second, on the same
  // preview, must know that and use the box alone. The refusal comes last because its handler
  // stays installed.
  const Case cases[] = {
      {"the first favourite tells where favourites are", std::nullopt, "收藏成功！", nullptr},
      {"later ones say it in the box", std::nullopt, nullptr, "收藏成功"},
      {"a refusal shows the server's text",
       FakeServer::json({{"success", false}, {"error", "文件不存在"}, {"errorCode", 3}, {"data", nullptr}}), "收藏失败", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) {
      // The handler outlives this loop and its table, so it captures a copy of the answer, not a
      // reference to the row.
      auto answer = *c.answer;
      docs_.server().on("POST", "/docrest/doc/user/stowfile", [answer](const FakeServer::Request&) { return answer; });
    }
    preview->stowFile();
    // The box has to be there as soon as stowFile returns, before any answer has been processed.
    ASSERT_TRUE(preview->hud());
    if (c.alertTitle) {
      auto alerts = alertsAfter();
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0]->title(), c.alertTitle);
      if (std::string(c.alertTitle) == "收藏失败") EXPECT_EQ(alerts[0]->message(), "文件不存在");
      // Closing the alert is needed for the next row, which expects none to be visible.
      alerts[0]->tapButtonAtIndex(0);
    } else {
      // The box exists before its final text does, so the label is awaited; only then does the
      // absence of an alert mean anything.
      ASSERT_TRUE(runUntil([&] { return preview->hud()->labelText() == c.hudText; }));
      EXPECT_TRUE(AlertView::visibleAlerts().empty());
    }
  }
}

}  // namespace
}  // namespace downloads
