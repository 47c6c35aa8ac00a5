/*
 * Holds styled text as a string with attribute runs counted in UTF-16 units, and turns it into
 * measured, drawable lines through Pango. Edits split runs at the range's ends, change them and
 * join alike neighbours again, so the runs stay in text order. TextLayout translates the runs
 * once, in its constructor, to byte offsets and Pango attributes, works out its own line heights
 * and baselines, and cuts what does not fit; drawing, hit testing and range rectangles then read
 * that result. The measuring functions work through a short-lived layout, one of them behind a
 * cache.
 */
#include "platform/ui/Text.h"

#include "platform/ui/Image.h"
#include "platform/ui/UiLog.h"
#include "platform/core/Cache.h"
#include "platform/core/Saturating.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>
#include <vector>

namespace platform::ui {

// ---- attributes ------------------------------------------------------------

void TextAttributes::merge(const TextAttributes& o) {
  // Only fields set in `o` overwrite, so a merge cannot clear a field. An underline is turned off
  // by merging a style that is set to 0, which the layout reads as no underline.
  if (o.font) font = o.font;
  if (o.foregroundColor) foregroundColor = o.foregroundColor;
  if (o.backgroundColor) backgroundColor = o.backgroundColor;
  if (o.underlineStyle) underlineStyle = o.underlineStyle;
  if (o.underlineColor) underlineColor = o.underlineColor;
  if (o.kern) kern = o.kern;
  if (o.link) link = o.link;
  if (o.attachment) attachment = o.attachment;
  if (o.attachmentSize) attachmentSize = o.attachmentSize;
  if (o.paragraphStyle) paragraphStyle = o.paragraphStyle;
  if (o.baselineOffset) baselineOffset = o.baselineOffset;
}

// Decides which neighbouring runs may be joined. A field left out here would let runs that differ
// in it merge and lose one of the values.
bool TextAttributes::operator==(const TextAttributes& o) const {
  return font == o.font && foregroundColor == o.foregroundColor && backgroundColor == o.backgroundColor &&
         underlineStyle == o.underlineStyle && underlineColor == o.underlineColor && kern == o.kern &&
         link == o.link && attachment == o.attachment && attachmentSize == o.attachmentSize &&
         paragraphStyle == o.paragraphStyle && baselineOffset == o.baselineOffset;
}

AttributedString::AttributedString(std::string text, TextAttributes attrs)
    : text_(std::move(text)), length16_(text::length16(text_)) {
  // Empty text gets no run, so its attributes are dropped: text appended later brings its own.
  if (length16_) runs_.push_back({0, length16_, std::move(attrs)});
}

// Logs a range that does not fit and cuts it to the text. In a text of length 10, {8, 5} becomes
// {8, 2}, while a start at 12 is refused and left as it was. False means there is nothing to work
// on, which includes an empty range at a valid place; that case is not logged.
bool AttributedString::clip(Range16& r, const char* what) const {
  if (!r.found() || r.location > length16_) {
    detail::log(std::string(what) + ": range " + text::describe(r) + " outside a text of length " +
                std::to_string(length16_));
    return false;
  }
  if (r.end() > length16_) {
    detail::log(std::string(what) + ": range " + text::describe(r) + " clipped to length " +
                std::to_string(length16_));
    r.length = length16_ - r.location;
  }
  return r.length > 0;
}

void AttributedString::splitAt(size_t index) {
  for (size_t i = 0; i < runs_.size(); ++i) {
    Run& r = runs_[i];
    // Strictly inside only: an index on a run's edge needs no split, and splitting there would
    // make an empty run.
    if (index > r.start && index < r.end) {
      // The tail has to copy the old end before the next line shortens the run: [0, 10) split at 4
      // gives [0, 4) and [4, 10). The insertion may move the runs, so `r` is not used after it.
      Run tail{index, r.end, r.attrs};
      r.end = index;
      runs_.insert(runs_.begin() + static_cast<long>(i) + 1, tail);
      return;
    }
  }
}

// Restores the rule the append methods count on: no empty run and no two touching runs with equal
// attributes. Edits that split runs have to end with this.
void AttributedString::coalesce() {
  std::vector<Run> out;
  for (auto& r : runs_) {
    if (r.end <= r.start) continue;
    if (!out.empty() && out.back().end == r.start && out.back().attrs == r.attrs) out.back().end = r.end;
    else out.push_back(std::move(r));
  }
  runs_ = std::move(out);
}

void AttributedString::setAttributes(const TextAttributes& attrs, Range16 range) {
  if (!clip(range, "setAttributes")) return;
  // After both splits each run lies wholly inside or wholly outside the range, so the loop can
  // test whole runs and no character outside is changed.
  splitAt(range.location);
  splitAt(range.end());
  for (auto& r : runs_)
    if (r.start >= range.location && r.end <= range.end()) r.attrs = attrs;
  coalesce();
}

void AttributedString::addAttributes(const TextAttributes& attrs, Range16 range) {
  if (!clip(range, "addAttributes")) return;
  splitAt(range.location);
  splitAt(range.end());
  // Merging keeps the fields `attrs` leaves unset, run by run, where setAttributes replaces them
  // all.
  for (auto& r : runs_)
    if (r.start >= range.location && r.end <= range.end()) r.attrs.merge(attrs);
  coalesce();
}

// `effective` receives the extent of the whole run around the index. An index at or past the end
// lies in no run and gives empty attributes with a not-found range.
TextAttributes AttributedString::attributesAtIndex(size_t index, Range16* effective) const {
  for (const auto& r : runs_)
    if (index >= r.start && index < r.end) {
      if (effective) *effective = {r.start, r.end - r.start};
      return r.attrs;
    }
  if (effective) *effective = Range16::notFound();
  return {};
}

void AttributedString::appendAttributedString(const AttributedString& o) {
  // Appending to itself needs the copy: the loop below would otherwise read runs from the vector
  // it is growing.
  if (&o == this) {
    const AttributedString copy = o;
    appendAttributedString(copy);
    return;
  }
  // Taken before the length grows; it is the shift for each appended run.
  size_t base = length16_;
  text_ += o.text_;
  length16_ += o.length16_;
  // Every change leaves the runs coalesced (no empty run, no two neighbours
  // alike), in both strings: only the seam between them can merge.
  auto r = o.runs_.begin();
  if (r != o.runs_.end() && !runs_.empty() && runs_.back().end == r->start + base && runs_.back().attrs == r->attrs) {
    // With [0, 3) here and an equal run [0, 2) appended, the last run becomes [0, 5) and the loop
    // starts at the next one.
    runs_.back().end = r->end + base;
    ++r;
  }
  for (; r != o.runs_.end(); ++r) runs_.push_back({r->start + base, r->end + base, r->attrs});
}

void AttributedString::appendString(const std::string& t, const TextAttributes& attrs) {
  // As appending `AttributedString(t, attrs)`, without making it.
  const size_t base = length16_, n = text::length16(t);
  // The length of `t` was counted above, before this line, so the count holds even if `t` refers
  // to this string's own text.
  text_ += t;
  length16_ += n;
  if (n == 0) return;
  if (!runs_.empty() && runs_.back().end == base && runs_.back().attrs == attrs) runs_.back().end = base + n;
  else runs_.push_back({base, base + n, attrs});
}

void AttributedString::replaceCharactersInRangeWithAttributedString(Range16 range, const AttributedString& s) {
  // An insertion at the very end is a plain append and spares the rebuilding of head and tail.
  if (range.found() && range.location == length16_ && range.length == 0) {
    appendAttributedString(s);
    return;
  }
  if (!range.found() || range.location > length16_) {
    // Called for its log entry; the text stays unchanged.
    clip(range, "replaceCharactersInRange");
    return;
  }
  if (range.end() > length16_) clip(range, "replaceCharactersInRange");
  // The result is put together apart and moved in last, so `s` may be this very string. Replacing
  // {1, 3} in "hello" joins "h", the new text and "o".
  AttributedString head = attributedSubstringFromRange({0, range.location});
  AttributedString tail = attributedSubstringFromRange({range.end(), length16_ - range.end()});
  head.appendAttributedString(s);
  head.appendAttributedString(tail);
  *this = std::move(head);
}

AttributedString AttributedString::attributedSubstringFromRange(Range16 range) const {
  AttributedString out;
  // An empty range at a valid place is an ordinary request, as for the head of a replacement at 0,
  // and returns before clip.
  if (range.length == 0 && range.found() && range.location <= length16_) return out;
  if (!clip(range, "attributedSubstringFromRange")) return out;
  out.text_ = text::substring16(text_, range);
  out.length16_ = text::length16(out.text_);
  for (const auto& r : runs_) {
    // The overlap of run and range, moved to start at 0: run [2, 8) under range {5, 10} gives 5 to
    // 8, stored as [0, 3).
    size_t s = std::max(r.start, range.location), e = std::min(r.end, range.end());
    if (e > s) out.runs_.push_back({s - range.location, e - range.location, r.attrs});
  }
  return out;
}

void AttributedString::enumerateAttributes(const std::function<void(const TextAttributes&, Range16)>& fn) const {
  for (const auto& r : runs_) fn(r.attrs, {r.start, r.end - r.start});
}

// An estimate from capacities, not sizes, since reserved memory is held too. Of what the
// attributes refer to, only the link texts are added; pictures are not counted.
size_t AttributedString::approximateBytes() const {
  size_t bytes = sizeof(AttributedString) + text_.capacity() + runs_.capacity() * sizeof(Run);
  for (const Run& run : runs_)
    if (run.attrs.link) bytes += run.attrs.link->capacity();
  return bytes;
}

// `fn` may change attributes but gets the range by value, and must not edit this string, whose
// runs are being walked. Runs that it makes alike are joined afterwards.
void AttributedString::transformAttributes(const std::function<void(TextAttributes&, Range16)>& fn) {
  for (auto& r : runs_) fn(r.attrs, {r.start, r.end - r.start});
  coalesce();
}

// ---- pango -----------------------------------------------------------------

namespace {

// One font map and context per thread; the fonts are pinned, so every
// thread measures alike. Colour emoji come from fixed-size bitmap strikes:
// fontconfig's bitmap scaling rule (the system's, and tests/fonts.conf's)
// gives them the matrix that brings them to the text's size.
PangoContext* threadContext() {
  struct Holder {
    PangoFontMap* map = nullptr;
    PangoContext* ctx = nullptr;
    Holder() {
      map = pango_cairo_font_map_new();
      // At 72 dots per inch one point is one layout unit, so font sizes and view coordinates
      // agree.
      pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72);
      ctx = pango_font_map_create_context(map);
      cairo_font_options_t* fo = cairo_font_options_create();
      // Without hinting and rounded metrics the glyph advances stay fractional and do not depend
      // on the pixel grid; the rounding of glyph positions is turned off below for the same
      // reason.
      cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
      cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
      cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
      pango_cairo_context_set_font_options(ctx, fo);
      cairo_font_options_destroy(fo);
      pango_cairo_context_set_resolution(ctx, 72);
      pango_context_set_round_glyph_positions(ctx, FALSE);
    }
    ~Holder() {
      if (ctx) g_object_unref(ctx);
      if (map) g_object_unref(map);
    }
  };
  thread_local Holder holder;
  // Borrowed: the holder releases it when the thread ends, so callers must not unref it. A layout
  // takes its own reference.
  return holder.ctx;
}

// The caller owns the result and frees it. The family is the pinned one for every font; only
// weight and size come from `f`.
PangoFontDescription* describeFont(const Font& f) {
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, Font::pinnedFamily());
  pango_font_description_set_weight(d, f.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size in Pango units: 12 points become 12 * 1024 = 12288.
  pango_font_description_set_absolute_size(d, f.pointSize() * PANGO_SCALE);
  return d;
}

// Maps a colour part from 0..1 to Pango's 16 bits, cutting what lies outside: 122 / 255 becomes
// 31354, and 1.5 becomes 65535.
guint16 c16(double v) { return platform::saturatingCast<guint16>(std::round(std::clamp(v, 0.0, 1.0) * 65535)); }

// Tells a real limit from none: 0, negative values, NaN, infinity and anything from 1e7 up count
// as unlimited. The measuring functions pass 0 for that.
bool finite(double v) { return std::isfinite(v) && v > 0 && v < 1e7; }

const Font kDefaultFont = Font::systemFontOfSize(12);  // the phone's default for attributed text

}  // namespace

struct TextLayout::Impl {
  // Owned by the Impl and released in TextLayout's destructor.
  PangoLayout* layout = nullptr;
  struct Metric {
    // One entry per attribute run, in bytes: the font size and picture height from which
    // measureLines gets a line's height.
    size_t byteStart, byteEnd;
    double size;
    double attachmentHeight;
  };
  std::vector<Metric> metrics;
  struct Attachment {
    // The byte at which the picture's character starts; entries are in text order, which
    // drawAtPoint relies on.
    size_t byte;
    std::shared_ptr<Image> image;
    Size size;
  };
  std::vector<Attachment> attachments;
  std::string text;
  // Byte offsets of the text's UTF-16 offsets, made once per layout.
  std::unique_ptr<text::Utf16ByteOffsets> byteAt;
  // The layout's lines in order (the layout owns them), for direct access.
  std::vector<PangoLayoutLine*> lines;
  ParagraphStyle style;
  size_t attributeCount = 0;
};

namespace {
// Counts for the whole process and across threads. Relaxed order is enough, as no other data is
// published through it.
std::atomic<uint64_t> textLayoutBytesLaidOut{0};
}  // namespace

uint64_t TextLayout::bytesLaidOut() { return textLayoutBytesLaidOut.load(std::memory_order_relaxed); }

TextLayout::TextLayout(const AttributedString& s, Size size, int maxLines) : impl_(new Impl) {
  // The layout keeps its own copy, so the offset table and later hit tests do not depend on `s`
  // staying alive.
  impl_->text = s.string();
  textLayoutBytesLaidOut.fetch_add(s.string().size(), std::memory_order_relaxed);
  const std::string& text = impl_->text;
  impl_->byteAt = std::make_unique<text::Utf16ByteOffsets>(text);
  const text::Utf16ByteOffsets& byteAt = *impl_->byteAt;
  PangoLayout* layout = pango_layout_new(threadContext());
  impl_->layout = layout;
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));

  // The paragraph style of the first run governs the layout.
  ParagraphStyle ps;
  Font baseFont = kDefaultFont;
  bool first = true;
  // Pango walks the attribute list from its start for every run it applies
  // colours to: a run that goes on with the previous run's value widens its
  // attribute instead of adding one, so texts of many runs (one per
  // picture) stay linear. Kept in start order, inserted at the end.
  std::vector<PangoAttribute*> attrs;
  // The last attribute of each type: a handful of types, looked up in turn.
  std::vector<std::pair<int, PangoAttribute*>> lastOfType;
  s.enumerateAttributes([&](const TextAttributes& a, Range16 r) {
    // Runs count UTF-16 units, Pango counts UTF-8 bytes. In "éa" the run {1, 1} over the "a"
    // covers bytes 2 to 3, since "é" is one unit but two bytes.
    guint b0 = static_cast<guint>(byteAt(r.location));
    guint b1 = static_cast<guint>(byteAt(r.end()));
    Font f = a.font.value_or(kDefaultFont);
    if (first) {
      if (a.paragraphStyle) ps = *a.paragraphStyle;
      baseFont = f;
      first = false;
    }
    // Takes ownership of `attr`: it is destroyed when the previous attribute of its type is
    // widened instead, and otherwise waits in `attrs` for the list.
    auto add = [&](PangoAttribute* attr) {
      attr->start_index = b0;
      attr->end_index = b1;
      const int type = attr->klass->type;
      auto slot = std::find_if(lastOfType.begin(), lastOfType.end(), [type](const auto& e) { return e.first == type; });
      if (slot == lastOfType.end()) slot = lastOfType.insert(lastOfType.end(), {type, nullptr});
      PangoAttribute*& last = slot->second;
      // The comparison looks at type and value, not at the range, so touching ranges are tested
      // separately. Three touching runs in the same font end up with one font attribute over all
      // three.
      if (last && last->end_index == b0 && pango_attribute_equal(last, attr)) {
        last->end_index = b1;
        pango_attribute_destroy(attr);
        return;
      }
      last = attr;
      attrs.push_back(attr);
    };
    PangoFontDescription* d = describeFont(f);
    add(pango_attr_font_desc_new(d));
    // The attribute holds its own copy of the description.
    pango_font_description_free(d);
    Color fg = a.foregroundColor.value_or(Color::blackColor());
    add(pango_attr_foreground_new(c16(fg.red()), c16(fg.green()), c16(fg.blue())));
    // Pango reads an alpha of 0 as none given, and draws such text opaque:
    // clear text gets the least alpha there is.
    add(pango_attr_foreground_alpha_new(std::max<guint16>(1, c16(fg.alpha()))));
    // A clear background gets no attribute at all, because an alpha of 0 would be taken as none
    // given and paint an opaque box.
    if (a.backgroundColor && !a.backgroundColor->isClear()) {
      const Color& bg = *a.backgroundColor;
      add(pango_attr_background_new(c16(bg.red()), c16(bg.green()), c16(bg.blue())));
      add(pango_attr_background_alpha_new(c16(bg.alpha())));
    }
    // A style set to 0 means no underline; other values than the double one draw a single line.
    if (a.underlineStyle && *a.underlineStyle) {
      add(pango_attr_underline_new(*a.underlineStyle == kUnderlineStyleDouble ? PANGO_UNDERLINE_DOUBLE
                                                                               : PANGO_UNDERLINE_SINGLE));
      if (a.underlineColor)
        add(pango_attr_underline_color_new(c16(a.underlineColor->red()), c16(a.underlineColor->green()),
                                           c16(a.underlineColor->blue())));
    }
    // In Pango units: a kern of 0.5 points is 512.
    if (a.kern) add(pango_attr_letter_spacing_new(platform::saturatingCast<int>(*a.kern * PANGO_SCALE)));
    if (a.baselineOffset) add(pango_attr_rise_new(platform::saturatingCast<int>(*a.baselineOffset * PANGO_SCALE)));
    double attachH = 0;
    if (a.attachment) {
      Size as = a.attachmentSize.value_or(a.attachment->size());
      // The box starts one picture height above the baseline and ends on it: for a 20 point
      // picture y is -20480 units. drawAtPoint places the picture by the same rule.
      PangoRectangle rect{0, platform::saturatingCast<int>(-as.height * PANGO_SCALE), platform::saturatingCast<int>(as.width * PANGO_SCALE),
                          platform::saturatingCast<int>(as.height * PANGO_SCALE)};
      // One shape per character of the run.
      for (size_t u = r.location; u < r.end(); ++u) {
        guint c0 = static_cast<guint>(byteAt(u));
        guint c1 = static_cast<guint>(byteAt(u + 1));
        // Shapes go straight into the list and not through `add`, which would widen one shape over
        // neighbouring characters of equal size.
        PangoAttribute* shape = pango_attr_shape_new(&rect, &rect);
        shape->start_index = c0;
        shape->end_index = c1;
        attrs.push_back(shape);
        impl_->attachments.push_back({c0, a.attachment, as});
      }
      attachH = as.height;
    }
    // Recorded even without a picture: measureLines needs the font size of each run.
    impl_->metrics.push_back({b0, b1, f.pointSize(), attachH});
  });
  PangoAttrList* list = pango_attr_list_new();
  // Text shows as typed: a word cut at a line's end gets no hyphen.
  PangoAttribute* noHyphens = pango_attr_insert_hyphens_new(FALSE);
  noHyphens->start_index = 0;
  noHyphens->end_index = PANGO_ATTR_INDEX_TO_TEXT_END;
  pango_attr_list_insert(list, noHyphens);
  // The list takes over each attribute, so none of them is freed here.
  for (PangoAttribute* attr : attrs) pango_attr_list_insert(list, attr);
  impl_->attributeCount = attrs.size() + 1;
  pango_layout_set_attributes(layout, list);
  // The layout has its own reference by now.
  pango_attr_list_unref(list);
  {
    PangoFontDescription* d = describeFont(baseFont);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
  }
  impl_->style = ps;

  bool wraps = finite(size.width);
  if (wraps) {
    pango_layout_set_width(layout, platform::saturatingCast<int>(size.width * PANGO_SCALE));
    // The word mode still breaks inside a word that is wider than a whole line.
    pango_layout_set_wrap(layout, ps.lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  } else {
    // A width of -1 turns wrapping off, so only line breaks in the text start new lines.
    pango_layout_set_width(layout, -1);
  }
  switch (ps.alignment) {
    case TextAlignment::Center: pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER); break;
    case TextAlignment::Right: pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT); break;
    case TextAlignment::Justified: pango_layout_set_justify(layout, TRUE); break;
    default: pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT); break;
  }
  if (ps.firstLineHeadIndent > 0) pango_layout_set_indent(layout, platform::saturatingCast<int>(ps.firstLineHeadIndent * PANGO_SCALE));

  // One pass over the lines, the runs' metrics and one layout iterator
  // together: both are in text order.
  auto measureLines = [&]() {
    // This runs again after ellipsizing, so both lists are emptied first. They are filled in step,
    // and index i means the same line in both.
    lines_.clear();
    impl_->lines.clear();
    double top = 0;
    const auto& metrics = impl_->metrics;
    size_t firstMetric = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    GSList* it = pango_layout_get_lines_readonly(layout);
    for (int index = 0; it; it = it->next, ++index) {
      auto* line = static_cast<PangoLayoutLine*>(it->data);
      size_t b0 = static_cast<size_t>(line->start_index), b1 = b0 + static_cast<size_t>(line->length);
      double maxSize = 0, attach = 0;
      while (firstMetric < metrics.size() && metrics[firstMetric].byteEnd <= b0) ++firstMetric;
      // The bound of at least b0 + 1 lets an empty line take the run at its start and so get that
      // font's height. A run over several lines is met again for each, since the skip above passes
      // only runs that ended.
      for (size_t k = firstMetric; k < metrics.size() && metrics[k].byteStart < std::max(b1, b0 + 1); ++k) {
        if (metrics[k].byteEnd <= b0) continue;
        maxSize = std::max(maxSize, metrics[k].size);
        attach = std::max(attach, metrics[k].attachmentHeight);
      }
      // No run touches the line, as in an empty text.
      if (maxSize == 0) maxSize = baseFont.pointSize();
      // Heights come from the font size, not from Pango: 20 points give 19 + 5 = 24. A 40 point
      // picture raises the ascent to 40 and the line to 45, leaving the descent alone.
      double ascent = std::max(maxSize * 0.95, attach), descent = maxSize * 0.25;
      double h = ascent + descent;
      // From the baseline down to the line's bottom edge.
      double below = descent;
      if (ps.lineHeightMultiple > 0) {
        const double grown = h * ps.lineHeightMultiple;
        // The growth is split evenly above and below: a line of 24 at 1.5 becomes 36, with the
        // baseline 5 + 6 = 11 above its bottom edge.
        below += (grown - h) / 2;
        h = grown;
      }
      if (ps.minimumLineHeight > 0) h = std::max(h, ps.minimumLineHeight);
      // Applied after the minimum, so the maximum wins when they conflict. Both leave `below` as
      // it is and thus add or take height above the baseline.
      if (ps.maximumLineHeight > 0) h = std::min(h, ps.maximumLineHeight);
      PangoRectangle logical;
      pango_layout_line_get_extents(line, nullptr, &logical);
      // The line's x within the layout width (alignment).
      if (index > 0) pango_layout_iter_next_line(iter);
      PangoRectangle lineLogical;
      // The iterator's extents carry the shift from alignment and indent, which the line's own
      // extents lack.
      pango_layout_iter_get_line_extents(iter, nullptr, &lineLogical);
      // Spacing goes between lines, not before the first or after the last.
      if (index > 0) top += ps.lineSpacing;
      // The baseline is measured up from the bottom edge: height 24 with 5 below puts it at top +
      // 19. The min keeps it inside a line cut lower than its descent.
      lines_.push_back({top, h, top + h - std::min(below, h), lineLogical.x / double(PANGO_SCALE),
                        logical.width / double(PANGO_SCALE), b0, b1});
      impl_->lines.push_back(line);
      top += h;
    }
    pango_layout_iter_free(iter);
  };
  measureLines();

  // Lines that fit the limit and the height.
  size_t allowed = lines_.size();
  if (maxLines > 0) allowed = std::min(allowed, static_cast<size_t>(maxLines));
  // The small allowance keeps a line that overshoots by rounding. Lines of 24 in a height of 50
  // leave two; a height below the first line leaves none, and the used size becomes zero.
  if (finite(size.height)) {
    size_t fit = 0;
    for (const auto& l : lines_)
      if (l.top + l.height <= size.height + 0.01) ++fit;
    allowed = std::min(allowed, std::max<size_t>(fit, 0));
  }
  if (allowed < lines_.size()) {
    truncated_ = true;
    bool ellipsize = ps.lineBreakMode == LineBreakMode::TruncateTail ||
                     ps.lineBreakMode == LineBreakMode::TruncateHead ||
                     ps.lineBreakMode == LineBreakMode::TruncateMiddle;
    // An ellipsis needs a width to cut against and at least one line to stand in; otherwise
    // surplus lines are just dropped.
    if (ellipsize && allowed > 0 && wraps) {
      // A negative height is a number of lines, and Pango applies it to each paragraph. Several
      // paragraphs can still give too many lines, which the resizing below removes.
      pango_layout_set_height(layout, -static_cast<int>(allowed));
      // An ellipsis at the start or in the middle is used only when a single line remains; with
      // more lines it goes to the end of the text shown.
      pango_layout_set_ellipsize(layout, allowed == 1 && ps.lineBreakMode == LineBreakMode::TruncateHead ? PANGO_ELLIPSIZE_START
                                         : allowed == 1 && ps.lineBreakMode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                                                          : PANGO_ELLIPSIZE_END);
      // Changing the layout makes Pango build new lines, so the stored line pointers and measures
      // must be fetched anew.
      measureLines();
    }
    // Both lists are cut alike, since drawing and hit testing index them together.
    if (lines_.size() > allowed) lines_.resize(allowed);
    if (impl_->lines.size() > allowed) impl_->lines.resize(allowed);
  }
  double w = 0, h = 0;
  for (const auto& l : lines_) {
    // For left and natural alignment x is an indent and belongs to the used width. For the others
    // it is slack: 100 points centred in 300 count as 100, not 200.
    w = std::max(w, l.width + (ps.alignment == TextAlignment::Left || ps.alignment == TextAlignment::Natural ? l.x : 0));
    h = l.top + l.height;
  }
  if (wraps) w = std::min(w, size.width);
  used_ = {w, h};
}

size_t TextLayout::approximateBytes() const {
  // Pango's own: per character its breaks (and our UTF-16 table), per
  // attribute a node, per run its item and glyphs, per line a record.
  constexpr size_t kPerAttribute = 64, kPerRun = 160, kPerLine = 64;
  // The text counts twice, for the copy here and the one inside Pango.
  size_t bytes = sizeof(TextLayout) + sizeof(Impl) + 2 * impl_->text.capacity();
  if (!impl_->layout) return bytes;
  const auto characters = static_cast<size_t>(std::max(0, pango_layout_get_character_count(impl_->layout)));
  // One break record more than there are characters, for the position after the last.
  bytes += (characters + 1) * (sizeof(PangoLogAttr) + sizeof(size_t));
  bytes += impl_->attributeCount * kPerAttribute;
  for (GSList* l = pango_layout_get_lines_readonly(impl_->layout); l; l = l->next) {
    bytes += kPerLine;
    for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
      const auto* run = static_cast<const PangoGlyphItem*>(r->data);
      bytes += kPerRun + g_slist_length(run->item->analysis.extra_attrs) * kPerAttribute;
      if (run->glyphs) bytes += static_cast<size_t>(run->glyphs->num_glyphs) * (sizeof(PangoGlyphInfo) + sizeof(gint));
    }
  }
  bytes += impl_->metrics.capacity() * sizeof(Impl::Metric) + impl_->attachments.capacity() * sizeof(Impl::Attachment) +
           impl_->lines.capacity() * sizeof(PangoLayoutLine*) + lines_.capacity() * sizeof(Line);
  return bytes;
}

TextLayout::~TextLayout() {
  // This frees the lines too, which is why the pointers in `lines` are not released one by one.
  if (impl_->layout) g_object_unref(impl_->layout);
  delete impl_;
}

std::vector<Rect> TextLayout::lineRects() const {
  std::vector<Rect> out;
  for (const auto& l : lines_) out.push_back({l.x, l.top, l.width, l.height});
  return out;
}

void TextLayout::drawAtPoint(GraphicsContext& g, Point origin) const {
  cairo_t* cr = g.cairo();
  cairo_save(cr);
  // Brings the thread's context in line with the target's transformation and options before glyphs
  // are drawn.
  pango_cairo_update_context(cr, threadContext());
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    // Pango draws a single line from its baseline, so the current point is the baseline and not
    // the line's top.
    cairo_move_to(cr, origin.x + l.x, origin.y + l.baseline);
    pango_cairo_show_layout_line(cr, impl_->lines[i]);
  }
  // Pictures and lines are both in text order.
  size_t i = 0;
  for (const auto& a : impl_->attachments) {
    while (i < lines_.size() && a.byte >= lines_[i].byteEnd) ++i;
    // This picture and those after it lie past the last line kept.
    if (i == lines_.size()) break;
    const Line& l = lines_[i];
    if (a.byte < l.byteStart) continue;
    int x = 0;
    // The offset counts from the line's own left edge, so l.x is added below.
    pango_layout_line_index_to_x(impl_->lines[i], static_cast<int>(a.byte), FALSE, &x);
    Rect r{origin.x + l.x + x / double(PANGO_SCALE), origin.y + l.baseline - a.size.height, a.size.width,
           a.size.height};
    a.image->drawInRect(g, r);
  }
  cairo_restore(cr);
}

// Strict hit test: above, below or beside the text, and in the spacing between lines, it answers
// kNotFound. A line's bottom edge no longer belongs to it, so two touching lines do not both
// match.
size_t TextLayout::characterIndexAtPoint(Point p) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (p.y < l.top || p.y >= l.top + l.height) continue;
    if (p.x < l.x || p.x > l.x + l.width) return text::kNotFound;
    int index = 0, trailing = 0;
    if (!pango_layout_line_x_to_index(impl_->lines[i], platform::saturatingCast<int>((p.x - l.x) * PANGO_SCALE), &index, &trailing))
      return text::kNotFound;
    // `trailing` is left out on purpose of the result: it is the character under the point,
    // whichever half was hit.
    return text::utf16OffsetOfByte(impl_->text, static_cast<size_t>(index));
  }
  return text::kNotFound;
}

// Unlike the strict test this finds a place for any point: above the text the first line is used,
// below it the last, and beside a line its start or end. Without lines the caret stands at 0.
size_t TextLayout::caretIndexAtPoint(Point p) const {
  if (lines_.empty()) return 0;
  size_t i = 0;
  while (i + 1 < lines_.size() && p.y >= lines_[i].top + lines_[i].height) ++i;
  const Line& l = lines_[i];
  size_t byte = l.byteStart;
  if (p.x >= l.x + l.width) {
    byte = l.byteEnd;
  } else if (p.x > l.x) {
    int index = 0, trailing = 0;
    pango_layout_line_x_to_index(impl_->lines[i], platform::saturatingCast<int>((p.x - l.x) * PANGO_SCALE), &index, &trailing);
    byte = static_cast<size_t>(std::max(index, 0));
    // Past the middle of a character: behind it (trailing counts its code points).
    const std::string& t = impl_->text;
    for (int k = 0; k < trailing && byte < t.size(); ++k)
      byte = static_cast<size_t>(g_utf8_next_char(t.c_str() + byte) - t.c_str());
    // Stepping over the trailing code points must not carry the caret onto the next line.
    byte = std::clamp(byte, l.byteStart, l.byteEnd);
  }
  return text::utf16OffsetOfByte(impl_->text, byte);
}

std::vector<Rect> TextLayout::rectsForRange(Range16 range) const {
  std::vector<Rect> out;
  if (!range.found() || range.length == 0) return out;
  // The table made in the constructor gives both ends in bytes, without walking the text for each
  // call.
  const int b0 = static_cast<int>((*impl_->byteAt)(range.location));
  const int b1 = static_cast<int>((*impl_->byteAt)(range.end()));
  // The first line that ends after the range starts; lines are in text order.
  auto first = std::partition_point(lines_.begin(), lines_.end(),
                                    [&](const Line& l) { return static_cast<int>(l.byteEnd) <= b0; });
  for (auto line = first; line != lines_.end() && static_cast<int>(line->byteStart) < b1; ++line) {
    const Line& l = *line;
    int s = std::max(b0, static_cast<int>(l.byteStart)), e = std::min(b1, static_cast<int>(l.byteEnd));
    if (e <= s) continue;
    int* ranges = nullptr;
    int n = 0;
    // One line can give several pieces where writing directions mix. These x values count from the
    // layout's left edge, alignment included, so l.x is not added as it is in drawAtPoint.
    pango_layout_line_get_x_ranges(impl_->lines[static_cast<size_t>(line - lines_.begin())], s, e, &ranges, &n);
    for (int k = 0; k < n; ++k) {
      double x0 = ranges[2 * k] / double(PANGO_SCALE), x1 = ranges[2 * k + 1] / double(PANGO_SCALE);
      out.push_back({x0, l.top, x1 - x0, l.height});
    }
    // Pango allocates the array for each call and leaves it to the caller.
    g_free(ranges);
  }
  return out;
}

// ---- measuring ---------------------------------------------------------------

namespace {

AttributedString textPlain(const std::string& text, const Font& font, LineBreakMode mode) {
  TextAttributes a;
  a.font = font;
  ParagraphStyle ps;
  ps.lineBreakMode = mode;
  a.paragraphStyle = ps;
  return AttributedString(text, a);
}

// Rounds up so that text fits a frame of whole points. The tiny subtraction keeps a 24 with a
// floating-point speck on top from becoming 25, while 24.2 still does.
Size ceilSize(Size s) { return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)}; }

// Cells measure the same short texts (times, names) each time they are set
// up: the latest measures are kept. Fonts are pinned, so a measure holds
// for as long as the process runs.
platform::Cache<std::string, Size>& textMeasurerRecentSizes() {
  static auto& sizes = platform::processCache<std::string, Size>("TextMeasurerRecentSizes", 512);
  return sizes;
}

}  // namespace

Size TextMeasurer::sizeWithFont(const std::string& text, const Font& font) {
  if (text.empty()) return {0, 0};
  // No width or height limit and at most one line, so text with line breaks is measured by its
  // first line.
  TextLayout l(textPlain(text, font, LineBreakMode::WordWrap), {0, 0}, 1);
  return ceilSize(l.suggestedFrameSize());
}

Size TextMeasurer::sizeWithFontForWidthLineBreakMode(const std::string& text, const Font& font, double width,
                                                     LineBreakMode mode) {
  if (text.empty()) return {0, 0};
  TextLayout l(textPlain(text, font, mode), {width, 0}, 1);
  Size s = l.suggestedFrameSize();
  // The measure is capped before rounding, so a fractional width of 50.5 can come back as 51.
  return ceilSize({std::min(s.width, width), s.height});
}

Size TextMeasurer::sizeWithFontConstrainedToSize(const std::string& text, const Font& font, Size max,
                                                 LineBreakMode mode) {
  if (text.empty()) return {0, 0};
  char bounds[128];
  // Seventeen digits tell any two different doubles apart, so measures for nearly equal bounds do
  // not share an entry.
  std::snprintf(bounds, sizeof bounds, "%.17g|%.17g|%.17g|%d|%d|", max.width, max.height, font.pointSize(),
                font.isBold() ? 1 : 0, static_cast<int>(mode));
  // Text of free length comes last, behind a separator that keeps the font's name from running
  // into it.
  std::string key = bounds + font.fontName() + '\x1f' + text;
  auto& sizes = textMeasurerRecentSizes();
  if (auto hit = sizes.objectForKey(key)) return *hit;
  TextLayout l(textPlain(text, font, mode), max, 0);
  Size measured = ceilSize(l.suggestedFrameSize());
  // The key is moved away here, so this has to be its last use.
  sizes.setObjectForKey(measured, std::move(key));
  return measured;
}

Rect TextMeasurer::boundingRectWithSize(const AttributedString& s, Size size, unsigned options) {
  if (s.length() == 0) return {};
  // Without the flag the size is ignored and one unbounded line is measured.
  bool multi = options & kStringDrawingUsesLineFragmentOrigin;
  TextLayout l(s, multi ? size : Size{0, 0}, multi ? 0 : 1);
  // The size is not rounded up here, unlike in the functions above; a caller that needs whole
  // points rounds it.
  return {0, 0, l.suggestedFrameSize().width, l.suggestedFrameSize().height};
}

}  // namespace platform::ui
