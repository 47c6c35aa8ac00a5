#pragma once
// The header above the user picker's list: a label between two thin lines.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

class QZMentionPickerSectionView : public platform::ui::View {
 public:
  static constexpr const char* kLineImage = "home_page_cell_separator_bg";

  static std::shared_ptr<QZMentionPickerSectionView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<platform::ui::Label>& sectionLabel() const { return sectionLabel_; }
  // Never set by the view itself.
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }

 private:
  std::shared_ptr<platform::ui::Label> sectionLabel_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
};
