#pragma once
// A row of the application list: its own 48-point icon on the left and the
// application's name beside it.
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZAppViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kIconSide = 48;

  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZAppViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);

  const std::shared_ptr<platform::ui::ImageView>& iconImageView() const { return iconImageView_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> iconImageView_;
};
