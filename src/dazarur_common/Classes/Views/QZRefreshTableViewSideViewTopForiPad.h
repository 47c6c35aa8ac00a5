#pragma once
// The pad's pull-down strip: an arrow at the left, a spinner, and the
// last-update line; laid out once when built.
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideView.h"

class QZRefreshTableViewSideViewTopForiPad : public QZRefreshTableViewSideView {
 public:
  static std::shared_ptr<QZRefreshTableViewSideViewTopForiPad> initWithFrame(const platform::ui::Rect& frame);
  // Loaded from an interface file: nothing is built.
  static std::shared_ptr<QZRefreshTableViewSideViewTopForiPad> awakeFromNib();

  void setStatus(int status) override;
  bool isLoading() const override { return state_ == kStatusLoading; }
  // The height under the spinner's top as built (38).
  double respondHeight() const override;
  void refreshUpdatedTime(std::optional<platform::Date> date) override;
  int status() const override { return state_; }

  const std::shared_ptr<platform::ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
  const std::shared_ptr<platform::ui::Layer>& arrowImage() const { return arrowImage_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activity() const { return activity_; }

  static constexpr const char* kArrowImageName = "refreshArrow.png";

 private:
  void setUpViewWithFrame(const platform::ui::Rect& frame);

  std::shared_ptr<platform::ui::Label> lastUpdatedLabel_;
  std::shared_ptr<platform::ui::Layer> arrowImage_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activity_;
  int state_ = kStatusNone;
};
