/*
 * Draws a count badge that fills whatever bounds its owner gives it. setBadgeValue updates the
 * text and visibility and requests a layout, and layoutSubviews stretches the background and
 * centres the number. Nothing here resizes the view: sizeThatFits only proposes a size for the
 * current value. The owner also supplies the background, for which the static picture methods
 * offer choices.
 */
#include "dazarur_common/Classes/Views/QZBadgeView.h"
#include "platform/core/Saturating.h"

#include <algorithm>

using namespace platform::ui;

namespace {
QZBadgeView::ImagePtr stretchedFromMiddle(const std::string& name) {
  // A picture that cannot be found gives null, which the callers pass on.
  auto img = Image::imageNamed(name);
  if (!img) return nullptr;
  Size s = img->size();
  return img->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(s.width / 2),
                                                           platform::saturatingCast<int>(s.height / 2));
}
}  // namespace

std::shared_ptr<QZBadgeView> QZBadgeView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZBadgeView>();
  v->setFrame(frame);
  v->badgeValue_ = 0;
  v->setupBadgeIndicatorView();
  return v;
}

void QZBadgeView::setupBadgeIndicatorView() {
  backgroundImageView_ = ImageView::initWithFrame(bounds());
  addSubview(backgroundImageView_);
  textLabel_ = Label::init();
  textLabel_->setBackgroundColor(Color::clearColor());
  textLabel_->setFont(Font::systemFontOfSize(12));
  textLabel_->setTextColor(Color::whiteColor());
  textLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(textLabel_);
  setUserInteractionEnabled(false);
}

void QZBadgeView::setBadgeValue(int value) {
  // A new badge already holds 0, so setting 0 changes nothing here and the first layout does the
  // hiding.
  if (value == badgeValue_) return;
  badgeValue_ = value;
  setHidden(!badgeIndicatorVisible());
  // 100 and above share one text, and negative values clear it, so a dot never keeps an earlier
  // number.
  if (value >= 100) textLabel_->setText("99+");
  else if (value < 0) textLabel_->setText("");
  else textLabel_->setText(std::to_string(value));
  setNeedsLayout();
}

void QZBadgeView::layoutSubviews() {
  if (!badgeIndicatorVisible()) {
    setHidden(true);
    return;
  }
  setHidden(false);
  backgroundImageView_->setFrame(bounds());
  textLabel_->sizeToFit();
  textLabel_->setCenter(backgroundImageView_->center());
}

Size QZBadgeView::sizeThatFits(Size) const {
  // Covers the dot, zero and the other negative values. With a background set, the size is that of
  // the green point, whichever background it is.
  if (badgeValue_ < 1) {
    if (!backgroundImageView_->image()) return {0, 0};
    auto green = greenPointBackgroundImage();
    return green ? green->size() : Size{0, 0};
  }
  Size label = textLabel_->sizeThatFits({0, 0});
  if (badgeValue_ < 100) {
    // Up to 99 the badge is square: a label of 7 by 15 gives 15 + 5 = 20 a side.
    double side = std::max(label.width, label.height) + 5;
    return {side, side};
  }
  // "99+" gets a wider shape: a label of 22 by 15 gives 32 by 22.
  return {label.width + 10, label.height + 7};
}

QZBadgeView::ImagePtr QZBadgeView::redGroupBackgroundImage() { return stretchedFromMiddle("group_new_bg.png"); }
QZBadgeView::ImagePtr QZBadgeView::tipBadgeBackgroundImage() { return stretchedFromMiddle("tip_view_badge_bg_v2.png"); }
QZBadgeView::ImagePtr QZBadgeView::redBadgeBackgroundImage() { return stretchedFromMiddle("red_badge_bg.png"); }
QZBadgeView::ImagePtr QZBadgeView::newRedBadgeBackgroundImage() { return stretchedFromMiddle("common_img_new"); }
QZBadgeView::ImagePtr QZBadgeView::JXRedBadgeBackgroudImage() { return stretchedFromMiddle("dm_img_newnum.png"); }
QZBadgeView::ImagePtr QZBadgeView::redLeftBadgeBackgroundImag() { return stretchedFromMiddle("red_badge_bg_v3.png"); }
QZBadgeView::ImagePtr QZBadgeView::redTeamBadgeBackgroundImag() { return stretchedFromMiddle("red_team_bg_v3.png"); }
// Not stretchable, unlike the others: its natural size serves as the dot's size in sizeThatFits.
QZBadgeView::ImagePtr QZBadgeView::greenPointBackgroundImage() { return Image::imageNamed("green_point_v2.png"); }
QZBadgeView::ImagePtr QZBadgeView::smallRedGroupBackgroundImage() {
  return stretchedFromMiddle("small_red_badge_bg.png");
}
