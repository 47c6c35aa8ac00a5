/*
 * Checks that the navigation bar's background picture is drawn by hand on system 4.3 and left
 * alone on 5.0. One test goes through install() and reads a pixel from a snapshot, the other calls
 * drawRect directly and looks at its result. Both set the system version on the shared device
 * before anything is drawn.
 */
#include "UiTestSupport.h"

#include "dazarur_common/Classes/View/UINavigationBar+QZ_Utility.h"
#include "platform/device/Device.h"
#include "platform/ui/Snapshot.h"

#include <gtest/gtest.h>

using namespace platform::ui;

namespace {

class NavigationBarUtilityTest : public UiTest {
 protected:
  void useSystemVersion(const std::string& version) {
    // The current facts are read, changed and set back, so the other device facts keep their
    // values.
    auto facts = platform::device::Device::currentDevice().facts();
    facts.systemVersion = version;
    platform::device::Device::currentDevice().setFacts(facts);
  }
  // The colour in the middle of the bar's picture, as 0xRRGGBB.
  static uint32_t middleColour(const std::shared_ptr<NavigationBar>& bar) {
    auto image = snapshotView(bar, 1, true);
    // Row 22, column 160 is the middle of a 320 x 44 bar at scale 1; the mask drops the top byte
    // and leaves the colour.
    return image->pixels()[22 * image->pixelWidth() + 160] & 0xFFFFFF;
  }
};

}  // namespace

TEST_F(NavigationBarUtilityTest, OldSystemsDrawTheBackgroundPictureOverTheWholeBar) {
  writePicture(UINavigationBar_QZ_Utility::kBackgroundImageName, 320, 44, 2, Color(0, 0, 1));
  UINavigationBar_QZ_Utility::install();
  auto bar = NavigationBar::initWithFrame({0, 0, 320, 44});

  useSystemVersion("4.3");
  EXPECT_EQ(middleColour(bar), 0x0000FFu);

  // With the appearance interface the bar keeps its own light background.
  useSystemVersion("5.0");
  EXPECT_EQ(middleColour(bar), 0xF7F7F7u);
}

TEST_F(NavigationBarUtilityTest, NothingIsDrawnWithoutThePicture) {
  useSystemVersion("4.3");
  auto bar = NavigationBar::initWithFrame({0, 0, 320, 44});
  ImageRenderer r({320, 44}, true, 1);
  EXPECT_FALSE(UINavigationBar_QZ_Utility::drawRect(*bar, r.context(), bar->bounds()));
  writePicture(UINavigationBar_QZ_Utility::kBackgroundImageName, 320, 44);
  // The failed draw above looked for the picture before it existed, so the named cache is emptied
  // to force a fresh lookup.
  Image::clearNamedCache();
  EXPECT_TRUE(UINavigationBar_QZ_Utility::drawRect(*bar, r.context(), bar->bounds()));
}
