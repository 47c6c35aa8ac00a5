/*
 * Draws one row in either of two looks: a contact way with icon, text and a line under it, or
 * action buttons at the bottom corners. The row's own subviews are made once in build; setContact
 * and setButtons keep what to show and ask for a layout. layoutSubviews then picks the look, with
 * a non-empty button list winning over the contact, and measures upwards from the row's bottom
 * edge.
 */
#include "contacts/JXPersonDetailCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/Screen.h"

using UIColor_QZAddition::colorWithRGB;

std::shared_ptr<JXPersonDetailCell> JXPersonDetailCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                                    const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXPersonDetailCell>(style, reuseIdentifier);
  cell->build();
  return cell;
}

void JXPersonDetailCell::build() {
  iconImageView_ = platform::ui::ImageView::init();
  contentView()->addSubview(iconImageView_);
  contactTextLabel_ = platform::ui::Label::init();
  contactTextLabel_->setTextColor(colorWithRGB(0x7A7A7A));
  contactTextLabel_->setBackgroundColor(platform::ui::Color::clearColor());
  contentView()->addSubview(contactTextLabel_);
  separateLineImageView_ = platform::ui::ImageView::init();
  separateLineImageView_->setBackgroundColor(colorWithRGB(0x7A7A7A));
  contentView()->addSubview(separateLineImageView_);
}

void JXPersonDetailCell::setContact(const std::shared_ptr<ContactDataModel>& contact) {
  contact_ = contact;
  setNeedsLayout();
}

void JXPersonDetailCell::setButtons(const std::optional<Buttons>& buttons) {
  // Buttons are compared by pointer, so passing the same objects again leaves the view tree alone.
  // Otherwise the old ones are taken out before the new list replaces them, or they would stay in
  // the row.
  if (buttons == buttons_) return;
  if (buttons_)
    for (const auto& b : *buttons_)
      if (b) b->removeFromSuperview();
  buttons_ = buttons;
  if (buttons_)
    for (size_t i = 0; i < buttons_->size() && i < 2; ++i)
      if ((*buttons_)[i]) contentView()->addSubview((*buttons_)[i]);
  setNeedsLayout();
}

void JXPersonDetailCell::setSelectionStyle(platform::ui::TableViewCellSelectionStyle style) {
  TableViewCell::setSelectionStyle(style);
  if (style == platform::ui::TableViewCellSelectionStyle::None) {
    setSelectedBackgroundView(nullptr);
    return;
  }
  auto selected = platform::ui::View::init();
  selected->setBackgroundColor(colorWithRGB(0xE5E5E5));
  setSelectedBackgroundView(selected);
}

void JXPersonDetailCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double h = bounds().height(), w = bounds().width();
  const double screenWidth = platform::ui::Screen::mainScreen().bounds().width();
  // An empty list counts as no buttons, so the contact comes back into view.
  const bool hasButtons = buttons_ && !buttons_->empty();
  const bool showContact = !hasButtons && contact_;
  iconImageView_->setHidden(!showContact);
  contactTextLabel_->setHidden(!showContact);
  separateLineImageView_->setHidden(!showContact);
  if (hasButtons) {
    for (size_t i = 0; i < buttons_->size() && i < 2; ++i) {
      const auto& b = (*buttons_)[i];
      if (!b) continue;
      auto f = b->frame();
      // The button keeps its own size. On a 320 wide screen a second button 100 wide starts at 320
      // - 15 - 100 = 205.
      f.origin = {i == 0 ? 15 : screenWidth - 15 - f.width(), h - f.height()};
      b->setFrame(f);
    }
    return;
  }
  if (!showContact) return;
  const bool mail = contact_->ctype() == ContactDataModel::kEmail;
  iconImageView_->setImage(mail ? JXImageUtil::personDetailMailImage() : JXImageUtil::personDetailPhoneImage());
  const double iconHeight = mail ? 13 : 20;
  // In a row 65 high the phone icon starts at y 42 and the mail icon at y 49; both end 3 points
  // above the bottom, clear of the line.
  iconImageView_->setFrame({15, h - 3 - iconHeight, 20, iconHeight});
  contactTextLabel_->setFont(platform::ui::Font::systemFontOfSize(mail ? 16 : 18));
  contactTextLabel_->setText(contact_->cvalue());
  const double x = iconImageView_->frame().maxX() + 10;
  // Starts at 15 + 20 + 10 = 45. The floor of zero keeps a very narrow row from giving a negative
  // width.
  contactTextLabel_->setFrame({x, h - 3 - 18, std::max(0.0, w - 15 - x), 18});
  separateLineImageView_->setFrame({15, h - 1, screenWidth - 30, 1});
}
