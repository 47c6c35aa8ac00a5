/*
 * Adapts the person row to show a department: the person's picture and department line are hidden,
 * and the name and check mark are lined up on the row's middle.
 */
#include "contacts/QZContactDepartmentMultipleChoiceCell.h"

std::shared_ptr<QZContactDepartmentMultipleChoiceCell> QZContactDepartmentMultipleChoiceCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZContactDepartmentMultipleChoiceCell>(style, reuseIdentifier);
  cell->setUp();
  cell->setUpMark();
  cell->headerImageView()->setHidden(true);
  cell->departmentLabel()->setHidden(true);
  return cell;
}

void QZContactDepartmentMultipleChoiceCell::setDepartmentName(const std::string& name) {
  nameLabel()->setText(name);
  nameLabel()->sizeToFit();
  setNeedsLayout();
}

// The base layout runs first because these positions replace its own. With a content height of 65
// and a name 17 high, the name starts at y 24 and its middle is 32.5; a mark 20 high then starts
// at 22.5.
void QZContactDepartmentMultipleChoiceCell::layoutSubviews() {
  JXContactPersonMultipleChoiceCell::layoutSubviews();
  const auto content = contentView()->bounds();
  nameLabel()->sizeToFit();
  auto name = nameLabel()->frame();
  name.origin = {55, (content.height() - name.height()) / 2};
  nameLabel()->setFrame(name);
  auto mark = selectStateView_->frame();
  mark.origin.y = name.midY() - mark.height() / 2;
  selectStateView_->setFrame(mark);
}
