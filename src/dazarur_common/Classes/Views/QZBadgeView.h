#pragma once
// A general badge: a stretchable background with a centred white number,
// a dot form without number (-1), hidden for 0 and other negative values,
// and "99+" from 100 on.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

class QZBadgeView : public platform::ui::View {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;

  static std::shared_ptr<QZBadgeView> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<QZBadgeView> init() { return initWithFrame({}); }

  int badgeValue() const { return badgeValue_; }
  void setBadgeValue(int value);
  bool badgeIndicatorVisible() const { return badgeValue_ == -1 || badgeValue_ > 0; }

  // The colour operations work on the number's text colour.
  platform::ui::Color badgeColor() const { return textLabel_->textColor(); }
  void setBadgeColor(const platform::ui::Color& c) { textLabel_->setTextColor(c); }
  void setbadgeTextFont(const platform::ui::Font& f) { textLabel_->setFont(f); }
  void setBadgeBackgroundImage(ImagePtr image) { backgroundImageView_->setImage(std::move(image)); }

  const std::shared_ptr<platform::ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
  const std::shared_ptr<platform::ui::Label>& textLabel() const { return textLabel_; }

  void layoutSubviews() override;
  // The size given is ignored.
  platform::ui::Size sizeThatFits(platform::ui::Size size) const override;

  static ImagePtr redGroupBackgroundImage();
  static ImagePtr tipBadgeBackgroundImage();
  static ImagePtr redBadgeBackgroundImage();
  static ImagePtr newRedBadgeBackgroundImage();
  static ImagePtr JXRedBadgeBackgroudImage();
  static ImagePtr redLeftBadgeBackgroundImag();
  static ImagePtr redTeamBadgeBackgroundImag();
  static ImagePtr greenPointBackgroundImage();
  static ImagePtr smallRedGroupBackgroundImage();

 private:
  void setupBadgeIndicatorView();

  std::shared_ptr<platform::ui::ImageView> backgroundImageView_;
  std::shared_ptr<platform::ui::Label> textLabel_;
  int badgeValue_ = 0;
};
