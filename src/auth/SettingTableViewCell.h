#pragma once
// A row of the settings list drawn as part of an inset card: 7 points in
// from each side, its own hairlines (the sides always, top and bottom by
// the row's place), an optional badge after the title and an arrow.
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class SettingTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kArrowImage = "common_img_vector.png";
  static constexpr double kInset = 7;
  using TableViewCell::TableViewCell;
  static std::shared_ptr<SettingTableViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                            const std::string& reuseIdentifier);

  int rowType() const { return rowType_; }
  // Only stores the type; applyRowType shows the lines for it.
  void setRowType(int type) { rowType_ = type; }
  void applyRowType();
  const std::shared_ptr<platform::ui::ImageView>& customImageView() const { return customImageView_; }
  void setCustomImageView(std::shared_ptr<platform::ui::ImageView> view);
  const std::shared_ptr<platform::ui::ImageView>& narrowImageView() const { return narrowImageView_; }
  const std::shared_ptr<platform::ui::Layer>& topLine() const { return topLine_; }
  const std::shared_ptr<platform::ui::Layer>& leftLine() const { return leftLine_; }
  const std::shared_ptr<platform::ui::Layer>& bottomLine() const { return bottomLine_; }
  const std::shared_ptr<platform::ui::Layer>& rightLine() const { return rightLine_; }

  void setFrame(const platform::ui::Rect& frame) override;
  void layoutSubviews() override;

 private:
  void setupLines();
  static std::shared_ptr<platform::ui::Layer> genLine();
  int rowType_ = 0;
  std::shared_ptr<platform::ui::ImageView> customImageView_, narrowImageView_;
  std::shared_ptr<platform::ui::Layer> topLine_, leftLine_, bottomLine_, rightLine_;
};
