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
};

}  // namespace platform::ui
