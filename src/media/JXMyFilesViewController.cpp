/*
 * Runs the my-files screen: category rows in section 0, recent files fetched page by page in
 * section 1, and a mode in which files are picked and sent. sourceType_ 0 allows picking;
 * viewDidLoad then adds a send bar to the key window, not to the screen's own view, so it has to
 * be moved and removed by hand. selectedFiles_ holds the picks made here and those reported
 * through the delegate methods. modelChage switches between picking and previewing, and send or
 * confirm delivers the picks to the chat or the web bridge.
 */
#include "media/JXMyFilesViewController.h"

#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "lorvist_common/net/PersonSimpleDataModel.h"
#include "foundation/QZEventAnalysis.h"
#include "media/DocumentFileModel.h"
#include "media/FileModel.h"
#include "media/JXFileCell.h"
#include "media/JXFileDetailViewController.h"
#include "media/JXFileListViewController.h"
#include "media/JXMyFileListViewController.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/Window.h"
#include "web/AppsClient.h"

#include <algorithm>

using platform::ui::Color;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

constexpr const char* kSortCell = "SortCell";
constexpr const char* kGettingCell = "GetingCell";
constexpr const char* kTipsCell = "tipsCell";
constexpr const char* kRecentCell = "recentlyCell";
constexpr double kMyFilesViewControllerRowHeight = 65, kHeaderHeight = 25;

struct MyFilesCategory {
  const char* title;
  const char* icon;
  const char* event;
};
// The position is the category number that tableViewDidSelectRowAtIndexPath branches on: 0 opens
// the chat, 1 the uploads, 2 and 3 the typed lists. Reordering the entries needs the same change
// there.
constexpr MyFilesCategory kCategories[] = {{"传文件到电脑", "file_img_assistance", "myfile_extrans"},
                                           {"我上传的", "file_img_upload", "myfile_upload"},
                                           {"我下载的", "file_img_download", "myfile_download"},
                                           {"我收藏的", "file_img_collection", "myfile_favorite"}};

Color myFilesRgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

// Compares by id because the same file can arrive as different model objects from different lists.
// A null pointer matches nothing, not even another null.
bool sameFile(const std::shared_ptr<DocumentFileModel>& a, const std::shared_ptr<DocumentFileModel>& b) {
  return a && b && a->fileId == b->fileId;
}

}  // namespace

MyFileSortCell::MyFileSortCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

// Creates the subviews with empty frames; their places depend on the icon and row size and are set
// in layoutSubviews.
std::shared_ptr<MyFileSortCell> MyFileSortCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<MyFileSortCell>(style, reuseIdentifier);
  cell->contentView()->setBackgroundColor(myFilesRgb(250, 250, 250));
  cell->iconView_ = platform::ui::ImageView::initWithFrame({});
  cell->iconView_->setContentMode(platform::ui::ContentMode::Center);
  cell->contentView()->addSubview(cell->iconView_);
  cell->contentLabel_ = platform::ui::Label::initWithFrame({});
  cell->contentLabel_->setFont(platform::ui::Font::systemFontOfSize(16));
  cell->contentLabel_->setTextColor(Color::blackColor());
  cell->contentLabel_->setBackgroundColor(Color::clearColor());
  cell->contentView()->addSubview(cell->contentLabel_);
  cell->bottomLineView_ = platform::ui::View::initWithFrame({});
  cell->bottomLineView_->setBackgroundColor(myFilesRgb(203, 203, 203));
  cell->contentView()->addSubview(cell->bottomLineView_);
  cell->arrowImageView_ = platform::ui::ImageView::initWithImage(JXImageUtil::imageNamed("common_img_vector"));
  // Gives the arrow its picture's size, which layoutSubviews reads back and keeps.
  cell->arrowImageView_->sizeToFit();
  cell->contentView()->addSubview(cell->arrowImageView_);
  return cell;
}

// Places everything from the icon's size. In a 320 by 65 row with a 40 by 40 icon, the icon sits
// at y 12.5, the label starts at 12 + 40 + 10 = 62 and is 236 wide, ending 22 before the edge,
// where the arrow begins. Without an icon the label starts at 22.
void MyFileSortCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const auto b = contentView()->bounds();
  const double w = b.width(), h = b.height();
  auto image = iconView_->image();
  const double iw = image ? image->size().width : 0, ih = image ? image->size().height : 0;
  iconView_->setFrame({12, (h - ih) / 2, iw, ih});
  const double x = 12 + iw + 10;
  contentLabel_->setFrame({x, (h - 22) / 2, w - x - 22, 22});
  bottomLineView_->setFrame({0, h - 0.5, w, 0.5});
  auto arrow = arrowImageView_->frame();
  arrowImageView_->setFrame({w - 22, (h - arrow.height()) / 2, arrow.width(), arrow.height()});
}

std::shared_ptr<JXMyFilesViewController> JXMyFilesViewController::initWithDelegateSourceType(
    std::weak_ptr<JXMyFilesViewControllerDelegate> delegate, int sourceType) {
  auto screen = std::shared_ptr<JXMyFilesViewController>(new JXMyFilesViewController);
  screen->delegate_ = std::move(delegate);
  screen->sourceType_ = sourceType;
  screen->setTitle(kTitle);
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

// The bar belongs to the window's view tree, so releasing the screen alone would leave it visible.
// The weak window pointer tells whether there is still a window to remove it from.
JXMyFilesViewController::~JXMyFilesViewController() {
  // A window on its way out takes the bar with it.
  if (auto window = barWindow_.lock(); window && sendBGView_) sendBGView_->removeFromSuperview();
}

void JXMyFilesViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  auto self = std::static_pointer_cast<JXMyFilesViewController>(shared_from_this());
  std::weak_ptr<JXMyFilesViewController> weak = self;
  if (sourceType_ == 0) setTitle(kPickTitle);
  // A screen that may send starts in pick mode; any other starts in preview mode with the switch
  // button hidden.
  allowSend_ = sourceType_ == 0;
  isPreviewed_ = !allowSend_;

  rightButton_ = UIButton_JX::buttonWithTitle(kToPreviewMode);
  // The handler captures a weak pointer; a strong one would let the button, which the screen owns,
  // keep the screen alive.
  rightButton_->addActionForControlEvents(
      self, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->modelChage(); },
      platform::ui::kControlEventTouchUpInside, "modelChage");
  rightButton_->setHidden(!allowSend_);
  navigationItem()->setRightBarButtonItem(platform::ui::BarButtonItem::initWithCustomView(rightButton_));

  auto frame = view()->bounds();
  // Leaves room at the bottom for the bar, which lies over the view.
  if (allowSend_) frame.size.height -= kSendBarHeight;
  myTableView_ = QZRefreshTableView::initWithFrameQzRefreshTableViewTypeStyle(frame, QZRefreshTableView::kTypeBottom,
                                                                            platform::ui::TableViewStyle::Plain);
  myTableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  myTableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  myTableView_->setBackgroundColor(myFilesRgb(237, 237, 237));
  myTableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(
      std::static_pointer_cast<QZRefreshTableViewDataSource>(self)));
  myTableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(
      std::static_pointer_cast<QZRefreshTableViewDelegate>(self)));
  // The load-more view stays hidden until an answer brings a full page.
  myTableView_->setBottomViewHidden(true);
  view()->addSubview(myTableView_);

  if (allowSend_) {
    const auto screen = platform::ui::Screen::mainScreen().bounds();
    auto image = JXImageUtil::imageNamed("InputBoard_Backgroud");
    sendBGView_ = platform::ui::ImageView::initWithFrame({0, screen.height() - kSendBarHeight, screen.width(), kSendBarHeight});
    if (image) sendBGView_->setImage(image->resizableImageWithCapInsets({1, 10, 4, 20}));
    sendBGView_->setUserInteractionEnabled(true);
    sendBtn_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
    sendBtn_->setFrame({(screen.width() - 70) / 2, 15, 70, 30});
    sendBtn_->setBackgroundColor(myFilesRgb(23, 131, 253));
    sendBtn_->layer()->setCornerRadius(5);
    sendBtn_->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(15));
    sendBtn_->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
    // fromJSBridge_ has to be set before the view loads, since the button's title and action are
    // chosen once, here.
    sendBtn_->setTitleForState(fromJSBridge_ ? kConfirm : kSend, platform::ui::kControlStateNormal);
    if (fromJSBridge_)
      sendBtn_->addActionForControlEvents(
          self, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->confirm(); },
          platform::ui::kControlEventTouchUpInside, "backToWebView");
    else
      sendBtn_->addActionForControlEvents(
          self, [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->send(); },
          platform::ui::kControlEventTouchUpInside, "send");
    sendBGView_->addSubview(sendBtn_);
    refreshSendButton();
    // Without a key window the bar is not shown at all. The window is remembered weakly for the
    // destructor.
    if (auto window = platform::ui::Application::sharedApplication().keyWindow()) {
      window->addSubview(sendBGView_);
      barWindow_ = window;
    }
  }
  getRecentlyFiles();
}

void JXMyFilesViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  backButton_ = UIButton_JX::backButton();
  std::weak_ptr<JXMyFilesViewController> weak = std::static_pointer_cast<JXMyFilesViewController>(shared_from_this());
  backButton_->addActionForControlEvents(
      shared_from_this(), [weak](platform::ui::Control&) { if (auto s = weak.lock()) s->back(); },
      platform::ui::kControlEventTouchUpInside, "back:");
  navigationItem()->setLeftBarButtonItem(platform::ui::BarButtonItem::initWithCustomView(backButton_));
}

// Asks for the page at currentIndex_. isGetting_ goes up before the request so that the table can
// show a spinner and a tap on the empty row does not start a second request.
void JXMyFilesViewController::getRecentlyFiles() {
  auto self = std::static_pointer_cast<JXMyFilesViewController>(shared_from_this());
  isGetting_ = true;
  client_ = JXWbClient::initWithTargetAction(
      self, puxAction(self, &JXMyFilesViewController::recentlyFilesDidReceivedResult, "recentlyFilesDidReceived:result:"));
  auto company = QZManagerContext::globalManagerContext().communityManager().currentCompany();
  client_->getFileListAtIndexPageSizeTypeNetworkId(currentIndex_, kPageSize, std::string(kRecentType),
                                                   company ? company->wbNetworkId() : std::nullopt);
}

// Appends one page to recentlyFiles_ or notes the failure. A failed request leaves the loaded rows
// and currentIndex_ alone, so the next request asks for the same page again.
void JXMyFilesViewController::recentlyFilesDidReceivedResult(const std::shared_ptr<JXWbClient>& client,
                                                             const PUXConnectResult& result) {
  isGetting_ = false;
  if (myTableView_) myTableView_->finishedLoadMore();
  const bool good = client && !client->hasError() && result.envelope && result.envelope->success() &&
                    result.envelope->data().is_array();
  if (!good) {
    isSucced_ = false;
    if (recentlyFiles_.empty() && myTableView_) myTableView_->setBottomViewHidden(true);
  } else {
    const platform::Value& data = result.envelope->data();
    for (const platform::Value& entry : data) recentlyFiles_.push_back(DocumentFileModel::initWithDictionary(entry));
    isSucced_ = true;
    // A full page means there may be more, and only then does the index advance. If the files end
    // exactly at a page boundary, the next answer is an empty page, which hides the load-more
    // view.
    const bool full = data.size() >= static_cast<size_t>(kPageSize);
    if (full) ++currentIndex_;
    if (myTableView_) myTableView_->setBottomViewHidden(!full);
  }
  // Only the recent section changes; the category rows are left as they are.
  if (myTableView_) myTableView_->reloadSectionsWithRowAnimation({1}, platform::ui::TableViewRowAnimation::None);
}

int JXMyFilesViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
  if (section == 0) return allowSend_ ? 3 : 4;
  // An empty list still has one row, for the spinner or the message.
  return recentlyFiles_.empty() ? 1 : static_cast<int>(recentlyFiles_.size());
}

// Chooses between a category row, a spinner row, a message row and a file row. The last three
// share section 1: the spinner needs an empty list with a request running, the message an empty
// list without one.
std::shared_ptr<TableViewCell> JXMyFilesViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                      const IndexPath& path) {
  if (path.section == 0) {
    auto cell = std::dynamic_pointer_cast<MyFileSortCell>(table.dequeueReusableCellWithIdentifier(kSortCell));
    if (!cell) cell = MyFileSortCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kSortCell);
    // The clamp keeps the index inside the four entries whatever row comes in.
    const auto& entry = kCategories[std::clamp(categoryOfRow(path.row), 0, 3)];
    cell->iconView()->setImage(JXImageUtil::imageNamed(entry.icon));
    cell->contentLabel()->setText(entry.title);
    // The new icon may differ in size, and the label's position depends on it.
    cell->setNeedsLayout();
    return cell;
  }
  if (recentlyFiles_.empty()) {
    if (isGetting_) {
      auto cell = table.dequeueReusableCellWithIdentifier(kGettingCell);
      if (!cell) {
        cell = TableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kGettingCell);
        cell->setBackgroundColor(Color::clearColor());
        cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
        auto spinner = platform::ui::ActivityIndicatorView::initWithActivityIndicatorStyle(
            platform::ui::ActivityIndicatorViewStyle::WhiteLarge);
        spinner->setTag(1);
        cell->contentView()->addSubview(spinner);
      }
      // Must match the height returned by tableViewHeightForRowAtIndexPath, or the spinner is off
      // centre. With a table 568 high, h is 568 - 260 - 25 = 283 and the centre lies at 141.5.
      const double h = myTableView_ ? myTableView_->frame().height() - 260 - kHeaderHeight : kMyFilesViewControllerRowHeight;
      if (auto spinner = std::dynamic_pointer_cast<platform::ui::ActivityIndicatorView>(cell->contentView()->viewWithTag(1))) {
        spinner->setCenter({table.bounds().width() / 2, h / 2});
        spinner->startAnimating();
      }
      return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kTipsCell);
    if (!cell) {
      cell = TableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kTipsCell);
      auto label = platform::ui::Label::initWithFrame({});
      label->setTag(1);
      label->setTextAlignment(platform::ui::TextAlignment::Center);
      label->setFont(platform::ui::Font::systemFontOfSize(14));
      label->setTextColor(myFilesRgb(128, 128, 128));
      label->setBackgroundColor(Color::clearColor());
      label->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
      cell->contentView()->addSubview(label);
    }
    if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(cell->contentView()->viewWithTag(1))) {
      const double h = myTableView_ ? myTableView_->frame().height() - 260 - kHeaderHeight : kMyFilesViewControllerRowHeight;
      label->setFrame({0, 0, table.bounds().width(), h});
      // isSucced_ tells an answer without files from a failed request.
      label->setText(isSucced_ ? kNoRecent : kRecentFailed);
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<JXFileCell>(table.dequeueReusableCellWithIdentifier(kRecentCell));
  if (!cell) {
    cell = JXFileCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, kRecentCell);
    cell->contentView()->setBackgroundColor(myFilesRgb(250, 250, 250));
  }
  const auto& file = recentlyFiles_.at(static_cast<size_t>(path.row));
  // Mode, file and tick are set on each use, since a reused cell carries those of another row.
  cell->setIsPreview(isPreviewed_);
  cell->setFile(file);
  cell->setChecked(fileChecked(file).value_or(false));
  return cell;
}

// The single spinner or message row takes up the space left in the table; it is the same sum that
// places the spinner and the label.
std::optional<double> JXMyFilesViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& path) {
  if (path.section == 1 && recentlyFiles_.empty() && myTableView_)
    return myTableView_->frame().height() - 260 - kHeaderHeight;
  return kMyFilesViewControllerRowHeight;
}

std::optional<double> JXMyFilesViewController::tableViewHeightForHeaderInSection(TableView&, int section) {
  return section == 0 ? 0 : kHeaderHeight;
}

std::shared_ptr<platform::ui::View> JXMyFilesViewController::tableViewViewForHeaderInSection(TableView& table,
                                                                                           int section) {
  if (section == 0) return nullptr;
  auto label = platform::ui::Label::initWithFrame({0, 0, table.bounds().width(), kHeaderHeight});
  label->setBackgroundColor(myFilesRgb(237, 237, 237));
  label->setFont(platform::ui::Font::systemFontOfSize(14));
  label->setTextColor(myFilesRgb(109, 109, 109));
  label->setText(kRecentHeader);
  auto line = platform::ui::View::initWithFrame({0, kHeaderHeight - 0.5, table.bounds().width(), 0.5});
  line->setBackgroundColor(myFilesRgb(203, 203, 203));
  label->addSubview(line);
  return label;
}

namespace {

// Both ways to the chat, the stored account and the fetched one, end here. If no chat can be made,
// nothing is pushed.
void pushFileAssistantChat(JXMyFilesViewController& files, const std::shared_ptr<PersonSimpleDataModel>& account) {
  auto chat = JXChatViewController::initWithParticipant(account);
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  if (auto nav = files.navigationController()) nav->pushViewControllerAnimated(chat, true);
}

}  // namespace

// Looks for the assistant's account in the local database first and opens the chat at once if it
// is there. Otherwise a notice is shown and the account requested; fileAssistantDidReceivedResult
// then continues.
void JXMyFilesViewController::openFileTransferAssistant() {
  if (auto known = JXDataBaseDao::sharedDatabaseDaoInstance()->queryPersonWithPersonId(kFileAssistantId)) {
    pushFileAssistantChat(*this, known);
    return;
  }
  auto window = platform::ui::Application::sharedApplication().keyWindow();
  if (window) {
    // A second tap during a running request replaces the notice instead of stacking another on
    // top.
    if (assistantHud_) assistantHud_->hide(false);
    assistantHud_ = platform::ui::ProgressHud::showHudAddedToAnimated(window, true);
    assistantHud_->setMode(platform::ui::ProgressHudMode::Text);
    assistantHud_->setLabelText(kFileAssistantWorking);
    assistantHud_->setRemoveFromSuperViewOnHide(true);
  }
  if (!assistantClient_) {
    auto me = std::static_pointer_cast<JXMyFilesViewController>(shared_from_this());
    assistantClient_ = AppsClient::initWithTargetAction(
        me, puxAction(me, &JXMyFilesViewController::fileAssistantDidReceivedResult, "fileAssistantDidReceived:result:"));
  }
  assistantClient_->getPublicAccount(std::string(kFileAssistantId));
}

void JXMyFilesViewController::fileAssistantDidReceivedResult(const std::shared_ptr<AppsClient>& client,
                                                             const PUXConnectResult& result) {
  // The notice goes first, so it is gone whether the account is accepted or refused.
  if (assistantHud_) {
    assistantHud_->hide(true);
    assistantHud_.reset();
  }
  std::shared_ptr<PersonSimpleDataModel> account;
  if (client && !client->hasError() && result.envelope && result.envelope->success() &&
      result.envelope->data().is_object())
    account = PersonSimpleDataModel::initWithDictionary(result.envelope->data());
  if (!account || account->personId().empty()) {
    platform::ui::AlertView::initWithTitleMessage(kAlertTitle, kNetworkAlert, {}, std::string(kAlertButton), {})->show();
    return;
  }
  // A failed store is only logged: the chat still opens, and a later tap may have to fetch the
  // account again.
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->insertPersonSimple(account))
    platform::log::error("JXMyFilesViewController", "the file-transfer assistant was not stored");
  pushFileAssistantChat(*this, account);
}

// Category rows open another screen. In section 1 an empty list may retry, preview mode opens the
// file's detail, and pick mode toggles the tick and selectedFiles_ together.
void JXMyFilesViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPathAnimated(path, true);
  auto self = std::static_pointer_cast<JXMyFilesViewController>(shared_from_this());
  if (path.section == 0) {
    QZEventAnalysis::event(kCategories[std::clamp(categoryOfRow(path.row), 0, 3)].event);
    if (categoryOfRow(path.row) == 0) {
      openFileTransferAssistant();
    } else if (categoryOfRow(path.row) == 1) {
      auto list = JXFileListViewController::initWithFolderId("0");
      list->setHidesBottomBarWhenPushed(true);
      // The trail gets this screen's title and the root folder; parentID is read from its end, so
      // the root must be pushed first.
      list->backTitleArr.push_back(kTitle);
      list->backFolderIDArr.push_back(JXFileListViewController::kRoot);
      list->parentID = list->backFolderIDArr.back();
      // Only when sending is allowed does the list get this screen as its delegate, which is how
      // picks made there reach selectedFiles_.
      if (allowSend_) list->setDelegate(std::static_pointer_cast<JXMyFilesViewControllerDelegate>(self));
      if (auto nav = navigationController()) nav->pushViewControllerAnimated(list, true);
    } else if (const int category = categoryOfRow(path.row); category >= 2) {
      auto list = JXMyFileListViewController::initWithFromType(category - 2);
      list->setHidesBottomBarWhenPushed(true);
      if (allowSend_) list->setDelegate(std::static_pointer_cast<JXMyFilesViewControllerDelegate>(self));
      if (auto nav = navigationController()) nav->pushViewControllerAnimated(list, true);
    }
    return;
  }
  if (recentlyFiles_.empty()) {
    // Only a failed request can be retried by a tap; an empty but successful answer, or a request
    // still running, is left alone.
    if (!isGetting_ && !isSucced_) {
      getRecentlyFiles();
      if (myTableView_) myTableView_->reloadSectionsWithRowAnimation({1}, platform::ui::TableViewRowAnimation::None);
    }
    return;
  }
  auto file = recentlyFiles_.at(static_cast<size_t>(path.row));
  if (isPreviewed_) {
    auto detail = JXFileDetailViewController::initWithFile(file->fileModel());
    detail->setBShouldNotPopToRootVC(true);
    detail->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController()) nav->pushViewControllerAnimated(detail, true);
    return;
  }
  // There may be no cell for a row out of view; the pick is recorded either way.
  auto cell = std::dynamic_pointer_cast<JXFileCell>(table.cellForRowAtIndexPath(path));
  const bool picked = !fileChecked(file).value_or(false);
  if (cell) cell->setCheckedAnimated(picked, true);
  if (picked)
    addPick(file);
  else
    removePick(file);
}

bool JXMyFilesViewController::fileModelChanged() {
  modelChage();
  return true;
}

// This screen has an answer for each file, so the optional is filled; addPick relies on that when
// it dereferences it. A null file counts as not picked.
std::optional<bool> JXMyFilesViewController::fileChecked(const std::shared_ptr<DocumentFileModel>& file) {
  return std::any_of(selectedFiles_.begin(), selectedFiles_.end(),
                     [&](const auto& pick) { return sameFile(pick, file); });
}

// Takes picks made outside this table, so the rows are reloaded to show the tick if the same file
// is listed here.
void JXMyFilesViewController::fileDidSelected(const std::shared_ptr<DocumentFileModel>& file) {
  addPick(file);
  if (myTableView_) myTableView_->reloadData();
}

void JXMyFilesViewController::fileDidReomved(const std::shared_ptr<DocumentFileModel>& file) {
  removePick(file);
  if (myTableView_) myTableView_->reloadData();
}

// Null and already picked files are skipped, so a file is not listed twice. New picks go to the
// end, which makes the sending order the order of picking.
void JXMyFilesViewController::addPick(const std::shared_ptr<DocumentFileModel>& file) {
  if (file && !*fileChecked(file)) selectedFiles_.push_back(file);
  refreshSendButton();
}

// Removes by id, so the caller may pass another model object for the same file.
void JXMyFilesViewController::removePick(const std::shared_ptr<DocumentFileModel>& file) {
  std::erase_if(selectedFiles_, [&](const auto& pick) { return sameFile(pick, file); });
  refreshSendButton();
}

// To be called after each change of selectedFiles_. Without picks the button is half transparent
// and takes no taps; in a screen without a bar there is no button to update.
void JXMyFilesViewController::refreshSendButton() {
  if (!sendBtn_) return;
  const bool any = !selectedFiles_.empty();
  sendBtn_->setUserInteractionEnabled(any);
  sendBtn_->setAlpha(any ? 1.0 : 0.5);
}

// Turns pick mode into preview mode and back: flags, titles and picks change at once, then the bar
// and table move in an animation. Entering preview mode drops the picks and slides the bar just
// below the screen edge, where it stays attached to the window.
void JXMyFilesViewController::modelChage() {
  // The bar is measured against the screen because it sits in the window, the table against this
  // view.
  const auto screen = platform::ui::Screen::mainScreen().bounds();
  const double viewHeight = view()->bounds().height();
  double barY = 0, tableHeight = 0;
  if (isPreviewed_) {
    UIButton_JX::setTitle(*rightButton_, kToPreviewMode);
    isPreviewed_ = false;
    barY = screen.height() - kSendBarHeight;
    tableHeight = viewHeight - kSendBarHeight;
    refreshSendButton();
    setTitle(kPickTitle);
  } else {
    UIButton_JX::setTitle(*rightButton_, kToSendMode);
    isPreviewed_ = true;
    barY = screen.height();
    tableHeight = viewHeight;
    selectedFiles_.clear();
    refreshSendButton();
    setTitle(kTitle);
  }
  std::weak_ptr<JXMyFilesViewController> weak = std::static_pointer_cast<JXMyFilesViewController>(shared_from_this());
  platform::ui::View::animateWithDurationAnimationsCompletion(
      0.35,
      [weak, barY, tableHeight] {
        auto s = weak.lock();
        if (!s) return;
        if (s->sendBGView_) {
          auto f = s->sendBGView_->frame();
          f.origin.y = barY;
          s->sendBGView_->setFrame(f);
        }
        if (s->myTableView_) {
          auto f = s->myTableView_->frame();
          f.size.height = tableHeight;
          s->myTableView_->setFrame(f);
        }
      },
      [weak](bool) {
        // Reloaded after the movement so that each visible row takes the new isPreviewed_ and tick
        // state.
        if (auto s = weak.lock(); s && s->myTableView_) s->myTableView_->reloadData();
      });
}

// Delivers the picks to the chat as dictionaries, returns to it and removes the bar.
void JXMyFilesViewController::send() {
  auto chat = delegate();
  auto nav = navigationController();
  if (chat)
    for (const auto& file : selectedFiles_) chat->sendShareFile(file->dictionaryFromFileModel());
  // The chat that opened this screen is walked back to, sending.
  if (auto chatScreen = std::dynamic_pointer_cast<platform::ui::ViewController>(chat); chatScreen && nav) {
    const auto& stack = nav->viewControllers();
    if (std::find(stack.begin(), stack.end(), chatScreen) != stack.end()) {
      // The flag is true just around the pop, so the chat can tell this return from an ordinary
      // one.
      chat->setIsSendingFile(true);
      nav->popToViewControllerAnimated(chatScreen, true);
      chat->setIsSendingFile(false);
    }
  }
  if (sendBGView_) sendBGView_->removeFromSuperview();
}

// The bridge counterpart of send: the picks go over as models before the screen is popped. Both
// targets are held weakly and may be gone; the bar is removed in any case.
void JXMyFilesViewController::confirm() {
  if (auto bridge = JSBridgeDelegate_.lock()) bridge->theSelectedFiles(selectedFiles_);
  if (sendBGView_) sendBGView_->removeFromSuperview();
  auto nav = navigationController();
  auto web = fromViewController_.lock();
  if (!nav || !web) return;
  const auto& stack = nav->viewControllers();
  if (std::find(stack.begin(), stack.end(), web) != stack.end()) nav->popToViewControllerAnimated(web, true);
}

void JXMyFilesViewController::back() {
  // Opened by the bridge, what this screen presents goes first. Asked of a
  // screen that presents nothing, a dismissal would close the presented
  // module the web view lives in.
  if (fromJSBridge_ && presentedViewController()) dismissViewControllerAnimatedCompletion(true, nullptr);
  // Leaving from pick mode switches to preview first, which clears the picks and starts sliding
  // the bar away before the pop.
  if (allowSend_ && !isPreviewed_) modelChage();
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// The date is looked up under this screen's own name; JXMyFileListViewController uses another, so
// their dates stay apart.
std::optional<std::optional<platform::Date>> JXMyFilesViewController::qzRefresheTableViewLastUpdatedDate(
    QZRefreshTableView&) {
  return std::optional<std::optional<platform::Date>>(
      JXFileListViewController::takeRefreshDate("JXMyFilesViewController"));
}

// Scroll events arrive at the screen as the table's delegate and are passed back to the table for
// its load-more handling.
void JXMyFilesViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  if (myTableView_) myTableView_->qzRefreshTableViewDidScroll(scrollView);
}

void JXMyFilesViewController::scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool) {
  if (myTableView_) myTableView_->qzRefreshTableviewDidEndDraging(scrollView);
}
