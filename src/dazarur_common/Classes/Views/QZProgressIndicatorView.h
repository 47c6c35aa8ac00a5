#pragma once
// A transparent stack of a grey spinner, a progress bar that starts hidden
// and a text line; it takes no touches.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"

#include <memory>
#include <string>

class QZProgressIndicatorView : public platform::ui::View {
 public:
  static std::shared_ptr<QZProgressIndicatorView> initWithFrame(const platform::ui::Rect& frame);

  // `percent` is a fraction from 0 to 1.
  void setProgressPercentInfo(float percent, const std::string& info);
  // Starts a stopped spinner, stops a spinning one; otherwise nothing.
  void setAvtivityIndicatorStartAnimation(bool start);

  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  void setActivityView(std::shared_ptr<platform::ui::ActivityIndicatorView> v) { activityView_ = std::move(v); }
  const std::shared_ptr<platform::ui::ProgressView>& progressView() const { return progressView_; }
  void setProgressView(std::shared_ptr<platform::ui::ProgressView> v) { progressView_ = std::move(v); }
  const std::shared_ptr<platform::ui::Label>& progressLabel() const { return progressLabel_; }
  void setProgressLabel(std::shared_ptr<platform::ui::Label> l) { progressLabel_ = std::move(l); }

  void layoutSubviews() override;

 private:
  void setupProgressIndicatorView();

  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::Label> progressLabel_;
};
