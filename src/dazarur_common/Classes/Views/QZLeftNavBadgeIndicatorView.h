#pragma once
// The count badge of the toolbar menu's items: a count on a fixed
// background picture, or through the typed form a point picture instead.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class QZLeftNavBadgeIndicatorView : public platform::ui::View {
 public:
  static std::shared_ptr<QZLeftNavBadgeIndicatorView> initWithFrame(const platform::ui::Rect& frame);

  // 0 shows nothing; above 99 "99+"; other values their decimal text.
  void setCount(int count);
  // Type 0 is setCount; 1 a green point for counts of 1 and more; -1 the
  // unsent mark; any other type changes nothing. Types 1 and -1 keep the
  // stored count.
  void setCountType(int count, int type);
  int count() const { return count_; }

  const std::shared_ptr<platform::ui::ImageView>& bgImageView() const { return bgImageView_; }
  void setBgImageView(std::shared_ptr<platform::ui::ImageView> v) { bgImageView_ = std::move(v); }
  const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }
  void setTextLabel(std::shared_ptr<platform::ui::Label> l) { textLabel_ = std::move(l); }

  void layoutSubviews() override;

  static constexpr const char* kBackgroundImageName = "left_nav_dialogue_badge_bg";
  static constexpr const char* kPointImageName = "green_point_v2";
  static constexpr const char* kUnsentImageName = "dm_thread_cell_unsend_audio_cell_v2";

 private:
  std::shared_ptr<platform::ui::ImageView> bgImageView_;
  std::shared_ptr<platform::ui::Label> textLabel_;
  int count_ = 0;
};
