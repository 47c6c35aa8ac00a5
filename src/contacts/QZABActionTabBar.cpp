/*
 * Builds one of two bars from the same parts, chosen by the type given at creation, and keeps
 * three buttons of equal width in it. A tap is matched to its button's position and goes through
 * setSelectedIndex, which stores the index, slides the cursor on a tab bar and then tells the
 * delegate. Views are made once in the set-up, and layoutSubviews places them from the bounds. The
 * cursor and glow have a layout method of their own, so that a selection can animate them without
 * moving the buttons.
 */
#include "contacts/QZABActionTabBar.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/core/Bundle.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Rect;
using platform::ui::View;
using UIColor_QZAddition::colorWithRGB;

// The type must be stored before the set-up runs, because the set-up branches on it. The starting
// index is written straight to the field, so creation neither animates nor tells the delegate.
std::shared_ptr<QZABActionTabBar> QZABActionTabBar::initWithFrameTypeSelectedIndex(const Rect& frame, unsigned type,
                                                                                   int selectedIndex) {
  auto bar = std::make_shared<QZABActionTabBar>();
  bar->setFrame(frame);
  bar->type_ = type;
  bar->selectedIndex_ = selectedIndex;
  bar->_setupABActionTabBar();
  return bar;
}

// Needs the bar to be owned by a shared_ptr already, because the button targets come from
// shared_from_this; that is why the factory calls it and not a constructor. Subviews are added
// back to front: background, shadow, glow, dividers, cursor, and the buttons last.
void QZABActionTabBar::_setupABActionTabBar() {
  setBackgroundColor(Color::clearColor());
  backgroundImageView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kBackgroundImage));
  backgroundImageView_->setBackgroundColor(Color::clearColor());
  addSubview(backgroundImageView_);
  auto& bundle = *platform::Bundle::mainBundle();
  if (_isABActionTabBar()) {
    shadowImageView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kShadowImage));
    addSubview(shadowImageView_);
    auto glow = JXImageUtil::imageNamed(kGlowImage);
    if (glow) {
      // Caps at half the image's size leave only its middle to stretch, so the edges keep their
      // shape at any tab width.
      const auto s = glow->size();
      glowImageView_ = ImageView::initWithImage(glow->stretchableImageWithLeftCapWidthTopCapHeight(
          static_cast<int>(s.width / 2), static_cast<int>(s.height / 2)));
    } else {
      // An empty view stands in when the image is missing, since _layoutCursorIndicatorView sets
      // the glow's frame without a null check.
      glowImageView_ = ImageView::init();
    }
    addSubview(glowImageView_);
    for (const char* key : {kRecentlyKey, kAllKey, kFavoritedKey})
      actionButtons_.push_back(_actionTabBarButtonWithTitle(bundle.localizedString(key)));
    // One divider between neighbours: three tabs give two. Writing i + 1 < size, not i < size - 1,
    // avoids unsigned wrap-around on an empty list.
    for (size_t i = 0; i + 1 < actionButtons_.size(); ++i) {
      auto image = glow ? glow->stretchableImageWithLeftCapWidthTopCapHeight(1, static_cast<int>(glow->size().height / 2))
                        : nullptr;
      auto divider = ImageView::initWithImage(image);
      dividers_.push_back(divider);
      addSubview(divider);
    }
    arrowCursorView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kCursorImage));
    addSubview(arrowCursorView_);
  } else {
    actionButtons_.push_back(_actionBarButtonWithImageNameHighlightedImageName(kFavoriteTitle, kUnfavoritedImage, nullptr));
    actionButtons_.push_back(
        _actionBarButtonWithImageNameHighlightedImageName(kSaveTitle, kSaveImage, kSaveHighlightedImage));
    actionButtons_.push_back(
        _actionBarButtonWithImageNameHighlightedImageName(kShareTitle, kShareImage, kShareHighlightedImage));
  }
  auto me = std::static_pointer_cast<QZABActionTabBar>(shared_from_this());
  for (auto& b : actionButtons_) {
    b->addTargetActionForControlEvents(me, &QZABActionTabBar::_actionButtonFire, platform::ui::kControlEventTouchUpInside,
                                       "_actionButtonFire:");
    addSubview(b);
  }
  setNeedsLayout();
}

std::shared_ptr<Button> QZABActionTabBar::_actionTabBarButtonWithTitle(const std::string& title) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->titleLabel()->setFont(Font::systemFontOfSize(15));
  b->setTitleForState(title, platform::ui::kControlStateNormal);
  b->setTitleColorForState(colorWithRGB(0x5D5D5D), platform::ui::kControlStateNormal);
  b->setBackgroundColor(Color::clearColor());
  b->setShowsTouchWhenHighlighted(true);
  return b;
}

std::shared_ptr<Button> QZABActionTabBar::_actionBarButtonWithImageNameHighlightedImageName(
    const std::string& title, const char* imageName, const char* highlightedImageName) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->titleLabel()->setFont(Font::systemFontOfSize(14));
  b->setTitleForState(title, platform::ui::kControlStateNormal);
  b->setTitleColorForState(colorWithRGB(0x6D6D6D), platform::ui::kControlStateNormal);
  b->setTitleEdgeInsets({3, 10, 0, 0});
  b->setImageEdgeInsets({0, 0, 0, 10});
  b->setImageForState(JXImageUtil::imageNamed(imageName), platform::ui::kControlStateNormal);
  // The favourite button passes null here and gets no highlighted image of its own.
  if (highlightedImageName)
    b->setImageForState(JXImageUtil::imageNamed(highlightedImageName), platform::ui::kControlStateHighlighted);
  return b;
}

std::shared_ptr<Button> QZABActionTabBar::actionBarButtonAtIndex(int index) const {
  // The sign is tested before the cast, because -1 as size_t would be a huge number.
  if (index < 0 || static_cast<size_t>(index) >= actionButtons_.size()) return nullptr;
  return actionButtons_[static_cast<size_t>(index)];
}

// The sender is found by address, so its position in actionButtons_ is the index the delegate
// gets.
void QZABActionTabBar::_actionButtonFire(platform::ui::Control& sender) {
  for (size_t i = 0; i < actionButtons_.size(); ++i)
    if (actionButtons_[i].get() == &sender) setSelectedIndex(static_cast<int>(i));
}

void QZABActionTabBar::setSelectedIndex(int index) {
  // A tab bar ignores a tap on the current tab, while the action bar goes on and reports the same
  // button again.
  if (_isABActionTabBar() && index == selectedIndex_) return;
  selectedIndex_ = index;
  if (_isABActionTabBar()) {
    // The weak reference keeps a pending animation from holding the bar alive.
    std::weak_ptr<QZABActionTabBar> weak = std::static_pointer_cast<QZABActionTabBar>(shared_from_this());
    View::animateWithDurationAnimations(kCursorAnimationSeconds, [weak] {
      if (auto me = weak.lock()) me->_layoutCursorIndicatorView();
    });
  }
  _didChangeSelectedIndex();
}

void QZABActionTabBar::_didChangeSelectedIndex() {
  if (auto d = delegate()) d->actionTabBarDidSelectAtIndex(*this, selectedIndex_);
}

void QZABActionTabBar::layoutSubviews() {
  View::layoutSubviews();
  const double W = bounds().width(), H = bounds().height();
  const double imageHeight = backgroundImageView_->image() ? backgroundImageView_->image()->size().height : 0;
  // The background sits on the bottom edge and may rise above the bar: a 60 high image in a 49
  // high bar starts at y = -11.
  backgroundImageView_->setFrame({0, H - imageHeight, W, imageHeight});
  if (_isABActionTabBar() && shadowImageView_) {
    const double shadowHeight = shadowImageView_->image() ? shadowImageView_->image()->size().height : 0;
    shadowImageView_->setFrame({0, -3, W, shadowHeight});
  }
  // The floor of one keeps the division valid without buttons. With W = 320 and three buttons the
  // width is floor(106.67) = 106, so they start at 0, 106 and 212.
  const double count = static_cast<double>(std::max<size_t>(actionButtons_.size(), 1));
  const double width = std::floor(W / count);
  for (size_t i = 0; i < actionButtons_.size(); ++i)
    actionButtons_[i]->setFrame({width * static_cast<double>(i), (H - kButtonHeight) / 2, width, kButtonHeight});
  if (_isABActionTabBar()) _layoutCursorIndicatorView();
}

void QZABActionTabBar::_layoutCursorIndicatorView() {
  if (!arrowCursorView_) return;
  const double W = bounds().width(), H = bounds().height();
  const double count = static_cast<double>(std::max<size_t>(actionButtons_.size(), 1));
  // The pitch is one more than the button width. With W = 320 and three tabs it is 107: for index
  // 1 a 20 wide arrow starts at 107 + 43.5 = 150.5, the glow covers 106 to 215, and the dividers
  // stand at 107 and 214.
  const double pitch = std::floor(W / count) + 1;
  const double s = selectedIndex_;
  const auto arrowImage = arrowCursorView_->image();
  const double arrowW = arrowImage ? arrowImage->size().width : 0, arrowH = arrowImage ? arrowImage->size().height : 0;
  arrowCursorView_->setFrame({pitch * s + (pitch - arrowW) / 2, -1, arrowW, arrowH});
  glowImageView_->setFrame({pitch * s - 1, 0, pitch + 2, H});
  for (size_t k = 0; k < dividers_.size(); ++k) dividers_[k]->setFrame({pitch * static_cast<double>(k + 1), 0, 1, H});
}
