/*
 * Holds a progress fraction and two colours, and shows them through two child views that the
 * factory creates. The colour setters write straight into those views, so they may be called only
 * on an object made by initWithFrame.
 */
#pragma once
// A flat progress bar: a track and a progress part of their own colours.
#include "platform/ui/View.h"

#include <memory>
#include <optional>

class QZProgressView : public platform::ui::View {
 public:
  static std::shared_ptr<QZProgressView> initWithFrame(const platform::ui::Rect& frame);

  const std::optional<platform::ui::Color>& trackTintColor() const { return trackTintColor_; }
  void setTrackTintColor(const platform::ui::Color& color);
  const std::optional<platform::ui::Color>& progressTintColor() const { return progressTintColor_; }
  void setProgressTintColor(const platform::ui::Color& color);
  float progress() const { return progress_; }
  // Clamped to 0…1.
  void setProgress(float progress);

  const std::shared_ptr<platform::ui::View>& trackView() const { return trackView_; }
  const std::shared_ptr<platform::ui::View>& progressView() const { return progressView_; }
  void layoutSubviews() override;

 private:
  void setViews();

  std::shared_ptr<platform::ui::View> trackView_;
  // Empty until a colour is set; setViews then fills in a grey default.
  std::optional<platform::ui::Color> trackTintColor_;
  std::shared_ptr<platform::ui::View> progressView_;
  std::optional<platform::ui::Color> progressTintColor_;
  // Stays within 0 to 1, since setProgress clamps what it stores.
  float progress_ = 0;
};
