#pragma once
// The expression label of feed statuses: it can cut the text at a number of
// lines with a tail ellipsis, and measures a status the way the feed does
// (width from the plain text).
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"

class QZStatusExpressionLabel : public QZExpressionLabel {
 public:
  static std::shared_ptr<QZStatusExpressionLabel> initWithFrameAndTypeUrlRespondFucIfNeed(
      const platform::ui::Rect& frame, uint8_t type, UrlRespondFunc fn = nullptr);

  // 0: no limit.
  void setNumberOfLines(int lines);

  static platform::ui::Size sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      const std::optional<std::string>& text, platform::ui::Size size, uint8_t type, int alignment,
      const platform::ui::Color& color, const platform::ui::Font& font);
  // The same, cut at `limitLineNumber` lines; `moreThanLimit` tells whether
  // the text is longer.
  static platform::ui::Size sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
      const std::optional<std::string>& text, platform::ui::Size size, uint8_t type, int alignment,
      const platform::ui::Color& color, const platform::ui::Font& font, unsigned limitLineNumber,
      bool* moreThanLimit);
  // The heights alone, as the two above give them, without measuring the
  // plain text for a width (what the feed's trees read).
  static double heightWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      const std::optional<std::string>& text, platform::ui::Size size, uint8_t type, int alignment,
      const platform::ui::Color& color, const platform::ui::Font& font);
  static double heightWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFontLimitLineNumberMoreThanLimit(
      const std::optional<std::string>& text, platform::ui::Size size, uint8_t type, int alignment,
      const platform::ui::Color& color, const platform::ui::Font& font, unsigned limitLineNumber,
      bool* moreThanLimit);

 protected:
  friend class QZExpressionLabel;
  QZStatusExpressionLabel() = default;
  platform::ui::Size measure(const std::string& text, platform::ui::Size size) const override;
  std::shared_ptr<platform::ui::RichTextView> makeContentView() override;
};
