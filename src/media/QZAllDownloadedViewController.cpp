/*
 * Shows the downloads that QZDownload reports in a table and folds out one menu row, with view and
 * delete actions, beneath the row the user taps. The open menu is a null entry in dataSource_
 * directly after its download, so list indexes and table rows match one to one; insertRow_ holds
 * its index and selectedDownloadId_ the id of its owner. The list and insertRow_ are changed
 * before the table is told, because the table then asks for rows by index. The menu's buttons come
 * back as delegate calls that act on the selected download.
 */
#include "media/QZAllDownloadedViewController.h"

#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/DAO/QZDownloadDAO.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "media/QZDownloadCell.h"
#include "media/QZProgressModalViewController.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <numbers>

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewRowAnimation;

namespace {
std::string allDownloadedText(const char* key) { return platform::Bundle::mainBundle()->localizedString(key); }
}  // namespace

std::shared_ptr<QZAllDownloadedViewController> QZAllDownloadedViewController::init() {
  // A shared_ptr owns the controller from the start, which the later shared_from_this() calls
  // depend on.
  auto c = std::shared_ptr<QZAllDownloadedViewController>(new QZAllDownloadedViewController);
  c->setHidesBottomBarWhenPushed(true);
  return c;
}

void QZAllDownloadedViewController::viewDidLoad() {
  configTableView();
  setTitle(allDownloadedText(kTitleKey));
  setUpNavBarItem();
}

void QZAllDownloadedViewController::configTableView() {
  const auto grey = Color::colorWithWhiteAlpha(238 / 255.0, 1);
  view()->setBackgroundColor(grey);
  tableView_ = TableView::initWithFrameStyle(view()->bounds(), platform::ui::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  tableView_->setBackgroundColor(grey);
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  auto self = std::static_pointer_cast<QZAllDownloadedViewController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void QZAllDownloadedViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Loading on each appearance picks up changes made while another screen covered this one.
  getDataSource();
}

void QZAllDownloadedViewController::getDataSource() {
  // The answer may come after the screen has been closed, so the block holds the controller weakly
  // and drops a late result.
  std::weak_ptr<QZAllDownloadedViewController> weak =
      std::static_pointer_cast<QZAllDownloadedViewController>(shared_from_this());
  QZDownload::grabExistingDowndsWithfinishBlock([weak](const std::optional<QZDownload::Downloads>& downloads) {
    auto self = weak.lock();
    if (!self) return;
    // A missing list counts as an empty one. The fresh list has no menu entry, so the old menu
    // index is void and is cleared before the selection is looked up.
    self->dataSource_ = downloads.value_or(QZDownload::Downloads{});
    self->insertRow_.reset();
    if (auto selected = self->selectedDownload()) {
      // Puts the menu back under the same download even if its row has moved: found at row 2, the
      // null entry goes in at 3. selectedDownload() took the pointer from this same list, so the
      // search finds it.
      auto it = std::find(self->dataSource_.begin(), self->dataSource_.end(), selected);
      const int row = static_cast<int>(it - self->dataSource_.begin());
      self->dataSource_.insert(self->dataSource_.begin() + row + 1, nullptr);
      self->insertRow_ = row + 1;
    } else {
      // The selected download is no longer listed, so its id is dropped and no menu counts as
      // open.
      self->selectedDownloadId_.reset();
    }
    if (self->tableView_) self->tableView_->reloadData();
    if (self->dataSource_.empty())
      self->setBackgroud();
    else
      self->clearBackground();
  });
}

// Matches by id, not by pointer, so the selection survives a reload that brings new objects. The
// null menu entry is skipped, and the result is null when nothing is selected or the id is not
// listed.
std::shared_ptr<QZDownload> QZAllDownloadedViewController::selectedDownload() const {
  if (!selectedDownloadId_) return nullptr;
  for (const auto& d : dataSource_)
    if (d && d->downloadId == selectedDownloadId_) return d;
  return nullptr;
}

// Builds the menu cell on first use and hands out the same one afterwards, which suffices because
// at most one menu is open at a time. Only the frame's height is changed, to 60.
std::shared_ptr<QZAttachmentMenuCell> QZAllDownloadedViewController::menuView() {
  if (!menuCell_) {
    menuCell_ = QZAttachmentMenuCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "Menu");
    menuCell_->setDelegate(std::static_pointer_cast<QZAttachmentMenuCellDelegate>(
        std::static_pointer_cast<QZAllDownloadedViewController>(shared_from_this())));
    auto f = menuCell_->frame();
    menuCell_->setFrame({f.origin.x, f.origin.y, f.size.width, 60});
  }
  return menuCell_;
}

std::shared_ptr<TableViewCell> QZAllDownloadedViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                            const IndexPath& path) {
  // This test has to come first: the entry at this index is null and has no download to show.
  if (insertRow_ && path.row == *insertRow_) return menuView();
  auto cell = std::dynamic_pointer_cast<QZDownloadCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = QZDownloadCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    cell->setIsShowAccessory(true);
  }
  if (path.row >= 0 && static_cast<size_t>(path.row) < dataSource_.size()) {
    const auto& d = dataSource_[static_cast<size_t>(path.row)];
    cell->setDownload(d);
    // A reused row keeps the turn of the one it showed before.
    const bool open = d && selectedDownloadId_ && d->downloadId == selectedDownloadId_ && insertRow_;
    cell->cellAccessoryImageView()->setTransform(
        platform::ui::AffineTransform::makeRotation(open ? std::numbers::pi / 2 : 0));
  }
  return cell;
}

void QZAllDownloadedViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (insertRow_ && path.row == *insertRow_) return;
  rowSelectedAtIndex(path.row);
}

// Gives null when the table has no cell for the row, as for one scrolled out of sight, or when the
// cell is not a download cell. arrowTransformAngle ignores null, and such a row gets its turn from
// tableViewCellForRowAtIndexPath once it is shown.
std::shared_ptr<platform::ui::View> QZAllDownloadedViewController::arrowOfRow(int row) {
  auto cell = std::dynamic_pointer_cast<QZDownloadCell>(tableView_->cellForRowAtIndexPath({0, row}));
  return cell ? cell->cellAccessoryImageView() : nullptr;
}

void QZAllDownloadedViewController::arrowTransformAngle(const std::shared_ptr<platform::ui::View>& arrow, double angle) {
  if (!arrow) return;
  platform::ui::View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.01, 0, platform::ui::kAnimationOptionCurveLinear,
      [arrow, angle] { arrow->setTransform(platform::ui::AffineTransform::makeRotation(angle)); }, nullptr);
}

// Closes the open menu, if there is one, and then opens a menu under the tapped row, unless that
// row owned the one just closed. A row out of range or a null entry is ignored, so the dereference
// further down is valid.
void QZAllDownloadedViewController::rowSelectedAtIndex(int row) {
  if (row < 0 || static_cast<size_t>(row) >= dataSource_.size() || !dataSource_[static_cast<size_t>(row)]) return;
  if (insertRow_) {
    const int open = *insertRow_;
    dataSource_.erase(dataSource_.begin() + open);
    insertRow_.reset();
    // The owner sits directly above its menu: with the menu at 3, a tap on row 2 only closes it.
    if (open == row + 1) {
      tableView_->deleteRowsAtIndexPathsWithRowAnimation({{0, open}}, TableViewRowAnimation::Middle);
      selectedDownloadId_.reset();
      arrowTransformAngle(arrowOfRow(row), 0);
      return;
    }
    // The table still holds the old menu row here, but the owner lies above it, so its index is
    // the same before and after the delete.
    arrowTransformAngle(arrowOfRow(open - 1), 0);
    tableView_->deleteRowsAtIndexPathsWithRowAnimation({{0, open}}, TableViewRowAnimation::None);
    // Rows below the closed menu have moved up by one. With the menu at 3, a tap on row 5 becomes
    // 4 and the new menu goes in at 5; a tap on row 1 stays 1.
    if (row > open) --row;
  }
  arrowTransformAngle(arrowOfRow(row), std::numbers::pi / 2);
  selectedDownloadId_ = dataSource_[static_cast<size_t>(row)]->downloadId;
  insertRow_ = row + 1;
  dataSource_.insert(dataSource_.begin() + *insertRow_, nullptr);
  tableView_->insertRowsAtIndexPathsWithRowAnimation({{0, *insertRow_}}, TableViewRowAnimation::Middle);
  const int last = static_cast<int>(dataSource_.size()) - 1;
  // A list shorter than the view has nothing to scroll.
  if (tableView_->contentSize().height <= tableView_->bounds().height()) return;
  // Aims one row past the menu so that the following download shows as well, clamped to the last
  // entry: with five entries and the menu at 4, the target is 4 and not 5.
  tableView_->scrollToRowAtIndexPathAtScrollPositionAnimated({0, std::min(*insertRow_ + 1, last)},
                                                             platform::ui::TableViewScrollPosition::Bottom, true);
}

void QZAllDownloadedViewController::viewButtonClickedInAttachmentMenuCell(QZAttachmentMenuCell&) {
  openDocumentWithDownload(selectedDownload());
}

void QZAllDownloadedViewController::deleteButtonClickedInAttachmentMenuCell(QZAttachmentMenuCell&) {
  auto self = std::static_pointer_cast<QZAllDownloadedViewController>(shared_from_this());
  auto alert = platform::ui::AlertView::initWithTitleMessage("", allDownloadedText(kDeleteWarningKey),
                                                             std::static_pointer_cast<platform::ui::AlertViewDelegate>(self),
                                                             allDownloadedText("OKAY"), {allDownloadedText("CANCEL")});
  alert->show();
}

void QZAllDownloadedViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // The OKAY title is passed in the alert's cancel slot, so the cancel index is the answer that
  // confirms the delete.
  if (index == alert.cancelButtonIndex()) deleteDownload(selectedDownload());
}

void QZAllDownloadedViewController::openDocumentWithDownload(const std::shared_ptr<QZDownload>& download) {
  if (!download) return;
  if (auto nav = navigationController())
    nav->pushViewControllerAnimated(QZProgressModalViewController::initWithDownLoadedDownload(download), true);
}

// Removes the database record first, then the file, then the row, and stops at the first step that
// fails, leaving the list untouched.
void QZAllDownloadedViewController::deleteDownload(const std::shared_ptr<QZDownload>& download) {
  if (!download) return;
  bool removed = false;
  const auto id = download->downloadId;
  // The completion block writes to a local variable by reference, and the result is read straight
  // after the call, so this relies on the block having run before the call returns.
  QZDatabaseHelper::inDatabaseCompletionBlock(
      [id](platform::db::Database& db) -> std::any {
        return QZDudizDAOManager::globalDudizDAOManager().downloadDAO()->removeDownloadWithIdDatabase(id, db);
      },
      [&removed](const std::any& result) {
        // The pointer form of any_cast gives null for a result of another type instead of
        // throwing, so such a result counts as not removed.
        const bool* ok = std::any_cast<bool>(&result);
        removed = ok && *ok;
      });
  if (!removed) return;
  // The row goes only with its file: a file that stays would come back as
  // a row the next time anyway, and the user would think it gone.
  if (!QZDownload::deleteFromPersisten(download)) return;
  auto it = std::find(dataSource_.begin(), dataSource_.end(), download);
  if (it == dataSource_.end()) return;
  // The menu entry goes while insertRow_ still matches the list; removing the download above it
  // first would shift it by one.
  if (insertRow_) dataSource_.erase(dataSource_.begin() + *insertRow_);
  // Searched again because the erase above invalidates iterators at or after the place it removed.
  dataSource_.erase(std::find(dataSource_.begin(), dataSource_.end(), download));
  selectedDownloadId_.reset();
  insertRow_.reset();
  // Up to two rows have gone at once, so the whole table is reloaded instead of deleting them one
  // by one.
  tableView_->reloadData();
  if (dataSource_.empty())
    setBackgroud();
  else
    clearBackground();
}

void QZAllDownloadedViewController::setBackgroud() {
  if (!tableView_) return;
  auto back = platform::ui::View::initWithFrame(tableView_->bounds());
  back->setBackgroundColor(Color::clearColor());
  auto image = platform::ui::ImageView::initWithImage(JXImageUtil::imageNamed(kEmptyImage));
  const auto size = image->frame().size;
  // Centres the picture across the view and around y = 137.5. A picture 100 high spans 87.5 to
  // 187.5, which puts the label below it at 202.5.
  image->setFrame({(back->bounds().size.width - size.width) / 2, 137.5 - size.height / 2, size.width, size.height});
  back->addSubview(image);
  emptyLabel_ = platform::ui::Label::initWithFrame({0, image->frame().maxY() + 15, back->bounds().size.width, 15});
  emptyLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  emptyLabel_->setFont(platform::ui::Font::systemFontOfSize(15));
  emptyLabel_->setTextColor(Color::colorWithWhiteAlpha(109 / 255.0, 1));
  emptyLabel_->setBackgroundColor(Color::clearColor());
  emptyLabel_->setText(allDownloadedText(kEmptyTextKey));
  back->addSubview(emptyLabel_);
  tableView_->setBackgroundView(back);
  // A clear table lets the controller's own view show through, which has the same grey as the
  // table was given at set-up.
  tableView_->setBackgroundColor(Color::clearColor());
}

// Drops both holders of the label, the member and the background view, and does no harm when no
// background was set.
void QZAllDownloadedViewController::clearBackground() {
  emptyLabel_.reset();
  if (tableView_) tableView_->setBackgroundView(nullptr);
}
