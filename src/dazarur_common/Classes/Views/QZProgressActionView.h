#pragma once
// The card of a long send: a title with a spinner at its right, a divider,
// a progress bar and a progress text under it. Owners feed the bar and the
// texts through the accessors.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

#include <memory>

class QZProgressActionView : public platform::ui::View {
 public:
  static std::shared_ptr<QZProgressActionView> initWithFrame(const platform::ui::Rect& frame);

  // Starts a stopped spinner, stops a spinning one; otherwise nothing.
  void activeActivityView(bool active);

  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  void setBackgroundImageView(std::shared_ptr<platform::ui::ImageView> v) { backgroundImageView_ = std::move(v); }
  const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
  void setTitleLabel(std::shared_ptr<platform::ui::Label> l) { titleLabel_ = std::move(l); }
  const std::shared_ptr<platform::ui::Label>& progressLabel() const { return progressLabel_; }
  void setProgressLabel(std::shared_ptr<platform::ui::Label> l) { progressLabel_ = std::move(l); }
  const std::shared_ptr<platform::ui::ProgressView>& progressView() const { return progressView_; }
  void setProgressView(std::shared_ptr<platform::ui::ProgressView> v) { progressView_ = std::move(v); }
  const std::shared_ptr<platform::ui::ImageView>& dividerImageView() const { return dividerImageView_; }
  void setDividerImageView(std::shared_ptr<platform::ui::ImageView> v) { dividerImageView_ = std::move(v); }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  void setActivityView(std::shared_ptr<platform::ui::ActivityIndicatorView> v) { activityView_ = std::move(v); }

  void layoutSubviews() override;

  static constexpr const char* kBackgroundImageName = "round_light_gray_bg.png";
  static constexpr const char* kDividerImageName = "cell_white_divider.png";

 private:
  void setupProgressActionView();

  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<platform::ui::Label> progressLabel_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::ImageView> dividerImageView_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
};
