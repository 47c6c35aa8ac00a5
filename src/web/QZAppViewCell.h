#pragma once
// A row of an application list: a 48-point icon on the left, the name
// beside it, a disclosure arrow on the right and a hairline along the bottom.
#include "dazarur_common/Classes/Views/QZImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class QZAppViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kIconSide = 48;
  static constexpr const char* kDefaultIcon = "application_icon_default_v3.png";
  static constexpr const char* kArrowImage = "profile_edit_arrow.png";
  static constexpr const char* kArrowHighlightedImage = "smallTriangle.png";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<QZAppViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);

  const std::shared_ptr<QZImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& narrowImageView() const { return narrowImageView_; }
  // The default icon back.
  void reset();
  void layoutSubviews() override;
  void setSelectedAnimated(bool selected, bool animated) override;

 private:
  std::shared_ptr<QZImageView> iconImageView_;
  std::shared_ptr<platform::ui::ImageView> narrowImageView_;
};
