/*
 * Rearranges a standard button, which sets its picture beside its title, so that the picture
 * stands above. The class builders all end in buttonWithTitleImageHighlightedImage, which fills in
 * the content, measures it, shifts it with edge insets and then sizes the frame. The insets are
 * worked out once, so they hold only for the title and normal picture given there.
 */
#include "module/QZLeftMenuButton.h"

#include "platform/ui/Label.h"
#include "platform/ui/Text.h"

#include <algorithm>

using namespace platform::ui;

namespace {
// Used both to draw and to measure the title; with two different sizes the insets would not fit
// the text.
constexpr double kTitleFontSize = 12;
constexpr double kTitleGap = 8;
// Covers the 8-point gap and leaves 16 points of spare height.
constexpr double kExtraHeight = 24;
}  // namespace

std::shared_ptr<QZLeftMenuButton> QZLeftMenuButton::initWithFrame(const Rect& frame) {
  auto b = std::make_shared<QZLeftMenuButton>();
  b->setFrame(frame);
  b->setBackgroundColor(Color::clearColor());
  auto label = b->titleLabel();
  label->setFont(Font::systemFontOfSize(kTitleFontSize));
  label->setTextColor(Color::colorWithRedGreenBlueAlpha(203 / 255.0, 207 / 255.0, 218 / 255.0, 1));
  label->setTextAlignment(TextAlignment::Center);
  return b;
}

std::shared_ptr<QZLeftMenuButton> QZLeftMenuButton::buttonWithModel(const std::shared_ptr<QZLeftMenuButtonModel>& model) {
  // A null model still yields a button: no title, no pictures, zero wide and 24 points high.
  if (!model) return buttonWithTitleImageHighlightedImage("", nullptr, nullptr);
  return buttonWithTitleImageHighlightedImage(model->title, model->normalImage, model->highlightedImage);
}

std::shared_ptr<QZLeftMenuButton> QZLeftMenuButton::buttonWithTitleImage(const std::string& title,
                                                                         std::shared_ptr<Image> image) {
  return buttonWithTitleImageHighlightedImage(title, std::move(image), nullptr);
}

std::shared_ptr<QZLeftMenuButton> QZLeftMenuButton::buttonWithTitleImageHighlightedImage(
    const std::string& title, std::shared_ptr<Image> image, std::shared_ptr<Image> highlightedImage) {
  auto b = initWithFrame({});
  b->setTitleForState(title, kControlStateNormal);
  b->setImageForState(image, kControlStateNormal);
  b->setImageForState(highlightedImage, kControlStateHighlighted);
  b->sizeToFit();
  const Size imageSize = image ? image->size() : Size{};
  const Size titleSize = b->titleSizeInFont();
  // Negative insets cancel the side-by-side placing. A 40 by 40 picture and a 24 by 15 title give
  // title insets (0, -40, -48, 0) and picture insets (-23, 0, 0, -24).
  b->setTitleEdgeInsets({0, -imageSize.width, -(imageSize.height + kTitleGap), 0});
  b->setImageEdgeInsets({-(titleSize.height + kTitleGap), 0, 0, -titleSize.width});
  b->resetButtonHeight();
  return b;
}

Size QZLeftMenuButton::titleSizeInFont() const {
  auto title = titleForState(kControlStateNormal);
  if (!title || title->empty()) return {};
  return TextMeasurer::sizeWithFont(*title, Font::systemFontOfSize(kTitleFontSize));
}

void QZLeftMenuButton::resetButtonHeight() {
  auto image = imageForState(kControlStateNormal);
  const Size imageSize = image ? image->size() : Size{};
  const Size titleSize = titleSizeInFont();
  const Rect f = frame();
  // The same picture and title give a frame 40 wide and 40 + 15 + 24 = 79 high.
  setFrame({f.origin.x, f.origin.y, std::max(imageSize.width, titleSize.width),
            imageSize.height + titleSize.height + kExtraHeight});
}
