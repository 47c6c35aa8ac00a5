#pragma once
// Attributed text, measuring and layout with pango at 72 dpi (a point is a
// unit), hinting off. A line is 1.2 × its largest point size high with the
// baseline at 0.95 × that size; a line height multiple makes it that many
// times as high, the added room shared above and below the text. Ranges are in UTF-16 units; any thread.
#include "platform/core/Text.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

using text::Range16;

struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::Natural;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  double lineSpacing = 0;  // added between lines
  double lineHeightMultiple = 0;  // 0 = the line's own height
  double minimumLineHeight = 0;
  double maximumLineHeight = 0;  // 0 = no limit
  double firstLineHeadIndent = 0;
  double paragraphSpacing = 0;
  bool operator==(const ParagraphStyle&) const = default;
};

enum UnderlineStyle { kUnderlineStyleNone = 0, kUnderlineStyleSingle = 1, kUnderlineStyleDouble = 9 };

// Each field is one attribute; unset fields are absent.
struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> foregroundColor;
  std::optional<Color> backgroundColor;
  std::optional<int> underlineStyle;
  std::optional<Color> underlineColor;
  std::optional<double> kern;
  std::optional<std::string> link;
  // An inline picture drawn in place of the run (one U+FFFC character).
  std::shared_ptr<Image> attachment;
  std::optional<Size> attachmentSize;  // default: the picture's size
  std::optional<ParagraphStyle> paragraphStyle;
  std::optional<double> baselineOffset;

  // Sets every field that `other` has.
  void merge(const TextAttributes& other);
  bool operator==(const TextAttributes& o) const;
};

class AttributedString {
 public:
  AttributedString() = default;
  explicit AttributedString(std::string text, TextAttributes attrs = {});

  const std::string& string() const { return text_; }
  size_t length() const { return length16_; }

  // A range past the end is clipped and logged.
  void setAttributes(const TextAttributes& attrs, Range16 range);
  void addAttributes(const TextAttributes& attrs, Range16 range);
  TextAttributes attributesAtIndex(size_t index, Range16* effectiveRange = nullptr) const;
  void appendAttributedString(const AttributedString& other);
  void appendString(const std::string& text, const TextAttributes& attrs = {});
  void replaceCharactersInRangeWithAttributedString(Range16 range, const AttributedString& s);
  AttributedString attributedSubstringFromRange(Range16 range) const;
  // Every run of equal attributes, in order.
  void enumerateAttributes(const std::function<void(const TextAttributes&, Range16)>& fn) const;
  // Lets `fn` change the attributes of every run in place, in order, then
  // merges neighbours made alike: one pass, where an addAttributes per run
  // would cost the square of the runs.
  void transformAttributes(const std::function<void(TextAttributes&, Range16)>& fn);
  // About the heap the string holds (its text, its runs and their links),
  // for caches bounded by bytes.
  size_t approximateBytes() const;

 private:
  struct Run {
    size_t start, end;  // UTF-16
    TextAttributes attrs;
  };
  bool clip(Range16& range, const char* what) const;
  void splitAt(size_t index);
  void coalesce();

  std::string text_;
  size_t length16_ = 0;
  std::vector<Run> runs_;
};

enum StringDrawingOptions : unsigned {
  kStringDrawingTruncatesLastVisibleLine = 1u << 5,
  kStringDrawingUsesLineFragmentOrigin = 1u << 0,
  kStringDrawingUsesFontLeading = 1u << 1,
};

class TextMeasurer {
 public:
  // One line, rounded up to whole points.
  static Size sizeWithFont(const std::string& text, const Font& font);
  // One line cut to `width` by the break mode, rounded up.
  static Size sizeWithFontForWidthLineBreakMode(const std::string& text, const Font& font, double width,
                                                LineBreakMode mode);
  // Whole lines within the height, rounded up like the phone.
  static Size sizeWithFontConstrainedToSize(const std::string& text, const Font& font, Size max,
                                            LineBreakMode mode = LineBreakMode::WordWrap);
  // Unrounded; without kStringDrawingUsesLineFragmentOrigin the text is one line.
  static Rect boundingRectWithSize(const AttributedString& s, Size size, unsigned options);
};

// A laid-out text (the framesetter's role): line breaking within a width,
// an optional line limit, truncation, drawing in top-left coordinates,
// hit testing and the rectangles of a range.
class TextLayout {
 public:
  // `size.width` <= 0 or infinite: no wrapping. `maxLines` 0 = no limit; the
  // height (when finite) also limits the lines.
  TextLayout(const AttributedString& s, Size size, int maxLines = 0);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  Size suggestedFrameSize() const { return used_; }
  int lineCount() const { return static_cast<int>(lines_.size()); }
  // The lines' rectangles in layout coordinates.
  std::vector<Rect> lineRects() const;
  bool isTruncated() const { return truncated_; }

  void drawAtPoint(GraphicsContext& g, Point origin) const;
  // UTF-16 index of the character at `p`, or NSNotFound when off the text.
  size_t characterIndexAtPoint(Point p) const;
  // UTF-16 index of the caret position nearest to `p`: on the line at its
  // height (the first or last line above or below the text), before or after
  // the character under it; the line's end past its last character.
  size_t caretIndexAtPoint(Point p) const;
  std::vector<Rect> rectsForRange(Range16 range) const;
  // The byte offset in the text where line `index` starts.
  size_t lineByteStart(int index) const { return lines_.at(static_cast<size_t>(index)).byteStart; }

  // Bytes of text laid out by every layout of the process so far (what an
  // editor's keystroke costs is read from it).
  static uint64_t bytesLaidOut();
  // About the heap the layout holds (pango's text, breaks, attributes and
  // glyphs, and our tables of it), for caches bounded by bytes.
  size_t approximateBytes() const;

  struct Impl;

 private:
  struct Line {
    double top, height, baseline, x, width;
    size_t byteStart, byteEnd;
  };
  Impl* impl_;
  std::vector<Line> lines_;
  Size used_;
  bool truncated_ = false;
};

}  // namespace platform::ui
