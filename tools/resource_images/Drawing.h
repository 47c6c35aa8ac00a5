#pragma once
// What the stand-in picture generator's parts share: a picture (its size in
// points and how it is drawn), the module's colours and small drawing helps.
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Text.h"

#include <functional>
#include <optional>
#include <string>

namespace resource_images {

using platform::ui::Color;
using platform::ui::GraphicsContext;
using platform::ui::Rect;
using platform::ui::Size;

struct Picture {
  Size size;
  std::function<void(GraphicsContext&, Size)> draw;
};

inline Color rgb(unsigned v, double a = 1) {
  return Color(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, a);
}
inline bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The module's colours: its blue (bars, buttons), the grey of marks on
// light ground, the warning, success and mention colours.
inline const Color kRed = rgb(0xED473B), kGreen = rgb(0x20C000), kBlue = rgb(0x2E88FC), kGrey = rgb(0xB5B5B5);
inline const Color kLight = rgb(0xF0F0F0), kDark = rgb(0x3F3F3F), kWhite = rgb(0xFFFFFF);
inline const Color kMark = rgb(0x7B8494), kOrange = rgb(0xFE6600), kYellow = rgb(0xF29F29);

void roundRect(GraphicsContext& g, Rect r, double radius, const Color& fill);
// `text` in the bold system font, centred in `r`.
void centredText(GraphicsContext& g, const std::string& text, double size, const Color& c, Rect r);
// As centredText in the regular weight.
void centredPlainText(GraphicsContext& g, const std::string& text, double size, const Color& c, Rect r);

// The icon theme's symbolic pictogram `icon` ("go-previous") drawn into `box`
// in one colour; false (with a line on stderr) when the theme lacks it.
bool drawIcon(GraphicsContext& g, const std::string& icon, Rect box, const Color& c);

// The picture of a button or mark that shows a pictogram of its action, or
// nothing for a name that is not one.
std::optional<Picture> pictogramPicture(const std::string& name);
// The guide pages, the first-use hints and their buttons, or nothing.
std::optional<Picture> guidePicture(const std::string& name);

}  // namespace resource_images
