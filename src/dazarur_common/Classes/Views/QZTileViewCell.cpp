/*
 * Gives a cell its identifier and one content view at set-up, then stretches that view over the
 * cell's bounds at each layout.
 */
#include "dazarur_common/Classes/Views/QZTileViewCell.h"

using namespace platform::ui;

void QZTileViewCell::setUpWithIdentifier(const std::string& identifier) {
  identifier_ = identifier;
  // The empty frame is a placeholder; layoutSubviews gives the view its real size.
  contentView_ = View::initWithFrame({});
  addSubview(contentView_);
}

void QZTileViewCell::layoutSubviews() {
  View::layoutSubviews();
  Size s = bounds().size;
  contentView_->setFrame({0, 0, s.width, s.height});
}
