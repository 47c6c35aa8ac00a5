/*
 * Builds the row for one typed number from a grey label and a button with separate normal and
 * pressed images. The factory fills in both parts but sets neither text nor action, so whoever
 * shows the row does that through the accessors.
 */
#include "contacts/JXInviteInputContactCell.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"

namespace {
std::shared_ptr<platform::ui::Label> inviteCellGreyLabel(const platform::ui::Rect& frame) {
  auto l = platform::ui::Label::initWithFrame(frame);
  l->setFont(platform::ui::Font::systemFontOfSize(16));
  l->setTextColor(UIColor_QZAddition::colorWithRGB(0x7A7A7A));
  l->setBackgroundColor(platform::ui::Color::clearColor());
  return l;
}
}  // namespace

std::shared_ptr<JXInviteInputContactCell> JXInviteInputContactCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXInviteInputContactCell>(style, reuseIdentifier);
  cell->phoneNumberLabel_ = inviteCellGreyLabel({26, 19, 300, 16});
  cell->contentView()->addSubview(cell->phoneNumberLabel_);
  cell->deleteBtn_ = platform::ui::Button::buttonWithType(platform::ui::ButtonType::Custom);
  cell->deleteBtn_->setFrame({280, 17, 22, 24});
  cell->deleteBtn_->setBackgroundImageForState(JXImageUtil::deleteButtonImageWithState(0), platform::ui::kControlStateNormal);
  cell->deleteBtn_->setBackgroundImageForState(JXImageUtil::deleteButtonImageWithState(1),
                                               platform::ui::kControlStateHighlighted);
  // Added after the label on purpose: the label spans x 26 to 326 and the button 280 to 302, so
  // the button has to lie on top.
  cell->contentView()->addSubview(cell->deleteBtn_);
  return cell;
}

