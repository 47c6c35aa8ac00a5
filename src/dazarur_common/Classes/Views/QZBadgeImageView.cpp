/*
 * Stacks a thread avatar, an icon, a badge background and a number, and sizes itself from the
 * badge picture. A new thread supplies the number through setBadgeValue, which also decides
 * whether the badge shows. Alignment changes only request a layout; layoutSubviews then sets the
 * view's size before layoutBadgeView places the badge against it.
 */
#include "dazarur_common/Classes/Views/QZBadgeImageView.h"

using namespace platform::ui;

std::shared_ptr<QZBadgeImageView> QZBadgeImageView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZBadgeImageView>();
  v->setFrame(frame);
  v->setupComponents();
  return v;
}

void QZBadgeImageView::setupComponents() {
  badgeAlignment_ = 6;
  imageView_ = QZDMThreadAvatarView::dmThreadAvatarView();
  imageView_->setEnabled(false);
  addSubview(imageView_);
  iconImageView_ = ImageView::init();
  addSubview(iconImageView_);
  badgeImageView_ = ImageView::initWithImage(Image::imageNamed("messag_badge.png"));
  addSubview(badgeImageView_);
  badgeLabel_ = Label::init();
  badgeLabel_->setTextColor(Color::whiteColor());
  badgeLabel_->setFont(Font::systemFontOfSize(13));
  badgeLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(badgeLabel_);
  // Needs the label and the badge picture, so it comes last; it leaves both hidden.
  setBadgeValue(0);
}

void QZBadgeImageView::setBadgeAlignment(int alignment) {
  if (alignment == badgeAlignment_) return;
  badgeAlignment_ = alignment;
  setNeedsLayout();
}

void QZBadgeImageView::setBadgeValue(int value) {
  badgeValue_ = value;
  badgeLabel_->setText(std::to_string(value));
  showBadgeView(value > 0);
}

void QZBadgeImageView::showBadgeView(bool show) {
  badgeLabel_->setHidden(!show);
  badgeImageView_->setHidden(!show);
}

void QZBadgeImageView::setDmThread(const std::shared_ptr<QZDMThread>& thread) {
  if (thread != thread_) {
    thread_ = thread;
    // The unread count is read only when the thread object changes. Setting the same object again
    // leaves the number alone but still reaches the avatar view.
    setBadgeValue(thread ? thread->unreadCount() : 0);
  }
  imageView_->setDmThread(thread);
}

void QZBadgeImageView::layoutSubviews() {
  // A 20 by 20 badge picture gives a view of 20 / 2 + 48 = 58 points a side, and the icon, inset
  // by 4, gets 50.
  auto badge = badgeImageView_->image();
  Size bs = badge ? badge->size() : Size{0, 0};
  Rect b = bounds();
  // Keeps its centre.
  setBounds({b.origin, {bs.width / 2 + 48, bs.height / 2 + 48}});
  imageView_->setFrame(bounds());
  iconImageView_->setFrame(bounds().insetBy(4, 4));
  layoutBadgeView();
}

void QZBadgeImageView::layoutBadgeView() {
  Rect r = imageView_->frame();
  double x, y;
  switch (badgeAlignment_) {
    case 0: x = r.minX() + 10, y = r.minY() + 10; break;
    case 1: x = r.maxX() - 10, y = r.minY() + 10; break;
    case 2: x = r.midX(), y = r.minY() + 10; break;
    case 3: x = r.minX() + 10, y = r.midY(); break;
    case 4: x = r.maxX() - 10, y = r.midY(); break;
    case 5: x = r.minX() + 10, y = r.maxY() - 10; break;
    case 6: x = r.maxX() - 10, y = r.maxY() - 10; break;
    case 7: x = r.midX(), y = r.maxY() - 10; break;
    case 8: x = r.midX(), y = r.midY(); break;
    // Other values centre the badge on the icon's lower right corner, or the avatar's when there
    // is no icon.
    default: {
      Rect ref = iconImageView_->image() ? iconImageView_->frame() : r;
      x = ref.maxX(), y = ref.maxY();
    }
  }
  // The size must be settled before centring, and the label copies the finished frame, one point
  // to the right.
  badgeImageView_->sizeToFit();
  badgeImageView_->setCenter({x, y});
  badgeLabel_->setFrame(badgeImageView_->frame().offsetBy(1, 0));
  badgeLabel_->setTextColor(Color::whiteColor());
  badgeLabel_->setFont(Font::systemFontOfSize(13));
  badgeLabel_->setTextAlignment(TextAlignment::Center);
}
