#pragma once
// The module's navigation controller. Over the base controller it adds:
// a pan-back from the left edge that drags the top screen off to the right
// over a snapshot of the screen beneath; the back button on pushed screens
// and the side-menu button on root screens; hiding the module tab bar on
// push and showing it on pop; and the upkeep of the navigation markers in
// the user defaults when back is pressed.
//
// Pan-back states: idle → began (panned: Began notes startTouch) → moving
// (panned: Changed once more than 10 points right of the start) → settling
// (panned: Ended, 0.3 s to the right edge or back to 0) → idle.
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/View/UIViewController+QZViewControllerNavigation.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <string>
#include <vector>

class QZNavigationController2 : public QZNavigationController,
                                public platform::ui::GestureRecognizerDelegate,
                                public QZViewControllerNavigation {
 public:
  static std::shared_ptr<QZNavigationController2> init();
  static std::shared_ptr<QZNavigationController2> initWithRootViewController(
      const std::shared_ptr<platform::ui::ViewController>& root);
  // The list of snapshots starts with `panImage`, and dragging the root off
  // reveals it (the left menu wraps its zoomed screens so).
  static std::shared_ptr<QZNavigationController2> initWithRootViewControllerPanImage(
      const std::shared_ptr<platform::ui::ViewController>& root, std::shared_ptr<platform::ui::Image> panImage);
  // The controller made by `factory` (the form of a nib-loaded screen), wrapped.
  static std::shared_ptr<QZNavigationController2> navigationControllerWithRootXibOrNil(
      const std::function<std::shared_ptr<platform::ui::ViewController>()>& factory, const std::string& xibOrNil);

  const std::vector<std::shared_ptr<platform::ui::Image>>& screenShotsList() const { return screenShotsList_; }
  // Set by a pushing screen whose page keeps the bar area to itself; the
  // next pop then leaves the tab bar alone.
  bool isShowToolBar = false;
  const std::shared_ptr<platform::ui::View>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<platform::ui::View>& blackMask() const { return blackMask_; }
  const std::shared_ptr<platform::ui::ImageView>& lastScreenShotView() const { return lastScreenShotView_; }
  bool isMoving() const { return isMoving_; }

  void pushViewControllerAnimated(const std::shared_ptr<platform::ui::ViewController>& controller,
                                  bool animated) override;
  std::shared_ptr<platform::ui::ViewController> popViewControllerAnimated(bool animated) override;
  std::vector<std::shared_ptr<platform::ui::ViewController>> popToRootViewControllerAnimated(bool animated) override;
  std::vector<std::shared_ptr<platform::ui::ViewController>> popToViewControllerAnimated(
      const std::shared_ptr<platform::ui::ViewController>& controller, bool animated) override;

  void setupNavigationItem(const std::shared_ptr<platform::ui::ViewController>& controller);
  bool isInBlackList(const std::shared_ptr<platform::ui::ViewController>& controller) const;
  void toggleLeftView();
  void goBack();
  // Passed on to the top screen.
  void viewControllerWillDismiss() override;
  bool shouldResetTabbar() const;

  void moveViewWithX(double x);
  // The drag's picture at x (clamped to the screen's width): the view moves
  // there, the snapshot grows from 95 % and the veil fades from 40 %.
  static void moveViewWithXOverSnapshot(platform::ui::View& view, platform::ui::ImageView* snapshot,
                                        platform::ui::View* veil, double x);
  void panned(platform::ui::GestureRecognizer& recognizer);
  void swipeAction(platform::ui::GestureRecognizer& recognizer);
  bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
      platform::ui::GestureRecognizer& recognizer, platform::ui::GestureRecognizer& other) override;
  // The pan-back takes only touches that begin at the left edge, where its
  // drag must start: elsewhere the touched view keeps its touches (the
  // gesture pad's dots track the finger themselves).
  bool gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer& recognizer,
                                           const platform::ui::Touch& touch) override;

  bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation orientation) override;
  bool shouldAutorotate() const override { return true; }
  unsigned supportedInterfaceOrientations() const override;

  static std::shared_ptr<platform::ui::Button> barButtonWithTitleTargetSelectorImageHighlightedImage(
      const std::string& title, const std::function<void()>& action, std::shared_ptr<platform::ui::Image> image,
      std::shared_ptr<platform::ui::Image> highlightedImage);

  static constexpr const char* kBackImageName = "navigationItem_back";
  static constexpr const char* kBackHighlightedImageName = "navigationItem_back_hl";
  static constexpr double kLeftButtonWidth = 56, kLeftButtonHeight = 44;
  static constexpr double kFixedSpaceWidth = -15;
  static constexpr double kEdgeWidth = 30, kStartDistance = 10, kPopDistance = 50;
  static constexpr double kSettleDuration = 0.3;

  // The navigation markers in the user defaults.
  static constexpr const char* kIsCreatGroupKey = "isCreatGroup";
  static constexpr const char* kIsGroupDetailKey = "isGroupDetail";
  static constexpr const char* kIsMakeGroupKey = "isMakeGroup";
  static constexpr const char* kCreatGroupDismissed = "dismiss";
  static constexpr const char* kMakeGroupDismissed = "DimissMakeGroup";

 protected:
  void addPanRecognizerTo(const std::shared_ptr<platform::ui::ViewController>& controller);
  void settle(bool toRight);

  std::vector<std::shared_ptr<platform::ui::Image>> screenShotsList_;
  std::shared_ptr<platform::ui::View> backgroundView_;
  std::shared_ptr<platform::ui::View> blackMask_;
  std::shared_ptr<platform::ui::ImageView> lastScreenShotView_;
  platform::ui::Point startTouch_;
  bool isMoving_ = false;
};
