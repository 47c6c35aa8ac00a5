/*
 * Shows a badge made of a centred picture with a label above it. Both setters choose the picture
 * and text and then request layout, which fits the picture view to the bounds and centres the
 * label.
 */
#include "dazarur_common/Classes/Views/QZLeftNavBadgeIndicatorView.h"

#include <string>

using namespace platform::ui;

std::shared_ptr<QZLeftNavBadgeIndicatorView> QZLeftNavBadgeIndicatorView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZLeftNavBadgeIndicatorView>();
  v->setFrame(frame);
  v->bgImageView_ = ImageView::initWithFrame(frame);
  v->bgImageView_->setContentMode(ContentMode::Center);
  v->addSubview(v->bgImageView_);
  v->textLabel_ = Label::initWithFrame({});
  v->textLabel_->setTextAlignment(TextAlignment::Center);
  v->textLabel_->setBackgroundColor(Color::clearColor());
  v->textLabel_->setTextColor(Color::whiteColor());
  v->textLabel_->setFont(Font::boldSystemFontOfSize(13));
  v->textLabel_->setAdjustsFontSizeToFitWidth(true);
  v->addSubview(v->textLabel_);
  v->setAutoresizesSubviews(true);
  return v;
}

void QZLeftNavBadgeIndicatorView::setCount(int count) {
  count_ = count;
  if (count != 0) {
    textLabel_->setText(count > 99 ? "99+" : std::to_string(count));
    // Layout reuses the label's current size, so the label must be fitted to its new text before
    // that pass.
    textLabel_->sizeToFit();
    bgImageView_->setImage(Image::imageNamed(kBackgroundImageName));
  } else {
    textLabel_->setText("");
    bgImageView_->setImage(nullptr);
  }
  setNeedsLayout();
}

void QZLeftNavBadgeIndicatorView::setCountType(int count, int type) {
  switch (type) {
    case 0:
      // setCount requests layout itself, hence the return instead of a break.
      setCount(count);
      return;
    case 1:
      textLabel_->setText("");
      bgImageView_->setImage(count < 1 ? nullptr : Image::imageNamed(kPointImageName));
      break;
    case -1:
      textLabel_->setText("");
      bgImageView_->setImage(Image::imageNamed(kUnsentImageName));
      break;
    default:
      return;
  }
  setNeedsLayout();
}

void QZLeftNavBadgeIndicatorView::layoutSubviews() {
  Rect b = bounds();
  bgImageView_->setFrame(b);
  Size s = textLabel_->frame().size;
  // A 20 point wide label in a 32 point badge starts at (32 - 20) * 0.5 = 6.
  textLabel_->setFrame({(b.width() - s.width) * 0.5, 2, s.width, s.height});
}
