#pragma once
// The five-page first-run guide whose pictures fly, shrink, grow and fade
// with the swipe (keyframes over the horizontal offset). At first start it
// has a sixth page that ends the guide and hands over to the main screens;
// from the About screen ("新版介绍") it has a delegate, five pages, and the
// fifth page's button ends it through the delegate.
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KeyframeScrollAnimator.h"
#include "platform/ui/PageControl.h"

#include <memory>
#include <string>
#include <vector>

class QZAnimateGuidViewController;

class QZAnimateGuidViewDelegate {
 public:
  virtual ~QZAnimateGuidViewDelegate() = default;
  virtual void animateGuidViewScrollToLast(QZAnimateGuidViewController& guide, bool last) = 0;
};

class QZAnimateGuidViewController : public platform::ui::AnimatedScrollViewController {
 public:
  static constexpr const char* kLastShowGuideVersionKey = "qz:last_show_guide_version_key";
  static constexpr int kSixthPageTag = 1000;
  static constexpr int kPages = 5;

  static std::shared_ptr<QZAnimateGuidViewController> initWithInApp(bool inApp);
  static std::shared_ptr<QZAnimateGuidViewController> init() { return initWithInApp(false); }
  // Whether the guide is due for this client version; when it is, the
  // version is recorded (so asking twice answers NO the second time).
  static bool shouldShowGuideView();
  // The rule itself, for a last guided version (or none) and a current one.
  static bool isGuideDue(const std::optional<std::string>& lastGuided, const std::string& current);
  // Whether the guide is due now, nothing recorded.
  static bool guideIsDue();
  // The pictures the guide's pages show, on a tall screen or a short one.
  static std::vector<std::string> pictureNames(bool tall);

  bool isInApp() const { return isInApp_; }
  std::shared_ptr<QZAnimateGuidViewDelegate> delegate() const { return delegate_.lock(); }
  // A delegate ends the guide on its fifth page: the sixth goes.
  void setDelegate(std::weak_ptr<QZAnimateGuidViewDelegate> delegate);

  bool isHighScreenHeight() const;
  bool shouldAdjustLayout() const;
  double adjustOffsetY1() const { return shouldAdjustLayout() ? -44 : 0; }
  double adjustOffsetY2() const { return shouldAdjustLayout() ? -40 : 0; }
  double adjustOffsetY3() const { return shouldAdjustLayout() ? -25 : 0; }
  double adjustOffsetY4() const { return shouldAdjustLayout() ? -40 : 0; }
  double adjustOffsetY5() const { return shouldAdjustLayout() ? -31 : 0; }

  void start();
  void startQZDudiz();

  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

  using ImageViewPtr = std::shared_ptr<platform::ui::ImageView>;
  ImageViewPtr page1_applicationImageView, page1_dynamicImageView, page1_colleagueImageView, page1_workImageView;
  ImageViewPtr page2_duorenImageView, page2_xieweiboImageView, page2_saoyisaoImageView, page2_yaoqingImageView;
  ImageViewPtr page3_bgImageView, page3_messageImageView, page3_colleagueImageView;
  ImageViewPtr page4_applicationImageView;
  ImageViewPtr page5_boxImageView, page5_applicationImageView, page5_dynamicImageView, page5_colleagueImageView,
      page5_workImageView;
  std::shared_ptr<platform::ui::Button> startBtn;
  std::shared_ptr<platform::ui::PageControl> pageControl;
  // How many times the guide ended (for checks).
  int endings() const { return endings_; }

 protected:
  QZAnimateGuidViewController() = default;

 private:
  void placeViews();
  void configureAnimation();
  double pageCentre(int page) const;

  bool isInApp_ = false;
  std::weak_ptr<QZAnimateGuidViewDelegate> delegate_;
  std::vector<ImageViewPtr> page1Views_;
  std::vector<ImageViewPtr> page2Icons_;
  int endings_ = 0;
};
