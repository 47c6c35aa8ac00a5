#pragma once
// The personal page's header row in two layouts: "leftHeadViewType", the
// large round photo on the background with the name and account line, and
// "rightHeadViewType", a plain "头像" row with a small photo at its right
// end. Any other type gets only the background, the photo and the line.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class JXMyHeaderViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kLeftType = "leftHeadViewType";
  static constexpr const char* kRightType = "rightHeadViewType";
  static constexpr const char* kAvatarRowTitle = "头像";
  static constexpr const char* kAccountFormat = "%@号：%@";
  static constexpr const char* kProductName = "iBrenx";
  static constexpr const char* kBackgroundImage = "Setting_info_backgroud.png";
  using TableViewCell::TableViewCell;
  // The first argument is the layout type; the cell is always of the value-1 style.
  static std::shared_ptr<JXMyHeaderViewCell> initWithStyleReuseIdentifier(const std::string& cellType,
                                                                          const std::string& reuseIdentifier);

  const std::string& cellType() const { return cellType_; }
  const std::shared_ptr<platform::ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& jxAccountLabel() const { return jxAccountLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& separateLineImageView() const { return separateLineImageView_; }
  double separateLineSpace() const { return separateLineSpace_; }

  void setSelectionStyle(platform::ui::TableViewCellSelectionStyle style);
  void setAccessoryType(platform::ui::TableViewCellAccessoryType type);
  void layoutSubviews() override;

 private:
  std::string cellType_;
  std::shared_ptr<platform::ui::ImageView> bgImageView_, headImageView_, separateLineImageView_;
  std::shared_ptr<platform::ui::Label> nameLabel_, jxAccountLabel_;
  double separateLineSpace_ = 30;
};
