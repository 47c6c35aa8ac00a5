/*
 * Builds a person row and places its parts anew at each layout pass, around a 48 point avatar
 * centred in the row height. The name shares the row with a job title when display is on and the
 * title is not empty, otherwise it is centred alone.
 */
#include "contacts/JXContactOrganPersonCell.h"

using platform::ui::Rect;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;

std::shared_ptr<JXContactOrganPersonCell> JXContactOrganPersonCell::initWithStyleReuseIdentifier(
    TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<JXContactOrganPersonCell>(style, reuseIdentifier);
  cell->setUp();
  return cell;
}

void JXContactOrganPersonCell::layoutSubviews() {
  // Runs first, so that the frames set below have the last word.
  JXContactPersonViewCell::layoutSubviews();
  const Rect content = contentView()->bounds();
  const double h = content.height(), w = content.width();
  const Rect avatar{10, (h - 48) / 2, 48, 48};
  headerImageView_->setFrame(avatar);
  const double x = avatar.maxX() + 10;
  const std::string job = person_ ? person_->jobTitle() : std::string();
  // In a row 68 high the avatar starts at y = 10, the name at 15 and the title at 15 + 16 + 13 =
  // 44; without a title the name moves to 34 - 8 = 26.
  if (isDisplay_ && !job.empty()) {
    departmentLabel_->setText(job);
    nameLabel_->setFrame({x, avatar.minY() + 5, 232, 16});
    departmentLabel_->setFrame({x, nameLabel_->frame().maxY() + 13, 232, 16});
  } else {
    // Cells are reused, so the text of an earlier person has to be cleared.
    departmentLabel_->setText("");
    nameLabel_->setFrame({x, avatar.midY() - 8, 232, 16});
    departmentLabel_->setFrame({x, nameLabel_->frame().maxY() + 13, 232, 16});
  }
  Rect arrow = accessoryImageView_->frame();
  accessoryImageView_->setFrame({w - 13 - arrow.width(), avatar.midY() - arrow.height() / 2, arrow.width(), arrow.height()});
  Rect mark = managerImage_->frame();
  // Follows the measured text, not the 232 wide label: a name 60 wide gives x = 68 + 60 + 20 =
  // 148. The name's frame must be set before this.
  managerImage_->setFrame({nameLabel_->frame().minX() + nameLabel_->sizeThatFits({232, 16}).width + 20,
                           nameLabel_->frame().midY() - mark.height() / 2, mark.width(), mark.height()});
}
