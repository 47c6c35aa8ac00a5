#include "dazarur_common/Classes/Views/QZExpressionLabel.h"

#include "dazarur_common/Classes/Views/QZExpressionCode.h"
#include "foundation/TwitterText.h"
#include "foundation/UIDevice+Additions.h"
#include "platform/core/Cache.h"
#include "platform/core/Text.h"
#include "platform/core/Testing.h"
#include "platform/ui/HtmlText.h"
#include "platform/core/Saturating.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>

using namespace platform::ui;
namespace text = platform::text;

namespace {

constexpr int kContentViewTag = 110;

const char kAnchorStyle[] = "text-decoration:none; color:#1a85ff;";
const char kAnchorOpen[] = "<a style=\"text-decoration:none; color:#1a85ff;\" href=\"";
const char kHighlightStyle[] = "color:#2B0";
const char kHighlightOpen[] = "<span style=\"color:#2B0\">";
const char kHeartStyle[] = "font-family:apple color emoji";
const char kHeart[] = "<span style=\"font-family:apple color emoji\">&#10084;</span>";
const char kDocumentHead[] =
    "<html>                   <head>                   <style type=\"text/css\">                  body{        "
    "          margin:0;                  padding:0;                  }                  img {                "
    "  vertical-align:middle;                  }                  </style>                  </head>          "
    "        <body>                  ";
const char kDocumentTail[] = "                  </body>                  </html>";
const char kHeartCharacter[] = "\xE2\x9D\xA4";  // U+2764

struct Prefix {
  const char* prefix;
  void (QZExpressionLabelDelegate::*call)(QZExpressionLabel&, const std::string&);
};
// Tested in this order.
const Prefix kPrefixes[] = {
    {"user:", &QZExpressionLabelDelegate::expressionLabelDidClickUserWithName},
    {"topic:", &QZExpressionLabelDelegate::expressionLabelDidClickTopicWithName},
    {"url:", &QZExpressionLabelDelegate::expressionLabelDidClickUrl},
    {"phone:", &QZExpressionLabelDelegate::expressionLabelDidClickPhoneNumber},
    {"email:", &QZExpressionLabelDelegate::expressionLabelDidClickEmail},
    {"keyword:", &QZExpressionLabelDelegate::expressionLabelDidClickKeyword},
};

std::string fixed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

// Text content: every character that could end the text or open markup is
// written as a reference; a line feed, a carriage return or both together
// are one line break.
void appendEscaped(std::string& out, std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&#60;"; break;
      case '>': out += "&#62;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '\r':
        if (i + 1 < s.size() && s[i + 1] == '\n') break;
        out += "<br/>";
        break;
      case '\n': out += "<br/>"; break;
      default: out += c;
    }
  }
}

// An attribute value between double quotes.
std::string attributeEscaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "&#10;";
    else if (c == '\r') out += "&#13;";
    else appendEscaped(out, std::string_view(&c, 1));
  }
  return out;
}

// The link address of an entity, or nothing when its kind is not asked for.
std::optional<std::string> linkAddress(int kind, uint8_t type, const std::string& s) {
  switch (kind) {
    case TwitterTextEntityURL:
      if (type & QZExpressionLabelTypeURL) return "url:" + s;
      break;
    case TwitterTextEntityScreenName:
      if (type & QZExpressionLabelTypeUser) return "user:" + text::trimCharacters(s, "@");
      break;
    case TwitterTextEntityHashtag:
      if (type & QZExpressionLabelTypeTopic) return "topic:" + text::trimCharacters(s, "#");
      break;
    case TwitterTextEntityPhoneNumber:
      if (type & QZExpressionLabelTypePhone) return "phone:" + s;
      break;
    case TwitterTextEntityEmail:
      if (type & QZExpressionLabelTypeEmail) return "email:" + s;
      break;
    case TwitterTextEntityKeyword:
      if (type & QZExpressionLabelTypeKeyword) return "keyword:" + s;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// Where the paragraph's body goes: written out as markup, or straight into
// the attributed text reading that markup would make.
class BodySink {
 public:
  virtual ~BodySink() = default;
  // Plain text as typed: line breaks are the sink's to write.
  virtual void text(std::string_view s) = 0;
  virtual void openAnchor(const std::string& address) = 0;
  virtual void closeAnchor() = 0;
  virtual void openHighlight() = 0;
  virtual void closeHighlight() = 0;
  virtual void heart() = 0;
  // An expression's picture, `side` points square as written.
  virtual void picture(const std::string& name, const std::string& side) = 0;
};

// Markup is only ever made here, from pieces of the plain text, so no piece
// of the text can end up inside a tag or an attribute it did not come from.
class MarkupSink final : public BodySink {
 public:
  void text(std::string_view s) override { appendEscaped(out_, s); }
  void openAnchor(const std::string& address) override {
    out_ += kAnchorOpen;
    out_ += attributeEscaped(address);
    out_ += "\">";
  }
  void closeAnchor() override { out_ += "</a>"; }
  void openHighlight() override { out_ += kHighlightOpen; }
  void closeHighlight() override { out_ += "</span>"; }
  void heart() override { out_ += kHeart; }
  void picture(const std::string& name, const std::string& side) override {
    out_ += "<img src=\"" + attributeEscaped(name) + "\" width=" + side + " height=" + side + ">";
  }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

// The elements the markup sink writes, given to the reader's writer as
// reading them would give them.
class AttributedSink final : public BodySink {
 public:
  explicit AttributedSink(HtmlText::Writer& writer) : writer_(writer) {}
  void text(std::string_view s) override {
    // As `appendEscaped` breaks lines: CR LF, CR and LF each end one.
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] != '\r' && s[i] != '\n') continue;
      writer_.text(s.substr(start, i - start));
      start = i + 1;
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
      writer_.lineBreak();
    }
    writer_.text(s.substr(start));
  }
  void openAnchor(const std::string& address) override { writer_.openAnchor(address, kAnchorStyle); }
  void closeAnchor() override { writer_.close(); }
  void openHighlight() override { writer_.openSpan(kHighlightStyle); }
  void closeHighlight() override { writer_.close(); }
  void heart() override {
    writer_.openSpan(kHeartStyle);
    writer_.text(kHeartCharacter);
    writer_.close();
  }
  void picture(const std::string& name, const std::string& side) override { writer_.image(name, side, side); }

 private:
  HtmlText::Writer& writer_;
};

// Writes the body of the paragraph into a sink.
class BodyWriter {
 public:
  BodyWriter(const std::string& s, const text::Utf16ByteOffsets& offsets, uint8_t type, const Font& font,
             const std::string& highlight, BodySink& sink)
      : offsets_(offsets), type_(type), font_(font), sink_(sink) {
    size_t len = text::length16(s);
    if (highlight.empty()) return;
    for (size_t pos = 0; pos < len;) {
      auto r = text::rangeOfString(s, highlight, text::kCaseInsensitive, text::Range16{pos, len - pos});
      if (!r.found() || r.length == 0) break;
      highlights_.push_back(r);
      pos = r.end();
    }
  }

  // The plain text of [from, to) in UTF-16 units, with expression pictures
  // and highlights.
  void writeText(size_t from, size_t to) {
    size_t pos = from;
    for (const auto& h : highlights_) {
      if (h.end() <= pos || pos >= to) continue;
      if (h.location >= to) break;
      size_t a = std::max(h.location, pos), b = std::min(h.end(), to);
      if (a > pos) writePiece(pos, a);
      sink_.openHighlight();
      writePiece(a, b);
      sink_.closeHighlight();
      pos = b;
    }
    if (pos < to) writePiece(pos, to);
  }

  void writeAnchor(const std::string& address, size_t from, size_t to) {
    sink_.openAnchor(address);
    writeText(from, to);
    sink_.closeAnchor();
  }

 private:
  void writePiece(size_t from, size_t to) {
    std::string_view piece = offsets_.substring(from, to - from);
    if (!(type_ & QZExpressionLabelTypeExpression)) return writePlain(piece);
    // Codes are "[" and "]" around text without brackets ("\[[^\[\]]+\]");
    // the brackets are single bytes, so the scan runs over the bytes.
    size_t pos = 0, open = 0;
    while ((open = piece.find('[', open)) != std::string::npos) {
      size_t close = piece.find_first_of("[]", open + 1);
      if (close == std::string::npos) break;
      if (piece[close] == '[' || close == open + 1) {
        open = close == open + 1 ? close + 1 : close;
        continue;
      }
      auto image = QZExpressionCode::codeStringToImageName(std::string(piece.substr(open, close + 1 - open)));
      if (image && !image->empty()) {
        writePlain(piece.substr(pos, open - pos));
        if (side_.empty()) side_ = fixed(font_.lineHeight());
        sink_.picture(*image, side_);
        pos = close + 1;
      }
      open = close + 1;
    }
    writePlain(piece.substr(pos));
  }

  void writePlain(std::string_view piece) {
    for (size_t at; (at = piece.find(kHeartCharacter)) != std::string_view::npos;) {
      sink_.text(piece.substr(0, at));
      sink_.heart();
      piece.remove_prefix(at + sizeof(kHeartCharacter) - 1);
    }
    sink_.text(piece);
  }

  // The text's byte offsets, so that every piece costs its own length.
  const text::Utf16ByteOffsets& offsets_;
  uint8_t type_;
  Font font_;
  BodySink& sink_;
  std::vector<text::Range16> highlights_;
  // A picture's side, written as the markup writes it.
  std::string side_;
};

std::string familyName(const Font& font) {
  const std::string& name = font.fontName();
  return name.substr(0, name.find('-'));
}

}  // namespace

// ---- conversion ----------------------------------------------------------

std::string QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFont(
    const std::string& text, uint8_t type, int alignment, const Color& color, const Font& font) {
  return convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFontHighlightText(text, type, alignment, color,
                                                                                  font, "");
}

namespace {

// A cell writes its text out again each time it is set up (a list shows the
// same rows each time it opens), and finding the text's links is the dear
// part: the latest texts keep what they were written as.
platform::Cache<std::string, std::string>& expressionLabelRecentHtml() {
  static auto& recent =
      platform::processCache<std::string, std::string>("QZExpressionLabelRecentHtml", 64, platform::processCacheByteLimit());
  return recent;
}

// The text's body, links, pictures and highlights, into `sink`.
void expressionLabelBody(const std::string& s, uint8_t type, const Font& font, const std::string& highlightText,
                         BodySink& sink) {
  const text::Utf16ByteOffsets offsets(s);
  BodyWriter body(s, offsets, type, font, highlightText, sink);
  size_t length = text::length16(s);
  size_t pos = 0;
  if (type & 0xFC) {
    auto entities = TwitterText::entitiesInText(s);
    std::stable_sort(entities.begin(), entities.end(),
                     [](const auto& a, const auto& b) { return a->range().location < b->range().location; });
    for (const auto& e : entities) {
      text::Range16 r = e->range();
      // Out of the text, or inside a link already made: stays plain.
      if (!r.found() || r.length == 0 || r.location < pos || r.end() > length) continue;
      std::string piece(offsets.substring(r.location, r.length));
      auto address = linkAddress(e->type(), type, piece);
      if (!address) continue;
      body.writeText(pos, r.location);
      body.writeAnchor(*address, r.location, r.end());
      pos = r.end();
    }
  }
  body.writeText(pos, length);
}

// The paragraph's style; its family escaped when it goes into markup.
std::string expressionLabelParagraphStyle(uint8_t type, int alignment, const Color& color, const Font& font,
                                          bool forMarkup) {
  const std::string family = familyName(font);
  std::string style = "font-size:" + fixed(font.pointSize()) + "px; font-family:" + (forMarkup ? attributeEscaped(family) : family);
  if (type & QZExpressionLabelTypeExpression) style += std::string("; line-height:") + QZExpressionLabel::kExpressionLineHeight;
  else style += "; line-height:" + fixed(font.lineHeight()) + "px";
  // Blanks, tabs and line breaks show as typed.
  style += "; text-align:" + QZExpressionLabel::descriptionForTextAlignment(alignment) + "; color:" + QZExpressionLabel::convertColorToHEX(color) +
           "; white-space:pre-wrap;";
  return style;
}

// The text's paragraph: what the document's body holds, and all that
// reading the document makes into attributed text (the head only styles
// the page the markup was once shown in).
std::string expressionLabelParagraph(const std::string& s, uint8_t type, int alignment, const Color& color,
                                     const Font& font, const std::string& highlightText) {
  MarkupSink markup;
  expressionLabelBody(s, type, font, highlightText, markup);
  return "<p style=\"" + expressionLabelParagraphStyle(type, alignment, color, font, true) + "\">" + markup.out() +
         "</p>";
}

// Reading the paragraph gives back every character as written but a few:
// ill-formed UTF-8, and controls (but tab, line feed, form feed and
// carriage return) and noncharacters, which the parser replaces or drops.
// Text holding any of those is read from its markup.
bool expressionLabelReadsAsWritten(std::initializer_list<std::string_view> parts) {
  for (auto part : parts) {
    if (!text::isValidUtf8(part)) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(part.data());
    for (size_t i = 0, n = part.size(); i < n;) {
      unsigned char c = b[i];
      if (c < 0x80) {
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || c == 0x7F) return false;
        ++i;
        continue;
      }
      // Well formed: the lead byte tells the length.
      size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      uint32_t cp = c & (0x7F >> len);
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (b[i + k] & 0x3F);
      if (cp <= 0x9F || (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE) return false;
      i += len;
    }
  }
  return true;
}

// What reading the text's paragraph makes, without writing it out.
AttributedString expressionLabelAttributed(const std::string& s, uint8_t type, int alignment, const Color& color,
                                           const Font& font, const std::string& highlightText) {
  if (!expressionLabelReadsAsWritten({s, highlightText, font.fontName()}))
    return HtmlText::attributedStringFromHtml(expressionLabelParagraph(s, type, alignment, color, font, highlightText),
                                              font);
  HtmlText::Writer writer(font);
  AttributedSink sink(writer);
  writer.openParagraph(expressionLabelParagraphStyle(type, alignment, color, font, false));
  expressionLabelBody(s, type, font, highlightText, sink);
  writer.close();
  return std::move(writer).result();
}

std::string expressionLabelHtml(const std::string& s, uint8_t type, int alignment, const Color& color,
                                const Font& font, const std::string& highlightText) {
  return kDocumentHead + expressionLabelParagraph(s, type, alignment, color, font, highlightText) + kDocumentTail;
}

}  // namespace

std::string QZExpressionLabel::convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFontHighlightText(
    const std::string& s, uint8_t type, int alignment, const Color& color, const Font& font,
    const std::string& highlightText) {
  char style[160];
  std::snprintf(style, sizeof style, "%d|%d|%.17g,%.17g,%.17g,%.17g|%.17g|%d|%zu|%zu|", type, alignment, color.red(),
                color.green(), color.blue(), color.alpha(), font.pointSize(), font.isBold() ? 1 : 0,
                font.fontName().size(), highlightText.size());
  std::string key = style + font.fontName() + '\x1f' + highlightText + '\x1f' + s;
  auto& recent = expressionLabelRecentHtml();
  if (auto hit = recent.objectForKey(key)) return *hit;
  std::string html = expressionLabelHtml(s, type, alignment, color, font, highlightText);
  const size_t bytes = key.size() + html.size();
  recent.setObjectForKey(html, std::move(key), bytes);
  return html;
}

std::array<double, 3> QZExpressionLabel::getRGBComponentsForColor(const Color& color) {
  // An opaque pixel over black keeps each component times the alpha.
  auto byte = [&](double c) { return std::round(std::clamp(c * color.alpha(), 0.0, 1.0) * 255); };
  return {byte(color.red()), byte(color.green()), byte(color.blue())};
}

std::string QZExpressionLabel::convertColorToHEX(const Color& color) {
  auto c = getRGBComponentsForColor(color);
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", platform::saturatingCast<unsigned>(c[0]), platform::saturatingCast<unsigned>(c[1]),
                platform::saturatingCast<unsigned>(c[2]));
  return buf;
}

std::string QZExpressionLabel::descriptionForTextAlignment(int alignment) {
  if (alignment == 2) return "right";
  if (alignment == 1) return "center";
  return "left";
}

namespace {

// A chat row's text is measured, then drawn by its cell, and measured again
// each time its chat opens: the latest texts keep their parsed form and
// their sizes, so each is parsed and laid out once.
struct ExpressionLabelRecentTexts {
  platform::Cache<std::string, AttributedString> parsed;
  platform::Cache<std::string, Size> sizes;
  // The parsed form by what the conversion reads, so a text shown again is
  // neither converted nor looked up by its whole document.
  platform::Cache<std::string, AttributedString> converted;
  ExpressionLabelRecentTexts() {
    // A long text's parsed form holds megabytes (a run per picture), and
    // every entry its whole text as its key: bounded by bytes too.
    for (auto* cache : {&parsed, &converted}) {
      cache->setCountLimit(64);
      cache->setTotalCostLimit(platform::processCacheByteLimit());
    }
    sizes.setCountLimit(512);
    sizes.setTotalCostLimit(platform::processCacheByteLimit());
  }
};

ExpressionLabelRecentTexts& expressionLabelRecentTexts() {
  static auto* recent = [] {
    auto* r = new ExpressionLabelRecentTexts;
    platform::testing::registerSingletonReset("QZExpressionLabelRecentTexts", [r] {
      r->parsed.removeAllObjects();
      r->sizes.removeAllObjects();
      r->converted.removeAllObjects();
    });
    return r;
  }();
  return *recent;
}

std::string expressionLabelFontKey(const Font& font) {
  const double points = font.pointSize();
  std::string key = font.fontName();
  key += '\x1f';
  key.append(reinterpret_cast<const char*>(&points), sizeof points);
  key += font.isBold() ? "b\x1f" : "\x1f";
  return key;
}

// Everything the conversion reads, numbers by their exact bits.
std::string expressionLabelConversionKey(const std::string& text, uint8_t type, int alignment, const Color& color,
                                         const Font& font, const std::string& highlightText) {
  const double numbers[] = {color.red(), color.green(), color.blue(), color.alpha()};
  std::string key(sizeof numbers, '\0');
  std::memcpy(key.data(), numbers, sizeof numbers);
  key += static_cast<char>(type);
  key += std::to_string(alignment);
  key += '\x1f';
  key += expressionLabelFontKey(font);
  key += highlightText;
  key += '\x1f';
  key += text;
  return key;
}

}  // namespace

AttributedString QZExpressionLabel::attributedStringForText(const std::string& text, uint8_t type, int alignment,
                                                            const Color& color, const Font& font,
                                                            const std::string& highlightText) {
  auto& converted = expressionLabelRecentTexts().converted;
  std::string key = expressionLabelConversionKey(text, type, alignment, color, font, highlightText);
  if (auto hit = converted.objectForKey(key)) return *std::move(hit);
  // A text not seen lately: what reading its paragraph alone gives, which
  // is what the whole document gives.
  AttributedString s = expressionLabelAttributed(text, type, alignment, color, font, highlightText);
  const size_t bytes = key.size() + s.approximateBytes();
  converted.setObjectForKey(s, std::move(key), bytes);
  return s;
}

AttributedString QZExpressionLabel::attributedStringForHTML(const std::string& html, const Font& font) {
  auto& parsed = expressionLabelRecentTexts().parsed;
  std::string key = expressionLabelFontKey(font) + html;
  if (auto hit = parsed.objectForKey(key)) return *hit;
  AttributedString s = HtmlText::attributedStringFromHtml(html, font);
  const size_t bytes = key.size() + s.approximateBytes();
  parsed.setObjectForKey(s, std::move(key), bytes);
  return s;
}

// ---- the view -------------------------------------------------------------

std::shared_ptr<QZExpressionLabel> QZExpressionLabel::initWithFrameAndTypeUrlRespondFucIfNeed(const Rect& frame,
                                                                                            uint8_t type,
                                                                                            UrlRespondFunc fn) {
  return make<QZExpressionLabel>(frame, type, std::move(fn));
}

std::shared_ptr<RichTextView> QZExpressionLabel::makeContentView() {
  auto v = RichTextView::initWithFrame(bounds());
  if (UIDevice_Additions::isAboveiOSVersion(7.0f)) v->setEdgeInsets({-2, 0, 0, 0});
  return v;
}

std::shared_ptr<RichTextView> QZExpressionLabel::contentView() {
  if (contentView_) return contentView_;
  contentView_ = makeContentView();
  contentView_->setBackgroundColor(Color::clearColor());
  contentView_->setTag(kContentViewTag);
  contentView_->setShouldDrawImages(true);
  contentView_->setShouldDrawLinks(true);
  contentView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  contentView_->setDelegate(selfAs<QZExpressionLabel>());
  return contentView_;
}

void QZExpressionLabel::setText(const std::string& t) {
  if (t == text_ && highlightText_.empty()) return;
  text_ = t;
  auto v = contentView();
  v->setAttributedString(attributedStringForText(text_, type_, textAlignment_, textColor_, font_, highlightText_));
  v->setNeedsDisplay();
}

void QZExpressionLabel::layoutSubviews() { contentView()->setFrame(bounds()); }

Size QZExpressionLabel::sizeThatFits(Size size) const { return measure(text_, size); }

Size QZExpressionLabel::measure(const std::string& t, Size size) const {
  return sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(t, size, type_, textAlignment_,
                                                                             textColor_, font_);
}

Size QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
    const std::optional<std::string>& t, Size size, uint8_t type, int alignment, const Color& color,
    const Font& font) {
  if (!t) return {0, 0};
  // Only the width bounds the measure.
  // The numbers go in as their bytes: formatting them cost more than the
  // lookup saves.
  std::string key;
  key.reserve(64 + t->size());
  auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(size.width);
  put(type);
  put(alignment);
  for (double c : {color.red(), color.green(), color.blue(), color.alpha()}) put(c);
  key += expressionLabelFontKey(font);
  key += *t;
  auto& sizes = expressionLabelRecentTexts().sizes;
  if (auto hit = sizes.objectForKey(key)) return *hit;
  auto s = attributedStringForText(*t, type, alignment, color, font);
  double top = UIDevice_Additions::isAboveiOSVersion(7.0f) ? -2 : 0;
  Size laid = RichTextView::suggestedTextSize(s, size.width);
  Size measured = s.length() == 0 ? Size{0, 0} : Size{laid.width, std::ceil(laid.height + top - 1e-9)};
  const size_t bytes = key.size() + sizeof measured;
  sizes.setObjectForKey(measured, std::move(key), bytes);
  return measured;
}

// ---- links ------------------------------------------------------------------

std::shared_ptr<View> QZExpressionLabel::richTextViewViewForLinkIdentifierFrame(RichTextView&, const std::string& url,
                                                                              const std::string& identifier,
                                                                              const Rect& frame) {
  auto button = LinkButton::initWithFrame(frame);
  button->setUrl(url);
  button->setGuid(identifier);
  button->setMinimumHitSize({25, 25});
  std::weak_ptr<QZExpressionLabel> weak = selfAs<QZExpressionLabel>();
  button->addActionForControlEvents(
      sharedView(),
      [weak](platform::ui::Control& c) {
        if (auto self = weak.lock()) self->linkButtonClicked(static_cast<LinkButton&>(c));
      },
      kControlEventTouchUpInside, "linkButtonClicked:");
  return button;
}

void QZExpressionLabel::linkButtonClicked(LinkButton& button) {
  // The address holds the tapped text as it was written: nothing to decode.
  const std::string& address = button.url();
  for (const auto& p : kPrefixes) {
    if (!text::hasPrefix(address, p.prefix)) continue;
    std::string argument = address.substr(std::char_traits<char>::length(p.prefix));
    auto d = delegate();
    if (d) ((*d).*(p.call))(*this, argument);
    if (p.call == &QZExpressionLabelDelegate::expressionLabelDidClickUrl && urlFunction_) urlFunction_(argument);
    return;
  }
}

namespace QZExpressionLabelTesting {

std::vector<platform::testing::CacheHeld> recentTextsHeld() {
  auto& texts = expressionLabelRecentTexts();
  return {platform::testing::heldBy(expressionLabelRecentHtml()), platform::testing::heldBy(texts.converted),
          platform::testing::heldBy(texts.parsed), platform::testing::heldBy(texts.sizes)};
}

}  // namespace QZExpressionLabelTesting
