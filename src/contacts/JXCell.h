#pragma once
// The plain row of the messaging screens: light background, a disclosure
// arrow image, and a hairline whose place depends on the row's style.
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class JXCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kArrowImage = "common_img_vector";
  // Where the bottom line goes (see layoutSubviews).
  static constexpr int kLineAtBottom = 0;
  static constexpr int kLineUnderAvatar = 1;
  static constexpr int kLineAtTop = 2;
  static constexpr int kLineInset = 3;

  JXCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<JXCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier);
  static std::shared_ptr<JXCell> initWithStyleReuseIdentifierJxCellStyle(platform::ui::TableViewCellStyle style,
                                                                         const std::string& reuseIdentifier,
                                                                         int jxCellStyle);

  const std::shared_ptr<platform::ui::ImageView>& separateLineImageView() const { return separateLineImageView_; }
  double separateLineSpace() const { return separateLineSpace_; }
  void setSeparateLineSpace(double space) { separateLineSpace_ = space; }
  int JXCellStyle() const { return jxCellStyle_; }

  // Any style but none gets the grey selected background; none drops it.
  void setSelectionStyle(platform::ui::TableViewCellSelectionStyle style);
  // The disclosure arrow is our image; any other type has no accessory.
  void setAccessoryType(platform::ui::TableViewCellAccessoryType type);
  void layoutSubviews() override;

 protected:
  template <class T>
  static std::shared_ptr<T> makeJXCell(platform::ui::TableViewCellStyle style, const std::string& reuseIdentifier,
                                       int jxCellStyle) {
    auto cell = TableViewCell::makeCell<T>(style, reuseIdentifier);
    cell->jxCellStyle_ = jxCellStyle;
    cell->setUpCell();
    return cell;
  }
  void setUpCell();

 private:
  std::shared_ptr<platform::ui::ImageView> separateLineImageView_;
  double separateLineSpace_ = 0;
  int jxCellStyle_ = kLineAtBottom;
};
