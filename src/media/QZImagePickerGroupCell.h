/*
 * Declares a table cell with two labels of its own beside the inherited image view; the data
 * source fills all three through accessors, and the cell places them itself.
 */
#pragma once
// An album row of the photo picker: poster, name and count.
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

class QZImagePickerGroupCell : public platform::ui::TableViewCell {
 public:
  static std::shared_ptr<QZImagePickerGroupCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier);
  using TableViewCell::TableViewCell;

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::Label>& countLabel() const { return countLabel_; }

  void setSelectedAnimated(bool selected, bool animated) override;
  void layoutSubviews() override;

 private:
  // Creates the labels; the factory calls it once, before the cell reaches the table.
  void setup();
  std::shared_ptr<platform::ui::Label> titleLabel_, countLabel_;
};
