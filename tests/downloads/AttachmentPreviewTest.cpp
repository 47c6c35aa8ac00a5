#include "AttachmentScreensFixture.h"

#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "media/QZProgressModalViewController.h"
#include "platform/core/Encoding.h"
#include "media/QZDownloadManager.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/device/DocumentInteraction.h"
#include "platform/ui/AlertView.h"
#include "platform/web/WebView.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

namespace downloads {
namespace {

using platform::ui::AlertView;

class AttachmentPreviewTest : public AttachmentScreensTest {
 protected:
  std::shared_ptr<QZProgressModalViewController> open(const std::shared_ptr<QZDownload>& d) {
    auto screen = QZProgressModalViewController::initWithDownload(d);
    push(screen);
    return screen;
  }
  bool closed(const std::shared_ptr<QZProgressModalViewController>& screen) const {
    return nav_->topViewController() != screen;
  }
  std::string pageText(const std::shared_ptr<QZProgressModalViewController>& screen) {
    auto web = screen->preview()->webView();
    if (!web) return {};
    std::string text;
    bool done = false;
    runUntil([&] { return !web->isLoading(); }, 10);
    web->evaluateJavaScriptCompletion("document.body.innerText", [&](const Value& v, const std::optional<platform::Error>&) {
      if (v.is_string()) text = v.get<std::string>();
      done = true;
    });
    runUntil([&] { return done; }, 10);
    return text;
  }
};

TEST_F(AttachmentPreviewTest, ItDownloadsThenShowsTheFileAndOffersItElsewhere) {
  serve("files/p1", {{"text", "%PDF-1.4 stand-in"}});
  platform::device::DocumentInteraction::setApplicationsForExtension("pdf", {"Reader"});
  auto pdf = record("p1", "report.pdf");
  auto screen = open(pdf);
  ASSERT_TRUE(runUntil([&] { return pdf->isSuccess(); }));
  runFor(0.1);
  EXPECT_TRUE(screen->backView()->isHidden());
  EXPECT_FALSE(screen->preview()->view()->isHidden());
  EXPECT_EQ(screen->preview()->currentPath(), *pdf->path);
  EXPECT_TRUE(screen->reviewWithAnotherApp());
  EXPECT_FALSE(closed(screen));
}

TEST_F(AttachmentPreviewTest, TheDownloadingViewFollowsOnlyItsOwnRecord) {
  serve("files/slow", {{"text", std::string(2000, 'x')}, {"stallAfter", 100}});
  auto ahead = record("slow", "ahead.txt");
  QZDownloadManager::sharedDownloadManager()->addDownload(ahead);
  ASSERT_TRUE(runUntil([&] { return ahead->isDownloading(); }));
  serve("files/mine", {{"text", "mine"}});
  auto mine = record("mine", "mine.txt");
  auto screen = open(mine);
  // Pending behind the other: only the empty preview, and open-in does
  // nothing before the file is there.
  EXPECT_TRUE(screen->backView()->isHidden());
  platform::device::DocumentInteraction::setApplicationsForExtension("txt", {"Notes"});
  EXPECT_FALSE(screen->reviewWithAnotherApp());
  EXPECT_FALSE(screen->openAsBtn()->isEnabled());
  // Another record's changes change nothing here.
  screen->downloadStateDidChange(ahead);
  EXPECT_TRUE(screen->backView()->isHidden());
  EXPECT_FALSE(closed(screen));
  // Leaving while only pending needs no question; the download still runs.
  screen->back();
  EXPECT_TRUE(AlertView::visibleAlerts().empty());
  EXPECT_TRUE(closed(screen));
  QZDownloadManager::sharedDownloadManager()->cancleDownload(ahead);
  ASSERT_TRUE(runUntil([&] { return mine->isSuccess(); }));
}

TEST_F(AttachmentPreviewTest, EndsOfTheDownload) {
  struct Case {
    const char* name;
    Value file;
    bool cancel;
    bool banner;
  };
  const Case cases[] = {
      {"a url answering 404 shows the error and closes", {{"status", 404}}, false, true},
      {"leaving mid-download asks, and the cancel closes", {{"text", std::string(4000, 'y')}, {"stallAfter", 100}}, true,
       false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "end" + std::to_string(n++);
    serve("files/" + id, c.file);
    auto d = record(id, "end.pdf");
    auto screen = open(d);
    if (c.cancel) {
      ASSERT_TRUE(runUntil([&] { return d->isDownloading(); }));
      EXPECT_FALSE(screen->backView()->isHidden());
      screen->back();
      auto alerts = AlertView::visibleAlerts();
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0]->message(), text("CANCLE_DOWNLOAD_WARNING"));
      EXPECT_FALSE(closed(screen));
      alerts[0]->tapButtonAtIndex(alerts[0]->firstOtherButtonIndex());
    }
    ASSERT_TRUE(runUntil([&] { return closed(screen); }));
    if (c.banner) EXPECT_EQ(QZNotificationView::defaultMessageNotificationView()->message(), text("DOWNLOAD_ERROR_HAPPEN"));
    EXPECT_TRUE(QZDownloadManager::sharedDownloadManager()->downloadProgressListeners().size() == 1u);
  }
}

TEST_F(AttachmentPreviewTest, TextFilesShowAsPlainTextInTheirEncoding) {
  const std::string chinese = "季度报告：收入增长";
  auto gb = platform::text::encode(chinese, platform::text::Encoding::GB18030);
  ASSERT_TRUE(gb);
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  const Case cases[] = {
      {"UTF-8", chinese, chinese},
      {"GB 18030", std::string(gb->view()), chinese},
      {"script stays text", "<script>document.title='ran'</script>hello", "<script>document.title='ran'</script>hello"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = downloadedDocument("t" + std::to_string(n++), "NOTES.TXT", c.bytes);
    push(QZProgressModalViewController::initWithDownLoadedDownload(d));
    auto screen = top<QZProgressModalViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] { return screen->shownText().has_value(); }));
    EXPECT_EQ(*screen->shownText(), c.shown);
    if (std::string(c.name) == "script stays text") {
      EXPECT_NE(pageText(screen).find("<script>"), std::string::npos);
      EXPECT_NE(screen->preview()->webView()->title(), "ran");
    }
    nav_->popViewControllerAnimated(false);
  }
}

TEST_F(AttachmentPreviewTest, TheSizeNoticeIsForMoreThanTenMebibytesOnly) {
  auto& banner = *QZNotificationView::defaultMessageNotificationView();
  for (unsigned long long size : {10485760ULL, 10485761ULL}) {
    SCOPED_TRACE(size);
    banner.setMessage("");
    auto d = downloadedDocument("big" + std::to_string(size), "big.pdf", "%PDF-1.4");
    d->maxByte = size;
    push(QZProgressModalViewController::initWithDownLoadedDownload(d));
    auto screen = top<QZProgressModalViewController>();
    ASSERT_TRUE(screen);
    screen->previewControllerDidStartLoad(*screen->preview());
    EXPECT_EQ(banner.message().empty(), size == 10485760ULL);
    EXPECT_FALSE(screen->openAsBtn() && screen->openAsBtn()->isEnabled());
    screen->previewControllerDidFinishLoad(*screen->preview());
    EXPECT_TRUE(screen->loadingView()->isHidden());
    nav_->popViewControllerAnimated(false);
  }
}

TEST_F(AttachmentPreviewTest, AKindThatCannotBeShownGetsTheErrorPage) {
  auto zip = downloadedDocument("z1", "bundle.zip", "PK");
  push(QZProgressModalViewController::initWithDownLoadedDownload(zip));
  auto screen = top<QZProgressModalViewController>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(platform::path::lastComponent(screen->preview()->currentPath()), "error.html");
}

TEST_F(AttachmentPreviewTest, ALargeAttachmentDownloadsAndShowsWithoutLongTurns) {
  serve("files/large", {{"generated", 12 << 20}});
  auto large = record("large", "large.pdf");
  large->maxByte = 12 << 20;
  module_entry::MainLoopWatch watch;
  auto screen = open(large);
  ASSERT_TRUE(runUntil([&] { return large->isSuccess(); }, 60));
  runFor(0.3);
  // A loose guard: the budget is 50 ms a turn, and a loaded machine varies.
  EXPECT_LT(watch.longestTurn(), 0.25);
  platform::FileManager::removeItemAtPath(*large->path);
}

}  // namespace
}  // namespace downloads
