/*
 * Builds and lays out a person row with a check mark at its left. The factory runs the base setup
 * first and then adds the mark, which both the checked state and the layout work on. Setting a
 * person lets the base row do its part, replaces the texts and requests a layout, which then
 * places the views again over the base row's frames.
 */
#include "contacts/JXContactPersonMultipleChoiceCell.h"

#include "platform/ui/Screen.h"

std::shared_ptr<JXContactPersonMultipleChoiceCell> JXContactPersonMultipleChoiceCell::initWithStyleReuseIdentifier(
    platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXContactPersonMultipleChoiceCell>(style, reuseIdentifier);
  cell->setUp();
  cell->setUpMark();
  return cell;
}

// Has to run before setCheckedAnimated() or layoutSubviews(), which use the mark without a null
// check. The empty frame is enough because layout sizes it.
void JXContactPersonMultipleChoiceCell::setUpMark() {
  selectStateView_ = JXSelectStateView::initWithFrame({});
  contentView()->addSubview(selectStateView_);
}

void JXContactPersonMultipleChoiceCell::setCheckedAnimated(bool checked, bool animated) {
  checked_ = checked;
  selectStateView_->setSelectedAnimated(checked, animated);
}

void JXContactPersonMultipleChoiceCell::setPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  JXContactPersonCell::setPerson(person);
  // Set after the base call so that these texts are the ones left. A null person empties both
  // labels.
  nameLabel()->setText(person ? person->personName() : std::string());
  // The department is what the list is grouped by; the job title tells people apart.
  departmentLabel()->setText(person ? person->jobTitle() : std::string());
  setNeedsLayout();
}

void JXContactPersonMultipleChoiceCell::layoutSubviews() {
  JXContactPersonCell::layoutSubviews();
  const auto content = contentView()->bounds();
  // The texts end 15 points before the screen's edge: with nameX at 55 + 48 + 7 = 110, a 320-point
  // screen leaves 195.
  const double screenRight = platform::ui::Screen::mainScreen().bounds().width() - 15;
  const platform::ui::Rect avatar{55, 8.5, 48, 48};
  headerImageView()->setFrame(avatar);
  departmentLabel()->sizeToFit();
  nameLabel()->sizeToFit();
  const double nameX = avatar.maxX() + 7;
  const double nameHeight = nameLabel()->frame().height();
  if (!departmentLabel()->text().empty()) {
    nameLabel()->setFrame({nameX, 12, std::max(0.0, screenRight - nameX), nameHeight});
    departmentLabel()->setFrame(
        {nameX, nameLabel()->frame().maxY() + 10, std::max(0.0, screenRight - nameX), departmentLabel()->frame().height()});
  } else {
    nameLabel()->setFrame({nameX, avatar.midY() - nameHeight / 2, std::max(0.0, screenRight - nameX), nameHeight});
  }
  // The mark is as big as its picture.
  auto picture = selectStateView_->selectStateImageView()->image();
  platform::ui::Rect mark({}, picture ? picture->size() : platform::ui::Size{22, 22});
  // Centred in the space left of the avatar: a 22-point mark gets x = (55 - 22) / 2 = 16.5.
  mark.origin = {(avatar.minX() - mark.width()) / 2, (content.height() - mark.height()) / 2};
  selectStateView_->setFrame(mark);
}
