// Draws the application's stand-in pictures (plain shapes in the module's
// colours) for every name in names.txt, as "@2x" PNG files:
//   resource_images <names.txt> <app/resources folder>
#include "Drawing.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageRenderer.h"

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace platform::ui;
using namespace resource_images;

namespace {

// Strokes a check mark whose points are all fractions of r, so it fits any box, at any offset. For
// a 16 by 16 box at the origin the line is about 1.8 points thick and runs from (4.48, 8.32) down
// to (7.04, 10.88) and up to (11.52, 5.76). It leaves its stroke colour, width and cap set in the
// context, so callers that stroke afterwards must set their own.
void tick(GraphicsContext& g, Rect r, const Color& c) {
  g.setStrokeColor(c);
  g.setLineWidth(r.width() / 9);
  g.setLineCap(LineCap::Round);
  g.beginPath();
  g.moveToPoint(r.x() + r.width() * 0.28, r.y() + r.height() * 0.52);
  g.addLineToPoint(r.x() + r.width() * 0.44, r.y() + r.height() * 0.68);
  g.addLineToPoint(r.x() + r.width() * 0.72, r.y() + r.height() * 0.36);
  g.strokePath();
}

// The icon theme's picture of an expression, by its name's stem, or none.
const char* expressionIcon(const std::string& name) {
  // Keys are compared whole, so a name that only contains one of them does not match. Each icon
  // name must be one that drawIcon() can draw, because pictureFor() ends the tool when it cannot.
  // The "face-" prefix matters too: it selects the colours the icon is drawn in.
  static const std::pair<const char*, const char*> kIcons[] = {
      {"hehe", "face-smile"},        {"xixi", "face-smile-big"},   {"haha", "face-laugh"},
      {"keai", "face-angel"},        {"aini", "emote-love"},       {"qinqin", "face-kiss"},
      {"taikaixin", "face-laugh"},   {"touxiao", "face-smirk"},    {"haixiu", "face-embarrassed"},
      {"huaxin", "emote-love"},     {"chijing", "face-surprise"},
      {"chanzui", "face-raspberry"}, {"sikao", "face-uncertain"},  {"yiwen", "face-confused"},
      {"xu", "face-shutmouth"},      {"kun", "face-tired"},        {"dahaqi", "face-yawn"},
      {"shuijiao", "face-tired"},    {"heng", "face-angry"},       {"bizui", "face-shutmouth"},
      {"shengbing", "face-sick"},    {"yun", "face-worried"},      {"tu", "face-sick"},
      {"shiwang", "face-sad"},       {"kelian", "face-sad"},       {"lei", "face-crying"},
      {"nu", "face-angry"},          {"numa", "face-angry"},       {"weiqu", "face-sad"},
      {"shangxin", "face-crying"},   {"ku", "face-cool"},          {"xin", "emote-love"},
      {"taiyang", "weather-clear"},  {"yueliang", "weather-clear-night"}, {"umbrella", "weather-showers"},
      {"lightning", "weather-storm"}, {"plane", "airplane-mode"},  {"ok", "emblem-ok"},
      {"zhong", "alarm"},            {"huatong", "audio-input-microphone"}, {"shuai", "face-devilish"},
      {"han", "face-worried"},       {"zuoguilian", "face-wink"},  {"wabishi", "face-plain"},
      {"bishi", "face-plain"},       {"ding", "starred"},          {"zhuakuang", "face-angry"},
      {"ganbei", "emblem-favorite"},
  };
  // One "_v3" suffix is cut before the lookup, so "hehe_v3" and "hehe" both find "face-smile". A
  // name without the suffix, such as "umbrella", is looked up as it stands.
  std::string stem = name.ends_with("_v3") ? name.substr(0, name.size() - 3) : name;
  for (auto [expression, icon] : kIcons)
    if (stem == expression) return icon;
  // A null result is an ordinary answer, not an error: the caller then draws its generic round
  // face.
  return nullptr;
}

// A label button's picture: its text, blue with a bar under it when chosen.
Picture labelPicture(const char* text, bool chosen) {
  // The lambda runs only after this function has returned, and it keeps the bare text pointer. The
  // text must therefore outlive the picture, which string literals do; the characters of a
  // temporary string would not. The bottom 3 of the 37 points are left out of the text's box so
  // the label does not move when the bar is drawn.
  return {{106, 37}, [text, chosen](GraphicsContext& g, Size s) {
            centredText(g, text, 15, chosen ? kBlue : kMark, {0, 0, s.width, s.height - 3});
            if (chosen) {
              g.setFillColor(kBlue);
              g.fillRect({s.width * 0.2, s.height - 3, s.width * 0.6, 3});
            }
          }};
}

// A rough accent colour per name, so neighbouring icons differ.
Color accentFor(const std::string& name) {
  // The palette's eight entries and the "% 8" below belong together: change the number of colours
  // and the modulus must change too. Reordering the colours recolours the pictures that use an
  // accent.
  static const unsigned palette[] = {0x2E88FC, 0x20C000, 0xFE6600, 0xB56CD9, 0x40C2FF, 0xED473B, 0x308EC2, 0xF29F29};
  // This is the 32-bit FNV-1a hash with its usual offset basis and prime. Unsigned arithmetic
  // wraps by definition, so the same name gives the same colour on every run. Reading the bytes as
  // unsigned char keeps non-ASCII bytes from being sign-extended before the XOR. Different names
  // can still land on the same one of the eight colours.
  unsigned h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return rgb(palette[h % 8]);
}

// Turns a listed file name into a size and a drawing function; nothing is drawn here. The tests
// run from top to bottom and the first match returns, so their order is part of the logic: exact
// names come before the broad tests that would also accept them, and the last return takes
// whatever is left. The lambdas run after this function has ended, so they capture what they need
// by value. The name must end in a dot and a three-letter extension, as four characters are cut
// off blindly.
Picture pictureFor(const std::string& file) {
  // Pictures inside bundles are drawn by their own name.
  std::string n = file.substr(0, file.size() - 4);
  // For "sets.bundle/hehe_v3.png" this leaves "hehe_v3". Only the choice of picture ignores the
  // folder; main() still writes to the full path. Two files with the same name in different
  // folders therefore get the same picture.
  if (auto slash = n.rfind('/'); slash != std::string::npos) n = n.substr(slash + 1);
  // The flag is worked out once for the whole function, but only the branches that capture it, or
  // that use the accent colour, look different when pressed.
  bool pressed = has(n, "_press") || has(n, "Highlight") || has(n, "_hl") || has(n, "Pressed");
  Color accent = accentFor(n);
  // A pressed picture keeps its hue and becomes partly transparent, so whatever lies behind it
  // shows through.
  if (pressed) accent = accent.colorWithAlphaComponent(0.7);
  // Pictures that teach, then buttons and marks with a pictogram.
  if (auto guide = guidePicture(n)) return *guide;
  // The two helpers get the first choice. A name that either of them recognises never reaches the
  // tests below, so adding a branch further down for such a name has no effect.
  if (auto pictogram = pictogramPicture(n)) return *pictogram;

  // The to-do conversation's filter bar: its patterned ground and the
  // three filters' labels, plain and chosen.
  if (n == "bg3")
    return {{8, 8}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xF7F8FA));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(rgb(0xDCE1E8));
              // Half a point is one pixel at the double scale these files are written in. Here the
              // line is at the bottom edge, from y 7.5 to 8, and repeats with the pattern every 8
              // points.
              g.fillRect({0, s.height - 0.5, s.width, 0.5});
            }};
  // The "_1" ending marks the chosen state of each filter, so "tu1" is the grey label and "tu1_1"
  // the blue one with its bar. Both share one text and one size, which lets a button swap them in
  // place.
  if (n == "tu1" || n == "tu1_1") return labelPicture("未完成", n == "tu1_1");
  if (n == "tu2" || n == "tu2_1") return labelPicture("已完成", n == "tu2_1");
  if (n == "tu3" || n == "tu3_1") return labelPicture("全部", n == "tu3_1");
  // An approval's stamp: agreed, turned down, done.
  if (n == "agree" || n == "refuse" || n == "complete") {
    // The condition around this block lets in just three names, so the last arm of each
    // conditional stands for "complete". A fourth name added to the condition would silently get
    // that text and the blue colour unless it has an arm in both.
    const char* text = n == "agree" ? "同意" : n == "refuse" ? "驳回" : "完成";
    const Color c = n == "refuse" ? kRed : n == "agree" ? kGreen : kBlue;
    return {{35, 17}, [text, c](GraphicsContext& g, Size s) {
              g.setStrokeColor(c);
              g.setLineWidth(1.2);
              g.beginPath();
              // A stroke is centred on its path, so the path sits half the 1.2 point line width
              // inside the edges. With no inset, the outer half of the frame would be cut off by
              // the picture's border.
              g.addRoundedRect({0.6, 0.6, s.width - 1.2, s.height - 1.2}, 3);
              g.strokePath();
              centredText(g, text, 10, c, {0, 0, s.width, s.height});
            }};
  }
  // The side menu: its dark patterned ground, its hairline, the plates
  // behind the invitation and notice counts.
  if (n == "bg")
    return {{4, 4}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0x262C3C));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(rgb(0x2A3040));
              // The lighter dot covers half a point, a single pixel at double scale. Repeated as a
              // pattern, the 4 point tile gives one dot every 4 points in both directions.
              g.fillRect({0, 0, 0.5, 0.5});
            }};
  if (n == "menu_img_line")
    return {{260, 1}, [](GraphicsContext& g, Size s) {
              // The line is translucent white, not a fixed grey, so it lightens whatever ground it
              // is laid over.
              g.setFillColor(kWhite.colorWithAlphaComponent(0.16));
              g.fillRect({0, 0, s.width, s.height});
            }};
  if (n == "left_invitation_bg_v3" || n == "left_notices_bg")
    return {{20, 20}, [](GraphicsContext& g, Size s) {
              // A corner radius of half the height turns the 20 by 20 square into a disc.
              // Stretched from its middle column, it becomes a pill with round ends, which gives
              // longer counts room.
              roundRect(g, {0, 0, s.width, s.height}, s.height / 2, kRed);
            }};
  // A status's corner mark behind its flag text; the vote badge.
  if (n == "status_cell_right_top_indicator_bg")
    return {{20, 16}, [](GraphicsContext& g, Size s) { roundRect(g, {0, 0, s.width, s.height}, 3, rgb(0xF29F29)); }};
  if (n == "vote")
    return {{30, 16}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 3, rgb(0xFF9249));
              centredText(g, "投票", 9, kWhite, {0, 0, s.width, s.height});
            }};
  // Pictures while the real ones load or where there are none.
  if (n == "image_placeholder" || n == "app_default_icon")
    return {{60, 60}, [n](GraphicsContext& g, Size s) {
              // The lambda holds its own copy of the name, since the string in pictureFor() is
              // gone by the time this runs. The name is tested again here to choose both the
              // corners (12 points or square) and the icon.
              roundRect(g, {0, 0, s.width, s.height}, n == "app_default_icon" ? 12 : 0, rgb(0xE6E8EC));
              // The icon fills the middle 40 percent, here 24 by 24 points at (18, 18). If it
              // cannot be drawn, the tool exits with status 1 before this picture is written, so
              // an empty plate does not pass unnoticed as a finished picture. Pictures written
              // earlier in the run stay on disk.
              if (!drawIcon(g, n == "app_default_icon" ? "view-app-grid" : "image-x-generic",
                            {s.width * 0.3, s.height * 0.3, s.width * 0.4, s.height * 0.4}, kGrey))
                std::exit(1);
            }};
  if (n == "boss_speech_noList")
    return {{160, 120}, [](GraphicsContext& g, Size s) {
              // The icon takes y 10 to 70 and the caption's box y 84 to 108, so both fit the 120
              // point height with a gap between them.
              if (!drawIcon(g, "folder-download", {s.width / 2 - 30, 10, 60, 60}, kGrey)) std::exit(1);
              centredPlainText(g, "还没有下载的文件", 14, kGrey, {0, 84, s.width, 24});
            }};
  // The chat's pictures: the frame of the last photo's offer, the group
  // prompt's button, the pattern behind a bubble's attachment.
  if (n == "chat_plus_menu_kuang")
    return {{80, 100}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height - 8}, 6, rgb(0xDCE1E8));
              // Filling a slightly smaller plate over a larger one leaves a rim, here 1 point
              // wide. Many pictures below use this in place of a stroke, and it depends on the
              // order: the rim colour must be filled first.
              roundRect(g, {1, 1, s.width - 2, s.height - 10}, 5, kWhite);
              g.setFillColor(kWhite);
              g.beginPath();
              // The tail starts at y 91, the lower edge of the white plate, and ends at y 100. It
              // is filled last so that its white base covers the grey rim between x 56 and 72 and
              // the tail opens into the plate. Drawn before the plates, it would be cut off by the
              // rim.
              g.moveToPoint(s.width - 24, s.height - 9);
              g.addLineToPoint(s.width - 16, s.height);
              g.addLineToPoint(s.width - 8, s.height - 9);
              g.closePath();
              g.fillPath();
            }};
  if (n == "dm_btn_qiming")
    return {{120, 30}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, s.height / 2, kBlue);
              centredText(g, "发起群聊", 13, kWhite, {0, 0, s.width, s.height});
            }};
  // A voice bubble's wave: three slices side by side (3 x 7, 4 x 12 and
  // 5 x 16 points), a dot and two arcs spreading from it, away from the
  // bubble's tail; each picture fills its own slice.
  if (n.starts_with("Chat_LeftDialog_Voice") || n.starts_with("Chat_RightDialog_Voice")) {
    // The slice number is the last character of the name, read as a digit. The extension is
    // already gone, so the name itself must end in 1, 2 or 3. Anything other than 1 or 2 takes the
    // sizes of the third slice.
    const int slice = n.back() - '0';
    const bool right = has(n, "Right");
    const Size size = slice == 1 ? Size{3, 7} : slice == 2 ? Size{4, 12} : Size{5, 16};
    return {size, [slice, right](GraphicsContext& g, Size s) {
              const Color ink = rgb(0x4A4A4A);
              if (slice == 1) {
                g.setFillColor(ink);
                g.fillEllipseInRect({0, s.height / 2 - 1.5, 3, 3});
                return;
              }
              // The arc's outer point touches the slice's far side; its ends
              // reach its top and bottom.
              const double radius = slice == 2 ? 6.5 : 8.5, width = 1.4;
              // The centre is placed so that the stroke's outer edge, not its middle, touches the
              // far side. For the second slice, reach is 4 - 0.7 = 3.3. The left bubble's centre
              // is then 3.3 - 6.5 = -3.2, outside the picture, and the right one's is its mirror
              // image, 4 - 3.3 + 6.5 = 7.2. Only the part of the circle near the edge is inside
              // the slice.
              const double reach = s.width - width / 2, cx = right ? s.width - reach + radius : reach - radius;
              // This is half the angle the arc covers. Half the line width is taken off the half
              // height to leave room for the round caps, so for the second slice it is asin(5.3 /
              // 6.5), about 55 degrees each way. The radius must not be smaller than that reduced
              // half height, or asin has no real result and the arc's angles become NaN.
              const double spread = std::asin((s.height / 2 - width / 2) / radius);
              g.setStrokeColor(ink);
              g.setLineWidth(width);
              g.setLineCap(LineCap::Round);
              g.beginPath();
              // Both arcs are symmetrical about the horizontal middle: the right bubble's about
              // the angle pi, so it bulges to the left, and the left bubble's about zero, so it
              // bulges to the right.
              if (right) g.addArc(cx, s.height / 2, radius, M_PI - spread, M_PI + spread, true);
              else g.addArc(cx, s.height / 2, radius, -spread, spread, true);
              g.strokePath();
            }};
  }
  // The recording overlay's level: a narrow green bar behind the
  // microphone that grows upwards from its middle row (caps 9 and 7 points
  // high), inside the overlay at rest and at its full 24 points more.
  if (n == "Chat_Voice_Volume")
    return {{8, 17}, [](GraphicsContext& g, Size s) { roundRect(g, {0, 0, s.width, s.height}, 4, kGreen); }};
  if (n == "Chat_Unread_Voice")
    return {{8, 8}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kRed);
              g.fillEllipseInRect({0, 0, s.width, s.height});
            }};
  // The side menu's community row: its small white triangle.
  if (n == "smallTriangle")
    return {{8, 5}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kWhite);
              g.beginPath();
              // Coordinates grow downwards, so a base along y 0 and a point at s.height give a
              // triangle that points down.
              g.moveToPoint(0, 0);
              g.addLineToPoint(s.width, 0);
              g.addLineToPoint(s.width / 2, s.height);
              g.closePath();
              g.fillPath();
            }};
  // The camera's shutter: a white ring round a red disc, a square while
  // recording.
  if (n.starts_with("camera-shutter-video-"))
    return {{66, 66}, [n](GraphicsContext& g, Size s) {
              g.setStrokeColor(kWhite);
              g.setLineWidth(5);
              // The 5 point stroke is centred 3 points inside the edge, so the ring covers 0.5 to
              // 5.5 points from the border and is not cut. The disc starts at 11 points, which
              // leaves a clear gap of 5.5 points between the two.
              g.strokeEllipseInRect({3, 3, s.width - 6, s.height - 6});
              // The darker red reaches only the round disc, which uses the context's fill colour.
              // The square drawn for a "recording" name passes its own red to roundRect() and
              // looks the same whether or not the name also says "active".
              g.setFillColor(has(n, "active") ? rgb(0xB8302A) : kRed);
              if (has(n, "recording")) roundRect(g, {s.width * 0.33, s.height * 0.33, s.width * 0.34, s.height * 0.34}, 4, kRed);
              else g.fillEllipseInRect({11, 11, s.width - 22, s.height - 22});
            }};
  if (n == "image_picker_sum_bg")
    return {{20, 20}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kGreen);
              g.fillEllipseInRect({0, 0, s.width, s.height});
            }};
  if (n == "preview_gif")
    return {{30, 16}, [](GraphicsContext& g, Size s) {
              // The second argument of rgb() is the opacity, so this tag darkens the picture
              // beneath it without hiding it.
              roundRect(g, {0, 0, s.width, s.height}, 3, rgb(0x000000, 0.55));
              centredText(g, "GIF", 9, kWhite, {0, 0, s.width, s.height});
            }};
  if (n == "new_oranage")
    return {{10, 10}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kOrange);
              g.fillEllipseInRect({0, 0, s.width, s.height});
            }};
  // A colleague who has not signed in yet: a grey tag over the avatar.
  if (n == "common_img_weijihuo")
    return {{40, 14}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 3, rgb(0x000000, 0.45));
              centredText(g, "未激活", 9, kWhite, {0, 0, s.width, s.height});
            }};
  if (n == "About_MarnokeLogo")
    return {{120, 30}, [](GraphicsContext& g, Size s) { centredText(g, "iBrenx", 18, kBlue, {0, 0, s.width, s.height}); }};
  if (n == "refresh_background_v2" || n == "address_book_cursor_v2")
    return {{30, 30}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xF3F5F8));
              g.fillRect({0, 0, s.width, s.height});
            }};
  if (n == "mzw")
    return {{8, 8}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xF5F7FA));
              g.fillRect({0, 0, s.width, s.height});
            }};

  // The sign-in screens: a blue backdrop, a texture, the logo, the fields'
  // and bars' plates and the small marks.
  if (n == "login_bg_v3")
    return {{320, 568}, [](GraphicsContext& g, Size s) {
              // The backdrop is built from 4 point bands, 142 of them for 568 points. Within the
              // loop t goes from 0 to 564 / 568, so the colour moves from (0.10, 0.36, 0.78)
              // almost to (0.18, 0.48, 0.68). Dividing by s.height, a double, keeps the fraction;
              // with an integer height t would be 0 for every band.
              for (int y = 0; y < static_cast<int>(s.height); y += 4) {
                double t = y / s.height;
                g.setFillColor(Color(0.10 + 0.08 * t, 0.36 + 0.12 * t, 0.78 - 0.10 * t));
                // The cast is required, because an int variable may not be narrowed to a double
                // inside a braced initialiser.
                g.fillRect({0, static_cast<double>(y), s.width, 4});
              }
            }};
  // The primary button's plate: plain blue, so it stretches to any width.
  if (n == "signon_btn_bg_v2")
    return {{20, 40}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0x1783FD));
              g.fillRect({0, 0, s.width, s.height});
            }};
  // The person card's send button: a plain green plate (darker pressed), so
  // its white title reads on every stretched point.
  if (n == "user_btn_green_normal" || n == "user_btn_green_press")
    return {{20, 38}, [pressed](GraphicsContext& g, Size s) {
              g.setFillColor(pressed ? rgb(0x1A9A00) : rgb(0x20C000));
              g.fillRect({0, 0, s.width, s.height});
            }};
  // A public account's menu pop-up: a white plate with a grey rim and its
  // tail at the bottom centre; it stretches at row 20 to hold its rows.
  if (n == "menu_bottom")
    return {{113, 48}, [](GraphicsContext& g, Size s) {
              const double plate = s.height - 8;
              // Four fills build a rimmed plate with a rimmed tail: grey plate, white plate, grey
              // tail, white tail. Each white shape must follow its grey one, and the tail must
              // follow the plates so that it can open the rim at the bottom.
              roundRect(g, {0, 0, s.width, plate}, 4, rgb(0xCFCFCF));
              roundRect(g, {0.5, 0.5, s.width - 1, plate - 1}, 3.5, kWhite);
              g.setFillColor(rgb(0xCFCFCF));
              g.beginPath();
              g.moveToPoint(s.width / 2 - 8, plate - 0.5);
              g.addLineToPoint(s.width / 2, s.height);
              g.addLineToPoint(s.width / 2 + 8, plate - 0.5);
              g.fillPath();
              g.setFillColor(kWhite);
              g.beginPath();
              // The white tail starts at y 39, inside the white plate that ends at 39.5, so it
              // wipes out the grey rim between them. It is 1 point narrower on each side than the
              // grey tail and its tip stops at 46.5 instead of 48, which leaves a thin grey
              // outline along the slopes.
              g.moveToPoint(s.width / 2 - 7, plate - 1);
              g.addLineToPoint(s.width / 2, s.height - 1.5);
              g.addLineToPoint(s.width / 2 + 7, plate - 1);
              g.fillPath();
            }};
  // A row's disclosure mark: a small grey chevron that fits the 22 points the
  // rows keep for it at their right edge.
  if (n == "common_img_vector")
    return {{9, 15}, [](GraphicsContext& g, Size s) {
              g.setStrokeColor(rgb(0xB5B5B5));
              g.setLineWidth(2);
              g.setLineCap(LineCap::Round);
              g.beginPath();
              g.moveToPoint(1.5, 1.5);
              // The tip stops 2 points short of the right edge to give the 2 point stroke and its
              // corner room. The ends sit 1.5 points in for the same reason, as the round caps
              // reach 1 point beyond them.
              g.addLineToPoint(s.width - 2, s.height / 2);
              g.addLineToPoint(1.5, s.height - 1.5);
              g.strokePath();
            }};
  // The ground of the input and send bars: a pale plate with a line along
  // its top, stretching across any width.
  if (n == "InputBoard_Backgroud")
    return {{40, 50}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xF4F4F6));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(rgb(0xCDCDCD));
              g.fillRect({0, 0, s.width, 0.5});
            }};
  if (n == "login_texture_bg_v2")
    return {{8, 8}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0x1F5FB8));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(rgb(0x2A6CC6));
              // Only the upper left quarter is lighter, so the repeated tile shows separate 4
              // point squares on the darker ground. The thread info backdrop further down fills
              // two opposite quarters and gives a checkerboard instead.
              g.fillRect({0, 0, s.width / 2, s.height / 2});
            }};
  if (n == "app_logo_v2" || n == "invite_img_letterpic")
    return {n == "app_logo_v2" ? Size{100, 40} : Size{150, 110}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 8, kWhite.colorWithAlphaComponent(0.85));
              // The mark is given in fractions because the two names have different sizes: it is
              // 60 by 16 points on the 100 by 40 logo and 90 by 44 on the 150 by 110 picture.
              roundRect(g, {s.width * 0.2, s.height * 0.3, s.width * 0.6, s.height * 0.4}, 4, kBlue);
            }};
  if (n == "login_input_drop_down_v3" || n == "navigationItem_title_arrow")
    return {{16, 16}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kWhite);
              g.beginPath();
              g.moveToPoint(s.width * 0.2, s.height * 0.35);
              g.addLineToPoint(s.width * 0.8, s.height * 0.35);
              g.addLineToPoint(s.width * 0.5, s.height * 0.7);
              g.fillPath();
            }};
  if (n == "gray_circle_remove")
    return {{16, 16}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kGrey);
              g.fillEllipseInRect({0, 0, s.width, s.height});
              g.setFillColor(kWhite);
              g.fillRect({s.width * 0.25, s.height * 0.44, s.width * 0.5, s.height * 0.12});
            }};
  if (n == "textfield_bg_v3" || n == "phone_contact_tool_bar_bg_v3")
    return {n == "textfield_bg_v3" ? Size{20, 48} : Size{20, 44}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kWhite);
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(rgb(0xD5D5D5));
              g.fillRect({0, s.height - 1, s.width, 1});
              // The second line uses the fill colour set just above, so the field has the same
              // grey hairline at its top and bottom and none at its sides.
              g.fillRect({0, 0, s.width, 1});
            }};
  if (n == "checkbox_unchecked" || n == "checkbox_checked" || n == "task_checkbox_selected" ||
      n == "task_checkbox_unselected")
    return {{16, 16}, [n](GraphicsContext& g, Size s) {
              bool on = n == "checkbox_checked" || n == "task_checkbox_selected";
              // The outer square is the whole box when checked and only the frame when not: the
              // white square laid over it then leaves a 1.5 point grey border. Both states keep
              // the same outline, so the box does not change size when it is toggled.
              roundRect(g, {0, 0, s.width, s.height}, 3, on ? kBlue : kGrey);
              if (on) tick(g, {0, 0, s.width, s.height}, kWhite);
              else roundRect(g, {1.5, 1.5, s.width - 3, s.height - 3}, 2, kWhite);
            }};
  // The direct messages' recording panel: the bar's plates, the end mark,
  // a microphone and its level, the cancel and warning marks.
  if (n == "audio_record_indicator_bg_v3" || n == "audio_record_indicator_fg_v3") {
    const Color c = n.ends_with("bg_v3") ? kDark : kGreen;
    return {{8, 6}, [c](GraphicsContext& g, Size s) { roundRect(g, {0, 0, s.width, s.height}, 3, c); }};
  }
  if (n == "audio_record_60s_v3")
    return {{30, 14}, [](GraphicsContext& g, Size s) { centredText(g, "60", 10, kGrey, {0, 0, s.width, s.height}); }};
  if (n == "audio_record_microphone_v3" || n == "audio_record_volume_v3") {
    const bool level = n == "audio_record_volume_v3";
    return {{60, 90}, [level](GraphicsContext& g, Size s) {
              if (level) {
                // Eight bars, each 5 points high, start at y 8, 17 and so on to 71, so the last
                // ends at 76 of the 90 points. They stand between x 48 and 58. The microphone's
                // body covers x 18 to 42 in a picture of the same size, so the two can be laid
                // over each other without touching.
                for (int i = 0; i < 8; ++i) g.setFillColor(kGreen), g.fillRect({s.width - 12, 8.0 + i * 9, 10, 5});
                return;
              }
              // The radius is half the body's width, 12 of 24 points, which rounds both ends into
              // a capsule. The body ends at y 58 and the stem below it runs from 64.8 to 84.
              roundRect(g, {s.width * 0.3, 4, s.width * 0.4, s.height * 0.6}, s.width * 0.2, kWhite);
              g.setStrokeColor(kWhite);
              g.setLineWidth(3);
              g.beginPath();
              g.moveToPoint(s.width / 2, s.height * 0.72);
              g.addLineToPoint(s.width / 2, s.height - 6);
              g.strokePath();
            }};
  }
  if (n == "dm_record_cancel_v3" || n == "audio_record_warning_icon_v3") {
    const bool warning = n == "audio_record_warning_icon_v3";
    return {{60, 90}, [warning](GraphicsContext& g, Size s) {
              g.setFillColor(warning ? rgb(0xF29F29) : kRed);
              // Both sides of the disc come from the width, so it stays a 50 point circle in a
              // picture that is 60 by 90. The sign gets the same box and is centred on the disc,
              // not on the picture.
              g.fillEllipseInRect({5, 20, s.width - 10, s.width - 10});
              centredText(g, warning ? "!" : "×", 28, kWhite, {5, 20, s.width - 10, s.width - 10});
            }};
  }
  // The map's stand-in in a location bubble: a pale street grid.
  if (n == "location_holder")
    return {{110, 85}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xEDEAE2));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(kWhite);
              // Both loops stop at the first street that would start beyond the edge. With 110 by
              // 85 points the vertical streets start at x 10, 40, 70 and 100 and the horizontal
              // ones at y 12, 38 and 64. The marker is filled last so that no street crosses it.
              for (double x = 10; x < s.width; x += 30) g.fillRect({x, 0, 4, s.height});
              for (double y = 12; y < s.height; y += 26) g.fillRect({0, y, s.width, 4});
              g.setFillColor(kRed);
              g.fillEllipseInRect({s.width / 2 - 5, s.height / 2 - 5, 10, 10});
            }};
  // The thread info screen: its faint backdrop, the grid's add and delete
  // tiles, a tile's remove badge, the name row's edit mark and the grid's
  // page dots.
  if (n == "dm_info_bg")
    return {{16, 16}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xEFEFF4));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(rgb(0xE6E6EB));
              g.fillRect({0, 0, s.width / 2, s.height / 2});
              g.fillRect({s.width / 2, s.height / 2, s.width / 2, s.height / 2});
            }};
  if (n == "dm_add_participant_btn" || n == "dm_delete_participant_btn") {
    const bool add = has(n, "add");
    return {{50, 50}, [add](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 4, rgb(0xC8C8C8));
              roundRect(g, {1, 1, s.width - 2, s.height - 2}, 4, kWhite);
              g.setFillColor(kGrey);
              // The horizontal bar alone is the minus sign; the add tile gets a vertical bar of
              // the same length and thickness over it, which makes a plus.
              g.fillRect({s.width * 0.25, s.height / 2 - 1.5, s.width * 0.5, 3});
              if (add) g.fillRect({s.width / 2 - 1.5, s.height * 0.25, 3, s.height * 0.5});
            }};
  }
  if (n == "dm_paticipant_delete")
    return {{20, 20}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kRed);
              g.fillEllipseInRect({0, 0, s.width, s.height});
              g.setFillColor(kWhite);
              g.fillRect({s.width * 0.25, s.height / 2 - 1.5, s.width * 0.5, 3});
            }};
  if (n == "profile_edit_narrow_v3")
    return {{16, 16}, [](GraphicsContext& g, Size s) {
              g.setStrokeColor(kGrey);
              g.setLineWidth(2);
              g.beginPath();
              g.moveToPoint(s.width * 0.2, s.height * 0.8);
              g.addLineToPoint(s.width * 0.8, s.height * 0.2);
              // The second move starts a new subpath, so one strokePath() call draws the slanted
              // pencil line and the line under it without joining them.
              g.moveToPoint(s.width * 0.2, s.height * 0.9);
              g.addLineToPoint(s.width * 0.8, s.height * 0.9);
              g.strokePath();
            }};
  if (n == "page_controller_dot_active" || n == "page_controller_dot_normal") {
    const Color c = has(n, "active") ? kGrey : rgb(0xD5D5D5);
    return {{8, 8}, [c](GraphicsContext& g, Size s) {
              g.setFillColor(c);
              g.fillEllipseInRect({0, 0, s.width, s.height});
            }};
  }
  if (n == "default_tiny_user_avatar")
    return {{40, 40}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xD5D5D5));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(kWhite);
              g.fillEllipseInRect({s.width * 0.32, s.height * 0.18, s.width * 0.36, s.height * 0.36});
              // The shoulders' ellipse goes past the bottom edge, from y 23.2 to 47.2 in a 40
              // point picture. The border cuts it off, and that is what turns an ellipse into
              // shoulders.
              g.fillEllipseInRect({s.width * 0.18, s.height * 0.58, s.width * 0.64, s.height * 0.6});
            }};
  // The gesture lock: a dark backdrop, the grid's rings and centre marks,
  // the preview's dots and the avatar's ring.
  if (n == "key_img_bg")
    return {{320, 568}, [](GraphicsContext& g, Size s) {
              for (int y = 0; y < static_cast<int>(s.height); y += 4) {
                double t = y / s.height;
                g.setFillColor(Color(0.08 + 0.05 * t, 0.16 + 0.08 * t, 0.30 + 0.10 * t));
                g.fillRect({0, static_cast<double>(y), s.width, 4});
              }
            }};
  // rfind() with position 0 can match only at the start, so this is a prefix test. It covers all
  // the ring states in one branch.
  if (n.rfind("key_circle", 0) == 0) {
    const bool wrong = has(n, "wrong"), top = has(n, "2_press"), pressedRing = has(n, "press");
    return {{85, 85}, [wrong, top, pressedRing](GraphicsContext& g, Size s) {
              // A wrong pattern outranks a pressed ring, so a name that says both is red. Names
              // with "2_press" are drawn as a solid 24 point dot in the middle, the other names as
              // a ring close to the edge. The common 85 point size keeps dot and ring concentric
              // when they are stacked.
              const Color c = wrong ? kRed : pressedRing ? kBlue : kWhite.colorWithAlphaComponent(0.8);
              if (top) {
                g.setFillColor(c);
                g.fillEllipseInRect({s.width / 2 - 12, s.height / 2 - 12, 24, 24});
                return;
              }
              g.setStrokeColor(c);
              g.setLineWidth(2);
              g.strokeEllipseInRect({4, 4, s.width - 8, s.height - 8});
            }};
  }
  if (n == "key_img_dot_white" || n == "key_img_dot_blue" || n == "dot_gray" || n == "dot_black" ||
      n == "app_intro_page_control_normal_v3" || n == "app_intro_page_control_selected_v3") {
    // The arms are tried in order, so grey is what remains for the names that are not picked out,
    // such as "dot_gray" and the normal page mark. Two of the names in this branch end in "_v3",
    // so it has to stay above the expression test, which would otherwise draw them as faces.
    const Color c = n == "key_img_dot_blue" ? kBlue : n == "key_img_dot_white" ? kWhite
                    : (n == "dot_black" || has(n, "selected")) ? kDark : kGrey;
    const double side = n.rfind("key_img_dot", 0) == 0 ? 10 : 6;
    return {{side, side}, [c](GraphicsContext& g, Size s) { g.setFillColor(c); g.fillEllipseInRect({0, 0, s.width, s.height}); }};
  }
  if (n == "key_img_touxiang")
    return {{70, 70}, [](GraphicsContext& g, Size s) {
              g.setStrokeColor(kWhite);
              g.setLineWidth(3);
              g.strokeEllipseInRect({1.5, 1.5, s.width - 3, s.height - 3});
            }};
  if (n == "app_intro_seperator_v3") return {{320, 1}, [](GraphicsContext& g, Size s) { g.setFillColor(rgb(0xD5D5D5)); g.fillRect({0, 0, s.width, s.height}); }};
  if (n == "app_intro_btn_v3" || n == "app_intro_btn_hl_v3" || n == "start_dudiz_btn_bg" ||
      n == "start_dudiz_btn_highlighted_bg") {
    // The size is chosen by prefix before the lambda is made; the drawing itself uses only the
    // size it is handed.
    const Size size = n.rfind("start", 0) == 0 ? Size{160, 40} : Size{85, 25};
    return {size, [pressed](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 5, pressed ? rgb(0x1F5FB8) : kBlue);
            }};
  }
  // The About screen: the backdrop along the bottom, the logo, the badge.
  if (n == "about_bg_v3")
    return {{320, 120}, [](GraphicsContext& g, Size s) { g.setFillColor(rgb(0xE8F1FC)); g.fillRect({0, 0, s.width, s.height}); }};
  if (n == "about_logo_v3")
    return {{120, 120}, [](GraphicsContext& g, Size s) {
              roundRect(g, {10, 10, s.width - 20, s.height - 20}, 22, kBlue);
              centredText(g, "iB", 40, kWhite, {0, 0, s.width, s.height});
            }};
  if (n == "icon_newVersion")
    return {{30, 14}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 7, kRed);
              centredText(g, "NEW", 8, kWhite, {0, 0, s.width, s.height});
            }};
  // The vote screen: check boxes by state, the choice-kind tags, the bar's
  // ground and the hint icon.
  if (n.rfind("vote_check_box_", 0) == 0)
    return {{20, 20}, [n](GraphicsContext& g, Size s) {
              const bool chosen = has(n, "selected");
              const bool fixed = has(n, "can_not");
              // Two nested squares cover four states. Chosen and free: both blue, a solid box.
              // Chosen and fixed: both pale grey, also solid. Not chosen: white inside a frame,
              // which is pale grey when fixed and darker grey when free. The white tick is drawn
              // on the two solid ones only.
              roundRect(g, {1, 1, s.width - 2, s.height - 2}, 3, fixed ? rgb(0xC8C8C8) : (chosen ? kBlue : kGrey));
              roundRect(g, {2.5, 2.5, s.width - 5, s.height - 5}, 2, chosen ? (fixed ? rgb(0xC8C8C8) : kBlue) : kWhite);
              if (chosen) tick(g, {0, 0, s.width, s.height}, kWhite);
            }};
  if (n == "vote_multiple_select_v3" || n == "vote_single_select_v3")
    return {{34, 15}, [n](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 3, has(n, "multiple") ? kBlue : kGreen);
              centredText(g, has(n, "multiple") ? "多选" : "单选", 10, kWhite, {0, 0, s.width, s.height});
            }};
  // The search bar's field: stretched from its centre, so its middle is plain.
  if (n == "common_img_search_bg")
    return {{30, 29}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 5, rgb(0xD5D5D5));
              roundRect(g, {1, 1, s.width - 2, s.height - 2}, 4, kWhite);
            }};
  // The pickers' start and confirm buttons under a white title: plain blue,
  // as one of them tiles it and the buttons round their own corners.
  if (n == "contact_start_v3")
    return {{30, 30}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kBlue);
              g.fillRect({0, 0, s.width, s.height});
            }};
  if (n == "vote_tool_bar_bg_v3")
    return {{20, 20}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xF7F7F7));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(rgb(0xD5D5D5));
              g.fillRect({0, 0, s.width, 1});
            }};
  if (n == "vote_alert_icon_v3")
    return {{16, 16}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xFF9249));
              g.fillEllipseInRect({0, 0, s.width, s.height});
              centredText(g, "!", 12, kWhite, {0, 0, s.width, s.height});
            }};
  if (n == "trend_edit_seperator_v3")
    return {{2, 2}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xDDDDDD));
              g.fillRect({0, 0, s.width, s.height});
            }};
  // The direct messages' voice speaker, still and its three frames: a dot
  // and up to three bars. Before the expressions, whose "_v3" it shares.
  if (n.starts_with("dm_audio_cell_speaker_")) {
    // The prefix tested above is 22 characters long, so n[22] is the first character after it.
    // Digit 0 stands for the still speaker with all three bars, and 1 to 3 for the frames with
    // that many. Renaming the prefix means changing this index as well.
    const int bars = n[22] - '0';
    return {{16, 20}, [bars](GraphicsContext& g, Size s) {
              g.setFillColor(kDark);
              g.fillEllipseInRect({0, s.height * 0.35, s.width * 0.3, s.height * 0.3});
              // Each bar's height is twice its distance above the middle, which centres it. In the
              // 20 point height the first bar starts at y 7.6 and is 4.8 high; the second starts
              // at 5.2 and is 9.6 high.
              for (int i = 1; i <= 3; ++i)
                if (bars == 0 || i <= bars) g.fillRect({s.width * (0.25 + 0.22 * i), s.height * (0.5 - 0.12 * i), 2, s.height * 0.24 * i});
            }};
  }
  // Expression pictures: a round face; the picture sets' cells are larger.
  bool expression = has(n, "_v3") && !has(n, "btn") && !has(n, "seperator") && !has(n, "delete") &&
                    !has(n, "badge") && !has(n, "_bg_");
  bool setPicture = n.rfind("tibo_", 0) == 0 || n.rfind("fant_", 0) == 0 || n.rfind("pemmu_", 0) == 0;
  // Most expressions are recognised only by "_v3" and the absence of the excluded words, so any
  // other "_v3" name that gets this far is drawn as a face. A new "_v3" picture of another kind
  // needs its branch above this point or an exclusion. The names spelled out here are expressions
  // without the suffix. Names with a set's prefix are drawn at 60 points instead of 24.
  if (expression || setPicture || n == "candle" || n == "lightning" || n == "hug" || n == "rice" ||
      n == "football" || n == "umbrella" || n == "lollipop" || n == "balloon" || n == "sofa" || n == "plane")
    return {setPicture ? Size{60, 60} : Size{24, 24}, [accent, n](GraphicsContext& g, Size s) {
              // The face or thing it names, where the icon theme has one:
              // yellow on a brown disc, so a face's features show brown.
              if (const char* icon = expressionIcon(n)) {
                // Icons that are not faces get a pale disc and a red glyph instead, since they
                // have no features to bring out.
                const bool face = std::string(icon).starts_with("face-");
                g.setFillColor(face ? rgb(0x7A4A00) : rgb(0xFFE7A8));
                // The disc is inset by 8 percent and the icon by 6, so the icon reaches slightly
                // beyond it. At 24 points the disc is about 20.2 wide and the icon's box about
                // 21.1, which keeps the disc from showing as a ring around a round face.
                g.fillEllipseInRect({s.width * 0.08, s.height * 0.08, s.width * 0.84, s.height * 0.84});
                if (!drawIcon(g, icon, {s.width * 0.06, s.height * 0.06, s.width * 0.88, s.height * 0.88},
                              face ? rgb(0xFFC83D) : rgb(0xD9534F)))
                  std::exit(1);
                return;
              }
              // Names without a theme icon share this face, and only the accent colour of the eyes
              // and mouth tells them apart. Names from the 60 point sets end here as well, since
              // the icon table has no entry with their prefixes.
              g.setFillColor(rgb(0xFFC83D));
              g.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
              g.setFillColor(accent);
              g.fillEllipseInRect({s.width * 0.28, s.height * 0.3, s.width * 0.14, s.height * 0.16});
              g.fillEllipseInRect({s.width * 0.58, s.height * 0.3, s.width * 0.14, s.height * 0.16});
              g.setStrokeColor(accent);
              // The line width follows the size, about 1.7 points at 24 and 4.3 at 60, so the
              // mouth keeps its weight in the larger set pictures.
              g.setLineWidth(s.width / 14);
              g.setLineCap(LineCap::Round);
              g.beginPath();
              g.moveToPoint(s.width * 0.3, s.height * 0.62);
              g.addLineToPoint(s.width * 0.5, s.height * 0.74);
              g.addLineToPoint(s.width * 0.7, s.height * 0.62);
              g.strokePath();
            }};
  if (n == "expression_delete_v3")
    return {{24, 24}, [](GraphicsContext& g, Size s) {
              roundRect(g, {1, 5, s.width - 2, s.height - 10}, 3, kGrey);
              g.setStrokeColor(kWhite);
              g.setLineWidth(2);
              g.beginPath();
              g.moveToPoint(s.width * 0.38, s.height * 0.36);
              g.addLineToPoint(s.width * 0.62, s.height * 0.64);
              g.moveToPoint(s.width * 0.62, s.height * 0.36);
              g.addLineToPoint(s.width * 0.38, s.height * 0.64);
              g.strokePath();
            }};
  // The spelling "seperator" is the one the file names use and must stay. The expression test
  // excludes the same spelling, and that is how this name gets past it in spite of its "_v3".
  if (n == "vote_seperator_v3") return {{320, 1}, [](GraphicsContext& g, Size s) { g.setFillColor(rgb(0xD5D5D5)); g.fillRect({0, 0, s.width, s.height}); }};
  if (n == "Alert_Line_Y") return {{1, 40}, [](GraphicsContext& g, Size s) { g.setFillColor(rgb(0xD5D5D5)); g.fillRect({0, 0, s.width, s.height}); }};
  if (n == "expression_send_btn_bg_v3") return {{80, 40}, [](GraphicsContext& g, Size s) { g.setFillColor(kBlue); g.fillRect({0, 0, s.width, s.height}); }};
  // Badges and points.
  if (n == "green_point_v2") return {{8, 8}, [](GraphicsContext& g, Size s) { g.setFillColor(kGreen); g.fillEllipseInRect({0, 0, s.width, s.height}); }};
  // Any name with "badge" in it ends up here, including those with "_v3", because the expression
  // test lets them pass. "red_team_bg_v3" gets through by its "_bg_". The white disc under the red
  // one leaves a 1 point rim that sets the badge off from what it covers.
  if (has(n, "badge") || n == "common_img_new" || n == "dm_img_newnum" || n == "group_new_bg" || n == "red_team_bg_v3")
    return {{18, 18}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kWhite);
              g.fillEllipseInRect({0, 0, s.width, s.height});
              g.setFillColor(kRed);
              g.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
            }};
  // The attachment list's "on the device" mark: a green disc with a tick.
  if (n == "document_loaded_bg")
    return {{20, 20}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kGreen);
              g.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
              tick(g, {0, 0, s.width, s.height}, kWhite);
            }};
  // A card's or a row's picture before (or without) its own: a grey plate
  // with a picture pictogram, so it reads as "no picture", not as a blank.
  if (has(n, "Cell_Thumbnail"))
    return {{48, 48}, [](GraphicsContext& g, Size s) {
              // This branch must stay above the general plate test near the end, which also looks
              // for "Thumbnail" and would return a plain plate without the pictogram.
              roundRect(g, {0, 0, s.width, s.height}, 4, rgb(0xD5DAE1));
              if (!drawIcon(g, "image-x-generic", {s.width * 0.25, s.height * 0.25, s.width * 0.5, s.height * 0.5}, kMark))
                std::exit(1);
            }};
  // Selection marks.
  bool on = n == "Cell_Selected" || n == "file_img_choose_down" || n == "nowSelect";
  bool off = n == "Cell_UnSelected" || n == "file_img_choose_normal" || n == "notSelect";
  // Only the "on" flag is captured: a name that passes this condition without being "on" must be
  // "off". A new selected or unselected name goes into one of the two lists above.
  if (on || off)
    return {{22, 22}, [on](GraphicsContext& g, Size s) {
              // The 1 point inset holds the outer half of the 1.5 point ring, 0.75 points, so the
              // unselected circle is not clipped. The selected disc uses the same rectangle and
              // covers nearly the same area.
              Rect r{1, 1, s.width - 2, s.height - 2};
              if (on) {
                g.setFillColor(kBlue);
                g.fillEllipseInRect(r);
                tick(g, r, kWhite);
              } else {
                g.setStrokeColor(kGrey);
                g.setLineWidth(1.5);
                g.strokeEllipseInRect(r);
              }
            }};
  // File types.
  static const std::pair<const char*, const char*> kinds[] = {{"word", "W"}, {"excel", "X"}, {"ppt", "P"},
                                                             {"pdf", "PDF"}, {"zip", "ZIP"}, {"txt", "TXT"},
                                                             {"doc", "DOC"}};
  // The file lists' names for them: file_img_<kind>[_big], the chat's word mark.
  static const std::pair<const char*, const char*> fileKinds[] = {
      {"file_img_word", "word"}, {"file_img_xls", "excel"}, {"file_img_pdf", "pdf"}, {"file_img_ppt", "ppt"},
      {"file_img_zip", "zip"},   {"file_img_weizhi", "?"},   {"file_img_tupian", "img"}, {"cm_img_word_normal", "word"}};
  // Each entry stands for two file names, the plain one and the one with "_big". For
  // "file_img_xls_big" the loop stops at "file_img_xls", sets big, finds the kind "excel" and the
  // letter "X", and makes a 64 by 80 picture. The plain name gives 32 by 40.
  for (auto [fileName, kind] : fileKinds) {
    std::string f = fileName;
    if (n != f && n != f + "_big") continue;
    const bool big = n != f;
    const std::string k = kind;
    // An empty string means that a pictogram is drawn instead of letters. The final arm is meant
    // for "zip" but catches everything else as well, so a new kind in the table above needs its
    // own arm here or it is labelled "ZIP".
    const std::string letters = k == "word" ? "W" : k == "excel" ? "X" : k == "ppt" ? "P" : k == "?" ? "?" : k == "img" ? "" :
                                k == "pdf" ? "PDF" : "ZIP";
    return {{big ? 64.0 : 32.0, big ? 80.0 : 40.0}, [letters, accent, k](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, s.width / 10, k == "?" ? kGrey : accent);
              if (letters.empty()) {
                // The height of the box also comes from the width, which keeps the icon square in
                // a picture that is taller than it is wide.
                if (!drawIcon(g, "image-x-generic", {s.width * 0.2, s.height * 0.3, s.width * 0.6, s.width * 0.6}, kWhite))
                  std::exit(1);
                return;
              }
              // A single letter is set at half the width and longer labels at width / 3.2, so on
              // the small picture "W" is 16 points and "PDF" 10. The size() call counts bytes,
              // which equals letters only because the labels are plain ASCII.
              centredText(g, letters, s.width / (letters.size() > 1 ? 3.2 : 2), kWhite, {0, s.height * 0.15, s.width, s.height * 0.85});
            }};
  }
  // These are the same kinds under their bare names, "word" or "word_big". The comparison is for
  // the whole name, so "file_img_word" could not match here.
  for (auto [kind, letters] : kinds) {
    std::string k = kind;
    if (n == k || n == k + "_big") {
      // The small ones stand in a status's 40-point document rows, 6 points
      // from the top: 28 high, so they end inside the row.
      double side = n == k ? 28 : 80;
      std::string text = letters;
      // The width is four fifths of the height: 22.4 by 28 for the small picture and 64 by 80 for
      // the big one. Below, the corner's fold and the label are fractions of that, so one lambda
      // draws both sizes.
      return {{side * 0.8, side}, [text, accent](GraphicsContext& g, Size s) {
                roundRect(g, {0, 0, s.width, s.height}, s.width / 10, accent);
                g.setFillColor(kWhite.colorWithAlphaComponent(0.5));
                g.beginPath();
                // A half-transparent white triangle in the upper right corner suggests a folded
                // page. The label's box starts at 15 percent of the height to move the text down
                // from it.
                g.moveToPoint(s.width * 0.7, 0);
                g.addLineToPoint(s.width, s.height * 0.22);
                g.addLineToPoint(s.width * 0.7, s.height * 0.22);
                g.closePath();
                g.fillPath();
                centredText(g, text, s.width / (text.size() > 1 ? 3.2 : 2), kWhite, {0, s.height * 0.15, s.width, s.height * 0.85});
              }};
    }
  }
  // The launch picture, shown until the start page has loaded; the holder
  // screen of the way back to the page is patterned with it too.
  if (n == "Default" || n == "Default1")
    return {{320, 568}, [](GraphicsContext& g, Size s) {
              g.drawLinearGradient({rgb(0x01AEF0), rgb(0x2E88FC)}, {0, 1}, {0, 0}, {0, s.height});
              // The mark is 72 points square and centred, so it starts at x 124. The two text
              // boxes below are placed from mark.maxY(), so moving the mark moves them with it: it
              // ends at y 242.4, and the texts take 258.4 to 294.4 and 296.4 to 318.4.
              Rect mark{s.width / 2 - 36, s.height * 0.3, 72, 72};
              roundRect(g, mark, 16, kWhite);
              g.setFillColor(rgb(0x01AEF0));
              g.fillEllipseInRect({mark.x() + 18, mark.y() + 18, 36, 36});
              centredText(g, "Lorvist", 28, kWhite, {0, mark.maxY() + 16, s.width, 36});
              centredText(g, "移动办公", 15, kWhite.colorWithAlphaComponent(0.85), {0, mark.maxY() + 54, s.width, 22});
            }};
  // Full-screen pictures.
  if (has(n, "Login_Picture") || has(n, "Guide_Content") || n == "user_img_bg" || n == "JXapp_shade_background")
    return {{320, 568}, [accent](GraphicsContext& g, Size s) {
              // The gradient runs from the name's accent colour at the top to one pale grey at the
              // bottom, so pictures shown one after another can differ although their drawing is
              // the same.
              g.drawLinearGradient({accent, rgb(0xE9ECF1)}, {0, 1}, {0, 0}, {0, s.height});
            }};
  // Bars.
  if (has(n, "NavBar") || n == "nav_bar_bg") return {{320, 44}, [](GraphicsContext& g, Size s) {
                                                     g.drawLinearGradient({rgb(0x308EC2), rgb(0x2E88FC)}, {0, 1}, {0, 0}, {0, s.height});
                                                   }};
  // These names also contain "Background", which the general plate test near the end accepts. They
  // are caught here first to get the bar's size and the hairline along its top.
  if (has(n, "TabBar_Background") || has(n, "ToolBar_Background") || n == "Search_Bar_Background")
    return {{320, 49}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xF3F5F8));
              g.fillRect({0, 0, s.width, s.height});
              g.setFillColor(rgb(0xDCE1E8));
              g.fillRect({0, 0, s.width, 0.5});
            }};
  if (n == "Cell_Separate_Line") return {{320, 1}, [](GraphicsContext& g, Size s) { g.setFillColor(rgb(0xDCE1E8)); g.fillRect({0, 0, s.width, s.height}); }};
  // The chat bubbles repeat their middle between caps 10 and 4 points wide
  // and 20 and 10 high: the corners stay inside the caps, so the one-point
  // middle repeats without seams however wide the bubble is.
  if (has(n, "Chat_LeftDialog_Background") || has(n, "Chat_RightDialog_Background"))
    return {{15, 31}, [pressed, n](GraphicsContext& g, Size s) {
              // The side sets the colour, green for a name with "Right" and white otherwise, and
              // pressed then replaces either with the same grey.
              Color fill = has(n, "Right") ? rgb(0xA0E75A) : kWhite;
              if (pressed) fill = rgb(0xD3D3D3);
              // The size follows from the caps and one repeating point: 10 + 1 + 4 = 15 wide and
              // 20 + 1 + 10 = 31 high. Changing the size without the caps would move a corner into
              // the repeated middle. The inner radius is the outer one less the half point rim,
              // which keeps the rim equally thick around the corners.
              roundRect(g, {0.5, 0.5, s.width - 1, s.height - 1}, 4, rgb(0xDCE1E8));
              roundRect(g, {1, 1, s.width - 2, s.height - 2}, 3.5, fill);
            }};
  // Stretchable frames and bubbles.
  if (has(n, "Dialog_Background") || has(n, "repost_frame") || n == "sina" || n == "news_bg" ||
      has(n, "Search_Bar_Field") || has(n, "Voice_Delete_Background"))
    return {{80, 60}, [pressed, n](GraphicsContext& g, Size s) {
              // The chat bubbles' names would also pass the "Dialog_Background" test, so their
              // smaller 15 by 31 picture has to be returned before this one. The colour rule is
              // the same; only the size and the rounder corners differ.
              Color fill = has(n, "Right") ? rgb(0xA0E75A) : kWhite;
              if (pressed) fill = rgb(0xD3D3D3);
              roundRect(g, {0.5, 0.5, s.width - 1, s.height - 1}, 8, rgb(0xDCE1E8));
              roundRect(g, {1, 1, s.width - 2, s.height - 2}, 7.5, fill);
            }};
  // The boxes of a forwarded original and of shared content in a status:
  // a pale panel; the forwarded one points up at the text it follows from
  // its stretch-free left part.
  if (n == "inbox_comment_bg" || n == "extend_status_bg") {
    const bool tail = n == "inbox_comment_bg";
    return {{60, 30}, [tail](GraphicsContext& g, Size s) {
              // With a tail the panel starts 5 points down, and the room above it belongs to the
              // tail. Without one it fills the whole height.
              const double top = tail ? 5 : 0;
              roundRect(g, {0, top, s.width, s.height - top}, 3, rgb(0xDCE1E8));
              roundRect(g, {0.5, top + 0.5, s.width - 1, s.height - top - 1}, 2.5, rgb(0xF2F4F7));
              if (!tail) return;
              // Draws the tail twice, first as the rim and then as the fill. With inset 0 it spans
              // x 13 to 25 with its tip at y 0; with inset 1.2 it spans 14.2 to 23.8 with its tip
              // at 1.2. The shared base at y 5.5 lies where the pale panel begins, so the second
              // triangle also opens the grey rim beneath the tail. The left 25 points must not be
              // stretched, or the tail is distorted.
              auto triangle = [&g](double inset, const Color& c) {
                g.setFillColor(c);
                g.beginPath();
                g.moveToPoint(13 + inset, 5.5);
                g.addLineToPoint(19, inset);
                g.addLineToPoint(25 - inset, 5.5);
                g.closePath();
                g.fillPath();
              };
              triangle(0, rgb(0xDCE1E8));
              triangle(1.2, rgb(0xF2F4F7));
            }};
  }
  // Stretched button plates behind a title: blue for the scan and info
  // buttons, white with a border for cancel and hold-to-talk.
  if (has(n, "Button_") || has(n, "btn_speak") || has(n, "Setting_infobtn")) {
    // A name that passes the outer test without either of these words gets the bordered white
    // plate, so white is the default for new button names.
    const bool blue = has(n, "QR_Scan") || has(n, "Setting_infobtn");
    return {{64, 44}, [blue, pressed](GraphicsContext& g, Size s) {
              if (blue) {
                roundRect(g, {1, 1, s.width - 2, s.height - 2}, 6, pressed ? rgb(0x1F5FB8) : kBlue);
                return;
              }
              roundRect(g, {1, 1, s.width - 2, s.height - 2}, 6, rgb(0xC8CDD5));
              roundRect(g, {1.5, 1.5, s.width - 3, s.height - 3}, 5.5, pressed ? rgb(0xE1E4E9) : kWhite);
            }};
  }
  if (n == "blank_placeholder_v2")
    return {{90, 90}, [](GraphicsContext& g, Size s) {
              g.setStrokeColor(kGrey);
              g.setLineWidth(3);
              g.strokeEllipseInRect({4, 4, s.width - 8, s.height - 8});
              centredText(g, "…", 30, kGrey, {0, 0, s.width, s.height});
            }};
  if (has(n, "Prompt_Arrow")) return {{16, 8}, [n](GraphicsContext& g, Size s) {
                                   // The direction only swaps the two heights: pointing up puts
                                   // the base on the bottom edge and the tip at y 0, and pointing
                                   // down does the reverse.
                                   bool up = has(n, "Up");
                                   g.setFillColor(rgb(0x04142A, 0.75));
                                   g.beginPath();
                                   g.moveToPoint(0, up ? s.height : 0);
                                   g.addLineToPoint(s.width / 2, up ? 0 : s.height);
                                   g.addLineToPoint(s.width, up ? s.height : 0);
                                   g.closePath();
                                   g.fillPath();
                                 }};
  if (has(n, "Disclosure")) return {{9, 14}, [pressed](GraphicsContext& g, Size s) {
                                 g.setStrokeColor(pressed ? kWhite : kGrey);
                                 g.setLineWidth(2);
                                 g.beginPath();
                                 g.moveToPoint(1, 1);
                                 g.addLineToPoint(s.width - 2, s.height / 2);
                                 g.addLineToPoint(1, s.height - 1);
                                 g.strokePath();
                               }};
  if (has(n, "Header") || has(n, "college_img") || has(n, "About_ApplicationIcon"))
    return {{40, 40}, [accent](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 6, accent);
              g.setFillColor(kWhite);
              g.fillEllipseInRect({s.width * 0.32, s.height * 0.18, s.width * 0.36, s.height * 0.36});
              // The ellipse ends at 118 percent of the height, so the lower part is cut off by the
              // edge, as in the small default avatar above.
              g.fillEllipseInRect({s.width * 0.18, s.height * 0.58, s.width * 0.64, s.height * 0.6});
            }};
  // The post editor's strip: the add tile, the video's play mark and its
  // remove button.
  if (n == "gallery_add_photo") return {{70, 70}, [](GraphicsContext& g, Size s) {
                                          roundRect(g, {0, 0, s.width, s.height}, 4, kLight);
                                          g.setStrokeColor(kGrey);
                                          g.setLineWidth(3);
                                          g.beginPath();
                                          g.moveToPoint(s.width / 2, s.height * 0.3);
                                          g.addLineToPoint(s.width / 2, s.height * 0.7);
                                          // Moving without drawing separates the two strokes of
                                          // the plus, so a single strokePath() paints both.
                                          g.moveToPoint(s.width * 0.3, s.height / 2);
                                          g.addLineToPoint(s.width * 0.7, s.height / 2);
                                          g.strokePath();
                                        }};
  if (n == "videoplay_s") return {{30, 30}, [](GraphicsContext& g, Size s) {
                                    g.setFillColor(rgb(0x000000, 0.45));
                                    g.fillEllipseInRect({0, 0, s.width, s.height});
                                    g.setFillColor(kWhite);
                                    g.beginPath();
                                    // The triangle is shifted to the right of its box's centre on
                                    // purpose of balance: the mean of its corners, (0.38 + 0.38 +
                                    // 0.74) / 3, is exactly 0.5 of the width, so its centre of
                                    // area lies in the middle of the disc.
                                    g.moveToPoint(s.width * 0.38, s.height * 0.28);
                                    g.addLineToPoint(s.width * 0.74, s.height / 2);
                                    g.addLineToPoint(s.width * 0.38, s.height * 0.72);
                                    g.closePath();
                                    g.fillPath();
                                  }};
  if (n == "video_delete") return {{22, 22}, [](GraphicsContext& g, Size s) {
                                     g.setFillColor(kRed);
                                     g.fillEllipseInRect({0, 0, s.width, s.height});
                                     g.setStrokeColor(kWhite);
                                     g.setLineWidth(2);
                                     g.beginPath();
                                     g.moveToPoint(s.width * 0.32, s.height * 0.32);
                                     g.addLineToPoint(s.width * 0.68, s.height * 0.68);
                                     g.moveToPoint(s.width * 0.68, s.height * 0.32);
                                     g.addLineToPoint(s.width * 0.32, s.height * 0.68);
                                     g.strokePath();
                                   }};
  // The feed rows: small grey marks for the footer and document rows,
  // hairlines, pale grounds, the dark strip and the vote entry.
  if (n == "status_forward_icon" || n == "status_comment_icon" || n == "status_like_icon" ||
      n == "status_like_icon_selected" || n == "comment_new" || n == "status_more_operation" ||
      n == "status_doc_arrow_icon" || n == "status_doc_clip" || n == "status_group_flag_arrow" ||
      n == "status_group_flag_lock")
    return {{14, 14}, [n](GraphicsContext& g, Size s) {
              // Orange marks the selected like icon and the new-comment mark. The other names in
              // this group share one grey square and cannot be told apart by their picture.
              const bool on = has(n, "selected") || n == "comment_new";
              roundRect(g, {1, 1, s.width - 2, s.height - 2}, 3, on ? rgb(0xFE6600) : kGrey);
            }};
  if (n == "line" || n == "seperator_v3" || n == "status_footer_top_separator_bg" || n == "message_prompt_separator")
    return {{2, 2}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0xDDDDDD));
              g.fillRect({0, 0, s.width, s.height});
            }};
  // Two of these names contain "bg" and would otherwise fall to the general plate, which has a rim
  // and is lighter.
  if (n == "status_group_flag_bg" || n == "default_cell_thumbnail_bg" || n == "todo_selected_bg")
    return {{20, 20}, [](GraphicsContext& g, Size s) { roundRect(g, {0, 0, s.width, s.height}, 3, rgb(0xE6E6E6)); }};
  if (n == "message_prompt_bg")
    return {{20, 42}, [](GraphicsContext& g, Size s) {
              g.setFillColor(rgb(0x353535, 0.95));
              g.fillRect({0, 0, s.width, s.height});
            }};
  // The vote entry's mark: three bars in the upper part of a narrow picture;
  // the button sets its title beside it, lower down.
  if (n == "status_vote_btn" || n == "status_vote_btn_hl")
    return {{36, 50}, [n](GraphicsContext& g, Size s) {
              g.setFillColor(has(n, "_hl") ? rgb(0x9A9A9A) : kGrey);
              // The bars rise from left to right on a common base line. For i = 0, 1 and 2 they
              // start at x 4, 14 and 24 and at y 24, 18 and 12, with heights 12, 18 and 24, so
              // they all end at y 36. That leaves the lowest 14 points of the picture empty. The 6
              // in the position and in the height must stay equal, or the base line breaks.
              for (int i = 0; i < 3; ++i) g.fillRect({4.0 + i * 10, 12.0 + (2 - i) * 6, 7, 24.0 - (2 - i) * 6});
            }};
  // The photo grid: the mark over a picked tile, the camera tile, the
  // no-permission picture and the bars' plates.
  if (n == "overlay") return {{73, 73}, [](GraphicsContext& g, Size s) {
                                g.setFillColor(kWhite.colorWithAlphaComponent(0.3));
                                g.fillRect({0, 0, s.width, s.height});
                                // The badge is kept in a rectangle because the disc and the tick
                                // must use the same box. It lies at (47, 4), 4 points from the top
                                // and right edges, and tick() adds that offset to its own points.
                                Rect badge{s.width - 26, 4, 22, 22};
                                g.setFillColor(kGreen);
                                g.fillEllipseInRect(badge);
                                tick(g, badge, kWhite);
                              }};
  if (n == "dm_img_sendpic") return {{73, 73}, [](GraphicsContext& g, Size s) {
                                       roundRect(g, {s.width * 0.25, s.height * 0.34, s.width * 0.5, s.height * 0.36}, 4,
                                                 rgb(0x9A9A9A));
                                       // No colour is set for this small block on top of the
                                       // camera's body. It relies on roundRect() having left its
                                       // grey as the context's fill colour, so the two calls must
                                       // stay together and in this order.
                                       g.fillRect({s.width * 0.42, s.height * 0.28, s.width * 0.16, s.height * 0.08});
                                       g.setFillColor(kWhite);
                                       g.fillEllipseInRect({s.width * 0.4, s.height * 0.4, s.width * 0.2, s.height * 0.2});
                                     }};
  if (n == "no_photo_permission_v3") return {{200, 150}, [](GraphicsContext& g, Size s) {
                                               roundRect(g, {40, 30, s.width - 80, s.height - 50}, 8, kGrey);
                                               g.setFillColor(kWhite);
                                               g.fillEllipseInRect({s.width / 2 - 20, s.height / 2 - 20, 40, 40});
                                               g.setFillColor(kRed);
                                               g.fillRect({s.width / 2 - 30, s.height / 2 - 2, 60, 4});
                                             }};
  if (n == "app_btn_addapp2_press") return {{20, 30}, [](GraphicsContext& g, Size s) {
                                              roundRect(g, {0, 0, s.width, s.height}, 4, kBlue);
                                            }};
  // The direct messages' bubbles: own on white, others on blue; plain
  // rounded plates so they stretch from their middle.
  // Pressed: the white one greys, the blue one deepens.
  if (n == "dm_cell_white_bg" || n == "dm_cell_blue_bg" || n == "dm_cell_gray_pressed_bg" ||
      n == "dm_cell_blue_pressed_bg") {
    const bool blue = has(n, "blue");
    // The name without "blue" and with "_press" is the grey one, so it becomes the pressed form of
    // the white bubble. All four names end in "bg" and must be matched before the general plate
    // test.
    const Color c = blue ? (pressed ? rgb(0x9CC8F5) : rgb(0xCFE6FF)) : (pressed ? rgb(0xDDDDDD) : kWhite);
    return {{40, 40}, [c](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 8, rgb(0xC8C8C8));
              roundRect(g, {0.5, 0.5, s.width - 1, s.height - 1}, 8, c);
            }};
  }
  if (n == "dm_audio_cell_unread")
    return {{8, 8}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kRed);
              g.fillEllipseInRect({0, 0, s.width, s.height});
            }};
  if (n == "dm_audio_cell_warning_v2")
    return {{20, 20}, [](GraphicsContext& g, Size s) {
              g.setFillColor(kRed);
              g.fillEllipseInRect({0, 0, s.width, s.height});
              centredText(g, "!", 13, kWhite, {0, 0, s.width, s.height});
            }};
  if (n == "dm_record_btn_v3")
    return {{20, 33}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 5, rgb(0xB4B4B4));
              roundRect(g, {0.5, 0.5, s.width - 1, s.height - 1}, 5, rgb(0xF4F4F4));
            }};
  // The rest of the hairlines, then of the plates behind bars, cells and
  // buttons: plain grounds that stretch without showing a mark.
  if (has(n, "line") || has(n, "separator") || has(n, "divider"))
    return {{2, 2}, [](GraphicsContext& g, Size s) {
              // From here on the tests are deliberately broad and serve as a net for names that no
              // branch above has taken. A name that needs more than a plain hairline must have its
              // own test further up.
              g.setFillColor(rgb(0xDDDDDD));
              g.fillRect({0, 0, s.width, s.height});
            }};
  if (has(n, "segment_black_button"))
    return {{30, 30}, [pressed](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 5, pressed ? rgb(0x222222) : rgb(0x3F3F3F));
            }};
  // This name contains "bg" as well, so the blue plate has to be tested before the pale one below.
  if (has(n, "follow_btn_bg"))
    return {{30, 30}, [](GraphicsContext& g, Size s) { roundRect(g, {0, 0, s.width, s.height}, 5, kBlue); }};
  // The exact name "menu_bottom" has already returned with its tail, so here the word catches only
  // longer names that contain it. The words are matched with their case, which is why both
  // spellings of "Backgroud" are listed.
  if (has(n, "bg") || has(n, "Background") || has(n, "Backgroud") || has(n, "backgroud") || has(n, "shadow") ||
      has(n, "dashed") || has(n, "footImage") || has(n, "Thumbnail") || has(n, "menu_bottom") ||
      has(n, "many_thumbnail"))
    return {{30, 30}, [](GraphicsContext& g, Size s) {
              roundRect(g, {0, 0, s.width, s.height}, 4, rgb(0xDCE1E8));
              roundRect(g, {0.5, 0.5, s.width - 1, s.height - 1}, 3.5, rgb(0xF7F8FA));
            }};
  // Any other icon: a rounded square with a pale inner mark.
  return {{30, 30}, [accent](GraphicsContext& g, Size s) {
            // Because of this last return every name gets a picture. A misspelled or unknown name
            // is therefore not reported; it shows up as this generic icon in its accent colour.
            roundRect(g, {2, 2, s.width - 4, s.height - 4}, 6, accent);
            g.setFillColor(kWhite.colorWithAlphaComponent(0.85));
            g.fillEllipseInRect({s.width * 0.35, s.height * 0.35, s.width * 0.3, s.height * 0.3});
          }};
}

}  // namespace

// Reads the list line by line, asks pictureFor() for each picture, draws it and writes it below
// the output folder. It returns 2 when the arguments are wrong, 1 at the first picture that cannot
// be written and 0 at the end. An icon that cannot be drawn also ends the process with status 1,
// from inside the drawing function.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <names.txt> <resources folder>\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  std::string out = argv[2];
  int count = 0;
  for (std::string name; std::getline(in, name);) {
    // Blank lines are skipped before the name is cut, since both the extension here and the base
    // name in pictureFor() need at least four characters.
    if (name.empty()) continue;
    Picture p = pictureFor(name);
    // Sizes are in points, and the final 2 has to agree with the "@2x" in the file name written
    // below. It is also what makes the half-point lines above one pixel wide.
    ImageRenderer r(p.size, false, 2);
    // The drawing function gets the same size the renderer was made with, so its positions from
    // s.width and s.height match the picture's real edges.
    p.draw(r.context(), p.size);
    // The name's own extension: animated sets are GIF files.
    std::string ext = name.substr(name.size() - 4);
    std::string path = out + "/" + name.substr(0, name.size() - 4) + "@2x" + ext;
    // Names may include folders that do not exist yet, and the writers below need them. Folders
    // that are already there are no error; a real failure throws an exception that nothing here
    // catches.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    bool written = false;
    if (ext == ".gif") {
      GifEncoder gif;
      gif.addFrame(r.image(), 0.4);
      if (auto data = gif.encode()) written = data->writeToFileAtomically(path);
    } else {
      written = writePNG(r.image(), path);
    }
    // The first failure ends the run. Files written before it remain, and the names after it are
    // not tried.
    if (!written) {
      std::fprintf(stderr, "could not write %s\n", path.c_str());
      return 1;
    }
    ++count;
  }
  // The count is of lines handled, not of different files: a name listed twice is drawn and
  // written twice to the same path and counts as two.
  std::printf("%d pictures written to %s\n", count, out.c_str());
  return 0;
}
