/*
 * Cuts the general user row down to its avatar by hiding the other parts and moving the picture.
 */
#include "contacts/QZDMSelectedUserCell.h"

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;

std::shared_ptr<QZDMSelectedUserCell> QZDMSelectedUserCell::initWithStyleReuseIdentifier(
    TableViewCellStyle style, const std::string& reuseIdentifier) {
  auto cell = TableViewCell::makeCell<QZDMSelectedUserCell>(style, reuseIdentifier);
  cell->setUp();
  cell->setBackgroundColor(Color::clearColor());
  return cell;
}

// The base class lays out first, then its result is overridden. A 40 point avatar in a row 50 high
// lands at y 10; hiding the rest here repeats it at each layout.
void QZDMSelectedUserCell::layoutSubviews() {
  QZNetworkUserBaseCell::layoutSubviews();
  const Rect content = contentView()->bounds();
  const Rect a = avatarView()->frame();
  avatarView()->setFrame({0, content.height() - a.height(), a.width(), a.height()});
  nameLabel()->setHidden(true);
  departmentLabel()->setHidden(true);
  separatorView()->setHidden(true);
}
