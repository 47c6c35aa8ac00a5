/*
 * Checks the list of a post's or message's attachments and the list of downloaded documents, from
 * the rows they hold to what tapping them does. Tests prepare records and files first, then push a
 * screen and wait for its dataSource to fill, since the lists load asynchronously. Taps go
 * straight to the table delegate methods or to button events. In the downloaded list the menu
 * takes up a row of its own, stored as a null entry in dataSource, so row numbers and counts shift
 * by one while it is open.
 */
#include "AttachmentScreensFixture.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "media/QZAllDownloadedViewController.h"
#include "media/QZAttachmentViewController.h"
#include "media/QZDownloadCell.h"
#include "media/QZProgressModalViewController.h"
#include "platform/core/FileManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Snapshot.h"

#include <filesystem>
#include "support/Snapshot.h"


namespace downloads {
namespace {

using platform::ui::AlertView;
using platform::ui::IndexPath;

class AttachmentListsTest : public AttachmentScreensTest {
 protected:
  // Looks in section 0 and returns null when there is no cell for the row or it is of another
  // class, so callers assert on the result.
  std::shared_ptr<QZDownloadCell> rowOf(const std::shared_ptr<platform::ui::TableView>& table, int row) {
    return std::dynamic_pointer_cast<QZDownloadCell>(table->cellForRowAtIndexPath({0, row}));
  }
  // Waits until the list holds exactly `rows` entries, then lays it out so that cells exist. The
  // check here is non-fatal and the result may be null, so callers assert on it before use.
  std::shared_ptr<QZAllDownloadedViewController> openDownloaded(size_t rows) {
    push(QZAllDownloadedViewController::init());
    auto list = top<QZAllDownloadedViewController>();
    EXPECT_TRUE(list && runUntil([&] { return list->dataSource().size() == rows; }));
    platform::ui::View::runLayoutPass();
    return list;
  }
  // "A", "-" (the menu), "B": what the rows stand for.
  static std::string rowsOf(const QZAllDownloadedViewController& list) {
    // Three files A, B and C with the menu open under A read "A-BC". A record without a name gives
    // "?".
    std::string out;
    for (const auto& d : list.dataSource()) out += d ? d->name.value_or("?").substr(0, 1) : "-";
    return out;
  }
  void tapRow(const std::shared_ptr<QZAllDownloadedViewController>& list, int row) {
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, row});
    platform::ui::View::runLayoutPass();
  }
};

// Three attachments cover the three situations: a1 was never fetched, a2 is complete and a3 has
// just its temporary file. Only a2 may carry the mark.
TEST_F(AttachmentListsTest, TheMarkShowsExactlyForFilesOnTheDevice) {
  // The application's own picture of the mark.
  std::filesystem::copy_file(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/document_loaded_bg@2x.png",
                             resourcesPath() + "/document_loaded_bg@2x.png",
                             std::filesystem::copy_options::overwrite_existing);
  // Without this, a lookup cached before the copy could be returned in place of the picture just
  // put there.
  platform::ui::Image::clearNamedCache();
  auto status = statusWith("s1", Value::array({{{"fileId", "a1"}, {"fileName", "A.pdf"}, {"url", "files/a1"}},
                                               {{"fileId", "a2"}, {"fileName", "B.txt"}, {"url", "files/a2"}},
                                               {{"fileId", "a3"}, {"fileName", "C.doc"}, {"url", "files/a3"}}}));
  downloadedDocument("a2", "B.txt", "here");
  // Only a partial file: failed, not on the device.
  auto partial = record("a3", "C.doc");
  // Bytes go to tempPath and not to path, which is the state an interrupted download leaves
  // behind.
  ASSERT_TRUE(platform::Data::fromString("par").writeToFileAtomically(*partial->tempPath));

  push(QZAttachmentViewController::initWithSource(status));
  auto list = top<QZAttachmentViewController>();
  ASSERT_TRUE(list && runUntil([&] { return list->dataSource().size() == 3; }));
  platform::ui::View::runLayoutPass();
  EXPECT_EQ(list->title(), text("NAV_TITLE_DM_STATUS"));
  const bool marked[] = {false, true, false};
  for (int row = 0; row < 3; ++row) {
    auto cell = rowOf(list->tableView(), row);
    ASSERT_TRUE(cell);
    // Called directly, so that the mark is up to date for the row whether or not the table has
    // displayed it yet.
    list->tableViewWillDisplayCellForRowAtIndexPath(*list->tableView(), *cell, {0, row});
    EXPECT_EQ(!cell->downloadedStateImageView()->isHidden(), marked[row]) << row;
  }
  EXPECT_EQ(list->dataSource()[2]->downloadState, QZDownloadStateFailed);
  // The mark as drawn on the row's ground (250): something a user sees, far
  // from the ground, not a pale plate.
  {
    auto cell = rowOf(list->tableView(), 1);
    platform::ui::View::runLayoutPass();
    auto shot = platform::ui::snapshotView(cell, 1, true);
    ASSERT_TRUE(shot);
    const platform::ui::Rect m = cell->downloadedStateImageView()->convertRectToView(
        cell->downloadedStateImageView()->bounds(), cell.get());
    // An unsized mark would leave the loop below without pixels and `farthest` at 0, and the
    // failure would wrongly blame the colour.
    ASSERT_GT(m.width(), 4);
    int farthest = 0;
    // Takes the largest distance of a single colour channel from 250 over the mark's area. A pixel
    // of (250, 250, 100) gives 150 and passes; a pale (230, 230, 230) gives 20 and does not. View
    // coordinates serve as pixel indexes, so the snapshot has to hold one pixel per point.
    for (int y = static_cast<int>(m.y()); y < static_cast<int>(m.maxY()); ++y)
      for (int x = static_cast<int>(m.x()); x < static_cast<int>(m.maxX()); ++x) {
        uint8_t p[4];
        shot->rgbaAt(x, y, p);
        farthest = std::max({farthest, std::abs(p[0] - 250), std::abs(p[1] - 250), std::abs(p[2] - 250)});
      }
    EXPECT_GT(farthest, 120) << "the downloaded mark hardly differs from the row";
  }
  platform::testing::saveSnapshot(window_, "attachments");

  // A row opens its download and preview.
  list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
  auto preview = top<QZProgressModalViewController>();
  ASSERT_TRUE(preview);
  // The preview must work on the same record object as the row, not on a copy, so that changes of
  // state reach both.
  EXPECT_EQ(preview->download(), list->dataSource()[0]);
}

// A post without attachments of its own lists those of the post it forwards, and a message is
// accepted as a source too.
TEST_F(AttachmentListsTest, SourcesOfTheList) {
  auto forward = statusWith("inner", Value::array({{{"fileId", "f1"}, {"fileName", "F.pdf"}, {"url", "files/f1"}}}));
  auto outer = statusWith("outer", Value::array());
  outer->forwardedStatus = forward;
  push(QZAttachmentViewController::initWithSource(outer));
  auto list = top<QZAttachmentViewController>();
  ASSERT_TRUE(list && runUntil([&] { return list->dataSource().size() == 1; }));
  // The file belongs to the inner post, but its record is filed under the outer one, from which
  // the list was opened.
  EXPECT_EQ(list->dataSource()[0]->entityId, "outer");

  auto message = std::make_shared<QZDMMessage>();
  message->messageId = std::string("m1");
  push(QZAttachmentViewController::initWithSource(message));
  auto empty = top<QZAttachmentViewController>();
  // An empty list looks the same before and after loading, so there is no condition to wait for;
  // the pause gives unexpected rows time to appear.
  runFor(0.2);
  EXPECT_TRUE(empty->dataSource().empty());
  EXPECT_EQ(empty->title(), text("NAV_TITLE_DM_DOC"));
}

// Follows the menu through opening, closing by a second tap, moving to another file, and a trip to
// the preview and back.
TEST_F(AttachmentListsTest, TheMenuOpensClosesMovesAndStaysAcrossAReturn) {
  downloadedDocument("d1", "A.pdf", "a");
  downloadedDocument("d2", "B.txt", "b");
  downloadedDocument("d3", "C.doc", "c");
  auto list = openDownloaded(3);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), text("NAV_TITLE_DOWNLOADED"));
  // Positions are looked up by name, so the test does not depend on the order in which the list
  // sorts the files.
  const std::string names = rowsOf(*list);
  const int a = static_cast<int>(names.find('A')), b = static_cast<int>(names.find('B'));

  tapRow(list, a);
  EXPECT_EQ(list->insertRow(), a + 1);
  EXPECT_EQ(list->selectedDownloadId(), "d1");
  tapRow(list, a);
  EXPECT_FALSE(list->insertRow());
  EXPECT_FALSE(list->selectedDownloadId());
  EXPECT_EQ(rowsOf(*list), names);

  tapRow(list, a);
  // With the order A, B, C and the menu open under A, B moves from row 1 to row 2. The tap there
  // removes the old menu first, so B ends at row 1 again and the new menu at row 2, which is b +
  // 1. If B stands before A, its row never shifts.
  const int bNow = b > a ? b + 1 : b;
  tapRow(list, bNow);
  EXPECT_EQ(list->selectedDownloadId(), "d2");
  EXPECT_EQ(list->insertRow(), b + 1);
  EXPECT_EQ(list->dataSource()[static_cast<size_t>(b)]->downloadId, "d2");
  EXPECT_FALSE(list->dataSource()[static_cast<size_t>(b + 1)]);
  // Tapping the menu row itself changes nothing.
  tapRow(list, b + 1);
  EXPECT_EQ(list->insertRow(), b + 1);
  platform::testing::saveSnapshot(window_, "downloaded-with-menu");

  // "查看" opens the document; back again, the menu is where it was.
  list->menuView()->viewButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_TRUE(top<QZProgressModalViewController>());
  EXPECT_TRUE(top<QZProgressModalViewController>()->isDownLoaded());
  nav_->popViewControllerAnimated(false);
  // Sent by hand so that the list reloads as it would on a return.
  list->viewWillAppear(false);
  // Four entries are the three files plus the menu row, so a reload that lost the menu would not
  // get past this wait.
  ASSERT_TRUE(runUntil([&] { return list->dataSource().size() == 4; }));
  EXPECT_EQ(list->selectedDownloadId(), "d2");
  ASSERT_TRUE(list->insertRow());
  // The menu is checked against the entry directly above it, not against a remembered row number.
  EXPECT_EQ(list->dataSource()[static_cast<size_t>(*list->insertRow() - 1)]->downloadId, "d2");
}

// Runs through the question twice, first keeping the file and then deleting it, to show that the
// menu stays usable after a refusal.
TEST_F(AttachmentListsTest, DeletingAsksThenRemovesTheFileAndTheRow) {
  auto only = downloadedDocument("d1", "A.pdf", "a");
  auto list = openDownloaded(1);
  ASSERT_TRUE(list);
  tapRow(list, 0);
  list->menuView()->deleteButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  auto alerts = AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), text("DELETE_DOC_WARNING"));
  // "CANCEL" keeps it.
  alerts[0]->tapButtonAtIndex(alerts[0]->firstOtherButtonIndex());
  // The file and its open menu: nothing was removed.
  EXPECT_EQ(list->dataSource().size(), 2u);
  list->menuView()->deleteButton()->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  alerts = AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  // In this alert the button at the cancel index is the one that confirms the deletion, while the
  // first other button keeps the file. Swapping the two indexes would reverse the test.
  alerts[0]->tapButtonAtIndex(alerts[0]->cancelButtonIndex());
  EXPECT_TRUE(list->dataSource().empty());
  EXPECT_FALSE(list->insertRow());
  EXPECT_FALSE(platform::FileManager::fileExistsAtPath(*only->path));
  ASSERT_TRUE(list->emptyLabel());
  EXPECT_EQ(list->emptyLabel()->text(), text("NO_DOWNLOADED_DOCUMENT"));
  // A missing translation could make both sides of the comparison above empty and equal, so the
  // text itself is checked as well.
  EXPECT_FALSE(text("NO_DOWNLOADED_DOCUMENT").empty());
  platform::testing::saveSnapshot(window_, "downloaded-empty");
}

// The row may go only once the file has really been removed; otherwise both the row and its open
// menu stay.
TEST_F(AttachmentListsTest, AFileThatCannotBeRemovedKeepsItsRow) {
  auto kept = downloadedDocument("d1", "A.pdf", "a");
  auto list = openDownloaded(1);
  ASSERT_TRUE(list);
  tapRow(list, 0);
  // Gone behind the list's back: the removal fails, and the row says so by
  // staying.
  ASSERT_TRUE(platform::FileManager::removeItemAtPath(*kept->path));
  // Called directly, which leaves out the question and reaches the removal itself.
  list->deleteDownload(list->selectedDownload());
  EXPECT_EQ(list->dataSource().size(), 2u);
  EXPECT_EQ(list->selectedDownloadId(), "d1");
}

}  // namespace
}  // namespace downloads
