/*
 * Builds a selectable row and keeps its checked flag and its visible mark in step. The factory
 * creates the mark and the name label, and setCheckedAnimated then updates flag and mark together.
 */
#include "contacts/JXInvitePhoneContactCell.h"

#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "dazarur_common/Classes/Views/JXSelectStateView.h"

namespace {
std::shared_ptr<platform::ui::Label> invitePhoneCellLabel() {
  auto l = platform::ui::Label::initWithFrame({40, 19, 300, 16});
  l->setFont(platform::ui::Font::systemFontOfSize(16));
  l->setTextColor(UIColor_QZAddition::colorWithRGB(0x7A7A7A));
  l->setBackgroundColor(platform::ui::Color::clearColor());
  return l;
}
}  // namespace

std::shared_ptr<JXInvitePhoneContactCell> JXInvitePhoneContactCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXInvitePhoneContactCell>(style, reuseIdentifier);
  cell->selectStateView_ = JXSelectStateView::initWithFrame({11, 4, 30, 45});
  // The mark is a child of the cell itself, while the name goes into the content view, so the two
  // have different parents.
  cell->addSubview(cell->selectStateView_);
  cell->nameLabel_ = invitePhoneCellLabel();
  cell->contentView()->addSubview(cell->nameLabel_);
  return cell;
}

void JXInvitePhoneContactCell::setCheckedAnimated(bool checked, bool animated) {
  checked_ = checked;
  selectStateView_->setSelectedAnimated(checked, animated);
  // Asks for a later layout pass, even when the value has not changed.
  setNeedsLayout();
}
