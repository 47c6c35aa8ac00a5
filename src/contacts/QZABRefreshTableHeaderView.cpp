/*
 * Shows a spinner and a text in the bottom strip of the table's top view. setStatus drives both
 * and records the state, while layoutSubviews anchors them to the bottom edge, whatever the view's
 * height.
 */
#include "contacts/QZABRefreshTableHeaderView.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "platform/ui/Font.h"

using platform::ui::ActivityIndicatorView;
using platform::ui::ActivityIndicatorViewStyle;
using platform::ui::Color;
using platform::ui::Font;
using platform::ui::ImageView;
using platform::ui::Label;

std::shared_ptr<QZABRefreshTableHeaderView> QZABRefreshTableHeaderView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<QZABRefreshTableHeaderView>();
  v->setFrame(frame);
  // The frame is set before the subviews are made; their own frames follow in layoutSubviews.
  v->_setupRefreshTableHeaderView();
  return v;
}

void QZABRefreshTableHeaderView::_setupRefreshTableHeaderView() {
  // Added first, so that the text and the spinner lie above the background.
  backgroundImageView_ = ImageView::initWithImage(JXImageUtil::imageNamed(kBackgroundImage));
  addSubview(backgroundImageView_);
  infoLabel_ = Label::initWithFrame({});
  infoLabel_->setFont(Font::systemFontOfSize(15));
  infoLabel_->setTextColor(UIColor_QZAddition::colorWithRGB(0x6D6D6D));
  infoLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  infoLabel_->setBackgroundColor(Color::clearColor());
  addSubview(infoLabel_);
  activityIndicatorView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  addSubview(activityIndicatorView_);
}

void QZABRefreshTableHeaderView::setStatus(int status) {
  // A repeated status leaves the spinner and the text untouched.
  if (status == state_) return;
  if (status == kStatusLoading) {
    activityIndicatorView_->startAnimating();
    infoLabel_->setText(statusText(kLoadingKey));
  } else if (status == kStatusPulling) {
    infoLabel_->setText("");
  } else if (status == kStatusNormal) {
    activityIndicatorView_->stopAnimating();
    infoLabel_->setText("");
  }
  state_ = status;
}

void QZABRefreshTableHeaderView::layoutSubviews() {
  QZRefreshTableViewSideView::layoutSubviews();
  const double W = bounds().width(), H = bounds().height();
  backgroundImageView_->setFrame(bounds());
  const auto a = activityIndicatorView_->frame().size;
  // Centres the spinner in the strip. With H = 100 and a spinner 20 high, y is 100 - 48 + 14 = 66,
  // so its middle is at 76. The label below starts at 61 and is 30 high, which gives the same
  // middle.
  activityIndicatorView_->setFrame({10, H - kRespondHeight + (kRespondHeight - a.height) / 2, a.width, a.height});
  infoLabel_->setFrame({0, H - kRespondHeight + 9, W, 30});
}
