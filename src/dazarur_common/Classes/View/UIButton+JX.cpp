/*
 * Makes ready-styled buttons. Those sized by their title start from buttonWithTitle, and setTitle
 * applies the same width rule when the text changes later; the scan button is one of these with
 * its own colours and backgrounds. The green, red and white buttons share wideButton, which takes
 * the width from the screen. The back button gets its size from its picture instead.
 */
#include "dazarur_common/Classes/View/UIButton+JX.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIImage+JX.h"
#include "platform/core/Text.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace UIButton_JX {

using namespace platform::ui;

namespace {
Color buttonJXRgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }

// The frame leaves 7 points on either side, so a screen 320 wide gives a button 306 wide. The
// screen is read when the button is made.
std::shared_ptr<Button> wideButton(const std::optional<std::string>& title, const Color& background,
                                   const Color& normal, const Color& highlighted) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setFrame({7, 0, Screen::mainScreen().bounds().width() - 14, 41});
  b->layer()->setCornerRadius(3);
  // Without clipping, the square background image would cover the rounded corners.
  b->setClipsToBounds(true);
  b->setImageEdgeInsets({0, 0, 0, 30});
  b->setTitleForState(title, kControlStateNormal);
  b->titleLabel()->setFont(Font::systemFontOfSize(15));
  b->setBackgroundImageForState(UIImage_JX::imageWithColor(background), kControlStateNormal);
  b->setTitleColorForState(normal, kControlStateNormal);
  b->setTitleColorForState(highlighted, kControlStateHighlighted);
  return b;
}
}  // namespace

// The minimum is what a length of 2 gives, 15 × 2 + 29 = 59, so lengths 0 and 1 are held at 59,
// and a length of 4 gives 89.
double widthForTitle(const std::string& title) {
  return std::max(59.0, 15.0 * static_cast<double>(platform::text::length16(title)) + 29);
}

// An absent title is measured as an empty string, giving a width of 59, but is still passed to the
// button as absent.
std::shared_ptr<Button> buttonWithTitle(const std::optional<std::string>& title) {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setFrame({0, 0, widthForTitle(title.value_or("")), 43});
  b->setTitleForState(title, kControlStateNormal);
  b->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
  b->setTitleColorForState(Color::whiteColor(), kControlStateHighlighted);
  b->titleLabel()->setFont(Font::systemFontOfSize(15));
  return b;
}

void setTitle(Button& button, const std::optional<std::string>& title) {
  button.setTitleForState(title, kControlStateNormal);
  // Position and height are kept, so a button already placed grows or shrinks at its right edge.
  Rect f = button.frame();
  button.setFrame({f.x(), f.y(), widthForTitle(title.value_or("")), f.height()});
}

std::shared_ptr<Button> backButton() {
  auto b = Button::buttonWithType(ButtonType::Custom);
  b->setBackgroundImageForState(JXImageUtil::buttonBackImageWithState(kControlStateNormal), kControlStateNormal);
  b->setBackgroundImageForState(JXImageUtil::buttonBackImageWithState(kControlStateHighlighted),
                                kControlStateHighlighted);
  // The backgrounds have to be set first, since the button has no title and takes its fitted size
  // from them.
  b->sizeToFit();
  return b;
}

// An absent title becomes an empty string here, unlike in buttonWithTitle. The left inset shifts
// the title without widening the frame, and the white title colours from buttonWithTitle are
// replaced.
std::shared_ptr<Button> scanButtonWithTitle(const std::optional<std::string>& title) {
  auto b = buttonWithTitle(title.value_or(""));
  b->setTitleEdgeInsets({0, 15, 0, 0});
  b->setTitleColorForState(buttonJXRgb(148, 199, 243), kControlStateNormal);
  b->setTitleColorForState(buttonJXRgb(118, 159, 194), kControlStateHighlighted);
  b->titleLabel()->setFont(Font::systemFontOfSize(15));
  b->setBackgroundImageForState(JXImageUtil::qrButtonScanImageWithState(kControlStateNormal), kControlStateNormal);
  b->setBackgroundImageForState(JXImageUtil::qrButtonScanImageWithState(kControlStateHighlighted),
                                kControlStateHighlighted);
  return b;
}

std::shared_ptr<Button> greenButtonWithTitle(const std::optional<std::string>& title) {
  return wideButton(title, buttonJXRgb(32, 192, 0), Color::whiteColor(), Color::grayColor());
}

std::shared_ptr<Button> redButtonWithTitle(const std::optional<std::string>& title) {
  return wideButton(title, buttonJXRgb(255, 102, 0), Color::whiteColor(), Color::grayColor());
}

std::shared_ptr<Button> whiteButtonWithTitle(const std::optional<std::string>& title) {
  auto b = wideButton(title, buttonJXRgb(240, 240, 240), Color::blackColor(), Color::whiteColor());
  // The layer already has a corner radius of 3 from wideButton, so the border follows the rounded
  // corners.
  b->layer()->setBorderWidth(1);
  b->layer()->setBorderColor(Color::lightGrayColor());
  return b;
}

}  // namespace UIButton_JX
