#pragma once
// The general count badge: a stretchable red background with a white number
// that sizes itself to the number, "99+" above 99, or a bare dot for -1.
// Zero and other negative values hide it.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class QZBadgeIndicatorView : public platform::ui::View {
 public:
  static std::shared_ptr<QZBadgeIndicatorView> initWithFrame(const platform::ui::Rect& frame);

  int badgeValue() const { return badgeValue_; }
  // An unchanged value does not reload.
  void setBadgeValue(int value);
  void reload();
  bool badgeIndicatorVisible() const { return badgeValue_ == -1 || badgeValue_ > 0; }
  // Computed when the badge last became visible; kept while it is hidden.
  platform::ui::Size getBadgeContentSize() const { return contentSize_; }

  void setBadgeBackgroundImage(std::shared_ptr<platform::ui::Image> image);
  void setBadgeColor(const platform::ui::Color& color);
  platform::ui::Color badgeColor() const;
  void setbadgeTextFont(const platform::ui::Font& font);

  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }

  // All four are the same stretchable "common_img_new.png".
  static std::shared_ptr<platform::ui::Image> tipBadgeBackgroundImage();
  static std::shared_ptr<platform::ui::Image> redBadgeBackgroundImage();
  static std::shared_ptr<platform::ui::Image> redLeftBadgeBackgroundImag();
  static std::shared_ptr<platform::ui::Image> smallRedGroupBackgroundImage();

  void layoutSubviews() override;

  static constexpr const char* kBadgeImageName = "common_img_new.png";

 private:
  void setupBadgeIndicatorView();
  void calculateContentSize();

  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::Label> textLabel_;
  int badgeValue_ = 0;
  platform::ui::Size contentSize_;
};
