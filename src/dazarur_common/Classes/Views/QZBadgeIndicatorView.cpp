/*
 * Draws a count badge whose size follows its text and background picture. A changed value runs
 * reload, which sets visibility, measures the content into contentSize_ and requests a layout;
 * layoutSubviews then applies that size to the background and centres the label on it. The view's
 * own frame is not adjusted, so an owner that needs the size reads getBadgeContentSize.
 */
#include "dazarur_common/Classes/Views/QZBadgeIndicatorView.h"

#include "platform/ui/Text.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <string>

using namespace platform::ui;

namespace {
std::shared_ptr<Image> stretchedBadgeImage() {
  auto image = Image::imageNamed(QZBadgeIndicatorView::kBadgeImageName);
  if (!image) return nullptr;
  Size s = image->size();
  // Caps of half the size keep the rounded ends intact and stretch only the middle: a 20 by 20
  // picture gets caps of 10 and 10.
  return image->stretchableImageWithLeftCapWidthTopCapHeight(platform::saturatingCast<int>(s.width * 0.5),
                                                             platform::saturatingCast<int>(s.height * 0.5));
}
}  // namespace

std::shared_ptr<QZBadgeIndicatorView> QZBadgeIndicatorView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZBadgeIndicatorView>();
  v->setFrame(frame);
  v->badgeValue_ = 0;
  v->contentSize_ = {};
  v->setupBadgeIndicatorView();
  return v;
}

void QZBadgeIndicatorView::setupBadgeIndicatorView() {
  setUserInteractionEnabled(false);
  backgroundImageView_ = ImageView::initWithFrame({});
  // Both parts start hidden to match the value 0, because setBadgeValue(0) on a new badge returns
  // early and would not hide them.
  backgroundImageView_->setHidden(true);
  backgroundImageView_->setImage(redBadgeBackgroundImage());
  addSubview(backgroundImageView_);
  textLabel_ = Label::initWithFrame({});
  textLabel_->setHidden(true);
  textLabel_->setBackgroundColor(Color::clearColor());
  textLabel_->setFont(Font::systemFontOfSize(12));
  textLabel_->setTextColor(Color::whiteColor());
  textLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(textLabel_);
}

void QZBadgeIndicatorView::setBadgeValue(int value) {
  if (value == badgeValue_) return;
  badgeValue_ = value;
  reload();
}

// Call this after changing the font or background of a visible badge: those setters do not measure
// again.
void QZBadgeIndicatorView::reload() {
  bool visible = badgeIndicatorVisible();
  backgroundImageView_->setHidden(!visible);
  textLabel_->setHidden(!visible);
  if (visible) {
    calculateContentSize();
    setNeedsLayout();
  }
}

void QZBadgeIndicatorView::calculateContentSize() {
  std::string text = badgeValue_ > 99 ? "99+" : std::to_string(badgeValue_);
  textLabel_->setText(text);
  // A dot shows no number; the text is still measured below.
  if (badgeValue_ < 0) textLabel_->setText("");
  Size measured = TextMeasurer::sizeWithFontConstrainedToSize(text, textLabel_->font(), {600, 300});
  // Two or more characters get 8 points of side padding. If "99+" measures 20 by 14 on an 18 by 18
  // background, the result is 28 by 18; a single digit of 7 by 14 keeps 18 by 18.
  if (badgeValue_ > 9) measured.width += 8;
  auto image = backgroundImageView_->image();
  Size imageSize = image ? image->size() : Size{};
  contentSize_ = {std::max(imageSize.width, measured.width), std::max(imageSize.height, measured.height)};
  // The dot takes the picture's size alone, so the measured "-1" cannot widen it.
  if (badgeValue_ == -1) contentSize_ = imageSize;
}

void QZBadgeIndicatorView::layoutSubviews() {
  if (!badgeIndicatorVisible()) return;
  backgroundImageView_->setFrame({0, 0, contentSize_.width, contentSize_.height});
  textLabel_->sizeToFit();
  // Both views share this parent, so the background's centre can be used for the label directly.
  textLabel_->setCenter(backgroundImageView_->center());
}

void QZBadgeIndicatorView::setBadgeBackgroundImage(std::shared_ptr<Image> image) {
  // The size is read before the pointer is moved away; no picture gives an empty size. This frame
  // holds only until the next layout of a visible badge, which applies contentSize_.
  Size s = image ? image->size() : Size{};
  backgroundImageView_->setImage(std::move(image));
  Rect f = backgroundImageView_->frame();
  backgroundImageView_->setFrame({f.origin, s});
}

void QZBadgeIndicatorView::setBadgeColor(const Color& color) { textLabel_->setTextColor(color); }

Color QZBadgeIndicatorView::badgeColor() const { return textLabel_->textColor(); }

void QZBadgeIndicatorView::setbadgeTextFont(const Font& font) { textLabel_->setFont(font); }

std::shared_ptr<Image> QZBadgeIndicatorView::tipBadgeBackgroundImage() { return stretchedBadgeImage(); }
std::shared_ptr<Image> QZBadgeIndicatorView::redBadgeBackgroundImage() { return stretchedBadgeImage(); }
std::shared_ptr<Image> QZBadgeIndicatorView::redLeftBadgeBackgroundImag() { return stretchedBadgeImage(); }
std::shared_ptr<Image> QZBadgeIndicatorView::smallRedGroupBackgroundImage() { return stretchedBadgeImage(); }
