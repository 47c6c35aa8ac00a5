#pragma once
// The footer strip of the left menu: the client's version, flush right.
// Its recommendation button is made and styled but not shown.
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <functional>
#include <memory>

class QZLeftMenuBottomView : public platform::ui::View {
 public:
  static constexpr const char* kVersionFormat = "v%@";
  static constexpr const char* kRecommendTitle = " 推荐";
  static constexpr const char* kRecommendImageName = "menu_btn_tuijian_normal.png";
  static constexpr const char* kRecommendPressedImageName = "menu_btn_tuijian_press.png";
  static constexpr double kHeight = 50;

  // (0, screen height − 50, screen width − 50, 50).
  static std::shared_ptr<QZLeftMenuBottomView> bottomView();
  static std::shared_ptr<QZLeftMenuBottomView> initWithFrame(const platform::ui::Rect& frame);

  void setupViews();
  // Passed on to the recommendation button.
  void addActionForControlEvents(const std::shared_ptr<void>& owner, platform::ui::Control::Action action,
                                 unsigned events, std::string actionName);

  const std::shared_ptr<platform::ui::Label>& versionLabel() const { return versionLabel_; }
  const std::shared_ptr<platform::ui::Button>& actionButton() const { return actionButton_; }

 private:
  std::shared_ptr<platform::ui::Label> versionLabel_;
  std::shared_ptr<platform::ui::Button> actionButton_;
};
