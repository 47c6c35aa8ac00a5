#pragma once
// A tab button of the module's bar: a count badge at the top right of its
// image and a new-message dot (the image view tagged 200).
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"
#include "platform/ui/Button.h"

#include <memory>

class QZMessageButton : public platform::ui::Button {
 public:
  static std::shared_ptr<QZMessageButton> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<QZBadgeIndicatorView>& bageImageView() const { return bageImageView_; }
  const std::shared_ptr<platform::ui::Image>& msgImage() const { return msgImage_; }

  // Above 99 the badge reads "99+"; 0 hides it.
  void setBadgeValue(int count);
  void layoutBadgeIndicatorView();
  void setMsgImage(std::shared_ptr<platform::ui::Image> image);
  void showMsgImage(bool show);
  void layoutSubviews() override;

  static constexpr int kMsgImageViewTag = 200;

 private:
  void setupViews();

  std::shared_ptr<QZBadgeIndicatorView> bageImageView_;
  std::shared_ptr<platform::ui::Image> msgImage_;
};
