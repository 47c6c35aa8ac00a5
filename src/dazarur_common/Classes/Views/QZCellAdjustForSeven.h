#pragma once
// A cell narrowed by 10 points on each side on system version 7 and later.
#include "platform/ui/TableViewCell.h"

class QZCellAdjustForSeven : public platform::ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZCellAdjustForSeven> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);
  void setFrame(const platform::ui::Rect& frame) override;
};
