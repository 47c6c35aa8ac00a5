/*
 * Keeps what a button shows in maps keyed by control state and copies the entries for the current
 * state into a label and an image view. Setters and state changes only mark the content stale;
 * laying out, measuring or asking for a subview runs updateContentIfNeeded, which does the copying
 * once. The image and title rectangles are worked out separately but from the same widths, so the
 * two sit side by side as one group. The background image has no view of its own and is painted in
 * drawRect.
 */
#include "platform/ui/Button.h"

#include "platform/ui/GraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

// Here the type decides only the default title colours and the smallest height.
std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
  auto b = std::make_shared<Button>();
  b->type_ = type;
  return b;
}

std::shared_ptr<Button> Button::initWithFrame(const Rect& frame) {
  auto b = std::make_shared<Button>();
  b->setFrame(frame);
  return b;
}

// Without a background image the button paints nothing itself, so what lies behind it has to show
// through.
Button::Button() { setOpaque(false); }

// Tries the exact state, then selected, then normal. With entries for normal and selected,
// highlighted plus selected gives the selected entry, while highlighted alone gives the normal
// one.
template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& m, unsigned state) {
  if (auto it = m.find(state); it != m.end()) return it->second;
  // Highlighted while selected falls back to selected before normal.
  if ((state & kControlStateSelected) && state != kControlStateSelected)
    if (auto it = m.find(kControlStateSelected); it != m.end()) return it->second;
  if (auto it = m.find(kControlStateNormal); it != m.end()) return it->second;
  return std::nullopt;
}

// No title erases the entry, so the state falls back again. An empty string is stored, and so
// hides the title for that state instead of falling back.
void Button::setTitleForState(const std::optional<std::string>& title, unsigned state) {
  if (title) titles_[state] = *title;
  else titles_.erase(state);
  refreshContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

void Button::setAttributedTitleForState(const std::optional<AttributedString>& title, unsigned state) {
  if (title) attributedTitles_[state] = *title;
  else attributedTitles_.erase(state);
  refreshContent();
}

std::optional<AttributedString> Button::attributedTitleForState(unsigned state) const {
  return lookup(attributedTitles_, state);
}

void Button::setTitleColorForState(const std::optional<Color>& color, unsigned state) {
  if (color) titleColors_[state] = *color;
  else titleColors_.erase(state);
  refreshContent();
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
  // A colour stored for normal also serves highlighted through the fallback, so setting one turns
  // off the fading below.
  if (auto c = lookup(titleColors_, state)) return c;
  if (state == kControlStateNormal || !(state & kControlStateHighlighted))
    return type_ == ButtonType::Custom ? Color::whiteColor() : Color(0, 122 / 255.0, 1);
  return type_ == ButtonType::Custom ? Color::whiteColor() : Color(0, 122 / 255.0, 1, 0.2);
}

void Button::setTitleShadowColorForState(const std::optional<Color>& color, unsigned state) {
  if (color) shadowColors_[state] = *color;
  else shadowColors_.erase(state);
  refreshContent();
}

std::optional<Color> Button::titleShadowColorForState(unsigned state) const { return lookup(shadowColors_, state); }

void Button::setImageForState(std::shared_ptr<Image> image, unsigned state) {
  if (image) images_[state] = std::move(image);
  else images_.erase(state);
  refreshContent();
}

// Setting a null image erases its entry, so null here means that no state in the fallback chain
// has an image.
std::shared_ptr<Image> Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImageForState(std::shared_ptr<Image> image, unsigned state) {
  if (image) backgrounds_[state] = std::move(image);
  else backgrounds_.erase(state);
  refreshContent();
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
  return lookup(backgrounds_, state).value_or(nullptr);
}

Color Button::currentTitleColor() const { return titleColorForState(state()).value_or(Color::whiteColor()); }

std::shared_ptr<Label> Button::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = Label::init();
    titleLabel_->setFont(Font::systemFontOfSize(15));
    // When nothing is stale the update below returns at once, so a new label needs its colour
    // here.
    titleLabel_->setTextColor(currentTitleColor());
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    addSubview(titleLabel_);
  }
  updateContentIfNeeded();
  // Callers read the label's frame right after sizing the button (to put
  // an image beside the title): it is laid out for the size it has now.
  layoutIfNeeded();
  return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView() {
  if (!imageView_) {
    imageView_ = ImageView::init();
    // Behind the title, above any background.
    insertSubviewAtIndex(imageView_, 0);
  }
  updateContentIfNeeded();
  return imageView_;
}

// Insets move the frames but not what they show, so a new layout is enough and the content is not
// marked stale.
void Button::setContentEdgeInsets(EdgeInsets i) {
  contentInsets_ = i;
  setNeedsLayout();
}
void Button::setTitleEdgeInsets(EdgeInsets i) {
  titleInsets_ = i;
  setNeedsLayout();
}
void Button::setImageEdgeInsets(EdgeInsets i) {
  imageInsets_ = i;
  setNeedsLayout();
}

void Button::stateDidChange() { refreshContent(); }

// The layout pass brings the label and image view up to date; the redraw is for the background,
// which drawRect paints.
void Button::refreshContent() {
  contentStale_ = true;
  setNeedsLayout();
  setNeedsDisplay();
}

void Button::updateContentIfNeeded() const {
  if (!contentStale_) return;
  // Cleared before the work: titleLabel() and imageView() below call back into this method and
  // would recurse without end.
  contentStale_ = false;
  // What the button shows follows its settings: bringing it up to date is
  // not a change of the button.
  auto& self = const_cast<Button&>(*this);
  unsigned s = state();
  auto title = titleForState(s);
  auto attributed = attributedTitleForState(s);
  // A label that exists is updated even when this state has no title, or it would go on showing
  // the text of the last state.
  if (title || attributed || titleLabel_) {
    auto l = self.titleLabel();
    if (attributed) l->setAttributedText(*attributed);
    else l->setText(title.value_or(""));
    l->setTextColor(currentTitleColor());
    l->setShadowColor(titleShadowColorForState(s));
    l->setHidden(l->text().empty());
  }
  auto img = currentImage();
  if (img || imageView_) {
    auto iv = self.imageView();
    iv->setImage(img);
    iv->setHidden(!img);
  }
}

// Zero without text, so that an image alone is centred by itself.
Size Button::titleSize() const {
  updateContentIfNeeded();
  if (!titleLabel_ || titleLabel_->text().empty()) return {0, 0};
  return titleLabel_->sizeThatFits({0, 0});
}

// The image keeps its full size and the title gets the width left over. In a content 200 wide, an
// image of 20 and a title of 60 leave 120, so the image starts at 60 and the title at 80.
Rect Button::imageRectForContentRect(const Rect& content) const {
  auto img = currentImage();
  if (!img) return {content.midX(), content.midY(), 0, 0};
  Size is = img->size();
  Rect r = insetRect(content, imageInsets_);
  double titleW = std::min(titleSize().width, std::max(0.0, r.width() - is.width));
  double x = r.minX() + (r.width() - is.width - titleW) / 2;
  switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left: x = r.minX(); break;
    case ContentHorizontalAlignment::Right: x = r.maxX() - is.width - titleW; break;
    default: break;
  }
  double y = r.minY() + (r.height() - is.height) / 2;
  switch (contentVerticalAlignment()) {
    case ContentVerticalAlignment::Top: y = r.minY(); break;
    case ContentVerticalAlignment::Bottom: y = r.maxY() - is.height; break;
    default: break;
  }
  return {x, y, is.width, is.height};
}

// Mirrors imageRectForContentRect with the title's own insets. When centred, a left inset of 10
// moves the title by only 5, since it also narrows the space being shared.
Rect Button::titleRectForContentRect(const Rect& content) const {
  Size ts = titleSize();
  auto img = currentImage();
  double iw = img ? img->size().width : 0;
  Rect r = insetRect(content, titleInsets_);
  double w = std::min(ts.width, std::max(0.0, r.width() - iw));
  double x = r.minX() + (r.width() - iw - w) / 2 + iw;
  switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left: x = r.minX() + iw; break;
    case ContentHorizontalAlignment::Right: x = r.maxX() - w; break;
    default: break;
  }
  w = std::max(0.0, std::min(w, r.maxX() - x));
  double h = std::min(ts.height, std::max(0.0, r.height()));
  double y = r.minY() + (r.height() - h) / 2;
  switch (contentVerticalAlignment()) {
    case ContentVerticalAlignment::Top: y = r.minY(); break;
    case ContentVerticalAlignment::Bottom: y = r.maxY() - h; break;
    default: break;
  }
  return {x, y, w, h};
}

void Button::layoutSubviews() {
  // Comes first because it can create the label or image view that gets its frame below.
  updateContentIfNeeded();
  Rect content = contentRectForBounds(bounds());
  if (imageView_) imageView_->setFrame(imageRectForContentRect(content));
  if (titleLabel_) titleLabel_->setFrame(titleRectForContentRect(content));
}

// Ignores the size offered. Title and image stand side by side, so widths add up and the larger
// height counts: 60 by 18 and 20 by 24 give 80 by 24 before content insets, and 30 high for a type
// other than Custom. Title and image insets do not count.
Size Button::sizeThatFits(Size) const {
  Size ts = titleSize();
  auto img = currentImage();
  Size is = img ? img->size() : Size{0, 0};
  double w = ts.width + is.width + contentInsets_.left + contentInsets_.right;
  double h = std::max(ts.height, is.height) + contentInsets_.top + contentInsets_.bottom;
  if (auto bg = currentBackgroundImage()) {
    w = std::max(w, bg->size().width);
    h = std::max(h, bg->size().height);
  }
  if (type_ != ButtonType::Custom && h < 30) h = 30;
  return {std::ceil(w), std::ceil(h)};
}

void Button::drawRect(GraphicsContext& g, const Rect&) {
  if (auto bg = currentBackgroundImage()) bg->drawInRect(g, backgroundRectForBounds(bounds()));
}

}  // namespace platform::ui
