#pragma once
// A label that draws its own attributed text, with colour, font and
// underline settable per range. The plain label underneath draws only its
// background.
#include "platform/ui/Label.h"
#include "platform/ui/Text.h"

#include <cstddef>
#include <optional>
#include <string>

class AttributedLabel : public platform::ui::Label {
 public:
  static std::shared_ptr<AttributedLabel> initWithFrame(const platform::ui::Rect& frame);

  void setText(const std::string& text) override;
  // No text: nothing is drawn and the setters change nothing.
  void setText(std::nullptr_t);

  // Each setter does nothing for a range outside the text (see rangeIsValid).
  void setColorFromIndexLength(const platform::ui::Color& color, int index, int length);
  void setFontFromIndexLength(const platform::ui::Font& font, int index, int length);
  void setStyleFromIndexLength(int style, int index, int length);

  // Index from 0 to the last character, and an end within the text.
  bool rangeIsValid(int index, int length) const;

  const std::optional<platform::ui::AttributedString>& attString() const { return attString_; }
  const std::string& tempString() const { return tempString_; }

  void drawRect(platform::ui::GraphicsContext& g, const platform::ui::Rect& rect) override;

 private:
  void add(const platform::ui::TextAttributes& a, int index, int length);

  std::optional<platform::ui::AttributedString> attString_;
  std::string tempString_;
};
