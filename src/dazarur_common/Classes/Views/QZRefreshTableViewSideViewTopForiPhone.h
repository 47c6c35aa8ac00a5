/*
 * Declares the phone's pull-down strip with its replaceable prompts and optional update line.
 * initWithFrame has to create it, since the other methods use the subviews without checking. The
 * status selects which prompt is shown, and the show switch governs the update line independently.
 */
#pragma once
// The phone's pull-down strip: arrow and prompt in a row, the last-update
// line under them, a spinner while loading.
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideView.h"

class QZRefreshTableViewSideViewTopForiPhone : public QZRefreshTableViewSideView {
 public:
  static std::shared_ptr<QZRefreshTableViewSideViewTopForiPhone> initWithFrame(const platform::ui::Rect& frame);

  void setStatus(int status) override;
  bool isLoading() const override { return state_ == kStatusLoading; }
  double respondHeight() const override { return kRespondHeight; }
  void refreshUpdatedTime(std::optional<platform::Date> date) override;
  void setShowUpdataTime(bool show) override;
  bool showUpdataTime() const { return showUpdataTime_; }
  int status() const override { return state_; }

  const std::string& normalText() const { return normalText_; }
  // Only stored: a prompt already on screen keeps its old words until setStatus next enters the
  // normal status.
  void setNormalText(std::string t) { normalText_ = std::move(t); }
  const std::string& pullingText() const { return pullingText_; }
  // Likewise picked up on the next change to pulling.
  void setPullingText(std::string t) { pullingText_ = std::move(t); }

  const std::shared_ptr<platform::ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
  const std::shared_ptr<platform::ui::Label>& tipInfoLabel() const { return tipInfoLabel_; }
  const std::shared_ptr<platform::ui::Layer>& arrowImage() const { return arrowImage_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activity() const { return activity_; }

  void layoutSubviews() override;

  // Fixed, whatever the frame's height. layoutSubviews uses it to place the spinner within the
  // revealed part.
  static constexpr double kRespondHeight = 60;
  static constexpr const char* kDefaultNormalText = "下拉即可刷新...";
  static constexpr const char* kDefaultPullingText = "释放即可刷新...";
  static constexpr const char* kArrowImageName = "refresh_arrow_v3.png";

 private:
  void setUpView();

  std::shared_ptr<platform::ui::Label> lastUpdatedLabel_, tipInfoLabel_;
  std::shared_ptr<platform::ui::Layer> arrowImage_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activity_;
  // Holds the previous status while setStatus runs, which decides whether the arrow swings back or
  // jumps.
  int state_ = kStatusNone;
  std::string normalText_, pullingText_;
  // refreshUpdatedTime consults this on each call; while false, it writes an empty line and the
  // date is not kept.
  bool showUpdataTime_ = true;
};
