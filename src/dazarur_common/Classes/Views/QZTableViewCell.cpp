/*
 * Shrinks each frame given to a cell by the cell's insets before the base class stores it.
 */
#include "dazarur_common/Classes/Views/QZTableViewCell.h"

using namespace platform::ui;

std::shared_ptr<QZTableViewCell> QZTableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle style,
                                                                               const std::string& reuseIdentifier) {
  return makeCell<QZTableViewCell>(style, reuseIdentifier);
}

void QZTableViewCell::setFrame(const Rect& f) {
  // The insets are 32-bit floats in the stored form.
  float top = static_cast<float>(insets_.top), left = static_cast<float>(insets_.left);
  float bottom = static_cast<float>(insets_.bottom), right = static_cast<float>(insets_.right);
  // With insets of 5 at top and bottom and 10 at the sides, {0, 0, 320, 60} becomes {10, 5, 300,
  // 50}. Pass the full row frame, since a frame already inset would shrink again.
  TableViewCell::setFrame({f.x() + left, f.y() + top, f.width() - (left + right), f.height() - (top + bottom)});
}
