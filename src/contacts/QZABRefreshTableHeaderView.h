#pragma once
// The top view of the colleague lists' table. The lists have no pull-down,
// so it is only seen while a first page loads: a spinner and "LOADING..."
// in its bottom 48 points. It shows no date.
//
// Status: 0 normal (spinner stopped, no text), 1 pulling (no text),
// 3 loading (spinner and text); setting the current status does nothing,
// other values are only stored.
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideView.h"
#include "platform/ui/ImageView.h"

class QZABRefreshTableHeaderView : public QZRefreshTableViewSideView {
 public:
  static constexpr double kRespondHeight = 48;
  static constexpr const char* kBackgroundImage = "refresh_background_v2.png";
  static constexpr const char* kLoadingKey = "LOADING...";

  static std::shared_ptr<QZABRefreshTableHeaderView> initWithFrame(const platform::ui::Rect& frame);

  void setStatus(int status) override;
  bool isLoading() const override { return state_ == kStatusLoading; }
  double respondHeight() const override { return kRespondHeight; }
  void refreshUpdatedTime(std::optional<platform::Date>) override {}
  int status() const override { return state_; }

  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  const std::shared_ptr<platform::ui::Label>& infoLabel() const { return infoLabel_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicatorView() const {
    return activityIndicatorView_;
  }

  void layoutSubviews() override;

 private:
  void _setupRefreshTableHeaderView();

  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  int state_ = kStatusNormal;
};
