/*
 * Draws a status with plain labels, an icon-and-text badge and a button row, each placed by hand
 * in its own layoutSubviews. The static makers build the subviews, with empty frames in the header
 * and the badge, and the later layout pass positions them. The header takes its texts from a
 * status and measures them again on each layout, so a change of text has to ask for a new layout.
 * The badge and the toolbar instead keep the sizes their subviews already have, so those must be
 * sized before layout runs.
 */
#include "feed/layout/QZStatusHeaderView.h"

#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

using namespace platform::ui;

namespace {

// The same value goes to red, green and blue, scaled from 0–255 to 0–1: 132 gives about 0.518.
Color statusHeaderGrey(int n) { return Color(n / 255.0, n / 255.0, n / 255.0, 1); }

std::shared_ptr<Label> statusHeaderLabel(const Font& font, const Color& color) {
  auto label = Label::initWithFrame({});
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clearColor());
  return label;
}

// Measures with the label's own font, so the width matches what the label draws. An empty text
// gives 0 without being measured, which lets an absent source or time take up no room.
double statusHeaderTextWidth(const Label& label) {
  return label.text().empty() ? 0 : TextMeasurer::sizeWithFont(label.text(), label.font()).width;
}

}  // namespace

// ---- header ----

std::shared_ptr<QZStatusHeaderView> QZStatusHeaderView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZStatusHeaderView>();
  v->setFrame(frame);
  v->screenNameLabel_ = statusHeaderLabel(Font::boldSystemFontOfSize(15), Color(46 / 255.0, 54 / 255.0, 64 / 255.0, 1));
  v->sourceLabel_ = statusHeaderLabel(Font::systemFontOfSize(12), statusHeaderGrey(132));
  // The source is the label that gives way when the line is full, so it is shortened in the middle
  // and keeps both its start and its end.
  v->sourceLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  v->timeLabel_ = statusHeaderLabel(Font::systemFontOfSize(12), statusHeaderGrey(132));
  v->addSubview(v->screenNameLabel_);
  v->addSubview(v->sourceLabel_);
  v->addSubview(v->timeLabel_);
  return v;
}

// Fills all three labels on each call. A null status, or a missing field, gives an empty text, so
// nothing of the status shown before stays behind.
void QZStatusHeaderView::updateWithStatus(const std::shared_ptr<QZStatus>& status) {
  std::string name, source, time;
  if (status) {
    auto* bundle = platform::Bundle::mainBundle().get();
    const auto& author = status->author;
    // The current user's own statuses show the localized "ME" in place of the screen name.
    if (author && QZManagerContext::globalManagerContext().userManager().isCurrentUserId(author->userId))
      name = bundle ? bundle->localizedString("ME") : "";
    else if (author)
      name = author->screenName.value_or("");
    // The source is put into a localized pattern; without a source or a bundle the label stays
    // empty rather than showing the bare pattern.
    if (status->source && !status->source->empty() && bundle)
      source = platform::format(bundle->localizedString("FROM_%@"), {*status->source});
    time = status->createdAtDateAsString().value_or("");
  }
  screenNameLabel_->setText(name);
  sourceLabel_->setText(source);
  timeLabel_->setText(time);
  screenNameLabel_->sizeToFit();
  sourceLabel_->sizeToFit();
  timeLabel_->sizeToFit();
  // The frames depend on the text widths, so new texts need a new layout even when the view's size
  // is unchanged.
  setNeedsLayout();
}

// The name goes left, the time right, and the source sits against the time in what remains. The
// name and time frames must be set first, because the source is computed from them.
void QZStatusHeaderView::layoutSubviews() {
  const Rect b = bounds();
  const double W = b.width();
  // The name gets at most half the width: at W = 320 a 200-point name is cut to 160.
  screenNameLabel_->setFrame({b.origin, {std::min(W / 2, statusHeaderTextWidth(*screenNameLabel_)), b.height()}});
  const double t = statusHeaderTextWidth(*timeLabel_);
  timeLabel_->setFrame({W - t, 0, t, 20});
  const double s = statusHeaderTextWidth(*sourceLabel_);
  // Normally the source ends 3 points before the time, but it may not start closer than 3 points
  // to the name. With W = 320, a name ending at 160 and a time starting at 260, an 80-point source
  // starts at 177 and keeps its width. A 150-point one is held at 163 and narrowed to 94. The
  // outer max keeps the width from going negative when no room is left.
  const double x = std::max(timeLabel_->frame().x() - 3 - s, screenNameLabel_->frame().maxX() + 3);
  sourceLabel_->setFrame({x, 0, std::max(0.0, std::min(timeLabel_->frame().x() - x - 3, s)), 20});
}

// ---- indicator ----

std::shared_ptr<QZHeaderViewIndicatorView> QZHeaderViewIndicatorView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZHeaderViewIndicatorView>();
  v->setFrame(frame);
  auto bg = Image::imageNamed("status_cell_right_top_indicator_bg");
  // Caps of half the image's size keep the corners unstretched when the badge grows; a missing
  // image is passed on as null.
  if (bg)
    bg = bg->stretchableImageWithLeftCapWidthTopCapHeight(static_cast<int>(bg->size().width / 2),
                                                          static_cast<int>(bg->size().height / 2));
  v->backgroundView_ = ImageView::initWithImage(bg);
  v->backgroundView_->setFrame(v->bounds());
  v->backgroundView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  v->addSubview(v->backgroundView_);
  v->imageView_ = ImageView::initWithImage(nullptr);
  // The icon and the text are children of the background, so their frames are in its coordinates;
  // these match the badge's own because the background fills its bounds.
  v->backgroundView_->addSubview(v->imageView_);
  v->textLabel_ = statusHeaderLabel(Font::systemFontOfSize(12), statusHeaderGrey(135));
  v->backgroundView_->addSubview(v->textLabel_);
  return v;
}

std::shared_ptr<QZHeaderViewIndicatorView> QZHeaderViewIndicatorView::initWithTextImageName(
    const std::string& text, const std::string& imageName) {
  auto v = initWithFrame({});
  v->imageView_->setImage(Image::imageNamed(imageName));
  // sizeThatFits and layoutSubviews read the frame sizes of the icon and the label, so both are
  // sized as soon as they have their content.
  v->imageView_->sizeToFit();
  v->textLabel_->setText(text);
  v->textLabel_->sizeToFit();
  return v;
}

std::shared_ptr<QZHeaderViewIndicatorView> QZHeaderViewIndicatorView::indicatorWithTextImageName(
    const std::string& text, const std::string& imageName) {
  auto v = initWithTextImageName(text, imageName);
  v->sizeToFit();
  return v;
}

// Ignores the proposed size. The 15 is three gaps of 5 (left, between, right) and the 6 is 3 above
// and below the taller part: a 12x12 icon and a 40x15 text give 67x21.
Size QZHeaderViewIndicatorView::sizeThatFits(Size) const {
  const Size label = textLabel_->frame().size, image = imageView_->frame().size;
  return {label.width + image.width + 15, std::max(label.height, image.height) + 6};
}

void QZHeaderViewIndicatorView::layoutSubviews() {
  const double h = bounds().height();
  const Size image = imageView_->frame().size, label = textLabel_->frame().size;
  imageView_->setFrame({5, (h - image.height) / 2, image.width, image.height});
  textLabel_->setFrame({imageView_->frame().maxX() + 5, (h - label.height) / 2, label.width, label.height});
  backgroundView_->setFrame(bounds());
}

// ---- toolbar ----

std::shared_ptr<QZStatusActionToolbar> QZStatusActionToolbar::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<QZStatusActionToolbar>();
  v->setFrame(frame);
  return v;
}

std::shared_ptr<Button> QZStatusActionToolbar::toolbarItemWithImageNameHighlightedImageName(
    const std::string& imageName, const std::string& highlightedImageName) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  // This size is what layoutSubviews keeps when it centres the button in its slot. An empty image
  // name leaves that state without an image of its own.
  b->setBounds({0, 0, 60, 40});
  if (!imageName.empty()) b->setImageForState(Image::imageNamed(imageName), kControlStateNormal);
  if (!highlightedImageName.empty())
    b->setImageForState(Image::imageNamed(highlightedImageName), kControlStateHighlighted);
  return b;
}

void QZStatusActionToolbar::setBarItems(const std::vector<std::shared_ptr<Button>>& items) {
  // The vectors compare by button pointer and order, so setting the same items again does nothing.
  if (items == barItems_) return;
  // Old buttons are taken out before the new ones go in, so a button in both lists ends up
  // attached.
  for (const auto& old : barItems_) old->removeFromSuperview();
  barItems_ = items;
  for (const auto& item : barItems_) addSubview(item);
  setNeedsLayout();
}

void QZStatusActionToolbar::toolbarItemEnabledAtIndex(bool enabled, std::size_t index) {
  if (index < barItems_.size()) barItems_[index]->setEnabled(enabled);
}

void QZStatusActionToolbar::toolbarItemHiddenAtIndex(bool hidden, std::size_t index) {
  if (index < barItems_.size()) barItems_[index]->setHidden(hidden);
}

// Each button is centred in an equal slot at its own size. Four 60-point buttons in 320 points get
// slots of 80 and start at 10, 90, 170 and 250. The early return also avoids dividing by zero.
void QZStatusActionToolbar::layoutSubviews() {
  if (barItems_.empty()) return;
  const double W = bounds().width(), H = bounds().height();
  const double slot = W / static_cast<double>(barItems_.size());
  for (std::size_t i = 0; i < barItems_.size(); ++i) {
    const Size s = barItems_[i]->frame().size;
    barItems_[i]->setFrame({slot * static_cast<double>(i) + (slot - s.width) / 2, (H - s.height) / 2, s.width, s.height});
  }
}

// Paints a vertical gradient from the lighter top colour to the darker bottom one, across the rect
// passed in.
void QZStatusActionToolbar::drawRect(GraphicsContext& g, const Rect& rect) {
  static const double top[4] = {194 / 255.0, 207 / 255.0, 220 / 255.0, 1};
  static const double bottom[4] = {154 / 255.0, 171 / 255.0, 189 / 255.0, 1};
  g.saveGState();
  drawLinearGradient(g, {rect.midX(), rect.minY()}, top, {rect.midX(), rect.maxY()}, bottom);
  g.restoreGState();
}

void drawLinearGradient(GraphicsContext& g, Point start, const double startColor[4], Point end,
                        const double endColor[4]) {
  g.drawLinearGradient({Color(startColor[0], startColor[1], startColor[2], startColor[3]),
                        Color(endColor[0], endColor[1], endColor[2], endColor[3])},
                       {0, 1}, start, end);
}
