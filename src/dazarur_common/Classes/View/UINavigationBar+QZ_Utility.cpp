/*
 * Supplies a drawing function for navigation bars and installs it as their override. A false
 * result means that nothing was drawn, because the version check passed or the picture was not
 * found.
 */
#include "dazarur_common/Classes/View/UINavigationBar+QZ_Utility.h"

#include "foundation/UIDevice+Additions.h"
#include "platform/ui/Image.h"

namespace UINavigationBar_QZ_Utility {

using namespace platform::ui;

namespace {
// The first system whose navigation bars have an appearance interface.
constexpr float kAppearanceSystemVersion = 5.0f;
}  // namespace

bool drawRect(NavigationBar& bar, GraphicsContext& g, const Rect&) {
  if (UIDevice_Additions::isAboveiOSVersion(kAppearanceSystemVersion)) return false;
  auto image = Image::imageNamed(kBackgroundImageName);
  if (!image) return false;
  // The frame's position is left out because drawing happens in the bar's own coordinates, which
  // start at 0, 0.
  g.drawImage(image, {0, 0, bar.frame().width(), bar.frame().height()});
  return true;
}

void install() { NavigationBar::setDrawingOverride(drawRect); }

}  // namespace UINavigationBar_QZ_Utility
