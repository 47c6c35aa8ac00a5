/*
 * Builds the row as a JXCell with its line at the bottom and moves the detail label after the base
 * layout.
 */
#include "auth/JXMyInfoCell.h"

#include "platform/ui/Label.h"

std::shared_ptr<JXMyInfoCell> JXMyInfoCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier) {
  return makeJXCell<JXMyInfoCell>(style, reuseIdentifier, kLineAtBottom);
}

void JXMyInfoCell::layoutSubviews() {
  JXCell::layoutSubviews();
  auto detail = detailTextLabel();
  if (!detail || detail->text().empty()) return;
  const auto title = textLabel()->frame();
  const auto d = detail->frame();
  // A title at x 15 that is 60 wide puts the detail at x 90.
  detail->setFrame({title.minX() + title.width() + 15, d.minY() - 2, d.width(), d.height()});
}
