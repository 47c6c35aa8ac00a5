// The application's own pictures where the first screens place them: the
// search field's magnifier inside the field on a plain white ground, and the
// pickers' start and confirm buttons as plates that hold their white titles.
#include "OrgScreensFixture.h"
#include "contacts/JXSelectPersonsView.h"
#include "contacts/QZChooseOrganizationViewController.h"
#include "dazarur_common/Classes/Views/QZSearchBar.h"
#include "platform/ui/Snapshot.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using platform::testing::runUntil;
using platform::ui::Image;
using platform::ui::Rect;
using platform::ui::View;

std::string appPicture(const std::string& name) {
  std::ifstream in(std::string(std::getenv("PROJECT_SOURCE_DIR")) + "/app/resources/" + name);
  std::stringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
  int luminance() const { return (r * 3 + g * 6 + b) / 10; }
};

Rgb at(const Image& image, int x, int y) {
  uint8_t c[4];
  image.rgbaAt(x, y, c);
  return {c[0], c[1], c[2]};
}

// The pixels of `r` (points of a scale-1 picture) for which `keep` holds.
int count(const Image& image, const Rect& r, const std::function<bool(Rgb)>& keep) {
  int n = 0;
  for (int y = static_cast<int>(std::ceil(r.minY())); y < static_cast<int>(r.maxY()); ++y)
    for (int x = static_cast<int>(std::ceil(r.minX())); x < static_cast<int>(r.maxX()); ++x)
      if (keep(at(image, x, y))) ++n;
  return n;
}

class FirstScreensPicturesTest : public OrgScreensTest {
 protected:
  void SetUp() override {
    OrgScreensTest::SetUp();
    for (const char* name : {"common_btn_search@2x.png", "common_img_search_bg@2x.png",
                             "contact_start_v3@2x.png", "TabBar_Background@2x.png"})
      writeResource(name, appPicture(name));
  }
};

TEST_F(FirstScreensPicturesTest, TheSearchFieldHoldsItsMagnifierOnAPlainGround) {
  // The module's own bar, as the contacts, the colleagues and the pickers
  // show it.
  auto bar = QZSearchBar::initWithFrame({0, 0, 320, 44});
  bar->setPlaceHolder("搜索");
  bar->layoutIfNeeded();
  const Rect plate = bar->searchInputBagImageView()->frame(), magnifier = bar->searchIconImageView()->frame();
  EXPECT_GE(magnifier.minY(), plate.minY()) << "the magnifier stands inside the field";
  EXPECT_LE(magnifier.maxY(), plate.maxY()) << "the magnifier stands inside the field";
  auto picture = platform::ui::snapshotView(bar, 1);
  ASSERT_TRUE(picture);
  // The magnifier's grey ink, none of it below the field.
  const Rect below{magnifier.minX(), plate.maxY() + 1, magnifier.width(), bar->bounds().height() - 2 - (plate.maxY() + 1)};
  EXPECT_EQ(count(*picture, below, [](Rgb p) { return p.luminance() < 200; }), 0);
  EXPECT_GT(count(*picture, magnifier, [](Rgb p) { return p.luminance() < 200; }), 10);
  // Right of the short placeholder, across the field's height but its rim:
  // the plate's white only, no line where its stretched pieces meet.
  const Rect text = bar->searchInputTextField()->frame();
  const Rect ground{text.minX() + 40, plate.minY() + 3, plate.maxX() - 8 - (text.minX() + 40), plate.height() - 6};
  ASSERT_GT(ground.width(), 100);
  EXPECT_EQ(count(*picture, ground, [](Rgb p) { return p.luminance() < 245; }), 0);
}

TEST_F(FirstScreensPicturesTest, StartAndConfirmStandOnPlatesThatHoldTheirWhiteTitles) {
  // The strip's 开始 with two picked, and the department chooser's 确认.
  auto strip = JXSelectPersonsView::initWithFrame({0, 0, 320, 44});
  for (const char* id : {"p02", "p03"}) strip->addPerson(dao()->queryPersonWithPersonId(id));
  platform::testing::runFor(0.5);
  EXPECT_EQ(strip->confirmButton()->currentTitle().value_or(""), "开始 (2)");

  auto root = platform::ui::ViewController::init();
  show(root);
  auto chooser = QZChooseOrganizationViewController::init();
  chooser->JSBridgeType = QZChooseOrganizationViewController::kSelectDepts;
  chooser->isMult = true;
  chooser->setHidesBottomBarWhenPushed(true);
  nav_->pushViewControllerAnimated(chooser, false);
  View::runLayoutPass();
  ASSERT_TRUE(chooser->sureButton());

  struct Plate {
    const char* name;
    std::shared_ptr<View> bar, button;
  };
  for (const Plate& p : {Plate{"开始", strip, strip->confirmButton()},
                         Plate{"确认", chooser->sureButton()->superview(), chooser->sureButton()}}) {
    SCOPED_TRACE(p.name);
    p.bar->layoutIfNeeded();
    auto picture = platform::ui::snapshotView(p.bar, 1);
    ASSERT_TRUE(picture);
    const Rect f = p.button->frame();
    // The bar's own ground, just left of the button.
    const Rgb ground = at(*picture, static_cast<int>(f.minX()) - 3, static_cast<int>(f.midY()));
    // Inside the button, clear of its rounded corners, above and below the
    // centred title: the plate, never the bar's ground.
    const Rect inside{f.minX() + 4, f.minY() + 3, f.width() - 8, f.height() - 6};
    for (const Rect& side : {Rect{f.minX() + 5, f.minY() + 1, f.width() - 10, 4},
                             Rect{f.minX() + 5, f.maxY() - 5, f.width() - 10, 4}})
      EXPECT_EQ(count(*picture, side, [&](Rgb c) { return std::abs(c.luminance() - ground.luminance()) < 10; }), 0)
          << "the bar's ground shows inside the button";
    // White ink on a plate dark enough to read it on.
    const int white = count(*picture, inside, [](Rgb c) { return c.luminance() > 235; });
    const int dark = count(*picture, inside, [](Rgb c) { return c.luminance() < 170; });
    EXPECT_GT(white, 20);
    EXPECT_GT(dark, static_cast<int>(inside.width() * inside.height() / 2));
  }
}

}  // namespace
