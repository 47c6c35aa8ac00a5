#pragma once
// An information row whose detail text follows right after the title.
#include "contacts/JXCell.h"

class JXMyInfoCell : public JXCell {
 public:
  using JXCell::JXCell;
  static std::shared_ptr<JXMyInfoCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                    const std::string& reuseIdentifier);
  void layoutSubviews() override;
};
