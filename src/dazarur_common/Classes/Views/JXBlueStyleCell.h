/*
 * Declares a table cell that is complete only when made by its factory, which builds it and then
 * runs the private set-up.
 */
#pragma once
// A cell with blue texts between a white top line and a grey bottom line.
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

class JXBlueStyleCell : public platform::ui::TableViewCell {
 public:
  using TableViewCell::TableViewCell;
  static std::shared_ptr<JXBlueStyleCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier);
  void layoutSubviews() override;

  const std::shared_ptr<platform::ui::ImageView>& topLineImageView() const { return topLineImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& bottomLineImageView() const { return bottomLineImageView_; }

 private:
  void setUp();
  // Null until the set-up has run. The content view holds the lines too, so replacing a member
  // here would not remove its line from the cell.
  std::shared_ptr<platform::ui::ImageView> topLineImageView_, bottomLineImageView_;
};
