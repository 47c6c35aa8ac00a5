/*
 * Shows an icon and a localized attachment count in a bar, with an optional background and
 * divider, and runs a stored action when a touch ends on it. Setting the count refreshes icon and
 * text through update(), which sizes the button and marks the view for layout; layoutSubviews then
 * places the text from that button size. The background and divider views exist only while they
 * have an image, so layout checks for them each time.
 */
#include "dazarur_common/Classes/Views/QZAttachmentIndicatorView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Saturating.h"

using namespace platform::ui;

std::shared_ptr<QZAttachmentIndicatorView> QZAttachmentIndicatorView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZAttachmentIndicatorView>();
  v->setFrame(frame);
  v->setupAttachmentIndicatorView();
  v->target_.reset();
  v->action_ = nullptr;
  // The icon name is only read in update(), so a name set later shows at the next count change or
  // direct call of update().
  v->iconName_ = kDefaultIconName;
  return v;
}

void QZAttachmentIndicatorView::setupAttachmentIndicatorView() {
  indicatorButton_ = Button::buttonWithType(ButtonType::Custom);
  indicatorButton_->titleLabel()->setFont(Font::boldSystemFontOfSize(15));
  indicatorButton_->setTitleColorForState(Color::grayColor(), kControlStateNormal);
  addSubview(indicatorButton_);
  infoLabel_ = Label::initWithFrame({});
  infoLabel_->setBackgroundColor(Color::clearColor());
  infoLabel_->setFont(Font::systemFontOfSize(15));
  infoLabel_->setTextColor(Color(109 / 255.0, 109 / 255.0, 109 / 255.0, 1));
  addSubview(infoLabel_);
}

void QZAttachmentIndicatorView::setAttachmentsCount(unsigned count) {
  attachmentsCount_ = count;
  update();
}

void QZAttachmentIndicatorView::update() {
  if (attachmentsCount_ != 0) {
    indicatorButton_->setImageForState(Image::imageNamed(iconName_), kControlStateNormal);
    // layoutSubviews takes the button's size from its frame, so the button must be fitted to its
    // new icon before the layout pass.
    indicatorButton_->sizeToFit();
    std::string format = platform::Bundle::mainBundle()->localizedString(kCountTextKey);
    infoLabel_->setText(platform::format(format, {static_cast<int>(attachmentsCount_)}));
  } else {
    // With no attachments both icon and text are emptied, but the two views stay in place for the
    // next count.
    indicatorButton_->setImageForState(nullptr, kControlStateNormal);
    infoLabel_->setText("");
  }
  setNeedsLayout();
}

void QZAttachmentIndicatorView::setContentEdgeInsets(const EdgeInsets& insets) {
  if (insets == contentEdgeInsets_) return;
  contentEdgeInsets_ = insets;
  setNeedsLayout();
}

void QZAttachmentIndicatorView::setBackgroundImage(std::shared_ptr<Image> image) {
  if (image) {
    if (!backroundImageView_) backroundImageView_ = ImageView::initWithFrame({});
    // Index 0 keeps the background behind the button and the text, which were added earlier during
    // setup.
    insertSubviewAtIndex(backroundImageView_, 0);
    backroundImageView_->setImage(std::move(image));
    setNeedsLayout();
  } else if (backroundImageView_) {
    backroundImageView_->removeFromSuperview();
    backroundImageView_.reset();
  }
}

void QZAttachmentIndicatorView::setDefaultBackgroundImageStyle() {
  // If the picture is not found, the null image is passed on and removes any background already
  // set.
  auto image = Image::imageNamed(kDefaultBackgroundImageName);
  if (image) {
    Size s = image->size();
    // Caps of half the size leave the corners unstretched and widen only the middle: a 60 by 40
    // picture gets caps of 30 and 20.
    image = image->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(s.width * 0.5),
                                                                platform::saturatingCast<int>(s.height * 0.5));
  }
  setBackgroundImage(image);
}

void QZAttachmentIndicatorView::setDividerImage(std::shared_ptr<Image> image) {
  if (image) {
    if (!dividerImageView_) {
      dividerImageView_ = ImageView::initWithFrame({});
      addSubview(dividerImageView_);
    }
    // The size is read before the image is moved away, as the pointer is empty afterwards. Its
    // height matters most: layoutSubviews keeps it and replaces the width with that of the bar.
    Size s = image->size();
    dividerImageView_->setImage(std::move(image));
    Rect f = dividerImageView_->frame();
    dividerImageView_->setFrame({f.origin, s});
    setNeedsLayout();
  } else if (dividerImageView_) {
    dividerImageView_->removeFromSuperview();
    dividerImageView_.reset();
  }
  if (dividerImageView_) dividerImageView_->setAlpha(0);
}

// Holds one pair; a later call replaces it. The target is only checked for being alive, and the
// action does the actual call, so it must not hold the target strongly or the target would never
// expire.
void QZAttachmentIndicatorView::addTagetSelector(std::weak_ptr<void> target, std::function<void()> action) {
  target_ = std::move(target);
  action_ = std::move(action);
}

void QZAttachmentIndicatorView::layoutSubviews() {
  Rect b = bounds();
  if (backroundImageView_) backroundImageView_->setFrame(b);
  if (dividerImageView_) dividerImageView_->setFrame({b.x(), b.y(), b.width(), dividerImageView_->frame().height()});
  const EdgeInsets& in = contentEdgeInsets_;
  // Example: a 300 by 56 bar with insets of 10 at the sides and 4 above and below gives an area
  // 280 by 48. A 24 by 24 button lands at 10, 12.
  Rect area{b.x() + in.left, b.y() + in.top, b.width() - (in.left + in.right), b.height() - (in.top + in.bottom)};
  Size bs = indicatorButton_->frame().size;
  // The vertical place is taken within the area's height alone, as the bar
  // has always been drawn.
  indicatorButton_->setFrame({area.x(), (area.height() - bs.height) * 0.5, bs.width, bs.height});
  // The text starts 12 points after the button and takes the remaining width. With that 24 wide
  // button at 10, it starts at 46 and is 244 wide; its top is 36 - 28 = 8, which puts its middle
  // within a point of the button's.
  double x = area.x() + bs.width + 12;
  infoLabel_->setFrame({x, indicatorButton_->frame().maxY() - 28, area.width() - (x - area.x()), 30});
}

void QZAttachmentIndicatorView::touchesEndedWithEvent(const TouchSet&, const Event*) {
  // The touch ends here, whoever answers it.
  if (target_.expired() || !action_) return;
  action_();
}
