/*
 * Adds a count badge and a dot to a button, both placed by the button's image. The badge is
 * created once and repositioned on layout and on a new value while visible; the dot is rebuilt by
 * each setMsgImage and later found by its tag, so showMsgImage has no effect before that.
 */
#include "module/QZMessageButton.h"

#include "platform/ui/Font.h"

using namespace platform::ui;

std::shared_ptr<QZMessageButton> QZMessageButton::initWithFrame(const Rect& frame) {
  auto b = std::make_shared<QZMessageButton>();
  b->setFrame(frame);
  b->setupViews();
  return b;
}

void QZMessageButton::setupViews() {
  bageImageView_ = QZBadgeIndicatorView::initWithFrame({});
  bageImageView_->setBadgeBackgroundImage(QZBadgeIndicatorView::smallRedGroupBackgroundImage());
  bageImageView_->setBadgeColor(Color::whiteColor());
  bageImageView_->setbadgeTextFont(Font::systemFontOfSize(10));
  addSubview(bageImageView_);
}

void QZMessageButton::setBadgeValue(int count) {
  bageImageView_->setBadgeValue(count);
  if (bageImageView_->badgeIndicatorVisible()) layoutBadgeIndicatorView();
}

void QZMessageButton::layoutBadgeIndicatorView() {
  if (!currentImage()) return;
  auto image = imageView();
  Rect imageFrame = image->frame();
  Size size = bageImageView_->getBadgeContentSize();
  bageImageView_->setFrame({0, 0, size.width, size.height});
  // Centered on the image's right edge, 8 points below its top.
  bageImageView_->setCenter({imageFrame.maxX(), imageFrame.minY() + 8});
}

void QZMessageButton::layoutSubviews() {
  // The base layout goes first because it places the image view that the badge follows.
  Button::layoutSubviews();
  if (bageImageView_ && bageImageView_->badgeIndicatorVisible()) layoutBadgeIndicatorView();
}

void QZMessageButton::setMsgImage(std::shared_ptr<Image> image) {
  msgImage_ = std::move(image);
  if (auto old = viewWithTag(kMsgImageViewTag)) old->removeFromSuperview();
  auto dot = ImageView::initWithImage(msgImage_);
  Size size = msgImage_ ? msgImage_->size() : Size{};
  // Overlaps the image's right edge by 5 points. Without an image the dot starts 15 points from
  // the button's right edge.
  double x = currentImage() ? imageView()->frame().maxX() - 5 : frame().width() - 15;
  dot->setFrame({x, 5, size.width, size.height});
  dot->setTag(kMsgImageViewTag);
  dot->setHidden(true);
  addSubview(dot);
}

void QZMessageButton::showMsgImage(bool show) {
  if (auto dot = viewWithTag(kMsgImageViewTag)) dot->setHidden(!show);
}
