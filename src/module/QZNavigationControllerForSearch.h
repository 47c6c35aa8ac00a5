#pragma once
// The lighter navigation controller of the search screens: the same
// pan-back over a snapshot, a plain back button on every screen, and no
// tab bar or marker upkeep. The pan starts anywhere and follows every
// change; settling to the right always travels 320 points.
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <vector>

class QZNavigationControllerForSearch : public QZNavigationController, public platform::ui::GestureRecognizerDelegate {
 public:
  static std::shared_ptr<QZNavigationControllerForSearch> initWithNibNameBundle();
  static std::shared_ptr<QZNavigationControllerForSearch> initWithRootViewController(
      const std::shared_ptr<platform::ui::ViewController>& root);

  const std::vector<std::shared_ptr<platform::ui::Image>>& screenShotsList() const { return screenShotsList_; }
  const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::ui::View>& blackMask() const { return blackMask_; }
  const std::shared_ptr<platform::ui::ImageView>& lastScreenShotView() const { return lastScreenShotView_; }

  void pushViewControllerAnimated(const std::shared_ptr<platform::ui::ViewController>& controller,
                                  bool animated) override;
  std::shared_ptr<platform::ui::ViewController> popViewControllerAnimated(bool animated) override;
  std::vector<std::shared_ptr<platform::ui::ViewController>> popToRootViewControllerAnimated(bool animated) override;

  void setupNavigationItem(const std::shared_ptr<platform::ui::ViewController>& controller);
  void goBack();
  void moveViewWithX(double x);
  void panned(platform::ui::GestureRecognizer& recognizer);
  void swipeAction(platform::ui::GestureRecognizer& recognizer);

  static constexpr const char* kBackImageName = "nav_bar_back_btn_bg.png";
  static constexpr const char* kBackHighlightedImageName = "nav_bar_back_btn_bg_highlight";
  static constexpr double kSettleRightX = 320;

 private:
  std::vector<std::shared_ptr<platform::ui::Image>> screenShotsList_;
  std::shared_ptr<platform::ui::View> backgroundView_;
  std::shared_ptr<platform::ui::View> blackMask_;
  std::shared_ptr<platform::ui::ImageView> lastScreenShotView_;
  platform::ui::Point startTouch_;
};
