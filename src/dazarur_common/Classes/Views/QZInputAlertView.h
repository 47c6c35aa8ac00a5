#pragma once
// An alert that lays out up to five views of its owner as a bar: a top view
// across, a background under the rest, left and right views 10 points in
// from the edges, and the centre view between them.
#include "dazarur_common/Classes/Views/QZAlertView.h"
#include "platform/ui/ImageView.h"

class QZInputAlertView : public QZAlertView {
 public:
  static std::shared_ptr<QZInputAlertView> initWithFrame(const platform::ui::Rect& frame);

  const std::shared_ptr<platform::ui::View>& topView() const { return topView_; }
  void setTopView(std::shared_ptr<platform::ui::View> v) { replace(topView_, std::move(v)); }
  const std::shared_ptr<platform::ui::View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<platform::ui::View> v) { replace(leftView_, std::move(v)); }
  const std::shared_ptr<platform::ui::View>& rightView() const { return rightView_; }
  void setRightView(std::shared_ptr<platform::ui::View> v) { replace(rightView_, std::move(v)); }
  const std::shared_ptr<platform::ui::ImageView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<platform::ui::ImageView> v);
  // Made at creation; subclasses fill it. Setting only replaces the reference.
  const std::shared_ptr<platform::ui::View>& centerView() const { return centerView_; }
  void setCenterView(std::shared_ptr<platform::ui::View> v) { centerView_ = std::move(v); }

  void layoutSubviews() override;

  static constexpr double kSideInset = 10;

 protected:
  void setUpInputAlertView();

 private:
  void replace(std::shared_ptr<platform::ui::View>& slot, std::shared_ptr<platform::ui::View> view);

  std::shared_ptr<platform::ui::View> topView_, leftView_, centerView_, rightView_;
  std::shared_ptr<platform::ui::ImageView> backgroundView_;
};
