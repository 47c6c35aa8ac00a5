#pragma once
// The entry row of the contacts tab's first section: the same build as the
// share chooser's top entries.
#include "contacts/JXContactContentTopViewCell.h"

class JXContactGroupViewCell : public JXContactContentTopViewCell {
 public:
  using JXContactContentTopViewCell::JXContactContentTopViewCell;
  static std::shared_ptr<JXContactGroupViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                              const std::string& reuseIdentifier) {
    auto cell = platform::ui::TableViewCell::makeCell<JXContactGroupViewCell>(style, reuseIdentifier);
    cell->setUpView();
    return cell;
  }
};
