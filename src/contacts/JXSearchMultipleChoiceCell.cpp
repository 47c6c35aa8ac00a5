/*
 * Adds a check mark to the search row and shifts the row's contents to suit. The base layout fills
 * in texts and widths first, and the frames are then adjusted from left to right, each one
 * starting from the one before.
 */
#include "contacts/JXSearchMultipleChoiceCell.h"

#include "platform/ui/Screen.h"

std::shared_ptr<JXSearchMultipleChoiceCell> JXSearchMultipleChoiceCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXSearchMultipleChoiceCell>(style, reuseIdentifier);
  cell->setUp();
  cell->selectStateView_ = JXSelectStateView::initWithFrame({});
  // Added after setUp, so the check mark lies above the base row's subviews.
  cell->contentView()->addSubview(cell->selectStateView_);
  return cell;
}

void JXSearchMultipleChoiceCell::setCheckedAnimated(bool checked, bool animated) {
  checked_ = checked;
  selectStateView_->setSelectedAnimated(checked, animated);
  setNeedsLayout();
}

void JXSearchMultipleChoiceCell::layoutSubviews() {
  JXSearchCell::layoutSubviews();
  const double right = platform::ui::Screen::mainScreen().bounds().width() - 15;
  auto avatar = headerImageView()->frame();
  avatar.origin.x = 10;
  headerImageView()->setFrame(avatar);
  auto name = nameLabel()->frame();
  // The 48-point avatar ends at 58, which puts the name at 65 where the base row has 68.
  name.origin.x = avatar.maxX() + 7;
  nameLabel()->setFrame(name);
  auto department = departmentLabel()->frame();
  department.origin.x = name.maxX() + 7;
  department.size.width = std::max(0.0, right - department.origin.x);
  departmentLabel()->setFrame(department);
  auto phone = phoneLabel()->frame();
  phone.origin = {name.minX(), name.maxY() + 6};
  phone.size.width = std::max(0.0, right - phone.origin.x);
  phoneLabel()->setFrame(phone);
  // Half of the mark's 15 points is taken off the avatar's middle to centre it there; its right
  // edge is 13 points from the row's end.
  selectStateView_->setFrame({bounds().width() - 28, avatar.midY() - 7.5, 15, 15});
}
