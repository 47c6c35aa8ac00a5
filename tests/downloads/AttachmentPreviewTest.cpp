/*
 * Drives the preview screen through downloading, showing, failing and leaving, first on made-up
 * files and then on the demo company's data. A test usually serves a file, makes a record for it,
 * opens the screen and runs the loop until the record reaches the awaited state. The download
 * manager, the notification banner and the visible alerts are shared between screens, so tests
 * clear or cancel what would disturb a later step. The demo tests reach the same screen the way a
 * user does, through an attachment list or a forwarded post on a timeline.
 */
#include "AttachmentScreensFixture.h"

#include "dazarur_common/Classes/Views/QZNotificationView.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "feed/layout/QZDocumentIndicatorView.h"
#include "feed/layout/QZStatusDataset.h"
#include "feed/screens/BlogViewController.h"
#include "support/FakeMicroblogSocialRoutes.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServices.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "media/QZAllDownloadedViewController.h"
#include "media/QZAttachmentViewController.h"
#include "media/QZProgressModalViewController.h"
#include "platform/core/Json.h"
#include "platform/core/Encoding.h"
#include "media/QZDownloadManager.h"
#include "platform/core/FileManager.h"
#include "platform/core/Path.h"
#include "platform/device/DocumentInteraction.h"
#include "platform/ui/AlertView.h"
#include "platform/web/WebView.h"
#include "support/MainLoopWatch.h"
#include "support/Snapshot.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace downloads {
namespace {

using platform::ui::AlertView;

// Helpers for opening a preview, telling whether it has closed, and reading the page it shows.
class AttachmentPreviewTest : public AttachmentScreensTest {
 protected:
  // Returns the screen it created instead of asking for the top one, so a test can still refer to
  // it after the screen has closed itself.
  std::shared_ptr<QZProgressModalViewController> open(const std::shared_ptr<QZDownload>& d) {
    auto screen = QZProgressModalViewController::initWithDownload(d);
    push(screen);
    return screen;
  }
  // Compares with the top of the navigation stack, so a screen covered by another one counts as
  // closed too.
  bool closed(const std::shared_ptr<QZProgressModalViewController>& screen) const {
    return nav_->topViewController() != screen;
  }
  // Evaluates a script in the page and turns its asynchronous answer into a return value by
  // running the loop. The result is empty when there is no web view or the script yields something
  // other than a string.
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
  // Success is recorded on the download; the extra turns let the screen react to it before its
  // views are examined.
  runFor(0.1);
  EXPECT_TRUE(screen->backView()->isHidden());
  EXPECT_FALSE(screen->preview()->view()->isHidden());
  EXPECT_EQ(screen->preview()->currentPath(), *pdf->path);
  EXPECT_TRUE(screen->reviewWithAnotherApp());
  EXPECT_FALSE(closed(screen));
}

// A stalled download occupies the manager, so the second record stays pending and its screen can
// be examined in that state.
TEST_F(AttachmentPreviewTest, TheDownloadingViewFollowsOnlyItsOwnRecord) {
  // The server stops after 100 of the 2000 bytes, which keeps this download running until it is
  // cancelled below.
  serve("files/slow", {{"text", std::string(2000, 'x')}, {"stallAfter", 100}});
  auto ahead = record("slow", "ahead.txt");
  // Added to the manager without a screen, so that the one screen opened later belongs to the
  // other record.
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
  // Ending the stalled download lets the pending one start, and it completes although its screen
  // has already closed.
  QZDownloadManager::sharedDownloadManager()->cancleDownload(ahead);
  ASSERT_TRUE(runUntil([&] { return mine->isSuccess(); }));
}

// Both endings must close the screen: a failure does so by itself, a cancellation after the user
// has confirmed it.
TEST_F(AttachmentPreviewTest, EndsOfTheDownload) {
  // `cancel` makes the test leave the screen during the download, and `banner` says whether an
  // error message is expected afterwards.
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
    // Each case gets its own id, so the second does not pick up the record or file of the first.
    const std::string id = "end" + std::to_string(n++);
    serve("files/" + id, c.file);
    auto d = record(id, "end.pdf");
    auto screen = open(d);
    if (c.cancel) {
      // The question is asked only while data is arriving; leaving a pending download closes at
      // once, so the test waits for this state first.
      ASSERT_TRUE(runUntil([&] { return d->isDownloading(); }));
      EXPECT_FALSE(screen->backView()->isHidden());
      screen->back();
      auto alerts = AlertView::visibleAlerts();
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0]->message(), text("CANCLE_DOWNLOAD_WARNING"));
      EXPECT_FALSE(closed(screen));
      // Here the first other button confirms the cancellation. Until it is tapped the screen stays
      // open, as checked just before.
      alerts[0]->tapButtonAtIndex(alerts[0]->firstOtherButtonIndex());
    }
    ASSERT_TRUE(runUntil([&] { return closed(screen); }));
    if (c.banner) EXPECT_EQ(QZNotificationView::defaultMessageNotificationView()->message(), text("DOWNLOAD_ERROR_HAPPEN"));
    // The count must be the same after both cases, so listeners do not pile up from one screen to
    // the next.
    EXPECT_TRUE(QZDownloadManager::sharedDownloadManager()->downloadProgressListeners().size() == 1u);
  }
}

// The same sentence in two encodings must come out identical, and markup in a text file must
// appear as typed.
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
    // The extension is in capitals on purpose: recognising a text file must not depend on case.
    auto d = downloadedDocument("t" + std::to_string(n++), "NOTES.TXT", c.bytes);
    push(QZProgressModalViewController::initWithDownLoadedDownload(d));
    auto screen = top<QZProgressModalViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] { return screen->shownText().has_value(); }));
    EXPECT_EQ(*screen->shownText(), c.shown);
    // A script element that had been parsed as HTML would be missing from the visible text and
    // would have changed the title to "ran". Checking both tells displayed markup from executed
    // markup.
    if (std::string(c.name) == "script stays text") {
      EXPECT_NE(pageText(screen).find("<script>"), std::string::npos);
      EXPECT_NE(screen->preview()->webView()->title(), "ran");
    }
    nav_->popViewControllerAnimated(false);
  }
}

// Tests both sides of the limit: 10 × 1024 × 1024 = 10485760 bytes gives no notice, one byte more
// does.
TEST_F(AttachmentPreviewTest, TheSizeNoticeIsForMoreThanTenMebibytesOnly) {
  auto& banner = *QZNotificationView::defaultMessageNotificationView();
  for (unsigned long long size : {10485760ULL, 10485761ULL}) {
    SCOPED_TRACE(size);
    // The banner is shared, so a message left from before would otherwise count as this case's
    // notice.
    banner.setMessage("");
    auto d = downloadedDocument("big" + std::to_string(size), "big.pdf", "%PDF-1.4");
    // The size comes from the record, not from the disk: the file itself holds 8 bytes.
    d->maxByte = size;
    push(QZProgressModalViewController::initWithDownLoadedDownload(d));
    auto screen = top<QZProgressModalViewController>();
    ASSERT_TRUE(screen);
    // The load callbacks are called by hand, so the state between start and finish can be examined
    // without depending on how fast the web view loads.
    screen->previewControllerDidStartLoad(*screen->preview());
    EXPECT_EQ(banner.message().empty(), size == 10485760ULL);
    // Passes when the button does not exist yet as well as when it is disabled.
    EXPECT_FALSE(screen->openAsBtn() && screen->openAsBtn()->isEnabled());
    screen->previewControllerDidFinishLoad(*screen->preview());
    EXPECT_TRUE(screen->loadingView()->isHidden());
    nav_->popViewControllerAnimated(false);
  }
}

// The file is present and complete, so it is its kind alone that leads to the error page.
TEST_F(AttachmentPreviewTest, AKindThatCannotBeShownGetsTheErrorPage) {
  auto zip = downloadedDocument("z1", "bundle.zip", "PK");
  push(QZProgressModalViewController::initWithDownLoadedDownload(zip));
  auto screen = top<QZProgressModalViewController>();
  ASSERT_TRUE(screen);
  EXPECT_EQ(platform::path::lastComponent(screen->preview()->currentPath()), "error.html");
}

// Measures how long single turns of the main loop take while a large file is downloaded and
// opened.
TEST_F(AttachmentPreviewTest, ALargeAttachmentDownloadsAndShowsWithoutLongTurns) {
  // In the application the start page's web view has long loaded the web
  // engine; here a first small preview does, before the turns are watched.
  serve("files/first", {{"text", "first"}});
  auto first = record("first", "first.txt");
  open(first);
  ASSERT_TRUE(runUntil([&] { return first->isSuccess(); }, 60));
  runFor(0.3);
  nav_->popViewControllerAnimated(false);

  // 12 << 20 is 12582912 bytes, generated by the server so that the test need not hold the content
  // itself.
  serve("files/large", {{"generated", 12 << 20}});
  auto large = record("large", "large.pdf");
  large->maxByte = 12 << 20;
  // Created after the small preview has finished and before the large one opens, so the start of
  // the web engine is not counted.
  module_entry::MainLoopWatch watch;
  auto screen = open(large);
  ASSERT_TRUE(runUntil([&] { return large->isSuccess(); }, 60));
  runFor(0.3);
  // Reading or decoding the 12 MB on the main thread would be many bare turns.
  EXPECT_TRUE(watch.longestTurnWithin(20));
  platform::FileManager::removeItemAtPath(*large->path);
  platform::FileManager::removeItemAtPath(*first->path);
}

}  // namespace
}  // namespace downloads

namespace downloads {
namespace {

// The demo company's newest status and its attachments, as the run serves them.
class DemoAttachmentsTest : public AttachmentScreensTest {
 protected:
  // Reads and parses the file anew on each call, so a test can take its own copy of the data and
  // compare it with what the screens show.
  std::optional<Value> microblogDataSet() const override {
    std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/tools/demo_backend/data/demo-company.json");
    std::stringstream text;
    text << in.rdbuf();
    return platform::json::parse(text.str());
  }
  // The list's first row, the PDF, tapped: its preview downloads and shows it.
  void openThePdf(const std::shared_ptr<QZAttachmentViewController>& list) {
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
    auto preview = top<QZProgressModalViewController>();
    ASSERT_TRUE(preview);
    auto pdf = preview->download();
    EXPECT_EQ(pdf->name, "季度报告.pdf");
    // The download starts from opening the screen; the helper merely waits for it.
    ASSERT_TRUE(runUntil([&] { return pdf->isSuccess(); }));
    runFor(0.1);
    EXPECT_EQ(preview->preview()->currentPath(), *pdf->path);
    EXPECT_TRUE(platform::Data::dataWithContentsOfFile(*pdf->path)->toString().starts_with("%PDF-1.4"));
  }
};

// Of two attachments opened, one succeeds and one fails, and the list of downloaded documents must
// hold just the first.
TEST_F(DemoAttachmentsTest, APdfAttachmentDownloadsShowsAndIsListed) {
  auto data = *microblogDataSet();
  // The company id is taken from the same data set and is set before a screen opens that may ask
  // for files.
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(
      data["company"]["eid"].get<std::string>());
  const Value attachments = data["microblog"]["statuses"][0]["attachment"];
  // Row 6 is tapped further down, so fewer than seven attachments would make that step
  // meaningless.
  ASSERT_GE(attachments.size(), 7u);
  push(QZAttachmentViewController::initWithSource(statusWith("demo", attachments)));
  auto list = top<QZAttachmentViewController>();
  ASSERT_TRUE(list && runUntil([&] { return list->dataSource().size() == attachments.size(); }));
  openThePdf(list);
  // A fatal failure inside openThePdf returns only from that helper, so the test has to stop
  // itself here.
  if (HasFatalFailure()) return;

  // The one that answers 404 fails and closes its screen.
  nav_->popViewControllerAnimated(false);
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 6});
  auto gone = top<QZProgressModalViewController>();
  ASSERT_TRUE(runUntil([&] { return gone->download()->isFailed(); }));

  push(QZAllDownloadedViewController::init());
  auto downloaded = top<QZAllDownloadedViewController>();
  // One entry after two attempts: the attachment that answered 404 left nothing in this list.
  ASSERT_TRUE(downloaded && runUntil([&] { return downloaded->dataSource().size() == 1; }));
  EXPECT_EQ(downloaded->dataSource()[0]->name, "季度报告.pdf");
}

}  // namespace
}  // namespace downloads

namespace downloads {
namespace {

// The user's own timeline on the demo company: the original of the forward
// m002 carries the newest status's attachments.
class DemoTimelineAttachmentsTest : public DemoAttachmentsTest {
 protected:
  // The document lists under `root`.
  static void collectDocumentLists(const std::shared_ptr<platform::ui::View>& root,
                                   std::vector<std::shared_ptr<QZDocumentIndicatorView>>& out) {
    // Stops at a matching view and does not search inside it, so each list is collected once. The
    // root must not be null.
    if (auto v = std::dynamic_pointer_cast<QZDocumentIndicatorView>(root)) return out.push_back(v);
    for (const auto& sub : root->subviews()) collectDocumentLists(sub, out);
  }
};

// Goes from a timeline to the forwarded post's documents, on to the complete list and then to a
// preview, and finally checks how the file was requested.
TEST_F(DemoTimelineAttachmentsTest, AForwardedOriginalsAttachmentsOpenTheirListAndAPreview) {
  // The routes have to be in place before the timeline sends its first request.
  platform::testing::addMicroblogSocialRoutes(*microblog_);
  QZDudizServicesContext::defaultContext()->getQZDudizServices()->setCurrentCommunityDomain(std::string("102"));
  auto timeline = BlogViewController::init();
  auto me = QZUser::init();
  me->userId = "p01";
  timeline->setUser(me);
  push(timeline);
  timeline->loadUserData();
  // The dataset may not exist yet, may still be empty, or may be changing while the table loads,
  // so all three conditions are needed before rows are indexed.
  ASSERT_TRUE(runUntil([&] { return timeline->dataset() && timeline->dataset()->count() > 0 && !timeline->tableView()->isLoading(); }));
  // Optional, because row 0 is a valid result and has to differ from not found; the assertion
  // below tests for presence, not for a non-zero value.
  std::optional<unsigned> row;
  for (unsigned i = 0; i < timeline->dataset()->count(); ++i)
    if (timeline->dataset()->statusAtIndex(i)->statusId == "m002") row = i;
  ASSERT_TRUE(row) << "the forward is not on the first page";
  ASSERT_TRUE(timeline->dataset()->statusAtIndex(*row)->forwardedStatus);
  // visibleCells covers just the rows on screen, so the forward is brought to the top and laid out
  // before its views are searched.
  timeline->tableView()->scrollToRowAtIndexPathAtScrollPositionAnimated({0, static_cast<int>(*row)},
                                                                       platform::ui::TableViewScrollPosition::Top, false);
  platform::ui::View::runLayoutPass();

  // The forwarded original's document list shows three and offers the rest.
  std::vector<std::shared_ptr<QZDocumentIndicatorView>> lists;
  for (const auto& cell : timeline->tableView()->visibleCells()) collectDocumentLists(cell, lists);
  std::shared_ptr<QZDocumentIndicatorView> documents;
  // Other posts on screen may have document lists too; the one wanted is recognised by its seven
  // documents.
  for (const auto& l : lists)
    if (l->documents() && l->documents()->size() == 7) documents = l;
  ASSERT_TRUE(documents) << lists.size() << " document lists on screen";
  ASSERT_TRUE(documents->moreView() && !documents->moreView()->isHidden());
  documents->tapAtY(130);
  auto list = top<QZAttachmentViewController>();
  ASSERT_TRUE(list) << "the attachment list did not open";
  // All seven entries must arrive, although the post itself displayed just three.
  ASSERT_TRUE(runUntil([&] { return list->dataSource().size() == 7; }));
  openThePdf(list);
  if (HasFatalFailure()) return;
  // The server has recorded requests of every sort, so those for the PDF are picked out by the end
  // of their path, whatever prefix stands before it.
  std::vector<FakeServer::Request> asked;
  for (const auto& r : microblog_->server().requests())
    if (r.path.ends_with("/files/attachments/att-pdf")) asked.push_back(r);
  ASSERT_FALSE(asked.empty());
  // The most recent request is the one examined, which is the closest to the preview that was just
  // opened.
  EXPECT_TRUE(asked.back().header("Authorization").starts_with("OAuth ")) << "attachments are fetched signed";
}

}  // namespace
}  // namespace downloads
