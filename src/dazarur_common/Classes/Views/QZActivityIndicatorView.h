#pragma once
// A dark rounded box with a white spinner and an optional one-line text
// under it; faded in by show and out by hide.
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

class QZActivityIndicatorView : public platform::ui::View {
 public:
  static std::shared_ptr<QZActivityIndicatorView> initWithFrame(const platform::ui::Rect& frame);

  void showInfo(bool animated, const std::optional<std::string>& info);
  void hide(bool animated);
  void startAnimatingWithInfo(const std::optional<std::string>& info);
  void stopAnimating();
  void setVisible(bool visible);
  void activityViewWithVisibleAnimated(bool visible, bool animated);

  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityView() const { return activityView_; }
  void setActivityView(std::shared_ptr<platform::ui::ActivityIndicatorView> v) { activityView_ = std::move(v); }
  const std::shared_ptr<platform::ui::Label>& infoLabel() const { return infoLabel_; }
  void setInfoLabel(std::shared_ptr<platform::ui::Label> l) { infoLabel_ = std::move(l); }

  void layoutSubviews() override;

  static constexpr double kFadeSeconds = 0.25;

 private:
  void setupActivityIndicatorView();

  std::shared_ptr<platform::ui::ActivityIndicatorView> activityView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
};
