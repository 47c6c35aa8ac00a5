/*
 * Declares a table cell that keeps its alignment and place settings beside the views they act on.
 * Setters store the value and pass it straight to the view concerned, so they need the views made
 * by the static factory. The overrides extend the base cell's highlighting, selection and layout.
 */
#pragma once
// A grouped field row: a box 20 points narrower than the row holding the
// field's name, its value (left or right aligned) and an arrow.
#include "auth/QZProfileCellBackgroundView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class ProfileViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kArrowImage = "profile_edit_narrow_v3.png";
  static constexpr const char* kArrowHighlightedImage = "profile_edit_arrow.png";
  using TableViewCell::TableViewCell;
  static std::shared_ptr<ProfileViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                       const std::string& reuseIdentifier);

  unsigned layout() const { return layout_; }
  // 0 aligns the value left; any other number aligns it right.
  void setLayout(unsigned layout);
  unsigned cellPlace() const { return cellPlace_; }
  void setCellPlace(unsigned place);
  void setHideNarrow(bool hide);
  // A second name for setHideNarrow, with the same effect.
  void setShouldHideNarrow(bool hide) { setHideNarrow(hide); }

  const std::shared_ptr<QZProfileCellBackgroundView>& pBackgroundView() const { return pBackgroundView_; }
  const std::shared_ptr<platform::ui::Label>& mainLabel() const { return mainLabel_; }
  const std::shared_ptr<platform::ui::Label>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& narrowImageView() const { return narrowImageView_; }

  void setHighlightedAnimated(bool highlighted, bool animated) override;
  void setSelectedAnimated(bool selected, bool animated) override;
  void layoutSubviews() override;

 private:
  unsigned layout_ = 0, cellPlace_ = 0;
  // Parent of the two labels and the arrow, so their frames are in this box's coordinates, not the
  // row's.
  std::shared_ptr<QZProfileCellBackgroundView> pBackgroundView_;
  std::shared_ptr<platform::ui::Label> mainLabel_, infoLabel_;
  std::shared_ptr<platform::ui::ImageView> narrowImageView_;
};
