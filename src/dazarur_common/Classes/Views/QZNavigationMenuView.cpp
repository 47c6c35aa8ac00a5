/*
 * Runs a title menu as a toggle: menuBtnTapped flips the button's active flag and calls open or
 * close, and the title, the mask and a pick in the bar all come through it. Opening and closing
 * start up to three animations, each with its own flag that its completion clears, and canTouch
 * blocks the toggle until the flags are down. currentIndex_ ties the items, the title button and
 * the bar's selection together. Animation blocks hold the view weakly, so they do nothing once it
 * is gone.
 */
#include "dazarur_common/Classes/Views/QZNavigationMenuView.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"

#include <cmath>

using namespace platform::ui;

// ---- QZNavigationMenuItem ---------------------------------------------------

std::shared_ptr<QZNavigationMenuItem> QZNavigationMenuItem::menuItemWithImageNameSelectedImageNameTitleIconImageName(
    std::string imageName, std::string selectedImageName, std::string title, std::string iconImageName) {
  auto item = std::make_shared<QZNavigationMenuItem>();
  item->imageName_ = std::move(imageName);
  item->selectedImageName_ = std::move(selectedImageName);
  item->title_ = std::move(title);
  item->iconImageName_ = std::move(iconImageName);
  return item;
}

// Without a separator, find returns npos and substr then yields the whole title.
std::string QZNavigationMenuItem::titleButtonPartOfTitle(const std::string& title) {
  return title.substr(0, title.find(kTitleSeparator));
}

// Takes the text between the first separator and the second one or the end: in "Inbox!@#$%^&*Mail"
// the separator is found at 5, the text starts at 5 + 8 = 13 and the result is "Mail".
std::string QZNavigationMenuItem::toolbarPartOfTitle(const std::string& title) {
  const std::string sep = kTitleSeparator;
  size_t first = title.find(sep);
  if (first == std::string::npos) return title;
  size_t from = first + sep.size();
  size_t second = title.find(sep, from);
  return title.substr(from, second == std::string::npos ? std::string::npos : second - from);
}

// ---- QZNavigationMenuView ---------------------------------------------------

std::shared_ptr<QZNavigationMenuView> QZNavigationMenuView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZNavigationMenuView>();
  v->setFrame(frame);
  v->menuBtn_ = QZNavigationMenuButton::initWithFrame(frame);
  v->addSubview(v->menuBtn_);
  v->menuBtn_->addTargetActionForControlEvents(v, &QZNavigationMenuView::menuBtnTapped, kControlEventTouchUpInside,
                                               "menuBtnTapped:");
  v->type_ = 1;
  // No valid index equals this value, so the first setCurrentIndex gets past its equality test.
  v->currentIndex_ = kNotFound;
  return v;
}

std::shared_ptr<QZTopActionToolbar> QZNavigationMenuView::toolbar() {
  if (toolbar_) return toolbar_;
  double w = Screen::mainScreen().bounds().width();
  toolbar_ = QZTopActionToolbar::initWithFrame({0, 0, w, kToolbarHeight});
  auto self = selfAs<QZNavigationMenuView>();
  toolbar_->setDelegate(std::shared_ptr<QZTopActionToolbarDelegate>(self, static_cast<QZTopActionToolbarDelegate*>(this)));
  // The type takes effect just once, when the bar is made; setItemsIndex already makes the bar, so
  // the type has to be set before the items.
  if (type_ == 2) {
    Rect f = toolbar_->frame();
    toolbar_->setFrame({f.x(), f.y(), f.width(), f.height() + 3});
    auto& colors = QZTopActionToolbar::accentColors();
    double quarter = f.width() / 4;
    for (size_t i = 0; i < colors.size(); ++i) {
      // On a 320-wide bar each strip is 80 wide, so the third starts at 160.
      auto strip = View::initWithFrame({quarter * static_cast<double>(i), kToolbarHeight, quarter, 3});
      strip->setBackgroundColor(colors[i]);
      toolbar_->addSubview(strip);
    }
    toolbar_->updateTitleColor();
  }
  return toolbar_;
}

void QZNavigationMenuView::setItemsIndex(std::vector<std::shared_ptr<QZNavigationMenuItem>> items, int index) {
  items_ = std::move(items);
  if (index < 0 || index >= static_cast<int>(items_.size())) index = 0;
  if (!items_.empty()) setCurrentIndex(index);
  toolbar()->setDataSource(items_);
}

void QZNavigationMenuView::setCurrentIndex(int index) {
  if (index == currentIndex_) return;
  currentIndex_ = index;
  updateMenuTitle();
  toolbar()->setSelectedIndex(index);
}

void QZNavigationMenuView::updateMenuTitle() {
  // This also catches kNotFound, so setTitle may be called before there are items.
  if (currentIndex_ < 0 || currentIndex_ >= static_cast<int>(items_.size())) return;
  auto& item = items_[currentIndex_];
  std::string text = QZNavigationMenuItem::titleButtonPartOfTitle(title_ ? *title_ : item->title());
  menuBtn_->menuTitleLabel()->setText(text);
  menuBtn_->iconImageView()->setImage(Image::imageNamed(item->iconImageName()));
  menuBtn_->setNeedsLayout();
}

void QZNavigationMenuView::menuBtnTapped() {
  if (!canTouch()) return;
  menuBtn_->setIsActive(!menuBtn_->isActive());
  if (menuBtn_->isActive()) open();
  else close();
}

void QZNavigationMenuView::open() {
  // The bar has to exist first, because showMask returns early while toolbar_ is null; the mask in
  // turn has to be in the container before the bar can be inserted above it.
  auto bar = toolbar();
  double w = menuContainer_ ? menuContainer_->bounds().width() : Screen::mainScreen().bounds().width();
  bar->setFrame({0, 0, w, kToolbarHeight});
  showMask();
  if (menuContainer_) menuContainer_->insertSubviewAboveSubview(bar, maskView_);
  turnArrow(M_PI);
  // Raised before show, so that a callback run at once is not overwritten by a late true.
  isToolBarAnimating_ = true;
  std::weak_ptr<QZNavigationMenuView> weak = selfAs<QZNavigationMenuView>();
  bar->show([weak] {
    if (auto self = weak.lock()) self->isToolBarAnimating_ = false;
  });
}

void QZNavigationMenuView::close() {
  removeMask();
  isToolBarAnimating_ = true;
  std::weak_ptr<QZNavigationMenuView> weak = selfAs<QZNavigationMenuView>();
  toolbar()->hide([weak] {
    if (auto self = weak.lock()) self->isToolBarAnimating_ = false;
  });
  turnArrow(0);
}

void QZNavigationMenuView::showMask() {
  if (!menuContainer_ || !toolbar_) return;
  std::weak_ptr<QZNavigationMenuView> weak = selfAs<QZNavigationMenuView>();
  // The mask is made once and reused. Its tap action holds the view weakly because the view owns
  // the mask, and a strong pointer would close a cycle.
  if (!maskView_) {
    maskView_ = View::init();
    maskView_->setBackgroundColor(Color::blackColor());
    auto tap = TapGestureRecognizer::init();
    tap->addAction(nullptr, [weak](GestureRecognizer&) {
      if (auto self = weak.lock()) self->menuBtnTapped();
    }, "menuBtnTapped:");
    maskView_->addGestureRecognizer(tap);
  }
  maskView_->setFrame(menuContainer_->bounds());
  menuContainer_->addSubview(maskView_);
  menuContainer_->bringSubviewToFront(maskView_);
  maskView_->setHidden(false);
  maskView_->setAlpha(0);
  isMaskAnimating_ = true;
  View::animateWithDurationAnimationsCompletion(
      0.5, [weak] { if (auto self = weak.lock()) self->maskView_->setAlpha(0.5); },
      [weak](bool) { if (auto self = weak.lock()) self->isMaskAnimating_ = false; });
}

void QZNavigationMenuView::removeMask() {
  // The return has to come before the flag is raised: with no animation to lower it again,
  // canTouch would stay false.
  if (!maskView_ || !maskView_->superview()) return;
  isMaskAnimating_ = true;
  std::weak_ptr<QZNavigationMenuView> weak = selfAs<QZNavigationMenuView>();
  View::animateWithDurationAnimationsCompletion(
      0.5, [weak] { if (auto self = weak.lock()) self->maskView_->setAlpha(0); },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->maskView_->removeFromSuperview();
        self->isMaskAnimating_ = false;
      });
}

void QZNavigationMenuView::turnArrow(double angle) {
  isArrowAnimating_ = true;
  std::weak_ptr<QZNavigationMenuView> weak = selfAs<QZNavigationMenuView>();
  View::animateWithDurationDelayOptionsAnimationsCompletion(
      0.3, 0, kAnimationOptionAllowUserInteraction,
      [weak, angle] {
        if (auto self = weak.lock()) self->menuBtn_->arrow()->setTransform(AffineTransform::makeRotation(angle));
      },
      [weak](bool) { if (auto self = weak.lock()) self->isArrowAnimating_ = false; });
}

void QZNavigationMenuView::topActionToolBarDidSelectAtIndex(QZTopActionToolbar&, int index) {
  // Only setCurrentIndex skips an unchanged index, so picking the current item again still goes
  // through the toggle and reaches the delegate.
  menuBtnTapped();
  setCurrentIndex(index);
  if (auto d = delegate()) d->didSelectItemAtIndex(index);
}

void QZNavigationMenuView::hideNavigationToolBar() {
  // The check keeps the toggle from opening a closed menu.
  if (menuBtn_->isActive()) menuBtnTapped();
}
