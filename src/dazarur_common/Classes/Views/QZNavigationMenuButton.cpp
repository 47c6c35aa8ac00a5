/*
 * Builds a button from three subviews and lays them out around the title: layoutSubviews measures
 * icon and title, centres the title, then hangs the icon and the arrow on the title's edges.
 */
#include "dazarur_common/Classes/Views/QZNavigationMenuButton.h"

#include "foundation/AppWideState.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

std::shared_ptr<QZNavigationMenuButton> QZNavigationMenuButton::initWithFrame(const Rect& frame) {
  auto b = std::make_shared<QZNavigationMenuButton>();
  b->setFrame(frame);
  b->iconImageView_ = ImageView::init();
  b->titleLabel_ = Label::initWithFrame(frame.offsetBy(0, -2));
  b->titleLabel_->setTextAlignment(TextAlignment::Center);
  b->titleLabel_->setBackgroundColor(Color::clearColor());
  b->titleLabel_->setTextColor(Color::whiteColor());
  b->titleLabel_->setFont(Font::boldSystemFontOfSize(20));
  b->arrow_ = ImageView::initWithImage(Image::imageNamed(kArrowImageName));
  b->addSubview(b->iconImageView_);
  b->addSubview(b->titleLabel_);
  b->addSubview(b->arrow_);
  return b;
}

void QZNavigationMenuButton::layoutSubviews() {
  Button::layoutSubviews();
  iconImageView_->sizeToFit();
  titleLabel_->sizeToFit();
  // The title sits in the middle of the module's window, not of the button.
  auto window = AppWideState::current()->window();
  Point screenCentre = window ? window->center() : Screen::mainScreen().bounds().center();
  // Subview positions are relative to the button, so the centre is converted first; only its x is
  // used.
  Point inButton = convertPointFromView(screenCentre, window.get());
  double h = bounds().height();
  titleLabel_->setCenter({inButton.x, h / 2});
  Rect t = titleLabel_->frame();
  // Half the icon's width plus 5 leaves a gap of 5: beside a title starting at 100, a 20-wide icon
  // is centred at 85 and ends at 95.
  iconImageView_->setCenter({t.minX() - iconImageView_->frame().width() / 2 - 5, titleLabel_->center().y});
  arrow_->setCenter({t.maxX() + 10, h / 2});
}
