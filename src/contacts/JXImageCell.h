#pragma once
// A row that folds open: the plain row with an arrow at its right that turns
// down when expanded.
#include "contacts/JXCell.h"

class JXImageCell : public JXCell {
 public:
  static constexpr int kArrowTag = 1312;
  static constexpr const char* kExpandImage = "common_img_vector.png";

  using JXCell::JXCell;
  static std::shared_ptr<JXImageCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                   const std::string& reuseIdentifier);

  bool isExpand() const { return expand_; }
  void setExpand(bool expand);
  bool isExpandViewHidden() const { return arrow_->isHidden(); }
  void setExpandViewHidden(bool hidden) { arrow_->setHidden(hidden); }
  const std::shared_ptr<platform::ui::ImageView>& expandView() const { return arrow_; }

  void layoutSubviews() override;

 private:
  void setUpArrow();
  bool expand_ = false;
  std::shared_ptr<platform::ui::ImageView> arrow_;
};
