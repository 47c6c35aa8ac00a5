/*
 * Loads one folder of the document service page by page and shows it as rows. Requests go out
 * through request and ask, and the answer reaches one of two receivers: a refresh replaces both
 * lists, a load-more appends to them. Walking in or up first changes folderID_, parentID and the
 * two back stacks and then calls getFiles, since ask reads folderID_ at that moment. isPreviewed
 * asks the delegate for the mode, which decides how a document row looks and what a tap on it
 * does. Subclasses can change the texts, the query and the reading of an answer through virtual
 * methods.
 */
#include "media/JXFileListViewController.h"

#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "media/DocumentFileModel.h"
#include "media/FileModel.h"
#include "media/FoldModel.h"
#include "media/JXFileCell.h"
#include "media/JXFileDetailViewController.h"
#include "media/JXFoldCell.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

// Differs from the identifier of document rows, so that a dequeued cell has the class its row
// needs. Where the cast still gives null, a new cell is made.
constexpr const char* kFoldCellIdentifier = "FoldCellIdentifier";

// Scales parts of 0 to 255 to the range 0 to 1, fully opaque. Dividing by 255.0 keeps the
// fraction: 237 gives about 0.93, where integer division would give 0.
Color fileListRgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

}  // namespace

// The id stack starts with "root" and the title stack empty, so the ids are one entry longer, and
// each step in or up keeps it so. Plain new is used because make_shared cannot reach the protected
// constructor.
std::shared_ptr<JXFileListViewController> JXFileListViewController::initWithFolderId(
    const std::optional<std::string>& folderId) {
  std::shared_ptr<JXFileListViewController> c(new JXFileListViewController());
  c->folderID_ = folderId.value_or("");
  c->backFolderIDArr.push_back(kRoot);
  return c;
}

// Keeps a failure apart from an empty folder. A list that is absent or not an array just stays
// empty in the Page, and a refresh then clears the rows; nothing at all makes the receivers leave
// the rows as they are.
std::optional<JXFileListViewController::Page> JXFileListViewController::pageFromResult(
    const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result) {
  if (!client || client->hasError() || !result.envelope || !result.envelope->success()) return std::nullopt;
  const platform::Value& data = result.envelope->data();
  if (!data.is_object()) return std::nullopt;
  Page page;
  if (auto it = data.find("docBoxs"); it != data.end() && it->is_array())
    for (const platform::Value& entry : *it) page.folds.push_back(FoldModel::initWithDictionary(entry));
  if (auto it = data.find("docInfos"); it != data.end() && it->is_array())
    for (const platform::Value& entry : *it) page.files.push_back(DocumentFileModel::initWithDictionary(entry));
  return page;
}

// Asks the delegate anew on each call and keeps the answer in isPreviewed_ for previewBtnClick.
// With no delegate, or no answer from it, the screen is in preview mode.
bool JXFileListViewController::isPreviewed() {
  auto d = delegate();
  std::optional<bool> answer = d ? d->isPreviewModel() : std::nullopt;
  isPreviewed_ = answer.value_or(true);
  return isPreviewed_;
}

void JXFileListViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto self = std::static_pointer_cast<JXFileListViewController>(shared_from_this());
  auto bounds = view()->bounds();
  bounds.size.height -= 64;
  view()->setFrame(bounds);
  // Read once, so that the button's title and the table's height below agree.
  const bool preview = isPreviewed();

  rightButton_ = UIButton_JX::buttonWithTitle(preview ? kToSendMode : kToPreviewMode);
  // Held weakly, because the screen owns the button, and a strong hold in its handler would keep
  // the screen alive.
  std::weak_ptr<JXFileListViewController> weak = self;
  rightButton_->addActionForControlEvents(
      self,
      [weak](platform::ui::Control&) {
        if (auto s = weak.lock()) s->previewBtnClick();
      },
      platform::ui::kControlEventTouchUpInside, "previewBtnClick:");
  // Without a delegate previewBtnClick returns at once, so there is nothing to offer.
  rightButton_->setHidden(!delegate());
  navigationItem()->setRightBarButtonItem(platform::ui::BarButtonItem::initWithCustomView(rightButton_));

  view()->setBackgroundColor(fileListRgb(250, 250, 250));
  auto frame = view()->bounds();
  // Send mode leaves room for the bar at the bottom; previewBtnClick makes the same change when
  // the mode switches.
  if (!preview) frame.size.height -= JXMyFilesViewController::kSendBarHeight;
  tableView_ = QZRefreshTableView::initWithFrameQzRefreshTableViewTypeStyle(frame, QZRefreshTableView::kTypeBoth,
                                                                          platform::ui::TableViewStyle::Plain);
  // Follows the view's size as the navigation lays it out.
  tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  tableView_->setBackgroundColor(fileListRgb(237, 237, 237));
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(65);
  tableView_->setAllowsSelection(true);
  tableView_->setAllowsSelectionDuringEditing(true);
  tableView_->setShowsVerticalScrollIndicator(true);
  // Casts to the refresh table's interface first and from there to the plain table interface it
  // builds on. The delegate below goes the same way.
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(
      std::static_pointer_cast<QZRefreshTableViewDataSource>(self)));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(
      std::static_pointer_cast<QZRefreshTableViewDelegate>(self)));
  view()->addSubview(tableView_);

  // Kept beside the shown title, because walking into a folder pushes it on backTitleArr.
  titleText_ = listTitle();
  setTitle(titleText_);
  // The loading state set here is ended by finishedRefresh when the answer arrives, also when that
  // answer is a failure.
  tableView_->setFirstInLoadingState();
  getFiles();
}

// Puts a button of its own on the left, so that going back can climb one folder inside the screen
// before it leaves the navigation stack.
void JXFileListViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  backButton_ = UIButton_JX::backButton();
  std::weak_ptr<JXFileListViewController> weak = std::static_pointer_cast<JXFileListViewController>(shared_from_this());
  backButton_->addActionForControlEvents(
      shared_from_this(),
      [weak](platform::ui::Control&) {
        if (auto s = weak.lock()) s->back();
      },
      platform::ui::kControlEventTouchUpInside, "back:");
  navigationItem()->setLeftBarButtonItem(platform::ui::BarButtonItem::initWithCustomView(backButton_));
}

// The client is kept in wbClient_ so that it outlives this call; the next request takes its place.
// The flag picks just the receiver, while page and size are the caller's to match.
void JXFileListViewController::request(int page, int size, bool more) {
  auto self = std::static_pointer_cast<JXFileListViewController>(shared_from_this());
  wbClient_ = JXWbClient::initWithTargetAction(
      self, more ? puxAction(self, &JXFileListViewController::getMoreFilesDidReceivedResult, "getMoreFilesDidReceived:result:")
                 : puxAction(self, &JXFileListViewController::getFilesDidReceivedResult, "getFilesDidReceived:result:"));
  ask(*wbClient_, page, size);
}

// Gives nothing when no company is current or the company has no network id, and ask passes that
// on as it is.
std::optional<std::string> JXFileListViewController::currentNetworkId() {
  auto company = QZManagerContext::globalManagerContext().communityManager().currentCompany();
  return company ? company->wbNetworkId() : std::nullopt;
}

void JXFileListViewController::ask(JXWbClient& client, int page, int size) {
  client.getMyFileAtIndexPageSizeNetworkIdDocBox(page, size, currentNetworkId(), folderID_);
}

// Both receivers read answers through here, so an override for another kind of list must also
// return nothing on failure.
std::optional<JXFileListViewController::Page> JXFileListViewController::readPage(
    const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result) {
  return pageFromResult(client, result);
}

// Asks for all that is loaded so far as one large first page, so a refresh keeps the list's depth.
// With pageIndex_ at 3 it asks for page 1 of 60 rows, and a later load-more asks for page 4 of 20,
// rows 61 to 80.
void JXFileListViewController::getFiles() { request(1, kPageSize * pageIndex_, false); }

void JXFileListViewController::getMoreFiles() { request(pageIndex_ + 1, kPageSize, true); }

void JXFileListViewController::getFilesDidReceivedResult(const std::shared_ptr<JXWbClient>& client,
                                                         const PUXConnectResult& result) {
  hideHud();
  if (tableView_) tableView_->finishedRefresh(true);
  auto page = readPage(client, result);
  if (!page) {
    // A failed refresh keeps the old rows; the empty notice appears only if there are none.
    setBackgroud(foldList_.empty() && fileList_.empty());
    return;
  }
  foldList_ = std::move(page->folds);
  fileList_ = std::move(page->files);
  // Fewer rows than asked for means the end is reached: with pageIndex_ at 2, 33 rows out of 40
  // hide the bottom view. Exactly 40 leave it, and the next load-more finds the end.
  if (tableView_ && foldList_.size() + fileList_.size() < static_cast<size_t>(kPageSize * pageIndex_))
    tableView_->setBottomViewHidden(true);
  setBackgroud(foldList_.empty() && fileList_.empty());
  if (tableView_) tableView_->reloadData();
}

void JXFileListViewController::getMoreFilesDidReceivedResult(const std::shared_ptr<JXWbClient>& client,
                                                             const PUXConnectResult& result) {
  if (tableView_) tableView_->finishedLoadMore();
  auto page = readPage(client, result);
  if (!page) return;
  // Moves on only after a good answer, so a failed load-more asks for the same page next time and
  // skips no rows.
  ++pageIndex_;
  const size_t count = page->folds.size() + page->files.size();
  foldList_.insert(foldList_.end(), page->folds.begin(), page->folds.end());
  fileList_.insert(fileList_.end(), page->files.begin(), page->files.end());
  // Measured on the new page alone, folders and documents together, since a load-more asks for 20
  // whatever is already listed.
  if (tableView_ && count < static_cast<size_t>(kPageSize)) tableView_->setBottomViewHidden(true);
  if (tableView_) tableView_->reloadData();
}

std::shared_ptr<TableViewCell> JXFileListViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                       const IndexPath& path) {
  const size_t row = static_cast<size_t>(path.row);
  if (row < foldList_.size()) {
    auto cell = std::dynamic_pointer_cast<JXFoldCell>(table.dequeueReusableCellWithIdentifier(kFoldCellIdentifier));
    if (!cell) cell = JXFoldCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kFoldCellIdentifier);
    cell->setFold(foldList_[row]);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<JXFileCell>(table.dequeueReusableCellWithIdentifier(fileCellIdentifier()));
  if (!cell) cell = JXFileCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, fileCellIdentifier());
  const bool preview = isPreviewed();
  cell->setIsPreview(preview);
  // Document rows follow the folders: with 3 folders, row 5 is fileList_[2].
  const auto& file = fileList_.at(row - foldList_.size());
  cell->setFile(file);
  bool checked = false;
  if (!preview)
    if (auto d = delegate())
      if (auto answer = d->fileChecked(file)) checked = *answer;
  // Set for false as well, because a reused cell may still carry the mark of the document it
  // showed before.
  cell->setChecked(checked);
  return cell;
}

void JXFileListViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  const size_t row = static_cast<size_t>(path.row);
  if (row < foldList_.size()) {
    auto fold = foldList_[row];
    // The old title has to be pushed before titleText_ is overwritten, or back could not restore
    // it.
    backTitleArr.push_back(titleText_);
    titleText_ = fold->name.value_or("");
    setTitle(titleText_);
    folderID_ = fold->foldId.value_or("");
    parentID = fold->fatherId.value_or("");
    // Grows in step with backTitleArr, and its last entry equals parentID, which back relies on.
    backFolderIDArr.push_back(parentID);
    foldList_.clear();
    fileList_.clear();
    // getFiles multiplies by this, so a 3 left from the old folder would ask for 60 rows of the
    // new one.
    pageIndex_ = 1;
    showHud();
    getFiles();
    return;
  }
  // The lists are emptied while a folder loads, but the table is reloaded only when a good answer
  // is in, so a tap can hit an old row; it is dropped here. The subtraction cannot wrap, as row is
  // at least foldList_.size() by now.
  if (row - foldList_.size() >= fileList_.size()) return;
  auto file = fileList_[row - foldList_.size()];
  if (isPreviewed()) {
    auto detail = JXFileDetailViewController::initWithFile(file->fileModel());
    detail->setHidesBottomBarWhenPushed(true);
    detail->setBShouldNotPopToRootVC(true);
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(detail, true);
    return;
  }
  auto cell = std::dynamic_pointer_cast<JXFileCell>(table.cellForRowAtIndexPath(path));
  if (!cell) return;
  cell->setCheckedAnimated(!cell->checked(), true);
  auto d = delegate();
  if (!d || !d->answersFileSelection()) return;
  // Read after the flip, so a set mark means the document was picked just now.
  if (cell->checked())
    d->fileDidSelected(file);
  else
    d->fileDidReomved(file);
}

void JXFileListViewController::back() {
  // An empty stack is the top as well: there is nowhere to walk up to.
  if (parentID == kRoot || backTitleArr.empty() || backFolderIDArr.size() < 2) {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    return;
  }
  titleText_ = backTitleArr.back();
  backTitleArr.pop_back();
  setTitle(titleText_);
  foldList_.clear();
  fileList_.clear();
  showHud();
  // Takes the old parentID before it is replaced below. With B open inside A, and A under "root",
  // the ids are root, root, A: A becomes the folder, its entry is popped, and parentID becomes
  // "root" from the new top. The size check above makes sure that an entry is left.
  folderID_ = parentID;
  backFolderIDArr.pop_back();
  parentID = backFolderIDArr.back();
  getFiles();
}

void JXFileListViewController::previewBtnClick() {
  auto d = delegate();
  if (!d || !d->fileModelChanged()) return;
  if (tableView_) tableView_->reloadData();
  const bool wasPreview = isPreviewed_;
  // The button names the mode the next tap leads to, so leaving preview mode shows "预览模式".
  UIButton_JX::setTitle(*rightButton_, wasPreview ? kToPreviewMode : kToSendMode);
  isPreviewed_ = !wasPreview;
  // Going to send mode, the table gives up the bar's height at the bottom; going back to preview,
  // it fills the view again.
  const double height = view()->bounds().height() - (wasPreview ? JXMyFilesViewController::kSendBarHeight : 0);
  std::weak_ptr<QZRefreshTableView> table = tableView_;
  platform::ui::View::animateWithDurationAnimations(0.35, [table, height] {
    if (auto t = table.lock()) {
      auto frame = t->frame();
      frame.size.height = height;
      t->setFrame(frame);
    }
  });
}

void JXFileListViewController::showHud() {
  // Prefers the window, so the notice lies over the whole screen; a view that is not in a window
  // hosts it itself.
  auto window = view()->window();
  auto host = window ? std::static_pointer_cast<platform::ui::View>(window) : view();
  if (!hud_) {
    hud_ = platform::ui::ProgressHud::initWithView(host);
    hud_->setMode(platform::ui::ProgressHudMode::Text);
    hud_->setLabelText(kWaiting);
    hud_->setRemoveFromSuperViewOnHide(true);
  }
  // Needed on each showing, because the notice takes itself out of its parent when it hides.
  host->addSubview(hud_);
  hud_->show(true);
}

void JXFileListViewController::hideHud() {
  // The first load uses the table's own loading state, so there may be no notice to hide yet.
  if (hud_) hud_->hide(true);
}

void JXFileListViewController::setBackgroud(bool show) {
  // Built when first needed and from then on just shown or hidden, so emptyText is read once.
  if (show && !backgroundView_) {
    const auto bounds = view()->bounds();
    backgroundView_ = platform::ui::View::initWithFrame(bounds);
    backgroundView_->setBackgroundColor(Color::clearColor());
    auto image = JXImageUtil::imageNamed("cloud");
    auto picture = platform::ui::ImageView::initWithImage(image);
    auto frame = picture->frame();
    frame.origin.x = (bounds.width() - frame.width()) / 2;
    // Centres the picture on 137.5 points from the top. One 75 high starts at 100 and ends at 175,
    // which puts the label at 190.
    frame.origin.y = 137.5 - frame.height() / 2;
    picture->setFrame(frame);
    backgroundView_->addSubview(picture);
    auto label = platform::ui::Label::initWithFrame({0, frame.maxY() + 15, bounds.width(), 38});
    label->setNumberOfLines(0);
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    label->setFont(platform::ui::Font::systemFontOfSize(15));
    label->setTextColor(fileListRgb(109, 109, 109));
    label->setBackgroundColor(Color::clearColor());
    label->setText(emptyText());
    backgroundView_->addSubview(label);
    // Placed inside the table, so it moves with the table when that is pulled to refresh.
    if (tableView_) tableView_->addSubview(backgroundView_);
  }
  if (backgroundView_) backgroundView_->setHidden(!show);
}

bool JXFileListViewController::qzRefresheTableViewReload(QZRefreshTableView&) {
  getFiles();
  return true;
}

void JXFileListViewController::qzRefresheTableViewLoadMore(QZRefreshTableView&) { getMoreFiles(); }

// Reading also writes: a second call returns the time of the first. One dictionary holds the times
// of several screens as seconds since 1970, so the names must differ between screens that keep
// separate times.
std::optional<platform::Date> JXFileListViewController::takeRefreshDate(const std::string& screenName) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  platform::Value dates = defaults->objectForKey(kRefreshDateKey).value_or(platform::Value::object());
  // A stored value of another type is replaced by an empty dictionary, since the lookup and the
  // write below need one.
  if (!dates.is_object()) dates = platform::Value::object();
  std::optional<platform::Date> previous;
  if (auto it = dates.find(screenName); it != dates.end() && it->is_number())
    previous = platform::Date::dateWithTimeIntervalSince1970(it->get<double>());
  dates[screenName] = platform::Date::now().timeIntervalSince1970();
  defaults->setObjectForKey(dates, kRefreshDateKey);
  return previous;
}

std::optional<std::optional<platform::Date>> JXFileListViewController::qzRefresheTableViewLastUpdatedDate(
    QZRefreshTableView&) {
  // The outer optional is filled in any case; the inner one is empty when this screen has no
  // earlier time.
  return std::optional<std::optional<platform::Date>>(takeRefreshDate(refreshDateName()));
}

// The screen is the table's delegate and so gets its scroll events; the refresh table needs them
// passed on to follow a pull.
void JXFileListViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  if (tableView_) tableView_->qzRefreshTableViewDidScroll(scrollView);
}

void JXFileListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool) {
  // The end of a drag is handed on in the same way, so the table can decide whether the pull
  // starts a refresh.
  if (tableView_) tableView_->qzRefreshTableviewDidEndDraging(scrollView);
}
