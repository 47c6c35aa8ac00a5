#pragma once
// The post editor's bar of six icon buttons: location, pictures, video,
// mention, topic and expression. It lays out the visible ones, flips a
// button's selected look on tap and tells its delegate, which decides what
// the tap means. A pulse over the video button tells of the video feature
// until the editor closes once with it shown.
#include "platform/ui/AnimationSequence.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

class QZPostActionMenuView;

class QZPostActionMenuViewDelegate {
 public:
  virtual ~QZPostActionMenuViewDelegate() = default;
  virtual void postActionMenuViewClickOnMenuItem(QZPostActionMenuView&, platform::ui::Button&) {}
};

class QZPostActionMenuView : public platform::ui::View {
 public:
  enum Index : unsigned { kLocation = 0, kPictures = 1, kVideo = 2, kMention = 3, kTopic = 4, kExpression = 5 };
  static constexpr int kLocationTag = 100, kPicturesTag = 101, kMentionTag = 102, kTopicTag = 103,
                       kExpressionTag = 104, kVideoTag = 105;
  static constexpr const char* kVideoHintKey = "qz:vedio_new_function";
  static constexpr double kPackedGap = 20, kCentredBand = 200;

  static std::shared_ptr<QZPostActionMenuView> initWithFrame(const platform::ui::Rect& frame);
  ~QZPostActionMenuView() override;

  std::weak_ptr<QZPostActionMenuViewDelegate> delegate;
  unsigned align = 0;  // 0 spread over the width, 1 packed from the left
  std::shared_ptr<void> userInfo;

  const std::vector<std::shared_ptr<platform::ui::Button>>& menuItems() const { return menuItems_; }
  std::shared_ptr<platform::ui::Button> menuButtonItemAtIndex(unsigned index) const;
  void menuButtonItemHiddenAtIndex(bool hidden, unsigned index);
  void menuButtonItemEnabledAtIndex(bool enabled, unsigned index);
  void menuButtonWithImageHighlightedImageAtIndex(std::shared_ptr<platform::ui::Image> image,
                                                  std::shared_ptr<platform::ui::Image> highlighted, unsigned index);
  void setImageButtonHighlighted(bool h);
  void setVideoHighlighted(bool h);
  void setExpressButtonHighlighted(bool h);
  unsigned numberOfVisibleMenuItems() const;
  unsigned layoutCount() const { return layoutCount_; }

  void startVedioAnimation();
  void stopVedioAnimation();
  void explicitlyStopVedioAnimation();
  bool isLocationAnimating() const { return isLocationAnimating_; }
  const std::shared_ptr<platform::ui::ImageView>& locationAnimationView() const { return locationAnimationView_; }
  const std::shared_ptr<platform::ui::AnimationSequence>& sequence() const { return sequence_; }

  void menuButtonItemAction(platform::ui::Control& sender);
  void layoutSubviews() override;

 private:
  void build();
  void hintTapped();
  std::shared_ptr<platform::ui::Button> buttonWithTag(int tag) const;

  std::vector<std::shared_ptr<platform::ui::Button>> menuItems_;
  std::shared_ptr<platform::ui::ImageView> lineView_;
  std::shared_ptr<platform::ui::ImageView> locationAnimationView_;
  std::shared_ptr<platform::ui::AnimationSequence> sequence_;
  bool isLocationAnimating_ = false;
  unsigned layoutCount_ = 0;
};
