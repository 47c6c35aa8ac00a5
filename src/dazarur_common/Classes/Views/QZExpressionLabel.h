#pragma once
// Shows a plain message or post text as rich text: bracketed expression
// codes become inline pictures, and URLs, mentions, topics, phone numbers,
// e-mail addresses and time keywords become tappable links, each kind when
// the type mask asks for it. The text goes through a small HTML document
// (see convertPlainTextToHTML...) that the rich-text view reads; the class
// methods measure a text the same way before any label exists.
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/View.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

enum QZExpressionLabelType : uint8_t {
  QZExpressionLabelTypeNone = 0,
  QZExpressionLabelTypeExpression = 0x02,
  QZExpressionLabelTypeURL = 0x04,
  QZExpressionLabelTypeUser = 0x08,
  QZExpressionLabelTypeTopic = 0x10,
  QZExpressionLabelTypePhone = 0x20,
  QZExpressionLabelTypeEmail = 0x40,
  QZExpressionLabelTypeKeyword = 0x80,
  // What the chat bubbles ask for: everything but mentions.
  QZExpressionLabelTypeChatBubble = 246,
  // Expressions and every kind of link.
  QZExpressionLabelTypeAll = 0xFE,
};

class QZExpressionLabel;

// Each call reports exactly the text that was tapped.
class QZExpressionLabelDelegate {
 public:
  virtual ~QZExpressionLabelDelegate() = default;
  virtual void expressionLabelDidClickUserWithName(QZExpressionLabel& /*label*/, const std::string& /*name*/) {}
  virtual void expressionLabelDidClickTopicWithName(QZExpressionLabel& /*label*/, const std::string& /*name*/) {}
  virtual void expressionLabelDidClickUrl(QZExpressionLabel& /*label*/, const std::string& /*url*/) {}
  virtual void expressionLabelDidClickPhoneNumber(QZExpressionLabel& /*label*/, const std::string& /*number*/) {}
  virtual void expressionLabelDidClickEmail(QZExpressionLabel& /*label*/, const std::string& /*email*/) {}
  virtual void expressionLabelDidClickKeyword(QZExpressionLabel& /*label*/, const std::string& /*keyword*/) {}
};

class QZExpressionLabel : public platform::ui::View, public platform::ui::RichTextViewDelegate {
 public:
  // A text read for its expressions is written with lines a tenth higher
  // than the font's own, which leaves room around the pictures.
  static constexpr const char* kExpressionLineHeight = "1.1";
  static constexpr double kExpressionLineHeightMultiple = 1.1;

  // Called with the URL text when a URL link is tapped.
  using UrlRespondFunc = std::function<void(const std::string&)>;

  static std::shared_ptr<QZExpressionLabel> initWithFrameAndTypeUrlRespondFucIfNeed(const platform::ui::Rect& frame,
                                                                                    uint8_t type,
                                                                                    UrlRespondFunc fn = nullptr);

  // Created on first use with the label's bounds.
  std::shared_ptr<platform::ui::RichTextView> contentView();
  uint8_t type() const { return type_; }
  // Font, colour, alignment, mask and highlight take effect at the next text.
  void setType(uint8_t t) { type_ = t; }
  const std::string& text() const { return text_; }
  // Converts and redraws; the same text again does nothing unless a
  // highlight text is set.
  void setText(const std::string& text);
  const platform::ui::Font& font() const { return font_; }
  void setFont(const platform::ui::Font& f) { font_ = f; }
  const platform::ui::Color& textColor() const { return textColor_; }
  void setTextColor(const platform::ui::Color& c) { textColor_ = c; }
  // 0 left, 1 centre, 2 right.
  int textAlignment() const { return textAlignment_; }
  void setTextAlignment(int a) { textAlignment_ = a; }
  const std::string& highlightText() const { return highlightText_; }
  void setHighlightText(const std::string& h) { highlightText_ = h; }
  std::shared_ptr<QZExpressionLabelDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZExpressionLabelDelegate> d) { delegate_ = std::move(d); }

  platform::ui::Size sizeThatFits(platform::ui::Size size) const override;
  void layoutSubviews() override;

  // ---- the conversion (pure functions) ----
  static std::string convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFont(
      const std::string& text, uint8_t type, int alignment, const platform::ui::Color& color,
      const platform::ui::Font& font);
  static std::string convertPlainTextToHTMLWithTypeTextAlignmentTextColorTextFontHighlightText(
      const std::string& text, uint8_t type, int alignment, const platform::ui::Color& color,
      const platform::ui::Font& font, const std::string& highlightText);
  // A missing text measures as zero.
  static platform::ui::Size sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      const std::optional<std::string>& text, platform::ui::Size size, uint8_t type, int alignment,
      const platform::ui::Color& color, const platform::ui::Font& font);
  // Red, green and blue as 0 to 255, as drawn on an opaque pixel.
  static std::array<double, 3> getRGBComponentsForColor(const platform::ui::Color& color);
  // "#rrggbb", lower case.
  static std::string convertColorToHEX(const platform::ui::Color& color);
  static std::string descriptionForTextAlignment(int alignment);
  // The rich-text reading of a converted document.
  static platform::ui::AttributedString attributedStringForHTML(const std::string& html,
                                                                const platform::ui::Font& font);
  // The rich-text reading of a text, as its conversion's document reads.
  static platform::ui::AttributedString attributedStringForText(const std::string& text, uint8_t type, int alignment,
                                                                const platform::ui::Color& color,
                                                                const platform::ui::Font& font,
                                                                const std::string& highlightText = "");

  // ---- links ----
  std::shared_ptr<platform::ui::View> richTextViewViewForLinkIdentifierFrame(
      platform::ui::RichTextView& view, const std::string& url, const std::string& identifier,
      const platform::ui::Rect& frame) override;
  // Dispatches a tapped link by its prefix to the delegate (and a URL also to
  // the URL function).
  void linkButtonClicked(platform::ui::LinkButton& button);

 protected:
  QZExpressionLabel() = default;
  // What `sizeThatFits` measures with: this class's size operation.
  virtual platform::ui::Size measure(const std::string& text, platform::ui::Size size) const;
  virtual std::shared_ptr<platform::ui::RichTextView> makeContentView();
  template <class T>
  static std::shared_ptr<T> make(const platform::ui::Rect& frame, uint8_t type, UrlRespondFunc fn) {
    std::shared_ptr<T> l(new T());
    l->setFrame(frame);
    l->type_ = type;
    l->urlFunction_ = std::move(fn);
    l->addSubview(l->contentView());
    return l;
  }

 private:
  std::shared_ptr<platform::ui::RichTextView> contentView_;
  uint8_t type_ = 0;
  UrlRespondFunc urlFunction_;
  std::string text_;
  platform::ui::Font font_ = platform::ui::Font::systemFontOfSize(17);
  platform::ui::Color textColor_ = platform::ui::Color::blackColor();
  int textAlignment_ = 0;
  std::string highlightText_;
  std::weak_ptr<QZExpressionLabelDelegate> delegate_;
};

namespace QZExpressionLabelTesting {

// The label's caches of recent texts: the markup, the converted and parsed
// forms and the sizes.
std::vector<platform::testing::CacheHeld> recentTextsHeld();

}  // namespace QZExpressionLabelTesting
