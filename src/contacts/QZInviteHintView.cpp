/*
 * Builds two overlays that urge the user to invite colleagues, and handles their taps. Each
 * factory creates the shared object, sets its frame and only then runs build(), which depends on
 * both bounds() and shared_from_this(). The button handlers hold their view weakly, since the view
 * owns the buttons and a strong capture would form a cycle. The first view records in UserDefaults
 * how it was closed before it leaves its superview; the second stores nothing and passes the
 * invite tap to its block and delegate.
 */
#include "contacts/QZInviteHintView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/UIDevice+Additions.h"
#include "platform/core/UserDefaults.h"

using platform::ui::Button;
using platform::ui::Color;
using UIColor_QZAddition::colorWithRGB;

namespace {

// The origin here is provisional: the hint replaces the whole frame, while the chooser only calls
// setCenter and so keeps this width and the height of 44.
std::shared_ptr<Button> inviteHintBlueButton(const char* title, double width, double radius) {
  auto b = Button::buttonWithType(platform::ui::ButtonType::Custom);
  b->setTitleForState(title, platform::ui::kControlStateNormal);
  b->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  b->titleLabel()->setFont(platform::ui::Font::systemFontOfSize(16));
  b->setBackgroundColor(colorWithRGB(0x1A85FF));
  b->layer()->setCornerRadius(radius);
  b->setFrame({0, 0, width, 44});
  return b;
}

// The result of the save is dropped, so a failed write does not stop the view from closing.
void inviteHintRemember(const char* key) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setBoolForKey(true, key);
  (void)defaults->synchronize();
}

}  // namespace

std::shared_ptr<QZInviteHintView> QZInviteHintView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<QZInviteHintView>();
  v->setFrame(frame);
  v->build();
  return v;
}

void QZInviteHintView::build() {
  const auto b = bounds();
  const bool tall = UIDevice_Additions::isRunningOveriPhone5();
  std::weak_ptr<QZInviteHintView> weak = std::static_pointer_cast<QZInviteHintView>(shared_from_this());
  // The inner lambda copies weak and action, so it stays valid after build() returns. Once the
  // view is gone lock() gives null and the tap does nothing; otherwise s keeps the view alive
  // while the action removes it from its superview.
  auto bind = [&](const std::shared_ptr<Button>& button, void (QZInviteHintView::*action)(), const char* name) {
    button->addActionForControlEvents(
        button, [weak, action](platform::ui::Control&) { if (auto s = weak.lock()) ((*s).*action)(); },
        platform::ui::kControlEventTouchUpInside, name);
  };
  bgButton_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  bgButton_->setFrame(b);
  bind(bgButton_, &QZInviteHintView::dismissForNow, "bgButtonClick:");
  addSubview(bgButton_);
  bgImageView_ = platform::ui::ImageView::initWithImage(JXImageUtil::imageNamed(tall ? "college_img_newuser" : "college_img_newuser960"));
  bgImageView_->setFrame(b);
  // The picture covers the background button, so it has to let touches through for a tap beside
  // the controls to close the hint.
  bgImageView_->setUserInteractionEnabled(false);
  addSubview(bgImageView_);
  inviteButton_ = inviteHintBlueButton(kInvite, 183, 5);
  // For a width of 320, x is (320 - 183) / 2 = 68.5. The button ends at 200 + 44 = 244 or 170 + 44
  // = 214, which puts the tips at 264 or 234.
  inviteButton_->setFrame({(b.width() - 183) / 2, tall ? 200.0 : 170.0, 183, 44});
  bind(inviteButton_, &QZInviteHintView::invite, "inviteButtonClick:");
  addSubview(inviteButton_);
  tipsLabel_ = platform::ui::Label::init();
  tipsLabel_->setText(kTips);
  tipsLabel_->setFont(platform::ui::Font::systemFontOfSize(14));
  tipsLabel_->setTextColor(colorWithRGB(0xAEAEAE));
  // Measure before reading the frame: the centring, the underline and the tap area below all use
  // this size.
  tipsLabel_->sizeToFit();
  auto tips = tipsLabel_->frame();
  tips.origin = {(b.width() - tips.width()) / 2, inviteButton_->frame().maxY() + 20};
  tipsLabel_->setFrame(tips);
  auto underline = platform::ui::View::initWithFrame({0, tips.height() - 1, tips.width(), 1});
  underline->setBackgroundColor(colorWithRGB(0xAEAEAE));
  tipsLabel_->addSubview(underline);
  addSubview(tipsLabel_);
  checkButton_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  buttonTip_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  // Same frame as the label but added after it, so this button lies on top and takes the tap.
  buttonTip_->setFrame(tips);
  bind(buttonTip_, &QZInviteHintView::dismissForGood, "tipsButtonClick:");
  addSubview(buttonTip_);
}

void QZInviteHintView::dismissForNow() {
  inviteHintRemember(kNotShowKey);
  removeFromSuperview();
}

void QZInviteHintView::invite() {
  // Closing first means that an invite also sets kNotShowKey, and that block_ runs when the view
  // has already left its superview.
  dismissForNow();
  if (block_) block_();
}

void QZInviteHintView::dismissForGood() {
  inviteHintRemember(kHiddenForeverKey);
  removeFromSuperview();
}

std::shared_ptr<QZChooseInviteHintView> QZChooseInviteHintView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<QZChooseInviteHintView>();
  v->setFrame(frame);
  v->build();
  return v;
}

void QZChooseInviteHintView::build() {
  const auto b = bounds();
  const double s = UIDevice_Additions::isRunningOveriPhone5() ? 1.0 : 0.8;
  setBackgroundColor(Color(0, 0, 0, 0.7));
  std::weak_ptr<QZChooseInviteHintView> weak = std::static_pointer_cast<QZChooseInviteHintView>(shared_from_this());
  backgroundButton_ = Button::buttonWithType(platform::ui::ButtonType::Custom);
  backgroundButton_->setFrame(b);
  backgroundButton_->addActionForControlEvents(
      backgroundButton_, [weak](platform::ui::Control&) { if (auto v = weak.lock()) v->removeFromSuperview(); },
      platform::ui::kControlEventTouchUpInside, "backgroundClick:");
  addSubview(backgroundButton_);
  inviteButton_ = inviteHintBlueButton(kInvite, 224, 4);
  // The centre lies at 22 + 130 = 152, or at 22 + 104 = 126 when s is 0.8.
  inviteButton_->setCenter({b.width() / 2, 22 + 130 * s});
  inviteButton_->addActionForControlEvents(
      inviteButton_, [weak](platform::ui::Control&) { if (auto v = weak.lock()) v->invite(); },
      platform::ui::kControlEventTouchUpInside, "inviteButtonClick:");
  addSubview(inviteButton_);
  if (auto image = JXImageUtil::imageNamed(kWordImage)) {
    auto words = platform::ui::ImageView::initWithImage(image);
    // A 50-point image under a button ending at 174 is centred at 174 + 50 + 75 = 299 when s is 1,
    // so its top is at 274.
    words->setCenter({b.width() / 2, inviteButton_->frame().maxY() + image->size().height + 75 * s});
    addSubview(words);
  }
}

void QZChooseInviteHintView::invite() {
  // The block runs before the delegate, and the overlay stays up unless one of them removes it.
  if (handleBlock_) handleBlock_();
  if (auto d = delegate()) d->buttonPressedWithView(*this);
}
