#include "platform/ui/TextView.h"

#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::ui {

namespace {
// A long paragraph is kept in blocks of this many lines; a block that grows
// to twice as many is cut again.
constexpr int kTextViewBlockLines = 16;

// UTF-16 units of the last whole character of `before` (emoji, surrogate
// pairs and base + combining marks stay whole), read from its last few
// dozen bytes from a character that always starts one.
size_t textViewUnitsOfLastCharacter(std::string_view before) {
  if (before.empty()) return 0;
  size_t from = before.size() > 64 ? before.size() - 64 : 0;
  // Back to an ASCII character (no mark joins what comes before it), or at
  // least to a code point's start.
  size_t limit = from > 1024 ? from - 1024 : 0;
  size_t ascii = from;
  while (ascii > limit && static_cast<unsigned char>(before[ascii]) >= 0x80) --ascii;
  if (static_cast<unsigned char>(before[ascii]) < 0x80) from = ascii;
  while (from > 0 && (static_cast<unsigned char>(before[from]) & 0xC0) == 0x80) --from;
  std::string_view window = before.substr(from);
  size_t units = text::length16(window);
  return units - text::length16(text::composedPrefix16(window, units - 1));
}

const std::vector<std::string>& standardActions() {
  static const std::vector<std::string> names = {"cut:", "copy:", "paste:", "select:", "selectAll:", "delete:"};
  return names;
}
}  // namespace

std::shared_ptr<TextView> TextView::initWithFrame(const Rect& frame) {
  auto v = std::make_shared<TextView>();
  v->setFrame(frame);
  return v;
}

class TextView::TextLayer : public Layer {
 public:
  explicit TextLayer(TextView* owner) : owner_(owner) {}
  void drawInContext(GraphicsContext& g) override {
    if (owner_) owner_->drawText(g);
  }
  // The view goes before its layers may: it is forgotten then.
  TextView* owner_;
};

TextView::TextView() : textLayer_(std::make_shared<TextLayer>(this)) {
  setBackgroundColor(Color::whiteColor());
  // Above the subviews of the same (default) depth, whatever their order.
  textLayer_->setZPosition(1);
  layer()->addSublayer(textLayer_);
}

TextView::~TextView() {
  textLayer_->owner_ = nullptr;
  textLayer_->removeFromSuperlayer();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
  textDelegate_ = d;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d));
}

double TextView::textWidth(double boundsWidth) const {
  return std::max(0.0, boundsWidth - containerInset_.left - containerInset_.right - 2 * padding_);
}

double TextView::textHeight(double width) const {
  if (text_.empty()) return std::ceil(font_.lineHeight());
  if (width != textWidth(bounds().width())) return heightOf(text_, width);
  blocks();
  // Block heights add up in another order than the lines of one layout.
  return std::ceil(blocksHeight_ - 1e-6);
}

double TextView::heightOf(const std::string& text, double width) const {
  if (text.empty()) return std::ceil(font_.lineHeight());
  TextAttributes a;
  a.font = font_;
  std::string laid = text;
  // A closing line feed opens one more line.
  if (laid.back() == '\n') laid += " ";
  TextLayout layout(AttributedString(laid, a), {width, std::numeric_limits<double>::infinity()});
  return std::ceil(layout.suggestedFrameSize().height);
}

TextAttributes TextView::textAttributes() const {
  TextAttributes a;
  a.font = font_;
  a.foregroundColor = textColor_;
  ParagraphStyle ps;
  ps.alignment = alignment_;
  a.paragraphStyle = ps;
  return a;
}

const std::vector<TextView::Block>& TextView::blocks() const {
  double w = textWidth(bounds().width());
  if (blocksWidth_ != w) {
    blocksWidth_ = w;
    blocks_ = layOutBlocks(0, text_.size(), 0);
    restackBlocks(0);
  }
  return blocks_;
}

std::vector<TextView::Block> TextView::layOutBlocks(size_t from, size_t to, size_t unit) const {
  std::vector<Block> out;
  const TextAttributes attrs = textAttributes();
  const Size size{blocksWidth_, std::numeric_limits<double>::infinity()};
  auto add = [&](size_t byte, std::string_view piece, bool lineFeed, std::shared_ptr<TextLayout> layout) {
    Block b;
    b.byte = byte;
    b.bytes = piece.size() + (lineFeed ? 1 : 0);
    b.unit = unit;
    b.units = text::length16(piece) + (lineFeed ? 1 : 0);
    b.lineFeed = lineFeed;
    b.height = layout->suggestedFrameSize().height;
    b.layout = std::move(layout);
    unit += b.units;
    out.push_back(std::move(b));
  };
  size_t p = from;
  for (;;) {
    size_t feed = text_.find('\n', p);
    bool last = feed == std::string::npos || feed >= to;
    size_t end = last ? to : feed;
    std::string_view paragraph = std::string_view(text_).substr(p, end - p);
    // An empty paragraph still holds a line.
    auto whole = std::make_shared<TextLayout>(
        AttributedString(paragraph.empty() ? std::string(" ") : std::string(paragraph), attrs), size);
    if (whole->lineCount() <= 2 * kTextViewBlockLines) {
      add(p, paragraph, !last, std::move(whole));
    } else {
      // Cut at line starts: each block laid out alone breaks as the whole did.
      std::vector<size_t> starts;
      for (int line = 0; line < whole->lineCount(); line += kTextViewBlockLines)
        starts.push_back(whole->lineByteStart(line));
      starts.push_back(paragraph.size());
      for (size_t k = 0; k + 1 < starts.size(); ++k) {
        std::string_view piece = paragraph.substr(starts[k], starts[k + 1] - starts[k]);
        bool closes = k + 2 == starts.size();
        add(p + starts[k], piece, closes && !last,
            std::make_shared<TextLayout>(AttributedString(std::string(piece), attrs), size));
      }
    }
    if (last) break;
    p = feed + 1;
    // The part ends after a line feed, or goes on to the text's last paragraph.
    if (p == to && to < text_.size()) break;
  }
  return out;
}

void TextView::restackBlocks(size_t first) const {
  double top = first > 0 && first <= blocks_.size() ? blocks_[first - 1].top + blocks_[first - 1].height : 0;
  for (size_t i = first; i < blocks_.size(); ++i) {
    blocks_[i].top = top;
    top += blocks_[i].height;
  }
  blocksHeight_ = blocks_.empty() ? 0 : blocks_.back().top + blocks_.back().height;
}

void TextView::updateBlocks(size_t b0, size_t b1, size_t oldUnits, const std::string& inserted) {
  if (blocksWidth_ < 0 || blocks_.empty()) return;
  auto lastStartingBy = [&](size_t byte) {
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), byte, [](size_t b, const Block& x) { return b < x.byte; });
    return it == blocks_.begin() ? size_t{0} : static_cast<size_t>(it - blocks_.begin()) - 1;
  };
  size_t i = lastStartingBy(b0);
  // An edit on a block's first line may pull a word back onto the line above.
  if (i > 0 && !blocks_[i - 1].lineFeed) {
    const Block& b = blocks_[i];
    if (b.layout->lineCount() < 2 || b0 - b.byte < b.layout->lineByteStart(1)) --i;
  }
  const long long byteDelta = static_cast<long long>(inserted.size()) - static_cast<long long>(b1 - b0);
  const long long unitDelta = static_cast<long long>(text::length16(inserted)) - static_cast<long long>(oldUnits);
  auto shifted = [&](size_t oldByte) { return static_cast<size_t>(static_cast<long long>(oldByte) + byteDelta); };
  const size_t from = blocks_[i].byte;
  // The blocks after the edit stay as they were once a line of the text
  // laid out again starts where one of them starts: breaking goes on the
  // same from there. Tried at the next few blocks of the paragraph, then
  // the paragraph is laid out to its end.
  size_t j = std::max(i, lastStartingBy(b1));
  size_t paragraphEnd = j;
  while (!blocks_[paragraphEnd].lineFeed && paragraphEnd + 1 < blocks_.size()) ++paragraphEnd;
  std::vector<Block> fresh;
  bool resynced = false;
  const TextAttributes attrs = textAttributes();
  for (int tries = 0; tries < 4 && j < paragraphEnd; ++tries, ++j) {
    const Block& next = blocks_[j + 1];
    const size_t nextEnd = shifted(next.byte + next.bytes);
    const size_t probeEnd = nextEnd - (next.lineFeed ? 1 : 0);
    TextLayout probe(AttributedString(text_.substr(from, probeEnd - from), attrs),
                     {blocksWidth_, std::numeric_limits<double>::infinity()});
    // The first line of the next block that starts where a line laid out
    // again starts.
    size_t sync = 0;
    int line = 1;
    for (int old = 0; old < next.layout->lineCount() && !sync; ++old) {
      size_t at = shifted(next.byte + next.layout->lineByteStart(old));
      while (line < probe.lineCount() && from + probe.lineByteStart(line) < at) ++line;
      if (line < probe.lineCount() && from + probe.lineByteStart(line) == at) sync = at;
    }
    if (!sync) continue;
    fresh = layOutBlocks(from, sync, blocks_[i].unit);
    if (sync < nextEnd) {
      // The rest of the next block, which breaks as before.
      auto rest = layOutBlocks(sync, nextEnd, fresh.back().unit + fresh.back().units);
      fresh.insert(fresh.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
    }
    ++j;
    resynced = true;
    break;
  }
  if (!resynced) {
    j = paragraphEnd;
    fresh = layOutBlocks(from, shifted(blocks_[j].byte + blocks_[j].bytes), blocks_[i].unit);
  }
  for (size_t k = j + 1; k < blocks_.size(); ++k) {
    blocks_[k].byte = shifted(blocks_[k].byte);
    blocks_[k].unit = static_cast<size_t>(static_cast<long long>(blocks_[k].unit) + unitDelta);
  }
  blocks_.erase(blocks_.begin() + static_cast<long>(i), blocks_.begin() + static_cast<long>(j) + 1);
  blocks_.insert(blocks_.begin() + static_cast<long>(i), std::make_move_iterator(fresh.begin()),
                 std::make_move_iterator(fresh.end()));
  restackBlocks(i);
}

size_t TextView::blockAtUnit(size_t unit) const {
  const auto& bs = blocks();
  auto it = std::upper_bound(bs.begin(), bs.end(), unit, [](size_t u, const Block& x) { return u < x.unit; });
  size_t k = it == bs.begin() ? 0 : static_cast<size_t>(it - bs.begin()) - 1;
  // At a cut inside a paragraph the caret ends the line above.
  if (k > 0 && unit == bs[k].unit && !bs[k - 1].lineFeed) --k;
  return k;
}

size_t TextView::byteOfUnit(size_t unit) const {
  if (unit >= length16_) return text_.size();
  if (blocksWidth_ < 0) return text::byteOffsetOfUtf16(text_, unit);
  const Block& b = blocks_[blockAtUnit(unit)];
  return b.byte + text::byteOffsetOfUtf16(std::string_view(text_).substr(b.byte, b.bytes), unit - b.unit);
}

Range16 TextView::clippedRange(Range16 range) const {
  if (!range.found()) return {length16_, 0};
  size_t loc = std::min(range.location, length16_);
  return {loc, std::min(range.length, length16_ - loc)};
}

Range16 TextView::deletionRangeAtCaret() const {
  Range16 sel = clippedRange(selection_);
  if (sel.length > 0 || sel.location == 0) return sel;
  // The caret may sit inside a character only if set so; the character
  // before it goes whole either way.
  size_t byte = byteOfUnit(sel.location);
  size_t units = std::min(sel.location, textViewUnitsOfLastCharacter(std::string_view(text_).substr(0, byte)));
  return {sel.location - units, units};
}

Size TextView::sizeThatFits(Size size) const {
  double w = size.width > 0 ? size.width : bounds().width();
  return {w, containerInset_.top + textHeight(textWidth(w)) + containerInset_.bottom};
}

void TextView::refresh() {
  double w = textWidth(bounds().width());
  double h = textHeight(w);
  Size content{bounds().width(), containerInset_.top + h + bottomExtension_ + containerInset_.bottom};
  if (!(contentSize() == content)) setContentSize(content);
  setNeedsDisplay();
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  refresh();
}

void TextView::setText(const std::string& text) {
  text_ = text;
  length16_ = text::length16(text_);
  selection_ = {length16_, 0};
  invalidateBlocks();
  refresh();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  invalidateBlocks();
  refresh();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  invalidateBlocks();
  refresh();
}

void TextView::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  invalidateBlocks();
  refresh();
}

void TextView::setTextContainerInset(EdgeInsets i) {
  containerInset_ = i;
  refresh();
}

void TextView::setContentBottomExtension(double h) {
  bottomExtension_ = std::max(0.0, h);
  refresh();
}

double TextView::textBottom() const { return containerInset_.top + textHeight(textWidth(bounds().width())); }

void TextView::setLineFragmentPadding(double p) {
  padding_ = p;
  refresh();
}

void TextView::setEditable(bool e) {
  editable_ = e;
  if (!e && isFirstResponder()) View::resignFirstResponder();
}

Rect TextView::caretRect() const {
  double x0 = containerInset_.left + padding_, y0 = containerInset_.top;
  double lineH = std::ceil(font_.lineHeight());
  size_t end = std::min(selection_.end(), length16_);
  if (end == 0) return {x0, y0, 2, lineH};
  const Block& b = blocks()[blockAtUnit(end)];
  // After a line feed the caret opens the next line.
  if (end == b.unit) return {x0, y0 + b.top, 2, lineH};
  std::string_view piece = std::string_view(text_).substr(b.byte, b.bytes - (b.lineFeed ? 1 : 0));
  size_t local = end - b.unit;
  size_t last = textViewUnitsOfLastCharacter(piece.substr(0, text::byteOffsetOfUtf16(piece, local)));
  auto rects = b.layout->rectsForRange({local - last, last});
  if (rects.empty()) return {x0, y0 + b.top, 2, lineH};
  const Rect& r = rects.back();
  return {x0 + r.maxX(), y0 + b.top + r.minY(), 2, r.height()};
}

size_t TextView::caretIndexAtPoint(Point p) const {
  if (text_.empty()) return 0;
  const double x0 = containerInset_.left + padding_, y0 = containerInset_.top;
  // Below the last line: the end, also after a closing line feed.
  if (p.y >= y0 + textHeight(textWidth(bounds().width()))) return length16_;
  // The block at the point's height (the first one above the text).
  const auto& bs = blocks();
  auto it = std::partition_point(bs.begin(), bs.end(), [&](const Block& b) { return y0 + b.top + b.height <= p.y; });
  if (it == bs.end()) return length16_;
  size_t local = it->layout->caretIndexAtPoint({p.x - x0, p.y - y0 - it->top});
  // Not past the block's closing line feed (nor into an empty line's stand-in).
  return it->unit + std::min(local, it->units - (it->lineFeed ? 1 : 0));
}

void TextView::scrollRangeToVisible(Range16 range) {
  Range16 keep = selection_;
  selection_ = clippedRange(range);
  Rect c = caretRect();
  selection_ = keep;
  if (isScrollEnabled()) scrollRectToVisibleAnimated({c.x(), c.y(), c.width(), c.height() + containerInset_.bottom}, false);
}

void TextView::drawRect(GraphicsContext&, const Rect&) {
  // Its coordinates are the text view's own (the content's, with the
  // scroll offset), over just what shows.
  const Rect b = bounds();
  if (textLayer_->frame() != b) textLayer_->setFrame(b);
  if (textLayer_->bounds() != b) textLayer_->setBounds(b);
}

void TextView::drawText(GraphicsContext& g) {
  if (!text_.empty()) {
    const auto& bs = blocks();
    // The text sits in the middle of its whole points of height.
    double x0 = containerInset_.left + padding_,
           y0 = containerInset_.top + (textHeight(blocksWidth_) - blocksHeight_) / 2;
    // Only what shows: the bounds, within what the window clips to.
    Rect visible = bounds().intersection(g.clipBoundingBox());
    auto it = std::partition_point(bs.begin(), bs.end(),
                                   [&](const Block& b) { return y0 + b.top + b.height <= visible.minY(); });
    for (; it != bs.end() && y0 + it->top < visible.maxY(); ++it) it->layout->drawAtPoint(g, {x0, y0 + it->top});
  }
  if (!editing_) return;
  Rect c = caretRect();
  g.setFillColor(tintColor().value_or(Color::colorWithRedGreenBlueAlpha(0, 0.48, 1, 1)));
  g.fillRect({c.x(), c.y(), 1.5, c.height()});
}

// ---- editing ----

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  if (auto d = textViewDelegate(); editable_ && d && !d->textViewShouldBeginEditing(*this)) return false;
  return View::becomeFirstResponder();
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  if (auto d = textViewDelegate(); editing_ && d && !d->textViewShouldEndEditing(*this)) return false;
  return View::resignFirstResponder();
}

void TextView::didBecomeFirstResponder() {
  if (!editable_) return;
  editing_ = true;
  setNeedsDisplay();
  if (auto d = textViewDelegate()) d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder() {
  if (!editing_) return;
  editing_ = false;
  setNeedsDisplay();
  if (auto d = textViewDelegate()) d->textViewDidEndEditing(*this);
}

bool TextView::replaceRangeWithText(Range16 range, const std::string& text) {
  if (!editable_) return false;
  Range16 r = clippedRange(range);
  if (auto d = textViewDelegate(); d && !d->textViewShouldChangeTextInRangeReplacementText(*this, r, text)) return false;
  if (r.length == 0 && text.empty()) return true;
  // The delegate may have changed the text: the range is read again.
  r = clippedRange(r);
  size_t b0 = byteOfUnit(r.location), b1 = byteOfUnit(r.end());
  size_t inserted = text::length16(text);
  text_.replace(b0, b1 - b0, text);
  length16_ = length16_ - r.length + inserted;
  selection_ = {r.location + inserted, 0};
  updateBlocks(b0, b1, r.length, text);
  refresh();
  auto keep = selfAs<TextView>();
  if (auto d = textViewDelegate()) d->textViewDidChangeSelection(*this);
  if (auto d = textViewDelegate()) d->textViewDidChange(*this);
  scrollRangeToVisible(selection_);
  return true;
}

void TextView::insertText(const std::string& text) { replaceRangeWithText(selection_, text); }

// The delegate hears of a backspace even with nothing before the caret.
void TextView::deleteBackward() { replaceRangeWithText(deletionRangeAtCaret(), ""); }

void TextView::setSelectedRange(Range16 range) {
  selection_ = clippedRange(range);
  setNeedsDisplay();
}

bool TextView::canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const {
  auto& names = standardActions();
  if (std::find(names.begin(), names.end(), actionName) != names.end()) {
    bool editingAction = actionName == "cut:" || actionName == "paste:" || actionName == "delete:";
    if (editingAction && !editable_) return false;
    return selectable_ && isFirstResponder() && canPerformEditAction(actionName, text_, selection_);
  }
  return ScrollView::canPerformActionWithSender(actionName, sender);
}

bool TextView::performActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) {
  if (canPerformActionWithSender(actionName, sender) && performEditAction(actionName, text_, selection_)) return true;
  return ScrollView::performActionWithSender(actionName, sender);
}

// The text view keeps its touches (they do not reach the views behind it).
void TextView::touchesBeganWithEvent(const TouchSet&, const Event*) {}
void TextView::touchesMovedWithEvent(const TouchSet&, const Event*) {}
void TextView::touchesCancelledWithEvent(const TouchSet&, const Event*) {}

// A tap puts the caret where it landed (and starts editing).
void TextView::touchesEndedWithEvent(const TouchSet& touches, const Event*) {
  if (!editable_) return;
  if (!isFirstResponder() && !becomeFirstResponder()) return;
  if (touches.empty() || !*touches.begin()) return;
  const size_t at = caretIndexAtPoint((*touches.begin())->locationInView(this));
  if (selection_.location == at && selection_.length == 0) return;
  selection_ = {at, 0};
  setNeedsDisplay();
  auto keep = selfAs<TextView>();
  if (auto d = textViewDelegate()) d->textViewDidChangeSelection(*this);
}

}  // namespace platform::ui
