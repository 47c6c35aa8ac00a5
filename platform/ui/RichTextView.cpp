#include "platform/ui/RichTextView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/core/Cache.h"
#include "platform/core/Dispatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace platform::ui {

std::shared_ptr<LinkButton> LinkButton::initWithFrame(const Rect& frame) {
  auto b = std::make_shared<LinkButton>();
  b->setFrame(frame);
  return b;
}

Rect LinkButton::hitRect() const {
  Rect b = bounds();
  double w = std::max(b.width(), minimumHitSize_.width), h = std::max(b.height(), minimumHitSize_.height);
  return {b.midX() - w / 2, b.midY() - h / 2, w, h};
}

bool LinkButton::pointInsideWithEvent(Point p, const Event*) const { return hitRect().containsPoint(p); }

std::shared_ptr<RichTextView> RichTextView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<RichTextView>();
  v->setFrame(frame);
  return v;
}

void RichTextView::setAttributedString(AttributedString s) {
  string_ = std::move(s);
  prepare();
  relayout();
}

void RichTextView::setEdgeInsets(EdgeInsets i) {
  insets_ = i;
  relayout();
}

void RichTextView::setShouldDrawImages(bool d) {
  drawImages_ = d;
  setNeedsDisplay();
}

void RichTextView::setShouldDrawLinks(bool d) {
  drawLinks_ = d;
  linksDirty_ = true;
  setNeedsLayout();
}

void RichTextView::setNumberOfLines(int n) {
  lines_ = std::max(0, n);
  relayout();
}

void RichTextView::setLineBreakMode(LineBreakMode m) {
  breakMode_ = m;
  prepare();
  relayout();
}

void RichTextView::setKeepsToHeight(bool keeps) {
  keepsToHeight_ = keeps;
  relayout();
}

// What was laid out for the old settings is gone; the text is laid out and
// its links found again at the next pass.
void RichTextView::relayout() {
  layout_.reset();
  linksDirty_ = true;
  setNeedsLayout();
  setNeedsDisplay();
}

void RichTextView::prepare() {
  pictures_.clear();
  laidOut_ = layoutString(string_, breakMode_, &pictures_);
}

AttributedString RichTextView::layoutString(const AttributedString& s, LineBreakMode mode,
                                            std::vector<Picture>* pictures) {
  AttributedString out = s;
  const Font fallback = Font::systemFontOfSize(12);
  // One clear stand-in serves every picture (it is never changed).
  static const std::shared_ptr<Image> standIn = Image::imageWithColorSize(Color::clearColor(), {1, 1}, 1);
  out.transformAttributes([&](TextAttributes& a, Range16 r) {
    if (mode != LineBreakMode::WordWrap || !a.paragraphStyle) {
      ParagraphStyle ps = a.paragraphStyle.value_or(ParagraphStyle{});
      ps.lineBreakMode = mode;
      a.paragraphStyle = ps;
    }
    if (a.attachment) {
      Size size = a.attachmentSize.value_or(a.attachment->size());
      if (pictures) pictures->push_back({r, a.attachment, size});
      // The stand-in keeps the line as high as its text when the picture fits
      // the line, and grows it to the picture's height otherwise; the picture
      // is then drawn centred on the line.
      Font f = a.font.value_or(fallback);
      double h = size.height <= f.lineHeight() ? std::min(size.height, f.ascender()) : size.height + f.descender();
      a.attachment = standIn;
      a.attachmentSize = Size{size.width, std::max(0.0, h)};
    }
  });
  return out;
}

Rect RichTextView::textRect() const { return insetRect(bounds(), insets_); }

Size RichTextView::layoutSizeFor(const Rect& r) const {
  return {r.width(), keepsToHeight_ ? std::max(0.0, r.height()) : std::numeric_limits<double>::infinity()};
}

namespace {

// A text as a view lays it out: the same string, bounds and line limit give
// the same layout, which nothing changes once made.
struct RichTextLayoutKey {
  AttributedString text;
  Size size;
  int lines = 0;

  bool operator==(const RichTextLayoutKey& o) const {
    if (lines != o.lines || !(size == o.size) || text.string() != o.text.string()) return false;
    std::vector<std::pair<Range16, const TextAttributes*>> mine, theirs;
    text.enumerateAttributes([&](const TextAttributes& a, Range16 r) { mine.emplace_back(r, &a); });
    o.text.enumerateAttributes([&](const TextAttributes& a, Range16 r) { theirs.emplace_back(r, &a); });
    if (mine.size() != theirs.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i)
      if (!(mine[i].first == theirs[i].first) || !(*mine[i].second == *theirs[i].second)) return false;
    return true;
  }
};

struct RichTextLayoutKeyHash {
  size_t operator()(const RichTextLayoutKey& k) const {
    size_t h = std::hash<std::string>()(k.text.string());
    for (double d : {k.size.width, k.size.height}) {
      uint64_t bits = 0;
      std::memcpy(&bits, &d, sizeof bits);
      h ^= std::hash<uint64_t>()(bits) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return h ^ (static_cast<size_t>(k.lines) << 1);
  }
};

// Lists make a view per row each time they show, for texts they laid out
// moments ago: the latest layouts are kept and shared. Layouts belong to the
// thread that made them (its pango context), so only the main thread's are
// kept; a memory warning empties the cache.
platform::Cache<RichTextLayoutKey, std::shared_ptr<const TextLayout>, RichTextLayoutKeyHash>& richTextRecentLayouts() {
  static auto& recent = platform::processCache<RichTextLayoutKey, std::shared_ptr<const TextLayout>,
                                               RichTextLayoutKeyHash>("RichTextRecentLayouts", 64,
                                                                      processCacheByteLimit());
  return recent;
}

bool richTextLeftAligned(const AttributedString& s) {
  bool left = true;
  s.enumerateAttributes([&](const TextAttributes& a, Range16) {
    if (a.paragraphStyle && a.paragraphStyle->alignment != TextAlignment::Left &&
        a.paragraphStyle->alignment != TextAlignment::Natural)
      left = false;
  });
  return left;
}

// The layout of `laidOut` (a string as layoutString makes it) in `size`,
// shared with the latest ones made on the main thread.
std::shared_ptr<const TextLayout> richTextSharedLayout(AttributedString laidOut, Size size, int lines) {
  if (!isMainThread()) return std::make_shared<const TextLayout>(laidOut, size, lines);
  RichTextLayoutKey key{std::move(laidOut), size, lines};
  auto& recent = richTextRecentLayouts();
  if (auto hit = recent.objectForKey(key)) return *std::move(hit);
  auto made = std::make_shared<const TextLayout>(key.text, size, lines);
  // A row's text is measured at the widest its bubble may be, then shown by
  // a view as wide as the text came out. Left-aligned lines break the same
  // at any width from the widest line up: that width gets the same layout.
  const double used = made->suggestedFrameSize().width;
  std::optional<RichTextLayoutKey> narrowest;
  if (lines == 0 && !std::isfinite(size.height) && used >= 1 && used < size.width && richTextLeftAligned(key.text))
    narrowest = RichTextLayoutKey{key.text, {used, size.height}, lines};
  // A long text's layout holds megabytes: the cache is bounded by them too
  // (for each key, as either may outlast the other).
  const size_t bytes = sizeof(RichTextLayoutKey) + key.text.approximateBytes() + made->approximateBytes();
  recent.setObjectForKey(made, std::move(key), bytes);
  if (narrowest && !recent.objectForKey(*narrowest)) recent.setObjectForKey(made, std::move(*narrowest), bytes);
  return made;
}

}  // namespace

namespace testing {

platform::testing::CacheHeld richTextRecentLayoutsHeld() { return platform::testing::heldBy(richTextRecentLayouts()); }

}  // namespace testing

// A text measured for its row is then shown by the row's view at the same
// width: both use one layout.
Size RichTextView::suggestedTextSize(const AttributedString& s, double width, int numberOfLines, LineBreakMode mode) {
  if (s.length() == 0) return {0, 0};
  return richTextSharedLayout(layoutString(s, mode, nullptr),
                              {std::max(width, 1.0), std::numeric_limits<double>::infinity()},
                              std::max(0, numberOfLines))
      ->suggestedFrameSize();
}

std::shared_ptr<const TextLayout> RichTextView::makeLayout(double width, double height) const {
  return richTextSharedLayout(laidOut_, {std::max(width, 1.0), height}, lines_);
}

Size RichTextView::suggestedFrameSizeToFitEntireStringConstraintedToWidth(double width) const {
  if (string_.length() == 0) return {0, 0};
  double inner = width - insets_.left - insets_.right;
  const auto l = makeLayout(inner, std::numeric_limits<double>::infinity());
  Size s = l->suggestedFrameSize();
  return {std::ceil(s.width + insets_.left + insets_.right - 1e-9),
          std::ceil(s.height + insets_.top + insets_.bottom - 1e-9)};
}

Size RichTextView::sizeThatFits(Size size) const {
  return suggestedFrameSizeToFitEntireStringConstraintedToWidth(size.width);
}

bool RichTextView::isTruncated() const { return layout_ && layout_->isTruncated(); }

void RichTextView::layoutSubviews() {
  Rect r = textRect();
  const Size size = layoutSizeFor(r);
  // Adding the link views asks for layout again; only a change of the text,
  // its settings or the size it is laid out in makes them anew.
  if (layout_ && layoutSize_ == size && !linksDirty_) return;
  linksDirty_ = false;
  for (auto& v : linkViews_) v->removeFromSuperview();
  linkViews_.clear();
  layout_ = makeLayout(size.width, size.height);
  layoutSize_ = size;
  if (!drawLinks_) return;
  auto d = delegate();
  if (!d) return;

  // One entry per link: its address and every range it covers.
  struct Link {
    std::string url;
    Range16 range;
  };
  std::vector<Link> links;
  string_.enumerateAttributes([&](const TextAttributes& a, Range16 range) {
    if (!a.link) return;
    if (!links.empty() && links.back().url == *a.link && links.back().range.end() == range.location)
      links.back().range.length += range.length;
    else
      links.push_back({*a.link, range});
  });
  int n = 0;
  for (const auto& link : links) {
    std::string identifier = "link-" + std::to_string(n++);
    // The pieces of one line make one frame.
    std::vector<Rect> frames;
    for (const Rect& piece : layout_->rectsForRange(link.range)) {
      if (!frames.empty() && std::abs(frames.back().y() - piece.y()) < 0.5)
        frames.back() = frames.back().unionWith(piece);
      else
        frames.push_back(piece);
    }
    for (const Rect& f : frames) {
      Rect frame{f.x() + r.x(), f.y() + r.y(), f.width(), f.height()};
      if (auto v = d->richTextViewViewForLinkIdentifierFrame(*this, link.url, identifier, frame)) {
        addSubview(v);
        linkViews_.push_back(v);
      }
    }
  }
}

void RichTextView::drawRect(GraphicsContext& g, const Rect&) {
  Rect r = textRect();
  const Size size = layoutSizeFor(r);
  if (!layout_ || !(layoutSize_ == size)) {
    layout_ = makeLayout(size.width, size.height);
    layoutSize_ = size;
  }
  layout_->drawAtPoint(g, r.origin);
  if (!drawImages_) return;
  // A run of equal pictures (the same expression twice) holds one
  // character per picture.
  for (const auto& p : pictures_) {
    for (size_t at = p.range.location; at < p.range.end(); ++at) {
      auto rects = layout_->rectsForRange({at, 1});
      if (rects.empty() || rects[0].width() <= 0) continue;
      const Rect& line = rects[0];
      p.image->drawInRect(g, {r.x() + line.x(), r.y() + line.y() + (line.height() - p.size.height) / 2, p.size.width,
                              p.size.height});
    }
  }
}

}  // namespace platform::ui
