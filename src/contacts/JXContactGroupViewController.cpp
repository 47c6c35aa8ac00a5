/*
 * Shows a list of conversations read from the database and opens the chat of the tapped one. The
 * list is fetched when the controller is created, so it is ready when the view loads and decides
 * whether to lay the empty prompt over the table. Rows, cells and taps all index that same list by
 * row number, and reloading the table draws from it without a new query.
 */
#include "contacts/JXContactGroupViewController.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "module/JXTimelineCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::Screen;
using platform::ui::ScrollView;
using platform::ui::Size;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellSeparatorStyle;
using platform::ui::TableViewCellStyle;
using platform::ui::TableViewDataSource;
using platform::ui::TableViewDelegate;
using platform::ui::TableViewStyle;
using platform::ui::TextAlignment;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<JXContactGroupViewController> JXContactGroupViewController::init() {
  auto c = std::shared_ptr<JXContactGroupViewController>(new JXContactGroupViewController);
  c->setTitle(kTitle);
  c->groups_ = JXDataBaseDao::sharedDatabaseDaoInstance()->queryFavoriteGroupList();
  return c;
}

void JXContactGroupViewController::viewDidLoad() {
  view()->setBackgroundColor(colorWithRGB(0xF0F0F0));
  const Rect screen = Screen::mainScreen().bounds();
  tableView_ = TableView::initWithFrameStyle({0, 0, screen.width(), screen.height() - 64}, TableViewStyle::Plain);
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(65);
  tableView_->setBackgroundColor(colorWithRGB(0xF0F0F0));
  // Data source and delegate are handed over as shared pointers to this object, which works
  // because init creates it under a shared_ptr.
  auto self = std::static_pointer_cast<JXContactGroupViewController>(shared_from_this());
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // Added after the table, so the prompt lies above it; the table exists in both cases.
  if (groups_.empty()) showEmptyPrompt();
}

// The image keeps its own size and is centred across the screen, 50 from the top, with the label
// 15 below it. On a screen 320 wide, an image of 100 by 80 sits at x = (320 - 100) / 2 = 110 and
// the label starts at y = 50 + 80 + 15 = 145.
void JXContactGroupViewController::showEmptyPrompt() {
  const Rect screen = Screen::mainScreen().bounds();
  emptyView_ = ScrollView::initWithFrame({0, 0, screen.width(), screen.height() - 64});
  emptyView_->setBackgroundColor(Color::clearColor());
  auto image = ImageView::initWithImage(JXImageUtil::imageNamed(kEmptyImage));
  const Size size = image->frame().size;
  image->setFrame({(screen.width() - size.width) / 2, 50, size.width, size.height});
  emptyView_->addSubview(image);
  emptyLabel_ = Label::initWithFrame({0, image->frame().maxY() + 15, screen.width(), 40});
  // Two lines are needed because the text joins its halves with a line break.
  emptyLabel_->setNumberOfLines(2);
  emptyLabel_->setFont(Font::systemFontOfSize(14));
  emptyLabel_->setTextColor(colorWithRGB(0x808080));
  emptyLabel_->setTextAlignment(TextAlignment::Center);
  emptyLabel_->setBackgroundColor(Color::clearColor());
  emptyLabel_->setText(std::string(kEmptyFirstLine) + "\n" + kEmptySecondLine);
  emptyView_->addSubview(emptyLabel_);
  view()->addSubview(emptyView_);
}

void JXContactGroupViewController::viewWillAppear(bool) {
  // The table is created in viewDidLoad, so the check covers an appearance call that comes before
  // it.
  if (tableView_) tableView_->reloadData();
}

void JXContactGroupViewController::viewWillDisappear(bool) {}

std::shared_ptr<TableViewCell> JXContactGroupViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                           const IndexPath& path) {
  // The cast yields null both when there is no cell to reuse and when the cell is of another
  // class; either way a new one is made.
  auto cell = std::dynamic_pointer_cast<JXTimelineCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = JXTimelineCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    cell->setContainingTableView(tableView_);
  }
  if (path.row >= 0 && static_cast<size_t>(path.row) < groups_.size()) cell->setGroup(groups_[static_cast<size_t>(path.row)]);
  // Only the name: the saved list shows no last message.
  cell->messageLabel()->setHidden(true);
  return cell;
}

void JXContactGroupViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  // Deselects before the range check, so the highlight goes away even when no chat opens.
  table.deselectRowAtIndexPathAnimated(path, true);
  if (path.row < 0 || static_cast<size_t>(path.row) >= groups_.size()) return;
  // Opened for a group, so the public account argument is null.
  auto chat = JXChatViewController::initWithGroupPubAccountMode(groups_[static_cast<size_t>(path.row)], nullptr,
                                                                JXChatViewController::kChatModeNormal);
  if (!chat) return;
  // Set before the push, so that the bottom bar setting is in place when the transition starts.
  chat->setHidesBottomBarWhenPushed(true);
  // Outside a navigation controller the tap ends here and the new chat is released.
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(chat, true);
}
