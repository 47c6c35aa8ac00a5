#pragma once
// The search prompt beside the colleague search: a background picture
// placed 10 points from the left. Its title is kept but not drawn (the view
// makes no title label). No screen shows it yet.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

class JXSearchPromptView : public platform::ui::View {
 public:
  static constexpr const char* kBackgroundImage = "college_img_search";

  static std::shared_ptr<JXSearchPromptView> initWithFrame(const platform::ui::Rect& frame);

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  void setBackgroundColor(std::optional<platform::ui::Color> color) override;

  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& backgroundView() const { return backgroundView_; }

  void layoutSubviews() override;

 private:
  std::string title_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::ImageView> leftArrowImageView_, rightArrowImageView_;
  std::shared_ptr<platform::ui::ImageView> backgroundView_;
};
