#pragma once
// The title button of the title menu: icon, bold white title kept in the
// middle of the screen wherever the button is, and an arrow.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class QZNavigationMenuButton : public platform::ui::Button {
 public:
  static std::shared_ptr<QZNavigationMenuButton> initWithFrame(const platform::ui::Rect& frame);

  // Its own label, in place of the platform button's.
  const std::shared_ptr<platform::ui::Label>& menuTitleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& arrow() const { return arrow_; }
  bool isActive() const { return isActive_; }
  void setIsActive(bool a) { isActive_ = a; }

  void layoutSubviews() override;

  static constexpr const char* kArrowImageName = "title_view_arrow";

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ImageView> iconImageView_, arrow_;
  bool isActive_ = false;
};
