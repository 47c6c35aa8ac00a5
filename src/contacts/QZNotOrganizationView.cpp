/*
 * Shows a prompt about a missing organisation tree, laid out from top to bottom with a running y
 * and varied by style and role. The factory first checks the role's saved choice, then sets style,
 * role and frame before build() reads them. The main button goes through handleBlock_ for both
 * roles: an administrator's is supplied from outside, while the other role gets one that opens a
 * confirming alert, whose answer may lead to sendAdminMessage(). The check button exists only in
 * the overlay style; it saves the choice that the factory reads next time.
 */
#include "contacts/QZNotOrganizationView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "foundation/UIDevice+Additions.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/core/UserDefaults.h"

using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::Rect;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<QZNotOrganizationView> QZNotOrganizationView::initWithFrameStyleIsAdmin(const Rect& frame, int style,
                                                                                        bool isAdmin) {
  // The panel skips this test and is built whatever was saved; the overlay looks up the key of the
  // given role only, so one role's choice does not hide the other's prompt.
  if (style != kInScreen &&
      platform::UserDefaults::standardUserDefaults()->boolForKey(isAdmin ? kDoNotShowKey : kDoNotShowNotAdminKey))
    return nullptr;
  auto v = std::make_shared<QZNotOrganizationView>();
  // Every style other than 0 is stored as 1, so style() returns 1 for a call made with 5.
  v->style_ = style == kInScreen ? kInScreen : kFullWindow;
  v->isAdmin_ = isAdmin;
  v->setFrame(frame);
  v->build();
  return v;
}

void QZNotOrganizationView::build() {
  const bool full = style_ != kInScreen;
  const double scale = UIDevice_Additions::isRunningOveriPhone5() ? 1.0 : 0.8;
  const double w = bounds().width();
  setBackgroundColor(full ? Color(0, 0, 0, 0.6) : colorWithRGB(0xEAEAEA));
  std::weak_ptr<QZNotOrganizationView> weak = std::static_pointer_cast<QZNotOrganizationView>(shared_from_this());

  auto image = JXImageUtil::imageNamed(kImage);
  imageView_ = platform::ui::ImageView::initWithImage(image);
  // Without the image a 120 by 120 gap is kept, so the text below still has a place to start from.
  const auto imageSize = image ? image->size() : platform::ui::Size{120, 120};
  // In the overlay at scale 1 this gives 75 + 45 = 120, and a 120-point image then puts the text
  // at 240 + 20 = 260. In the panel at 0.8 it gives 60, then 180 + 16 = 196.
  double y = 75 * scale + (full ? 45 : 0);
  imageView_->setFrame({(w - imageSize.width) / 2, y, imageSize.width, imageSize.height});
  addSubview(imageView_);
  y = imageView_->frame().maxY() + 20 * scale;

  textLabel_ = Label::init();
  textLabel_->setFont(Font::systemFontOfSize(14));
  textLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  textLabel_->setNumberOfLines(0);
  // Needed for the other role, whose button is a subview of this label and would get no touches if
  // the label refused them.
  textLabel_->setUserInteractionEnabled(true);
  const Color textColor = full ? Color::whiteColor() : Color::blackColor();
  textLabel_->setTextColor(textColor);
  const std::string text = isAdmin_ ? kAdminText : kOtherText;
  if (isAdmin_) {
    textLabel_->setText(text);
  } else {
    // The whole text gets its font and colour first; the second call then recolours just the words
    // that mark the tappable part.
    platform::ui::AttributedString marked(text, {.font = Font::systemFontOfSize(14), .foregroundColor = textColor});
    marked.addAttributes({.foregroundColor = colorWithRGB(0x1A85FF)}, platform::text::rangeOfString(text, kNotifyWords));
    textLabel_->setAttributedText(marked);
  }
  // The text must be set by now, as the fitted size depends on it; the width is capped at w - 30,
  // so 290 for a width of 320.
  const auto fitted = textLabel_->sizeThatFits({w - 30, 1000});
  textLabel_->setFrame({(w - fitted.width) / 2, y, fitted.width, fitted.height});
  addSubview(textLabel_);
  y = textLabel_->frame().maxY() + 30 * scale;

  if (isAdmin_) {
    mainButton_ = Button::buttonWithType(ButtonType::Custom);
    mainButton_->setFrame({(w - 224) / 2, y, 224, 44});
    mainButton_->setTitleForState(kSetButton, platform::ui::kControlStateNormal);
    mainButton_->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
    mainButton_->titleLabel()->setFont(Font::systemFontOfSize(16));
    mainButton_->setBackgroundColor(colorWithRGB(0x1A85FF));
    mainButton_->layer()->setCornerRadius(4);
    addSubview(mainButton_);
    y = mainButton_->frame().maxY();
  } else {
    // Over the coloured words of the second line.
    mainButton_ = Button::buttonWithType(ButtonType::Custom);
    // These coordinates are relative to the label, not to the view, so the button moves with the
    // text.
    mainButton_->setFrame({40, 18, 70, 15});
    textLabel_->addSubview(mainButton_);
    // The capture is weak because the view owns handleBlock_. A later setHandleBlock() replaces
    // this step, and with it the alert.
    handleBlock_ = [weak] {
      if (auto self = weak.lock()) self->askAdministrator();
    };
  }
  mainButton_->addActionForControlEvents(
      mainButton_, [weak](platform::ui::Control&) { if (auto self = weak.lock()) self->confirmButtonClick(); },
      platform::ui::kControlEventTouchUpInside, "confirmButtonClick:");
  // The panel ends here, which leaves checkButton_ and laterLabel_ null.
  if (!full) return;

  checkButton_ = Button::buttonWithType(ButtonType::Custom);
  if (isAdmin_) {
    auto line = platform::ui::View::initWithFrame({(w - 224) / 2, y + 30, 224, 0.5});
    line->setBackgroundColor(colorWithRGB(0xAEAEAE));
    addSubview(line);
    laterLabel_ = Label::init();
    laterLabel_->setText(kLaterText);
    laterLabel_->setFont(Font::systemFontOfSize(12));
    laterLabel_->setTextColor(Color(1, 1, 1, 0.6));
    laterLabel_->sizeToFit();
    const auto size = laterLabel_->frame().size;
    laterLabel_->setFrame({(w - size.width) / 2, y + 40, size.width, size.height});
    addSubview(laterLabel_);
    // The negative insets widen the tap area by 10 points on each side and 8 above and below the
    // small text.
    checkButton_->setFrame(laterLabel_->frame().insetBy(-10, -8));
    checkButton_->setTag(0);
  } else {
    checkButton_->setFrame({(w - 224) / 2, y, 224, 44});
    checkButton_->setTitleForState(kGotItButton, platform::ui::kControlStateNormal);
    checkButton_->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
    checkButton_->layer()->setCornerRadius(4);
    checkButton_->layer()->setBorderWidth(1);
    checkButton_->layer()->setBorderColor(Color::whiteColor());
    // checkButtonClick() picks the key by this tag, so it has to match the role.
    checkButton_->setTag(kNotAdminCheckTag);
  }
  addSubview(checkButton_);
  checkButton_->addActionForControlEvents(
      checkButton_, [weak](platform::ui::Control& c) {
        if (auto self = weak.lock()) self->checkButtonClick(static_cast<Button&>(c));
      },
      platform::ui::kControlEventTouchUpInside, "checkButtonClick:");
}

void QZNotOrganizationView::confirmButtonClick() {
  if (handleBlock_) handleBlock_();
}

void QZNotOrganizationView::checkButtonClick(Button& control) {
  // A new button is unselected, so the first tap turns it on. For tag 1001 that stores true under
  // kDoNotShowNotAdminKey, and the next overlay for that role comes back as nullptr.
  control.setSelected(!control.isSelected());
  auto defaults = platform::UserDefaults::standardUserDefaults();
  defaults->setBoolForKey(control.isSelected(), control.tag() == kNotAdminCheckTag ? kDoNotShowNotAdminKey : kDoNotShowKey);
  // A failed save is only logged; the prompt closes all the same.
  if (!defaults->synchronize()) platform::log::warning("contacts", "the prompt's choice was not saved");
  removeFromSuperview();
}

void QZNotOrganizationView::askAdministrator() {
  auto self = std::static_pointer_cast<QZNotOrganizationView>(shared_from_this());
  // The two styles order the buttons the other way round; "确定" sends in both.
  std::shared_ptr<platform::ui::AlertView> alert =
      style_ == kInScreen
          ? platform::ui::AlertView::initWithTitleMessage(kAlertTitle, kAlertMessage, self, std::string(kConfirm), {kCancel})
          : platform::ui::AlertView::initWithTitleMessage(kAlertTitle, kAlertMessage, self, std::string(kCancel), {kConfirm});
  alert->show();
}

void QZNotOrganizationView::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  // The confirm button's index differs between the styles, so the title decides. Any other button
  // sends nothing.
  if (alert.buttonTitleAtIndex(index) == kConfirm) sendAdminMessage();
}

void QZNotOrganizationView::sendAdminMessage() {
  // The client is created on the first send and kept for later ones. It gets no target, so the
  // view is not told the outcome.
  if (!client_) client_ = JXOpenSystemClient::initWithTargetAction(nullptr, {});
  client_->sendAdminMessageForNotOrganization();
}
