/*
 * Shows a text box over a host view and takes it away again, building the two views once and
 * reusing them. Whether the box has a superview is the only record of being shown, so hiding needs
 * no flag.
 */
#include "module/PublicAccountHud.h"

using namespace platform::ui;

void PublicAccountHud::show(const std::shared_ptr<View>& host, const std::string& text) {
  if (!host) return;
  Rect bounds = host->bounds();
  if (!box_) {
    box_ = View::initWithFrame(bounds);
    box_->setBackgroundColor(Color::clearColor());
    label_ = Label::initWithFrame({0, 0, 120, 60});
    label_->setTextColor(Color::whiteColor());
    label_->setFont(Font::boldSystemFontOfSize(16));
    label_->setTextAlignment(TextAlignment::Center);
    label_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.8));
    label_->layer()->setCornerRadius(8);
    label_->setClipsToBounds(true);
    box_->addSubview(label_);
  }
  box_->setFrame(bounds);
  // Centred anew on each call, as hosts differ in size: in a 320 by 480 host the centre is (160,
  // 240).
  label_->setCenter({bounds.width() / 2, bounds.height() / 2});
  label_->setText(text);
  host->addSubview(box_);
}

void PublicAccountHud::hide() {
  if (box_) box_->removeFromSuperview();
}

std::optional<std::string> PublicAccountHud::shownText() const {
  if (!box_ || !box_->superview()) return std::nullopt;
  return label_->text();
}
