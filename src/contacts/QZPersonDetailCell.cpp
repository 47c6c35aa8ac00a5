/*
 * Builds a contact row once and refills it for each contact. The factory creates the subviews,
 * setContact() fills the labels and decides which buttons are visible, and layoutSubviews() then
 * places whatever is visible from the right edge inwards. A button tap goes to the delegate with
 * the cell itself, from which the delegate can read contact().
 */
#include "contacts/QZPersonDetailCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"

using platform::ui::Button;
using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<QZPersonDetailCell> QZPersonDetailCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                                    const std::string& reuseIdentifier) {
  // build() needs shared_from_this(), so it can run only after makeCell has returned the shared
  // object.
  auto cell = TableViewCell::makeCell<QZPersonDetailCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void QZPersonDetailCell::build() {
  setBackgroundColor(colorWithRGB(0xFAFAFA));
  auto arrow = JXImageUtil::imageNamed(kArrowImage);
  accessoryImageView_ = platform::ui::ImageView::initWithImage(arrow);
  contentView()->addSubview(accessoryImageView_);
  nameLabel_ = platform::ui::Label::init();
  nameLabel_->setFont(platform::ui::Font::systemFontOfSize(14));
  nameLabel_->setTextColor(colorWithRGB(0x6D6D6D));
  nameLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  contentView()->addSubview(nameLabel_);
  valueLabel_ = platform::ui::Label::init();
  valueLabel_->setFont(platform::ui::Font::systemFontOfSize(16));
  valueLabel_->setTextColor(colorWithRGB(0x3E3E3E));
  valueLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  contentView()->addSubview(valueLabel_);

  std::weak_ptr<QZPersonDetailCell> weak = std::static_pointer_cast<QZPersonDetailCell>(shared_from_this());
  // The three buttons differ only in images, event name and the delegate method passed as report.
  // A tap locks the cell first and then its delegate, and does nothing if either is gone; both
  // stay alive during the call.
  auto make = [&](const char* image, const char* pressed, void (QZPersonDetailCellDelegate::*report)(QZPersonDetailCell&),
                  const char* name) {
    auto b = Button::buttonWithType(platform::ui::ButtonType::Custom);
    b->setImageForState(JXImageUtil::imageNamed(image), platform::ui::kControlStateNormal);
    b->setImageForState(JXImageUtil::imageNamed(pressed), platform::ui::kControlStateHighlighted);
    b->sizeToFit();
    b->addActionForControlEvents(
        b, [weak, report](platform::ui::Control&) {
          auto self = weak.lock();
          if (auto d = self ? self->delegate() : nullptr) ((*d).*report)(*self);
        },
        platform::ui::kControlEventTouchUpInside, name);
    contentView()->addSubview(b);
    return b;
  };
  messageButton_ = make("user_btn_message.png", "user_btn_message_press.png",
                        &QZPersonDetailCellDelegate::personDetailCellMessageButtonPressed, "messageButtonPressed:");
  phoneButton_ = make("user_btn_call.png", "user_btn_call_press.png",
                      &QZPersonDetailCellDelegate::personDetailCellPhoneButtonPressed, "phoneButtonPressed:");
  emailButton_ = make("user_btn_mail.png", "user_btn_mail_press.png",
                      &QZPersonDetailCellDelegate::personDetailCellEmailButtonPressed, "emailButtonPressed:");
}

void QZPersonDetailCell::setContact(const std::shared_ptr<ContactDataModel>& contact) {
  contact_ = contact;
  // A null contact counts as type 0 and empties both labels, so a reused cell does not keep the
  // former text.
  const int type = contact ? contact->ctype() : 0;
  nameLabel_->setText(contact ? contact->formatedTextName() : std::string());
  valueLabel_->setText(contact ? contact->cvalue() : std::string());
  // A mobile shows message and phone, a landline phone alone, an email address mail alone; any
  // other type hides all three.
  messageButton_->setHidden(type != ContactDataModel::kMobile);
  phoneButton_->setHidden(type != ContactDataModel::kMobile && type != ContactDataModel::kLandline);
  emailButton_->setHidden(type != ContactDataModel::kEmail);
  setNeedsLayout();
}

void QZPersonDetailCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const auto b = contentView()->bounds();
  const double w = b.width(), h = b.height();
  nameLabel_->sizeToFit();
  auto name = nameLabel_->frame();
  name.origin = {15, (h - name.height()) / 2};
  nameLabel_->setFrame(name);
  // Width taken up at the right so far. With w = 320 and an arrow 8 wide, the arrow starts at 299
  // and used becomes 13 + 21 = 34; with the arrow hidden it stays 13.
  double used = 13;
  if (!accessoryImageView_->isHidden()) {
    auto arrow = accessoryImageView_->frame();
    arrow.origin = {w - 13 - arrow.width(), (h - arrow.height()) / 2};
    accessoryImageView_->setFrame(arrow);
    used += w - arrow.minX();
  }
  // Listed from right to left; a hidden button takes no space. With h = 44 and used = 34, a mobile
  // gets phone at 320 - 34 - 44 = 242 and message at 198, leaving used at 122.
  for (const auto& button : {emailButton_, phoneButton_, messageButton_}) {
    if (button->isHidden()) continue;
    button->setFrame({w - used - h, 0, h, h});
    used += h;
  }
  valueLabel_->sizeToFit();
  const double valueHeight = valueLabel_->frame().height();
  // The value gets what is left, here 320 - 81 - 122 = 117; the max stops a narrow row from giving
  // a negative width.
  valueLabel_->setFrame({85, (h - valueHeight) / 2, std::max(0.0, w - 81 - used), valueHeight});
}
