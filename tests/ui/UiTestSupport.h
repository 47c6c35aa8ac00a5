#pragma once
// The fixture of the toolkit tests: pictures of known sizes in the test's
// resources folder.
#include "platform/ui/Image.h"
#include "platform/ui/ImageRenderer.h"
#include "support/PlatformTest.h"

#include <string>

class UiTest : public PlatformTest {
 protected:
  // A `w` × `h` point picture filled with `color`, as "<name>@2x.png" (or
  // "<name>.png" at scale 1).
  void writePicture(const std::string& name, double w, double h, double scale = 2,
                    platform::ui::Color color = platform::ui::Color::redColor()) {
    platform::ui::ImageRenderer r({w, h}, false, scale);
    r.context().setFillColor(color);
    r.context().fillRect({0, 0, w, h});
    auto png = platform::ui::PNGRepresentation(r.image());
    writeResource(scale == 2 ? name + "@2x.png" : name + ".png", png->toString());
  }
};
