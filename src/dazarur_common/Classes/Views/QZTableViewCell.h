#pragma once
// A cell whose visible body sits inside edge insets of its table row.
#include "platform/ui/TableViewCell.h"

class QZTableViewCell : public platform::ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZTableViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier);

  // Takes effect at the next setFrame.
  platform::ui::EdgeInsets contentEdgeInsets() const { return insets_; }
  void setContentEdgeInsets(platform::ui::EdgeInsets insets) { insets_ = insets; }
  void setFrame(const platform::ui::Rect& frame) override;

 private:
  platform::ui::EdgeInsets insets_;
};
