/*
 * Draws text with tappable links and turns a touch on one of them into an opened URL. The link
 * list is derived: detect() rebuilds it from the text, the chosen detectors and the ranges added
 * by hand, so a change to one of these has to be followed by that call. Drawing and hit testing
 * use the same styled string, layout size and origin, which is what makes a touched point map to
 * the character drawn there.
 */
#include "platform/ui/LinkLabel.h"

#include "platform/core/LinkDetector.h"
#include "platform/core/Regex.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/UiLog.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Runs of 7 to 20 digits, blanks, dashes and brackets, optionally after "+".
const text::Regex& phonePattern() {
  // One digit, 5 to 18 characters and a last digit give 7 to 20, with a leading "+" or "(" on top.
  // The lookbehind and lookahead keep a longer run of digits from matching in part: 21 digits in a
  // row give no match.
  static const text::Regex r = *text::Regex::make("(?<![\\d+])\\+?\\(?\\d[\\d\\- ()]{5,18}\\d(?!\\d)");
  return r;
}

}  // namespace

std::shared_ptr<LinkLabel> LinkLabel::initWithFrame(const Rect& frame) {
  auto l = std::make_shared<LinkLabel>();
  l->setFrame(frame);
  return l;
}

LinkLabel::LinkLabel() { setUserInteractionEnabled(true); }

void LinkLabel::setText(const std::string& text) {
  text_ = text;
  // Hand-added ranges index the old text, and detect() would append them again to the new links.
  added_.clear();
  detect();
  setNeedsDisplay();
}

void LinkLabel::setFont(const Font& f) {
  font_ = f;
  setNeedsDisplay();
}

void LinkLabel::setTextColor(const Color& c) {
  textColor_ = c;
  setNeedsDisplay();
}

void LinkLabel::setLinkColor(const Color& c) {
  linkColor_ = c;
  setNeedsDisplay();
}

void LinkLabel::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  setNeedsDisplay();
}

void LinkLabel::setNumberOfLines(int n) {
  lines_ = std::max(0, n);
  setNeedsDisplay();
}

void LinkLabel::setLineBreakMode(LineBreakMode m) {
  breakMode_ = m;
  setNeedsDisplay();
}

void LinkLabel::setDataDetectorTypes(unsigned types) {
  detectors_ = types;
  detect();
  setNeedsDisplay();
}

void LinkLabel::detect() {
  links_.clear();
  if (detectors_ & kLinkDetectorLink)
    for (const auto& l : text::LinkDetector::links(text_)) links_.push_back({l.range, l.url});
  if (detectors_ & kLinkDetectorPhoneNumber)
    for (const auto& m : phonePattern().matches(text_)) {
      Range16 r = m.range();
      // URLs are collected first, so digits inside one do not also become a phone link.
      bool inside = std::any_of(links_.begin(), links_.end(),
                                [&](const Link& l) { return l.range.intersectionLength(r) > 0; });
      if (inside) continue;
      std::string digits;
      // "+86 (10) 1234-5678" becomes "tel:+861012345678".
      for (char c : text::substring16(text_, r))
        if ((c >= '0' && c <= '9') || c == '+') digits += c;
      links_.push_back({r, "tel:" + digits});
    }
  links_.insert(links_.end(), added_.begin(), added_.end());
  std::sort(links_.begin(), links_.end(), [](const Link& a, const Link& b) { return a.range.location < b.range.location; });
}

bool LinkLabel::addLinkToURLWithRange(const std::string& url, Range16 range) {
  // Positions count as length16 does, not in bytes of text_. A range may end exactly at the end of
  // the text.
  if (!range.found() || range.length == 0 || range.end() > text::length16(text_)) {
    detail::log("link range " + text::describe(range) + " is outside the label's text");
    return false;
  }
  added_.push_back({range, url});
  detect();
  setNeedsDisplay();
  return true;
}

AttributedString LinkLabel::styled() const {
  TextAttributes a;
  a.font = font_;
  a.foregroundColor = textColor_;
  ParagraphStyle ps;
  ps.alignment = alignment_;
  ps.lineBreakMode = breakMode_;
  a.paragraphStyle = ps;
  AttributedString s(text_, a);
  for (const auto& l : links_) {
    TextAttributes la;
    la.foregroundColor = linkColor_;
    la.link = l.url;
    s.addAttributes(la, l.range);
  }
  return s;
}

Point LinkLabel::textOrigin(const TextLayout& l) const {
  Rect b = bounds();
  // Text of height 20 in bounds 50 high starts 15 down; text taller than the bounds starts at
  // their top.
  return {b.x(), b.y() + std::max(0.0, (b.height() - l.suggestedFrameSize().height) / 2)};
}

Size LinkLabel::layoutSize() const {
  const double lines = std::max(2, lines_);
  return {bounds().width(), std::max(bounds().height(), font_.lineHeight() * lines)};
}

void LinkLabel::drawRect(GraphicsContext& g, const Rect&) {
  if (text_.empty()) return;
  TextLayout l(styled(), layoutSize(), lines_);
  l.drawAtPoint(g, textOrigin(l));
}

Size LinkLabel::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  // A single line is measured without regard to the offered width.
  double w = lines_ == 1 ? 0 : size.width;
  TextLayout l(styled(), {w, 0}, lines_);
  Size s = l.suggestedFrameSize();
  // The small subtraction keeps rounding noise from adding a point: 100.0000000001 gives 100, not
  // 101.
  return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

std::optional<LinkLabel::Link> LinkLabel::linkAtPoint(Point p) const {
  if (links_.empty()) return std::nullopt;
  TextLayout l(styled(), layoutSize(), lines_);
  Point o = textOrigin(l);
  size_t index = l.characterIndexAtPoint({p.x - o.x, p.y - o.y});
  if (index == text::kNotFound) return std::nullopt;
  for (const auto& link : links_)
    if (link.range.contains(index)) return link;
  return std::nullopt;
}

void LinkLabel::touchesBeganWithEvent(const TouchSet& touches, const Event* event) {
  // With no link under the touch, pressed_ stays empty and both the start and the end of the touch
  // go to View.
  pressed_ = touches.empty() ? std::nullopt : linkAtPoint(touches.front()->locationInView(this));
  if (!pressed_) View::touchesBeganWithEvent(touches, event);
}

void LinkLabel::touchesEndedWithEvent(const TouchSet& touches, const Event* event) {
  if (!pressed_) return View::touchesEndedWithEvent(touches, event);
  auto link = touches.empty() ? std::nullopt : linkAtPoint(touches.front()->locationInView(this));
  // Ranges are compared, not URLs, so sliding between two links to the same address does not count
  // as a tap.
  bool same = link && link->range == pressed_->range;
  pressed_.reset();
  if (!same) return;
  auto d = delegate();
  // The delegate hears of the selection before it is asked whether to follow, so it is told even
  // of links it then refuses. Without a delegate the link opens.
  if (d) d->linkLabelDidSelectLinkWithURL(*this, link->url);
  if (!d || d->linkLabelShouldFollowLink(*this, link->url)) Application::sharedApplication().openURL(link->url);
}

}  // namespace platform::ui
