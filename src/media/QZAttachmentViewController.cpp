/*
 * Lists the attachments of one status or direct message and opens a screen for the row tapped.
 * Each appearance asks `QZDownload` for the download objects belonging to the source; the answer
 * replaces `dataSource_` and reloads the table. The row methods then read that vector by row
 * number, so the vector and the table have to change together. Navigation goes through the
 * enclosing navigation controller, and without one those actions do nothing.
 */
#include "media/QZAttachmentViewController.h"

#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDownload.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "media/QZAllDownloadedViewController.h"
#include "media/QZDownloadCell.h"
#include "media/QZProgressModalViewController.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

std::shared_ptr<QZAttachmentViewController> QZAttachmentViewController::initWithSource(std::shared_ptr<QZObject> source) {
  // Plain `new` because the constructor is protected, which `std::make_shared` could not call.
  auto c = std::shared_ptr<QZAttachmentViewController>(new QZAttachmentViewController);
  c->attachmentSourceObj_ = std::move(source);
  // A first title; loading the data replaces it for a status or a message.
  c->setTitle(kTitle);
  c->setHidesBottomBarWhenPushed(true);
  return c;
}

void QZAttachmentViewController::viewDidLoad() {
  configTableView();
  auto space = platform::ui::BarButtonItem::initWithBarButtonSystemItem(platform::ui::BarButtonSystemItem::FixedSpace);
  // The negative width moves the button 10 towards the screen edge, which is why the spacer is
  // placed ahead of it in the item list.
  space->setWidth(-10);
  auto button = platform::ui::Button::initWithFrame({0, 0, 44, 44});
  button->setImageForState(JXImageUtil::imageNamed("document_downloaded"), platform::ui::kControlStateNormal);
  button->setImageForState(JXImageUtil::imageNamed("document_downloaded_selected"), platform::ui::kControlStateHighlighted);
  auto self = std::static_pointer_cast<QZAttachmentViewController>(shared_from_this());
  button->addTargetActionForControlEvents(self, &QZAttachmentViewController::allDownloadedDocuments,
                                          platform::ui::kControlEventTouchUpInside, "allDownloadedDocuments");
  navigationItem()->setRightBarButtonItems({space, platform::ui::BarButtonItem::initWithCustomView(button)});
}

void QZAttachmentViewController::configTableView() {
  const auto grey = platform::ui::Color::colorWithWhiteAlpha(238 / 255.0, 1);
  view()->setBackgroundColor(grey);
  tableView_ = TableView::initWithFrameStyle(view()->bounds(), platform::ui::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  tableView_->setBackgroundColor(grey);
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  // One height for all rows, taken from the cell class, so no height method is needed here.
  tableView_->setRowHeight(QZDownloadCell::downloadCellHeight());
  auto self = std::static_pointer_cast<QZAttachmentViewController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
  view()->addSubview(tableView_);
}

void QZAttachmentViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Done at each appearance and not just once on loading, so the rows are built afresh on coming
  // back from a download screen.
  buildDataSourceWithAttachmentSource();
  if (auto nav = navigationController()) nav->setNavigationBarHiddenAnimated(false, animated);
}

void QZAttachmentViewController::buildDataSourceWithAttachmentSource() {
  // The callback holds the controller weakly: if the screen is gone when the answer comes, it does
  // nothing, and a pending answer does not keep the screen alive.
  std::weak_ptr<QZAttachmentViewController> weak =
      std::static_pointer_cast<QZAttachmentViewController>(shared_from_this());
  auto finish = [weak](const std::optional<QZDownload::Downloads>& downloads) {
    auto self = weak.lock();
    if (!self) return;
    // No result counts as an empty list. The assignment comes before the reload, because the
    // reload reads its row count from `dataSource_`.
    self->dataSource_ = downloads.value_or(QZDownload::Downloads{});
    if (self->tableView_) self->tableView_->reloadData();
  };
  // The source's run-time type picks the branch. A null source or one of another type matches
  // neither, so no downloads are requested and the title and rows stay as they are.
  if (auto status = std::dynamic_pointer_cast<QZStatus>(attachmentSourceObj_)) {
    setTitle(platform::Bundle::mainBundle()->localizedString(kStatusTitleKey));
    // The status's own attachments win over those of the status it forwards: with none of its own
    // and two on the forwarded one, those two are listed. If neither has any, the pointer passed
    // on is null.
    std::shared_ptr<QZDownload::Attachments> attachments;
    if (status->hasAttachments())
      attachments = status->attachments;
    else if (status->forwardedStatus && status->forwardedStatus->hasAttachments())
      attachments = status->forwardedStatus->attachments;
    // `status` is the outer status even when the attachments come from the forwarded one.
    QZDownload::downloadsWithAttachemntsStatusFinishBlock(attachments, status, finish);
  } else if (auto message = std::dynamic_pointer_cast<QZDMMessage>(attachmentSourceObj_)) {
    setTitle(platform::Bundle::mainBundle()->localizedString(kMessageTitleKey));
    QZDownload::downloadsWithAttachemntsDiretMessageFinishBlock(message->attachments, message, finish);
  }
}

std::shared_ptr<TableViewCell> QZAttachmentViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<QZDownloadCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  // Reached when the table has no cell to reuse or the one it returned is of another class.
  if (!cell) {
    cell = QZDownloadCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  // A row outside the vector gets its cell back with no download assigned, and nothing is read
  // past the end.
  if (path.row >= 0 && static_cast<size_t>(path.row) < dataSource_.size())
    cell->setDownload(dataSource_[static_cast<size_t>(path.row)]);
  return cell;
}

void QZAttachmentViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell& cell,
                                                                           const IndexPath& path) {
  auto* row = dynamic_cast<QZDownloadCell*>(&cell);
  if (!row || path.row < 0 || static_cast<size_t>(path.row) >= dataSource_.size()) return;
  // Both branches are needed because cells are reused: without the hiding one, a row could keep
  // the indicator of the finished download shown in that cell before.
  if (dataSource_[static_cast<size_t>(path.row)]->isSuccess())
    row->showStateIndicator();
  else
    row->hideStateIndicator();
}

void QZAttachmentViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (path.row < 0 || static_cast<size_t>(path.row) >= dataSource_.size()) return;
  executeWithDownload(dataSource_[static_cast<size_t>(path.row)]);
}

void QZAttachmentViewController::allDownloadedDocuments() {
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(QZAllDownloadedViewController::init(), true);
}

void QZAttachmentViewController::executeWithDownload(const std::shared_ptr<QZDownload>& download) {
  // A null download opens nothing.
  if (!download) return;
  if (auto nav = navigationController())
    nav->pushViewControllerAnimated(QZProgressModalViewController::initWithDownload(download), true);
}

void QZAttachmentViewController::back() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}
