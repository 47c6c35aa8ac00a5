/*
 * Builds a table cell that adjusts every frame it is given.
 */
#include "dazarur_common/Classes/Views/QZCellAdjustForSeven.h"

#include "foundation/UIDevice+Additions.h"

using namespace platform::ui;

std::shared_ptr<QZCellAdjustForSeven> QZCellAdjustForSeven::initWithStyleReuseIdentifier(
    TableViewCellStyle style, const std::string& reuseIdentifier) {
  return makeCell<QZCellAdjustForSeven>(style, reuseIdentifier);
}

// {0, 0, 320, 44} becomes {10, 0, 300, 44}. Passing frame() back in narrows the cell again.
void QZCellAdjustForSeven::setFrame(const Rect& f) {
  if (UIDevice_Additions::isAboveiOSVersion(7.0f)) TableViewCell::setFrame({f.x() + 10, f.y(), f.width() - 20, f.height()});
  else TableViewCell::setFrame(f);
}
