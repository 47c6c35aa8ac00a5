/*
 * Builds a card out of subviews and places them by fixed distances within the card's width. The
 * factory sets the frame first and then creates the subviews, so layout and the spinner switch
 * find them in place. Layout has an order of its own: the spinner goes before the title, whose
 * width depends on it, and the bar before the text that hangs below it.
 */
#include "dazarur_common/Classes/Views/QZProgressActionView.h"
#include "platform/core/Saturating.h"

using namespace platform::ui;

namespace {
constexpr double kMargin = 10, kTitleRow = 30, kBarWidth = 120, kBarHeight = 12;

// The caps are half the picture's size, cut to whole points: a width of 21 gives a left cap of 10.
// A top cap of 0 leaves the height without a cap. A picture that can't be loaded gives null.
std::shared_ptr<Image> stretched(const char* name, bool halfHeight) {
  auto image = Image::imageNamed(name);
  if (!image) return nullptr;
  Size s = image->size();
  return image->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(s.width * 0.5),
                                                             halfHeight ? platform::saturatingCast<int>(s.height * 0.5) : 0);
}
}  // namespace

std::shared_ptr<QZProgressActionView> QZProgressActionView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZProgressActionView>();
  v->setFrame(frame);
  v->setupProgressActionView();
  return v;
}

void QZProgressActionView::setupProgressActionView() {
  backgroundImageView_ = ImageView::initWithFrame({});
  backgroundImageView_->setImage(stretched(kBackgroundImageName, true));
  // Added first so that it lies behind the other subviews.
  addSubview(backgroundImageView_);
  titleLabel_ = Label::initWithFrame({});
  titleLabel_->setBackgroundColor(Color::clearColor());
  titleLabel_->setFont(Font::systemFontOfSize(16));
  titleLabel_->setTextColor(Color(31 / 255.0, 31 / 255.0, 31 / 255.0, 1));
  titleLabel_->setAdjustsFontSizeToFitWidth(true);
  titleLabel_->setMinimumFontSize(12);
  addSubview(titleLabel_);
  progressLabel_ = Label::initWithFrame({});
  progressLabel_->setBackgroundColor(Color::clearColor());
  progressLabel_->setFont(Font::systemFontOfSize(15));
  progressLabel_->setAdjustsFontSizeToFitWidth(true);
  progressLabel_->setMinimumFontSize(12);
  progressLabel_->setTextAlignment(TextAlignment::Center);
  progressLabel_->setTextColor(Color::grayColor());
  addSubview(progressLabel_);
  progressView_ = ProgressView::initWithProgressViewStyle(ProgressViewStyle::Bar);
  addSubview(progressView_);
  auto divider = stretched(kDividerImageName, false);
  dividerImageView_ = ImageView::initWithFrame({});
  dividerImageView_->setImage(divider);
  // Layout reads this height back from the frame and keeps it, so it has to be set here; without a
  // picture the divider is 0 high.
  dividerImageView_->setBounds({0, 0, 0, divider ? divider->size().height : 0});
  addSubview(dividerImageView_);
  activityView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  addSubview(activityView_);
}

void QZProgressActionView::activeActivityView(bool active) {
  if (active && !activityView_->isAnimating()) activityView_->startAnimating();
  else if (!active && activityView_->isAnimating()) activityView_->stopAnimating();
}

void QZProgressActionView::layoutSubviews() {
  Rect b = bounds();
  double W = b.width(), c = W - 2 * kMargin;
  backgroundImageView_->setFrame(b);
  Size s = activityView_->frame().size;
  activityView_->setFrame({W - s.width - 5, (kTitleRow - s.height) * 0.5, s.width, s.height});
  // With W = 300 and a spinner 20 wide, the spinner starts at 275 and the title is 260 wide,
  // ending at 270, 5 short of it.
  titleLabel_->setFrame({kMargin, 0, activityView_->frame().x() - 15, kTitleRow});
  double dividerHeight = dividerImageView_->frame().height();
  dividerImageView_->setFrame({1, kTitleRow, W - 2, dividerHeight});
  // Centred between the margins: W = 300 gives c = 280 and x = 10 + 80 = 90.
  progressView_->setFrame({kMargin + (c - kBarWidth) * 0.5, kTitleRow + dividerHeight + 15, kBarWidth, kBarHeight});
  progressLabel_->setFrame({kMargin, progressView_->frame().y() + kBarHeight, c, 40});
}
