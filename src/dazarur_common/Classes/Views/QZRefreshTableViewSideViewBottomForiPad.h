/*
 * Declares the pad's pull-up strip, whose look follows a single stored status. Create it through
 * initWithFrame: a plain constructed object has null view pointers, and setStatus uses them
 * unchecked.
 */
#pragma once
// The pad's pull-up strip: a status text across the width and a badge with
// a white spinner at the right.
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideView.h"
#include "platform/ui/ImageView.h"

class QZRefreshTableViewSideViewBottomForiPad : public QZRefreshTableViewSideView {
 public:
  static std::shared_ptr<QZRefreshTableViewSideViewBottomForiPad> initWithFrame(const platform::ui::Rect& frame);

  void setStatus(int status) override;
  bool isLoading() const override { return state_ == kStatusLoading; }
  // The .cpp centres the text and badge with its own literal 48, so a new height has to be changed
  // in both places.
  double respondHeight() const override { return 48; }
  int status() const override { return state_; }

  const std::shared_ptr<platform::ui::Label>& statusLabel() const { return statusLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& indicatorBackground() const { return indicatorBackground_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activity() const { return activity_; }

  static constexpr const char* kBadgeImageName = "footImage.png";

 private:
  std::shared_ptr<platform::ui::Label> statusLabel_;
  std::shared_ptr<platform::ui::ImageView> indicatorBackground_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activity_;
  // isLoading answers from this value, not from the spinner.
  int state_ = kStatusNone;
};
