/*
 * Turns elements into attributed text, whether they come from a gumbo parse tree or from calls on
 * the Writer. Both routes drive one Builder: enter pushes a copy of the enclosing style and
 * changes it, leave pops it, and text, image and newline append to the output under the style on
 * top. Enter and leave must pair up, as the bottom entry holds the defaults. Two flags carry
 * whitespace collapsing across calls, so a blank at the end of one element and another at the
 * start of the next become one.
 */
#include "platform/ui/HtmlText.h"

#include "platform/core/Text.h"
#include "platform/ui/Image.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform::ui {

namespace {

std::string htmlTextLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

// A number at the start of `v`, if any.
std::optional<double> leadingNumber(const std::string& v) {
  const char* s = v.c_str();
  char* end = nullptr;
  double d = std::strtod(s, &end);
  // What follows the number is ignored, so "18px" gives 18. Text with no number at its start gives
  // nothing, and neither do "inf", "nan" or a value that overflows.
  if (end == s || !std::isfinite(d)) return std::nullopt;
  return d;
}

// The value belongs to the parse tree and is gone once the tree is destroyed; null means the
// attribute is absent.
const char* attribute(const GumboElement& e, const char* name) {
  const GumboAttribute* a = gumbo_get_attribute(&e.attributes, name);
  return a ? a->value : nullptr;
}

}  // namespace

// What reading makes of the elements, one by one, whether they come from a
// parsed document or straight from a writer.
class HtmlText::Builder {
  // The style in force inside one open element. Children start from a copy, so what they change
  // ends with them.
  struct State {
    TextAttributes attrs;
    ParagraphStyle paragraph;
    // "white-space: pre" or "pre-wrap", or inside `pre`: blanks, tabs and
    // line breaks stay as written.
    bool keepsWhitespace = false;
    // A `p` or `div`: its end ends the line.
    bool block = false;
  };

 public:
  enum class Kind { Inline, Block, Anchor, Pre, Bold };

  Builder(const Font& font, const HtmlText::ImageResolver& images) : images_(images) {
    State s;
    s.attrs.font = font;
    s.attrs.foregroundColor = Color::blackColor();
    stack_.push_back(s);
  }

  void walk(const GumboNode* node) {
    switch (node->type) {
      case GUMBO_NODE_DOCUMENT:
        children(node->v.document.children);
        break;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        element(node->v.element);
        break;
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
      case GUMBO_NODE_WHITESPACE:
        // Whitespace nodes go the same way as text, so the blank between two inline elements is
        // not lost.
        text(node->v.text.text);
        break;
      case GUMBO_NODE_COMMENT:
        break;
    }
  }

  AttributedString result() && { return std::move(out_); }

  // An element's start: `style` and `href` as its attributes hold them
  // (null when it has none).
  void enter(Kind kind, const char* style, const char* href) {
    bool block = kind == Kind::Block;
    // Before the push, so the line feed takes the style of the enclosing element, not of the new
    // block.
    if (block) startBlock();
    State s = stack_.back();
    // Set afresh, not inherited: a span inside a paragraph must not end the line when it closes.
    s.block = block;
    if (kind == Kind::Anchor) {
      s.attrs.link = href ? std::string(href) : std::string();
      s.attrs.foregroundColor = Color(0, 0, 0.93, 1);
      s.attrs.underlineStyle = kUnderlineStyleSingle;
    }
    if (kind == Kind::Pre) s.keepsWhitespace = true;
    if (kind == Kind::Bold) s.attrs.font = Font::boldSystemFontOfSize(s.attrs.font->pointSize());
    // Last, so that the element's own style can override the link's colour and underline or the
    // bold font.
    if (style) applyStyle(style, s, block);
    stack_.push_back(std::move(s));
  }

  // The end of the element entered last.
  void leave() {
    bool block = stack_.back().block;
    stack_.pop_back();
    if (block) endBlock();
  }

  void newline() {
    out_.appendString("\n", current());
    atLineStart_ = true;
    // A blank before the break is dropped, not carried to the next line.
    pendingSpace_ = false;
  }

  void text(std::string_view raw) {
    if (stack_.back().keepsWhitespace) return keptText(raw);
    std::string collapsed;
    for (char c : raw) {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        pendingSpace_ = true;
        continue;
      }
      // A blank is written only when a character follows it on the same line. "a " and then " b"
      // give "a", then " b": one blank, under the second text's style.
      if (pendingSpace_ && !atLineStart_ && (!collapsed.empty() || out_.length() > 0)) collapsed += ' ';
      pendingSpace_ = false;
      atLineStart_ = false;
      collapsed += c;
    }
    if (!collapsed.empty()) out_.appendString(collapsed, current());
  }

  void image(const char* src, const char* width, const char* height) {
    std::shared_ptr<Image> picture;
    if (src && *src) picture = images_ ? images_(src) : Image::imageNamed(src);
    std::optional<double> w, h;
    if (width) w = leadingNumber(width);
    if (height) h = leadingNumber(height);
    Size size = picture ? picture->size() : Size{0, 0};
    // Each side is replaced on its own: width 40 on a 20 by 10 picture gives 40 by 10. Negative
    // values and those from 10000 up leave the picture's own side.
    if (w && *w >= 0 && *w < 10000) size.width = *w;
    if (h && *h >= 0 && *h < 10000) size.height = *h;
    // Nothing is shown when a side is still unknown, as with a missing picture that gave only its
    // width.
    if (size.width <= 0 || size.height <= 0) return;
    if (!picture) picture = Image::imageWithColorSize(Color::clearColor(), size, 1);
    if (pendingSpace_ && !atLineStart_) out_.appendString(" ", current());
    pendingSpace_ = false;
    atLineStart_ = false;
    TextAttributes a = current();
    a.attachment = picture;
    a.attachmentSize = size;
    out_.appendString("\xEF\xBF\xBC", a);  // U+FFFC, the object replacement character
  }

 private:
  void children(const GumboVector& v) {
    for (unsigned i = 0; i < v.length; ++i) walk(static_cast<const GumboNode*>(v.data[i]));
  }

  void element(const GumboElement& e) {
    switch (e.tag) {
      case GUMBO_TAG_HEAD:
      case GUMBO_TAG_STYLE:
      case GUMBO_TAG_SCRIPT:
      case GUMBO_TAG_TITLE:
        return;
      case GUMBO_TAG_BR:
        newline();
        return;
      case GUMBO_TAG_IMG:
        image(attribute(e, "src"), attribute(e, "width"), attribute(e, "height"));
        return;
      default:
        break;
    }
    Kind kind = e.tag == GUMBO_TAG_P || e.tag == GUMBO_TAG_DIV   ? Kind::Block
                : e.tag == GUMBO_TAG_A                          ? Kind::Anchor
                : e.tag == GUMBO_TAG_PRE                        ? Kind::Pre
                : e.tag == GUMBO_TAG_B || e.tag == GUMBO_TAG_STRONG ? Kind::Bold
                                                                : Kind::Inline;
    enter(kind, attribute(e, "style"), kind == Kind::Anchor ? attribute(e, "href") : nullptr);
    children(e.children);
    leave();
  }

  void applyStyle(std::string_view style, State& s, bool block) {
    Font font = *s.attrs.font;
    std::optional<std::string> family;
    // The declarations between semicolons, read in place.
    for (size_t begin = 0; begin <= style.size();) {
      // The last declaration may lack its semicolon; end is then the length, and begin moves one
      // past it and stops the loop.
      size_t end = std::min(style.find(';', begin), style.size());
      std::string_view decl = style.substr(begin, end - begin);
      begin = end + 1;
      size_t colon = decl.find(':');
      if (colon == std::string_view::npos) continue;
      std::string name = htmlTextLower(trimmed(decl.substr(0, colon)));
      std::string value = trimmed(decl.substr(colon + 1));
      if (name == "font-size") {
        if (auto n = leadingNumber(value); n && *n > 0 && *n < 1000) font = font.fontWithSize(*n);
      } else if (name == "font-family") {
        family = text::trimCharacters(value, "\"' ");
      } else if (name == "color") {
        if (auto c = HtmlText::colorFromCss(value)) s.attrs.foregroundColor = *c;
      } else if (name == "text-decoration") {
        s.attrs.underlineStyle = htmlTextLower(value).find("underline") != std::string::npos ? kUnderlineStyleSingle
                                                                                     : kUnderlineStyleNone;
      } else if (name == "text-align" && block) {
        std::string v = htmlTextLower(value);
        s.paragraph.alignment = v == "center"    ? TextAlignment::Center
                                : v == "right"   ? TextAlignment::Right
                                : v == "justify" ? TextAlignment::Justified
                                                 : TextAlignment::Left;
      } else if (name == "white-space") {
        std::string v = htmlTextLower(value);
        s.keepsWhitespace = v == "pre" || v == "pre-wrap" || v == "break-spaces";
      } else if (name == "line-height" && block) {
        lineHeight_ = value;
      }
    }
    // After the loop, so that family and size may come in either order.
    if (family && !family->empty()) font = Font::fontWithNameSize(*family, font.pointSize());
    s.attrs.font = font;
    // Also after the loop, because a factor needs the final font size: "line-height: 1.5em;
    // font-size: 20px" gives a least height of 30.
    if (block && !lineHeight_.empty()) {
      // "18px" is a height; "1.1" a line height relative to the line's own
      // (the lines grow by a tenth); "1.5em" a factor of the font size.
      if (auto n = leadingNumber(lineHeight_); n && *n > 0 && *n < 1000) {
        if (lineHeight_.find("px") != std::string::npos)
          s.paragraph.minimumLineHeight = *n;
        else if (lineHeight_.find_first_not_of("0123456789. ") == std::string::npos)
          s.paragraph.lineHeightMultiple = std::min(*n, 10.0);
        else
          s.paragraph.minimumLineHeight = *n * font.pointSize();
      }
      // Emptied so that a later block without a line height does not take this one.
      lineHeight_.clear();
    }
  }

  void startBlock() {
    // Opens a new line only where there is something to part from: text and then a paragraph give
    // two lines, while blocks nested at the very start add none.
    if (out_.length() > 0 && !endsWithNewline()) newline();
  }
  // Writes no line feed itself; the next block's start does, so the last paragraph leaves none at
  // the end. Blanks between the two are dropped.
  void endBlock() { atLineStart_ = true; }

  // Looks at the output because atLineStart_ is also true after a block's end, where no line feed
  // stands yet.
  bool endsWithNewline() const { return !out_.string().empty() && out_.string().back() == '\n'; }

  TextAttributes current() const {
    TextAttributes a = stack_.back().attrs;
    a.paragraphStyle = stack_.back().paragraph;
    return a;
  }

  // As written; the parser has already made every line break a line feed.
  void keptText(std::string_view raw) {
    std::string kept(raw);
    if (kept.empty()) return;
    if (pendingSpace_ && !atLineStart_) kept.insert(kept.begin(), ' ');
    pendingSpace_ = false;
    atLineStart_ = kept.back() == '\n';
    out_.appendString(kept, current());
  }

  // Held by reference: the resolver must outlive the builder.
  const HtmlText::ImageResolver& images_;
  std::vector<State> stack_;
  AttributedString out_;
  bool atLineStart_ = true;
  bool pendingSpace_ = false;
  std::string lineHeight_;
};


std::optional<Color> HtmlText::colorFromCss(const std::string& raw) {
  std::string v = htmlTextLower(trimmed(raw));
  if (v == "black") return Color::blackColor();
  if (v == "white") return Color::whiteColor();
  if (v == "red") return Color(1, 0, 0, 1);
  if (v == "green") return Color(0, 0.5, 0, 1);
  if (v == "blue") return Color(0, 0, 1, 1);
  if (v.size() < 2 || v[0] != '#') return std::nullopt;
  std::string hex = v.substr(1);
  // Checked digit by digit, since strtoul would stop quietly at the first bad one.
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  // "#0af" becomes "00aaff".
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() != 6) return std::nullopt;
  unsigned n = static_cast<unsigned>(std::strtoul(hex.c_str(), nullptr, 16));
  // "#0080ff" gives 0, 128/255 (about 0.502) and 1.
  return Color(((n >> 16) & 255) / 255.0, ((n >> 8) & 255) / 255.0, (n & 255) / 255.0, 1);
}

AttributedString HtmlText::attributedStringFromHtml(const std::string& html, const Font& font,
                                                    const ImageResolver& images) {
  GumboOutput* doc = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  Builder b(font, images);
  b.walk(doc->document);
  // The tree can go first: the builder's text and links are its own strings.
  gumbo_destroy_output(&kGumboDefaultOptions, doc);
  return std::move(b).result();
}

// The builder refers to the member, not the parameter, so images_ has to stay declared before
// builder_; it is then made first and destroyed last.
HtmlText::Writer::Writer(const Font& font, ImageResolver images)
    : images_(std::move(images)), builder_(std::make_unique<Builder>(font, images_)) {}

HtmlText::Writer::~Writer() = default;

void HtmlText::Writer::openParagraph(const std::string& style) {
  builder_->enter(Builder::Kind::Block, style.c_str(), nullptr);
}

void HtmlText::Writer::openAnchor(const std::string& href, const std::string& style) {
  builder_->enter(Builder::Kind::Anchor, style.c_str(), href.c_str());
}

void HtmlText::Writer::openSpan(const std::string& style) {
  builder_->enter(Builder::Kind::Inline, style.c_str(), nullptr);
}

// Call it once for each open call; one more would pop the defaults that later text reads.
void HtmlText::Writer::close() { builder_->leave(); }

void HtmlText::Writer::text(std::string_view s) {
  if (!s.empty()) builder_->text(s);
}

void HtmlText::Writer::image(const std::string& src, const std::string& width, const std::string& height) {
  builder_->image(src.c_str(), width.c_str(), height.c_str());
}

void HtmlText::Writer::lineBreak() { builder_->newline(); }

AttributedString HtmlText::Writer::result() && { return std::move(*builder_).result(); }

}  // namespace platform::ui
