#pragma once
// The small HTML subset the rich-text labels write, read into attributed
// text with gumbo: `p` (inline font-size px, font-family, line-height px or
// factor, text-align, hex colour), `a href`, `span` (colour, family),
// `img src width height`, `br`, `b`/`strong` and character references.
// Whitespace collapses as in HTML, unless "white-space" (pre, pre-wrap) or
// `pre` keeps it; anything else contributes its text only.
// Any thread.
#include "platform/ui/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {

class Image;

class HtmlText {
 public:
  // Resolves an `img src` to a picture; nullptr keeps the place blank.
  using ImageResolver = std::function<std::shared_ptr<Image>(const std::string& src)>;

  // Text without a size of its own takes `font`. Images come from the
  // application's resources by name unless `images` is given.
  static AttributedString attributedStringFromHtml(const std::string& html, const Font& font,
                                                   const ImageResolver& images = {});

  // "#rgb" or "#rrggbb" (and a few colour names); nothing otherwise.
  static std::optional<Color> colorFromCss(const std::string& value);

  class Builder;

  // The attributed text of elements given one by one, as reading their
  // markup would make it, for a writer of the subset that need not write
  // the markup out to have it read again. Text and attribute values go in
  // as they read (no character references); an element is closed by
  // `close`, innermost first. Use once: `result` takes what was made.
  class Writer {
   public:
    explicit Writer(const Font& font, ImageResolver images = {});
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // `style` as a "style" attribute holds it.
    void openParagraph(const std::string& style);
    void openAnchor(const std::string& href, const std::string& style);
    void openSpan(const std::string& style);
    void close();
    // Text between elements, line feeds and all (a `br` is `lineBreak`).
    void text(std::string_view s);
    // An `img` with its "src", "width" and "height" attributes.
    void image(const std::string& src, const std::string& width, const std::string& height);
    void lineBreak();
    AttributedString result() &&;

   private:
    ImageResolver images_;
    std::unique_ptr<Builder> builder_;
  };
};

}  // namespace platform::ui
