// The post editor's photo preview as a user opens it: 张伟's status, 回复,
// three pictures from the album, then a tap on each picture of the strip
// under the text (the first tap lowers the keys, the second opens the
// preview). The preview comes up on the picture tapped, and the window goes
// on answering: 取消 brings the editor back.
#include "ModuleWindow.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <thread>

namespace photo_preview {

using namespace std::chrono_literals;
using testsupport::Grab;
using testsupport::Rgb;
using testsupport::VirtualDisplay;
using testsupport::WindowRun;

constexpr Rgb kKeyboardBand{0xD2, 0xD5, 0xDB};
constexpr Rgb kEditorPage{0xFA, 0xFA, 0xFA};
constexpr Rgb kSheetPlate{0xF8, 0xF8, 0xF8};
constexpr Rgb kBlack{0, 0, 0};
// The strip's 70-point tiles, four to a row of 78 under the first line.
constexpr int kTileLeft = 13, kTileTop = 112, kTileSide = 70, kTileStep = 78;
// Places in a picture, as shares of its width and height, away from the
// stand-in pictures' stripe edges, their diagonal and their chequered patch.
constexpr std::array<std::pair<double, double>, 4> kSpots{{{0.25, 0.55}, {0.42, 0.55}, {0.58, 0.55}, {0.75, 0.55}}};

int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// The picture's rectangle on the preview's black page: the rows and columns
// through its middle that are not black.
struct Shown {
  int left = 0, top = 0, width = 0, height = 0;
  bool found() const { return width > 40 && height > 40; }
};
Shown pictureOnPage(const Grab& page) {
  Shown s;
  auto dark = [](Rgb c) { return c.r < 16 && c.g < 16 && c.b < 16; };
  int top = -1, bottom = -1;
  for (int y = page.y; y < page.y + page.height; ++y)
    if (!dark(page.at(160, y))) {
      if (top < 0) top = y;
      bottom = y;
    }
  if (top < 0) return s;
  const int middle = (top + bottom) / 2;
  int left = -1, right = -1;
  for (int x = 0; x < 320; ++x)
    if (!dark(page.at(x, middle))) {
      if (left < 0) left = x;
      right = x;
    }
  if (left < 0) return s;
  return {left, top, right - left + 1, bottom - top + 1};
}

// The colours of the spots in the preview, and in a strip tile, which shows
// the picture filling its square (the middle of a wide picture).
std::array<Rgb, kSpots.size()> spotsOnPage(const Grab& page, const Shown& s) {
  std::array<Rgb, kSpots.size()> out;
  for (size_t i = 0; i < kSpots.size(); ++i)
    out[i] = page.at(s.left + static_cast<int>(kSpots[i].first * s.width),
                     s.top + static_cast<int>(kSpots[i].second * s.height));
  return out;
}
std::array<Rgb, kSpots.size()> spotsOnTile(const Grab& tile, double aspect) {
  std::array<Rgb, kSpots.size()> out;
  const double seenU = aspect > 1 ? 1 / aspect : 1, seenV = aspect < 1 ? aspect : 1;
  for (size_t i = 0; i < kSpots.size(); ++i) {
    const double u = (kSpots[i].first - 0.5) / seenU + 0.5, v = (kSpots[i].second - 0.5) / seenV + 0.5;
    out[i] = tile.at(tile.x + static_cast<int>(u * kTileSide), tile.y + static_cast<int>(v * kTileSide));
  }
  return out;
}
int spotsDistance(const std::array<Rgb, kSpots.size()>& a, const std::array<Rgb, kSpots.size()>& b) {
  int d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += distance(a[i], b[i]);
  return d;
}

TEST(PhotoPreviewWindowTest, EachPictureOfTheStripOpensThePreviewOnItself) {
  VirtualDisplay display;
  ASSERT_TRUE(display.started());
  WindowRun run(display);
  ASSERT_TRUE(module_window::startPageShown(run));
  auto& user = run.driver();
  auto near = [&](int x, int y, Rgb colour) { return user.pixel(x, y).isNear(colour, 12); };
  auto waitNear = [&](int x, int y, Rgb colour, std::chrono::milliseconds timeout = 15s) {
    return user.waitFor([&] { return near(x, y, colour); }, timeout);
  };
  ASSERT_TRUE(module_window::moduleEntered(user));
  ASSERT_TRUE(module_window::openZhangWeisNewestStatus(user));

  // 回复, with the keys up; the picture button's sheet, 选择照片.
  auto keysUp = [&] { return near(160, 500, kKeyboardBand); };
  user.tap(160, 418);
  ASSERT_TRUE(user.waitFor([&] { return near(160, 150, kEditorPage) && keysUp(); }, 10s))
      << user.pixel(160, 150).hex() << " " << user.pixel(160, 500).hex();
  module_window::atRest(user);
  user.tap(32, 330);
  ASSERT_TRUE(waitNear(40, 493, kSheetPlate, 5s)) << user.pixel(40, 493).hex();
  module_window::atRest(user);
  user.tap(160, 493);
  // The album's grid: its camera tile, then the pictures, newest first.
  ASSERT_TRUE(user.waitFor([&] { return user.grab(86, 71, 72, 72).distinctColours() > 4; }, 10s));
  module_window::atRest(user);
  for (int x : {121, 200, 279}) {
    user.tap(x, 106);
    std::this_thread::sleep_for(300ms);
  }
  // The three picked show in the grid's strip over its bar; 完成.
  ASSERT_TRUE(user.waitFor([&] { return user.grab(120, 512, 40, 40).distinctColours() > 4; }, 5s));
  user.tap(277, 484);
  auto tile = [&](int i) { return user.grab(kTileLeft + i * kTileStep, kTileTop, kTileSide, kTileSide); };
  ASSERT_TRUE(user.waitFor(
      [&] { return near(200, 225, kEditorPage) && tile(2).distinctColours() > 4 && keysUp(); }, 10s))
      << user.pixel(160, 500).hex();
  module_window::atRest(user);
  std::vector<Grab> tiles;
  for (int i = 0; i < 3; ++i) tiles.push_back(tile(i));

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("picture " + std::to_string(i + 1));
    const int x = kTileLeft + i * kTileStep + kTileSide / 2, y = kTileTop + kTileSide / 2;
    // With the keys up the first tap lowers them, the second opens.
    if (!keysUp()) {
      user.tap(200, 80);
      ASSERT_TRUE(user.waitFor(keysUp, 5s)) << user.pixel(160, 500).hex();
      module_window::atRest(user);
    }
    user.tap(x, y);
    ASSERT_TRUE(user.waitFor([&] { return !keysUp(); }, 5s)) << "the keys stay up";
    module_window::atRest(user);
    user.tap(x, y);
    // The preview: black, its picture on the page, its toolbar at the foot.
    Shown shown;
    Grab page;
    ASSERT_TRUE(user.waitFor(
        [&] {
          if (!near(160, 80, kBlack)) return false;
          page = user.grab(0, 64, 320, 444);
          shown = pictureOnPage(page);
          return shown.found();
        },
        10s))
        << "no preview: " << user.pixel(160, 80).hex();
    module_window::atRest(user);
    page = user.grab(0, 64, 320, 444);
    shown = pictureOnPage(page);
    ASSERT_TRUE(shown.found());
    const auto spots = spotsOnPage(page, shown);
    const double aspect = static_cast<double>(shown.width) / shown.height;
    int best = -1, bestDistance = std::numeric_limits<int>::max();
    for (int k = 0; k < 3; ++k)
      if (int d = spotsDistance(spots, spotsOnTile(tiles[static_cast<size_t>(k)], aspect)); d < bestDistance)
        best = k, bestDistance = d;
    EXPECT_EQ(best, i) << "the preview shows another picture";
    EXPECT_LT(bestDistance, 60 * static_cast<int>(kSpots.size())) << "the preview's picture is not the tile's";

    // 取消: the window still answers, the editor comes back.
    user.tap(32, 530);
    ASSERT_TRUE(user.waitFor([&] { return near(200, 225, kEditorPage); }, 10s))
        << "the preview stays: " << user.pixel(160, 80).hex();
    module_window::atRest(user);
  }
}

}  // namespace photo_preview
