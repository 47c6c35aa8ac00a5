/*
 * Declares a table cell whose factories add the separator before handing the cell out, and whose
 * layout keeps it in place.
 */
#pragma once
// A row of the topic picker: the topic's label over a thin separator.
#include "dazarur_common/Classes/Views/QZTableViewCell.h"

#include <memory>
#include <string>

namespace platform::ui {
class ImageView;
}

class QZTrendCell : public QZTableViewCell {
 public:
  using QZTableViewCell::QZTableViewCell;
  // Cells have to come from one of the two factories, since the inherited constructors alone leave
  // the separator null.
  static std::shared_ptr<QZTrendCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                   const std::string& reuseIdentifier);
  static std::shared_ptr<QZTrendCell> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<platform::ui::ImageView>& seperator() const { return seperator_; }
  // Meant to run once per cell, as a second call would add another image view.
  void addSeperator();
  void layoutSubviews() override;

  static constexpr const char* kSeperatorImageName = "trend_edit_seperator_v3.png";

 private:
  std::shared_ptr<platform::ui::ImageView> seperator_;
};
