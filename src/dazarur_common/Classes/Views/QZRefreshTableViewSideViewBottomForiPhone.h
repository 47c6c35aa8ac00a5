/*
 * Declares the phone's pull-up strip, which is laid out afresh from its current width and text.
 * Use initWithFrame, as setStatus and layoutSubviews rely on the views it creates.
 */
#pragma once
// The phone's pull-up strip: a centred status text with a spinner after it.
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideView.h"

class QZRefreshTableViewSideViewBottomForiPhone : public QZRefreshTableViewSideView {
 public:
  static std::shared_ptr<QZRefreshTableViewSideViewBottomForiPhone> initWithFrame(const platform::ui::Rect& frame);

  void setStatus(int status) override;
  bool isLoading() const override { return state_ == kStatusLoading; }
  double respondHeight() const override { return kRespondHeight; }
  int status() const override { return state_; }

  const std::shared_ptr<platform::ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activity() const { return activity_; }

  void layoutSubviews() override;

  // Serves both as the pull distance and as the height layoutSubviews centres in, so the two
  // agree.
  static constexpr double kRespondHeight = 48;
  // Keys for statusText, not display text. The pad's strip uses the same three, so renaming one
  // affects both.
  static constexpr const char* kLoadingKey = "LOADING...";
  static constexpr const char* kPullingKey = "RELEASE_TO_UPDATE";
  static constexpr const char* kNormalKey = "PULL_UP_TO_UPDATE";

 private:
  std::shared_ptr<platform::ui::Label> statusLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activity_;
  int state_ = kStatusNone;
};
