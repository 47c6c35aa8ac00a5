/*
 * Creates the subviews in the factory without placing them and leaves the geometry to
 * layoutSubviews; the header and logo-offset setters only store a value and request that pass.
 */
#include "auth/QZAuthTemplateView.h"

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

std::shared_ptr<QZAuthTemplateView> QZAuthTemplateView::initWithFrame(const platform::ui::Rect& frame) {
  auto v = std::make_shared<QZAuthTemplateView>();
  v->setFrame(frame);
  v->setBackgroundColor(platform::ui::Color::colorWithPatternImage(platform::ui::Image::imageNamed("login_texture_bg_v2.png")));
  v->logoView_ = platform::ui::ImageView::initWithImage(platform::ui::Image::imageNamed("app_logo_v2.png"));
  v->addSubview(v->logoView_);
  v->contentView_ = platform::ui::View::initWithFrame({});
  v->contentView_->setBackgroundColor(platform::ui::Color::clearColor());
  v->addSubview(v->contentView_);
  return v;
}

void QZAuthTemplateView::setHeaderView(std::shared_ptr<platform::ui::View> header) {
  if (headerView_) headerView_->removeFromSuperview();
  headerView_ = std::move(header);
  if (headerView_) addSubview(headerView_);
  setNeedsLayout();
}

void QZAuthTemplateView::setOffsetYOfLogoView(double y) {
  offsetYOfLogoView_ = y;
  setNeedsLayout();
}

void QZAuthTemplateView::layoutSubviews() {
  View::layoutSubviews();
  const auto b = bounds();
  if (headerView_) headerView_->setFrame({0, 0, b.size.width, headerView_->frame().height()});
  const auto logo = logoView_->image() ? logoView_->image()->size() : platform::ui::Size{0, 0};
  // An offset of 60 and a logo 80 high start the content at 140. Without an image the logo counts
  // as 0 by 0 and the content starts at the offset itself.
  logoView_->setFrame({(b.size.width - logo.width) / 2 + 13, offsetYOfLogoView_, logo.width, logo.height});
  // Refreshed only by this pass, so after setOffsetYOfLogoView the getter keeps returning the old
  // value until the next layout.
  offsetYOfContentView_ = offsetYOfLogoView_ + logo.height;
  contentView_->setFrame({0, offsetYOfContentView_, b.size.width, b.size.height - offsetYOfContentView_});
}
