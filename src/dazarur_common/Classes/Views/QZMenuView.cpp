/*
 * Spreads menu items over equal slots in a row and moves the surplus into an action sheet behind
 * an extra button. Items arrive ready-made or are built as buttons from titles or images, and
 * attaching them adds their views to the menu. updateVisible divides the unhidden items between
 * row and sheet; layoutSubviews then places the row's share, so the division must come first. Taps
 * in the row and choices in the sheet both reach menuButtonFire, which reports the item's position
 * in menuItems_. Badges are stored by that same position.
 */
#include "dazarur_common/Classes/Views/QZMenuView.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

#include <algorithm>

using namespace platform::ui;

namespace {
constexpr const char* kMenuViewTag = "QZMenuView";
constexpr double kBadgeWidth = 32, kBadgeHeight = 28;
constexpr double kMoreButtonWidth = 40;
constexpr size_t kMoreThreshold = 5;  // more than this many visible items overflow
// Six visible items give four plus the overflow button in the row and two in the sheet; five
// visible items all stay in the row.
constexpr size_t kItemsBeforeMore = 4;

std::string titleOf(const std::shared_ptr<QZMenuItem>& item) {
  platform::Value t = item->propertyForKey(QZMenuItem::kTitleKey);
  return t.is_string() ? t.get<std::string>() : std::string();
}
}  // namespace

void QZMenuItem::setMenuView(const std::shared_ptr<QZMenuView>& menu) {
  menuView_ = menu;
  // A null menu only changes the reference; taking the view out of its old parent is left to
  // removeDeprecatedMenuItems.
  if (menu && customView_) menu->addSubview(customView_);
}

std::shared_ptr<QZMenuView> QZMenuView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZMenuView>();
  v->setFrame(frame);
  v->setBackgroundColor(Color::clearColor());
  v->eachBadgeViewTROffset_ = {0, 0};
  return v;
}

std::shared_ptr<QZMenuView> QZMenuView::initWithFrameDelegateTitles(const Rect& frame,
                                                                    std::weak_ptr<QZMenuViewDelegate> delegate,
                                                                    const std::vector<std::string>& titles) {
  auto v = initWithFrame(frame);
  // Set before the items are built, since buttonWithTitleImageAtIndex lets the delegate configure
  // each button as it is made.
  v->delegate_ = std::move(delegate);
  std::vector<Element> source;
  for (const auto& t : titles) source.push_back({t, nullptr});
  v->setupWithDataSource(source);
  return v;
}

std::shared_ptr<QZMenuView> QZMenuView::initWithFrameDelegateImages(const Rect& frame,
                                                                    std::weak_ptr<QZMenuViewDelegate> delegate,
                                                                    const std::vector<std::shared_ptr<Image>>& images) {
  auto v = initWithFrame(frame);
  v->delegate_ = std::move(delegate);
  std::vector<Element> source;
  for (const auto& i : images) source.push_back({std::nullopt, i});
  v->setupWithDataSource(source);
  return v;
}

std::shared_ptr<QZMenuView> QZMenuView::initWithFrameMenuItems(const Rect& frame,
                                                               const std::vector<std::shared_ptr<QZMenuItem>>& items) {
  auto v = initWithFrame(frame);
  v->resetMenuItems(items);
  return v;
}

void QZMenuView::setMenuItems(const std::vector<std::shared_ptr<QZMenuItem>>& items) {
  // The comparison is by item pointer, so items with equal content but different identity are
  // still installed. An empty list is passed on even when nothing changes.
  if (items == menuItems_ && !items.empty()) return;
  resetMenuItems(items);
}

void QZMenuView::setMenuItems(const std::vector<Element>& dataSource) {
  // setupWithDataSource ignores an empty source, so clearing the menu has to go through
  // resetMenuItems.
  if (dataSource.empty()) {
    resetMenuItems({});
    return;
  }
  setupWithDataSource(dataSource);
}

void QZMenuView::setupWithDataSource(const std::vector<Element>& dataSource) {
  if (dataSource.empty()) return;
  auto self = selfAs<QZMenuView>();
  std::vector<std::shared_ptr<QZMenuItem>> items;
  for (unsigned i = 0; i < dataSource.size(); ++i) {
    const Element& e = dataSource[i];
    auto button = buttonWithTitleImageAtIndex(e.title, e.image, i);
    button->setHidden(false);
    auto item = QZMenuItem::init();
    item->setCustomView(button);
    // An image-only item stores a null title, which menuItembyTitle cannot match, not even with an
    // empty string.
    item->setPropertyForKey(e.title ? platform::Value(*e.title) : platform::Value(), QZMenuItem::kTitleKey);
    items.push_back(item);
  }
  // The removal walks menuItems_, so it must run while that still holds the old items.
  removeDeprecatedMenuItems();
  for (auto& item : items) item->setMenuView(self);
  menuItems_ = std::move(items);
}

void QZMenuView::resetMenuItems(const std::vector<std::shared_ptr<QZMenuItem>>& items) {
  platform::log::debug(kMenuViewTag, platform::format("[%d] %s resetMenuItems", {__LINE__, __func__}));
  // Old views leave before the new ones are attached. An item in both lists is therefore detached
  // and added again; in the reverse order it would end up without a parent.
  removeDeprecatedMenuItems();
  menuItems_ = items;
  attachItems();
}

void QZMenuView::removeDeprecatedMenuItems() {
  for (auto& item : menuItems_) {
    if (item && item->customView() && item->customView()->superview()) item->customView()->removeFromSuperview();
  }
}

void QZMenuView::attachItems() {
  auto self = selfAs<QZMenuView>();
  for (auto& item : menuItems_) {
    if (item) item->setMenuView(self);
  }
}

std::shared_ptr<Button> QZMenuView::buttonWithTitleImageAtIndex(const std::optional<std::string>& title,
                                                                std::shared_ptr<Image> image, unsigned index) {
  auto button = Button::buttonWithType(ButtonType::Custom);
  if (title) {
    button->setTitleForState(*title, kControlStateNormal);
    button->titleLabel()->setFont(Font::systemFontOfSize(12));
  }
  if (image) button->setImageForState(std::move(image), kControlStateNormal);
  // Asked last, so the delegate can override the title, font and image set above.
  if (auto d = delegate()) d->menuViewConfigMenuButtonAtIndex(*this, *button, index);
  // The menu holds the button through its item, so a strong capture would form a cycle and neither
  // would be freed.
  std::weak_ptr<QZMenuView> weak = selfAs<QZMenuView>();
  button->addActionForControlEvents(nullptr, [weak](Control& sender) {
    if (auto self = weak.lock()) self->menuButtonFire(&sender);
  }, kControlEventTouchUpInside, "menuButtonFire:");
  return button;
}

std::shared_ptr<QZMenuItem> QZMenuView::menuItemAtIndex(unsigned index) const {
  return isValidMenuIndex(index) ? menuItems_[index] : nullptr;
}

std::shared_ptr<QZMenuItem> QZMenuView::menuItembyTitle(const std::string& title) const {
  for (const auto& item : menuItems_) {
    platform::Value t = item->propertyForKey(QZMenuItem::kTitleKey);
    if (t.is_string() && t.get<std::string>() == title) return item;
  }
  return nullptr;
}

void QZMenuView::setMenuVisibilityAtIndex(bool visible, unsigned index) {
  auto item = menuItemAtIndex(index);
  // Only the hidden flag changes here; the slots follow when updateVisible next runs.
  if (item && item->customView()) item->customView()->setHidden(!visible);
}

void QZMenuView::setMenuEnabledAtIndex(bool enabled, unsigned index) {
  auto item = menuItemAtIndex(index);
  if (!item) return;
  // Custom views that are not controls have no enabled state and are left as they are.
  if (auto control = std::dynamic_pointer_cast<Control>(item->customView())) control->setEnabled(enabled);
}

void QZMenuView::showBadgeValueAtIndex(unsigned count, unsigned index) {
  if (!isValidMenuIndex(index)) return;
  // The list runs parallel to menuItems_, with nullptr for an item that has had no badge yet.
  if (badgeViews_.empty()) badgeViews_.assign(menuItems_.size(), nullptr);
  // Items added after the first badge get their slots now.
  if (index >= badgeViews_.size()) badgeViews_.resize(index + 1, nullptr);
  auto& badge = badgeViews_[index];
  if (!badge) {
    badge = QZLeftNavBadgeIndicatorView::initWithFrame({0, 0, kBadgeWidth, kBadgeHeight});
    // The badge overlaps the item's button, so it must let touches through.
    badge->setUserInteractionEnabled(false);
    addSubview(badge);
  }
  bringSubviewToFront(badge);
  // A count of 0 empties the badge but keeps its view for later counts.
  badge->setCount(static_cast<int>(count));
  setNeedsLayout();
}

// The index is a position in menuItems_, not a slot in the row. With items 0 to 6 visible and
// overflow enabled, 3 is in the row and 4 is in the sheet.
bool QZMenuView::isMenuItemInToolBar(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= menuItems_.size() || itemsInToolBar_.empty()) return false;
  return std::find(itemsInToolBar_.begin(), itemsInToolBar_.end(), menuItems_[index]) != itemsInToolBar_.end();
}

bool QZMenuView::isMenuItemInMore(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= menuItems_.size() || itemsInActionSheet_.empty()) return false;
  return std::find(itemsInActionSheet_.begin(), itemsInActionSheet_.end(), menuItems_[index]) !=
         itemsInActionSheet_.end();
}

void QZMenuView::setBackgroundImage(std::shared_ptr<Image> image) {
  if (!image) {
    if (backgroundImageView_) {
      backgroundImageView_->removeFromSuperview();
      backgroundImageView_.reset();
    }
    return;
  }
  if (!backgroundImageView_) {
    backgroundImageView_ = ImageView::initWithImage(std::move(image));
    // Index 0 puts the picture behind the item views.
    insertSubviewAtIndex(backgroundImageView_, 0);
  }
  if (superview()) {
    Rect b = bounds();
    // The picture keeps its height, spans the width and sits on the bottom edge: 60 high in a 49
    // high menu, it starts at y = -11 and rises above the top.
    double h = backgroundImageView_->frame().height();
    backgroundImageView_->setFrame({0, b.height() - h, b.width(), h});
  }
}

void QZMenuView::setDividerImage(std::shared_ptr<Image> image) {
  if (image == dividerImage_) return;
  dividerImage_ = std::move(image);
  // Existing dividers show the old picture, so they are dropped and dividerAtIndex makes new ones
  // on demand.
  for (auto& d : dividers_) d->removeFromSuperview();
  dividers_.clear();
}

std::shared_ptr<ImageView> QZMenuView::dividerAtIndex(unsigned slot) {
  if (!dividerImage_) return nullptr;
  if (slot < dividers_.size()) return dividers_[slot];
  auto divider = ImageView::initWithImage(dividerImage_);
  Size s = dividerImage_->size();
  divider->setBounds({0, 0, s.width, s.height});
  addSubview(divider);
  // A call adds at most one divider, so slots must be requested in rising order from 0, as the
  // layout loop does, for position and slot to agree.
  dividers_.push_back(divider);
  return divider;
}

// Created on first overflow and then reused. The item never enters menuItems_, so indexOfMenuItem
// gives -1 for it and its tap opens the sheet instead of reaching menuButtonFire.
std::shared_ptr<QZMenuItem> QZMenuView::moreMenuItem() {
  if (!moreMenuItem_) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({0, 0, kMoreButtonWidth, bounds().height()});
    button->setImageForState(Image::imageNamed(kMoreImageName), kControlStateNormal);
    button->setImageForState(Image::imageNamed(kMoreHighlightedImageName), kControlStateHighlighted);
    std::weak_ptr<QZMenuView> weak = selfAs<QZMenuView>();
    button->addActionForControlEvents(nullptr, [weak](Control&) {
      if (auto self = weak.lock()) self->setUpActionSheet();
    }, kControlEventTouchUpInside, "setUpActionSheet");
    addSubview(button);
    moreMenuItem_ = QZMenuItem::init();
    moreMenuItem_->setCustomView(button);
  }
  return moreMenuItem_;
}

void QZMenuView::updateVisible() {
  std::vector<std::shared_ptr<QZMenuItem>> visible;
  for (const auto& item : menuItems_) {
    if (item && item->customView() && !item->customView()->isHidden()) visible.push_back(item);
  }
  // With nothing visible, the previous division is kept.
  if (visible.empty()) return;
  itemsInToolBar_.clear();
  itemsInActionSheet_.clear();
  if (enableMoreButton_ && visible.size() > kMoreThreshold) {
    itemsInToolBar_.assign(visible.begin(), visible.begin() + kItemsBeforeMore);
    itemsInToolBar_.push_back(moreMenuItem());
    // The surplus keeps its menu order, which the sheet's button indexes rely on.
    itemsInActionSheet_.assign(visible.begin() + kItemsBeforeMore, visible.end());
  } else {
    itemsInToolBar_ = std::move(visible);
  }
}

void QZMenuView::setUpActionSheet() {
  auto sheet = ActionSheet::initWithTitle(kSheetTitle, selfAs<QZMenuView>(), std::nullopt, std::nullopt, {});
  for (size_t i = 0; i < itemsInActionSheet_.size(); ++i) {
    std::string title = titleOf(itemsInActionSheet_[i]);
    // Untitled items get a button too; skipping one would shift every later button away from its
    // item.
    sheet->addButtonWithTitle(title);
    if (title == kDeleteTitle) {
      sheet->setDestructiveButtonIndex(static_cast<int>(i));
      platform::log::debug(kMenuViewTag, platform::format("delete index = %d", {static_cast<int>(i)}));
    }
  }
  // Cancel is added last, so its index equals the number of items and
  // actionSheetClickedButtonAtIndex ignores it as out of range.
  sheet->setCancelButtonIndex(sheet->addButtonWithTitle(kCancelTitle));
  sheet->showInView(sharedView());
}

void QZMenuView::actionSheetClickedButtonAtIndex(ActionSheet&, int index) {
  if (index < 0 || static_cast<size_t>(index) >= itemsInActionSheet_.size()) return;
  const auto& item = itemsInActionSheet_[index];
  // Passing the item's own view makes a sheet choice take the same path as a tap in the row.
  if (item && item->customView()) menuButtonFire(item->customView().get());
}

int QZMenuView::indexOfMenuItem(const std::shared_ptr<QZMenuItem>& item) const {
  auto it = std::find(menuItems_.begin(), menuItems_.end(), item);
  return it == menuItems_.end() ? -1 : static_cast<int>(it - menuItems_.begin());
}

void QZMenuView::menuButtonFire(const View* sender) {
  if (!sender) return;
  for (size_t i = 0; i < menuItems_.size(); ++i) {
    const auto& item = menuItems_[i];
    // The sender is matched by address, so the reported index is right for row and sheet alike.
    if (!item || item->customView().get() != sender) continue;
    // The item stays alive through the delegate's call.
    auto keep = item;
    if (auto d = delegate()) d->menuViewClickedMenuItemAtIndex(*this, static_cast<int>(i));
    // Uses the copy because the delegate may have replaced menuItems_, which would leave the item
    // reference dangling. The loop ends here for the same reason.
    didClickAtMenuItemAtIndex(keep, static_cast<int>(i));
    return;
  }
}

void QZMenuView::layoutSubviews() {
  Rect b = bounds();
  if (backgroundImageView_) {
    double h = backgroundImageView_->frame().height();
    backgroundImageView_->setFrame({0, b.height() - h, b.width(), h});
  }
  if (itemsInToolBar_.empty()) return;
  // Five slots in a width of 320 are 64 each, so slot 2 starts at x = 128.
  double w = b.width() / static_cast<double>(itemsInToolBar_.size());
  for (size_t i = 0; i < itemsInToolBar_.size(); ++i) {
    const auto& item = itemsInToolBar_[i];
    double x = w * static_cast<double>(i);
    if (item->customView()) item->customView()->setFrame({x, offSetY_, w, b.height() - offSetY_});
    if (auto divider = dividerAtIndex(static_cast<unsigned>(i))) {
      divider->setFrame({x + w, 0, divider->frame().width(), b.height()});
    }
    if (badgeViews_.empty()) continue;
    int index = indexOfMenuItem(item);
    // The overflow item and items past the badge list carry no badge.
    if (index < 0 || static_cast<size_t>(index) >= badgeViews_.size()) continue;
    const auto& badge = badgeViews_[index];
    if (!badge) continue;
    Size s = badge->frame().size;
    // Aligned to the slot's top right corner: for the slot from 128 to 192, a 32 wide badge with
    // no offset starts at 160. A larger x offset moves it left.
    badge->setFrame({(x + w) - s.width - eachBadgeViewTROffset_.x, eachBadgeViewTROffset_.y, s.width, s.height});
  }
}

void QZMenuView::drawRect(GraphicsContext& g, const Rect& rect) {
  if (drawRectBlock_) drawRectBlock_(g, rect);
}

void QZMenuView::didMoveToSuperview() {
  // The division is made before layout is requested, because layoutSubviews places no items while
  // itemsInToolBar_ is empty.
  updateVisible();
  setNeedsLayout();
}
