#pragma once
// A screen the user drags to the right to leave: its view slides over a
// dimmed, slightly shrunken screenshot and goes once dragged far enough.
//
// Slide states (panned):
//   idle     --pan began-->            armed    (startTouch kept)
//   armed    --moved more than 10-->   moving   (background prepared, isMoving)
//   moving   --moved-->                moving   (moveViewWithX)
//   armed/moving --ended, cancelled, failed--> settling (0.3 s: out past 50, back otherwise)
//   settling --animation over-->       idle     (isMoving cleared)
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class QZPanGestureViewController : public platform::ui::ViewController {
 public:
  static std::shared_ptr<QZPanGestureViewController> initWithNibNameBundle(const std::string& nibName = {},
                                                                           const std::string& bundle = {});
  ~QZPanGestureViewController() override;

  // The view drawn into an image of its bounds, at the screen's scale.
  std::shared_ptr<platform::ui::Image> capture();
  void viewWillDisappear(bool animated) override;
  void panned(platform::ui::GestureRecognizer& recognizer);
  void moveViewWithX(double x);

  std::vector<std::shared_ptr<platform::ui::Image>>& screenShotsList() { return screenShotsList_; }
  void setScreenShotsList(std::vector<std::shared_ptr<platform::ui::Image>> list) { screenShotsList_ = std::move(list); }
  const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<platform::ui::View> v) { backgroundView_ = std::move(v); }
  const std::shared_ptr<platform::ui::ImageView>& lastScreenShotView() const { return lastScreenShotView_; }
  const std::shared_ptr<platform::ui::View>& blackMask() const { return blackMask_; }
  bool isMoving() const { return isMoving_; }

  // A release beyond this many points leaves the screen.
  static constexpr double kLeaveDistance = 50;
  static constexpr double kStartDistance = 10;

 protected:
  // Subclasses build through the factory's steps.
  void setUpPanGesture();

 private:
  void prepareBackground();

  platform::ui::Point startTouch_;
  std::shared_ptr<platform::ui::ImageView> lastScreenShotView_;
  std::shared_ptr<platform::ui::View> blackMask_;
  std::vector<std::shared_ptr<platform::ui::Image>> screenShotsList_;
  bool isMoving_ = false;
  std::shared_ptr<platform::ui::View> backgroundView_;
};
