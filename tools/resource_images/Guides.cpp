// The pictures that teach: the animated guide's pages, titles and flying
// icons, the tutorial's and the first-run guide's pages, and the first-use
// hints with their buttons. Each says in words what it shows, in the
// module's blue on a pale page.
#include "Drawing.h"

#include <cstdlib>

namespace resource_images {

namespace {

// kInk is for titles, captions and labels, kSoft for the smaller lines under the titles.
const Color kPage = rgb(0xEAF3FE), kInk = rgb(0x1F4E8C), kSoft = rgb(0x5C7A9E);

// The gradient runs straight down, from white at the top edge to kPage at the bottom, whatever the
// page's height.
void page(GraphicsContext& g, Size s) { g.drawLinearGradient({kWhite, kPage}, {0, 1}, {0, 0}, {0, s.height}); }

// A missing or undrawable icon ends the whole run with status 1, so no guide is finished with a
// hole in it. drawIcon has by then said on stderr which icon failed.
void glyph(GraphicsContext& g, const char* icon, Rect box, const Color& c) {
  if (!drawIcon(g, icon, box, c)) std::exit(1);
}

// A disc of `colour` with a white pictogram and, under it, its caption.
void captionedDisc(GraphicsContext& g, Size s, const char* icon, const char* caption, unsigned colour) {
  // The caption's 18 points come off the height before the shorter side is taken, and 4 more leave
  // a margin of 2. An 80 by 98 picture with a caption gets a disc of 76, from 2 to 78, and its
  // caption from 80 down; a 54 by 54 one without gets a disc of 50.
  const double d = std::min(s.width, s.height - (caption ? 18 : 0)) - 4;
  const Rect disc{(s.width - d) / 2, 2, d, d};
  g.setFillColor(rgb(colour));
  g.fillEllipseInRect(disc);
  // A quarter of the disc is left free on each side, so the square pictogram stays well inside the
  // round edge: 38 points in a disc of 76.
  glyph(g, icon, {disc.x() + d * 0.25, disc.y() + d * 0.25, d * 0.5, d * 0.5}, kWhite);
  // Without a caption, nullptr, the disc has had the full height to itself.
  if (caption) centredText(g, caption, 13, kInk, {0, s.height - 18, s.width, 18});
}

// A pill with a disc, its pictogram and a label: the "+" menu's entries.
void pill(GraphicsContext& g, Size s, const char* icon, const char* label, unsigned colour) {
  // The outline is not stroked: a pill in the border colour is filled first, and a white one a
  // point smaller on each side covers all but its rim. The inner radius is a point less too, so
  // the rim is equally wide round the ends.
  roundRect(g, {0, 0, s.width, s.height}, s.height / 2, rgb(0xD5E4F7));
  roundRect(g, {1, 1, s.width - 2, s.height - 2}, s.height / 2 - 1, kWhite);
  // The disc keeps 8 points above and below: in a pill 60 high it is 44 across and ends at x = 54.
  const double d = s.height - 16;
  g.setFillColor(rgb(colour));
  g.fillEllipseInRect({10, 8, d, d});
  glyph(g, icon, {10 + d * 0.22, 8 + d * 0.22, d * 0.56, d * 0.56}, kWhite);
  // The label's box starts 4 points after the disc and ends 10 before the right edge. In a pill
  // 210 wide that is 58 to 200, and the label is centred there, not in the whole pill.
  centredText(g, label, 17, kInk, {d + 14, 0, s.width - d - 24, s.height});
}

// A page that teaches one thing: a large pictogram, a title and a line.
void lesson(GraphicsContext& g, Size s, const char* icon, const char* title, const char* line, unsigned colour) {
  page(g, s);
  // Only the top follows the page's height; what comes below hangs at fixed distances from it. On
  // a page 480 high the disc starts at 124.8 and the line ends at 336.8, on one 568 high at about
  // 147.7 and 359.7, so one layout serves both screens.
  const double d = 120, top = s.height * 0.26;
  g.setFillColor(rgb(colour));
  g.fillEllipseInRect({(s.width - d) / 2, top, d, d});
  glyph(g, icon, {(s.width - d) / 2 + 30, top + 30, 60, 60}, kWhite);
  // Title and line have boxes of their own, 6 points apart, across the full page. Text is not
  // wrapped here, so a longer wording has to fit the page's width at this size.
  centredText(g, title, 24, kInk, {0, top + d + 30, s.width, 32});
  centredPlainText(g, line, 15, kSoft, {0, top + d + 68, s.width, 24});
}

// A rounded card with a few grey lines, for the pages' backdrops.
void card(GraphicsContext& g, Rect r) {
  // The rim is made as in pill(), by a white shape a point smaller over one in the border colour.
  roundRect(g, r, 12, rgb(0xD5E4F7));
  roundRect(g, {r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2}, 11, kWhite);
}

// One row per picture. `draw` is a plain function pointer, so the table's lambdas can capture
// nothing and must take their measures from the size they are given.
struct Guide {
  const char* name;
  Size size;
  void (*draw)(GraphicsContext&, Size);
};

// guidePicture searches this table from the top and stops at the first equal name, so a name
// entered twice would show its first row. A pressed or tall variant needs a row of its own,
// because no suffix is understood here.
const Guide kGuides[] = {
    // The animated guide, page 1: a welcome and the four things the module holds.
    {"page1_bg", {320, 568}, [](GraphicsContext& g, Size s) {
       // The texts stand at fixed heights from the top, so this page and the shorter one after it
       // differ only in how much is left free below.
       page(g, s);
       centredText(g, "欢迎来到 iBrenx", 26, kInk, {0, 70, s.width, 36});
       centredPlainText(g, "应用、动态、同事、工作，都在一处", 15, kSoft, {0, 112, s.width, 24});
     }},
    {"page1_bg1", {320, 480}, [](GraphicsContext& g, Size s) {
       page(g, s);
       centredText(g, "欢迎来到 iBrenx", 26, kInk, {0, 70, s.width, 36});
       centredPlainText(g, "应用、动态、同事、工作，都在一处", 15, kSoft, {0, 112, s.width, 24});
     }},
    {"page1_application", {54, 54}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "view-app-grid", nullptr, 0xFE6600); }},
    {"page1_dynamic", {54, 54}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "view-paged", nullptr, 0x20C000); }},
    {"page1_colleague", {54, 54}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "system-users", nullptr, 0x2E88FC); }},
    {"page1_work", {54, 54}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "task-due", nullptr, 0xB56CD9); }},
    // Page 2: the "+" of the bar and what it starts.
    {"page2_bg", {260, 200}, [](GraphicsContext& g, Size s) {
       g.setFillColor(rgb(0xDCEBFD));
       // The width less 60 equals the height, 200, so the ellipse is a circle, centred on the
       // picture.
       g.fillEllipseInRect({30, 0, s.width - 60, s.height});
     }},
    {"page2_label", {300, 34}, [](GraphicsContext& g, Size s) {
       centredText(g, "点右上角的 ＋，一键发起", 20, kInk, {0, 0, s.width, s.height});
     }},
    {"page2_duoren", {210, 60}, [](GraphicsContext& g, Size s) { pill(g, s, "system-users", "多人会话", 0x20C000); }},
    {"page2_xieweibo", {210, 60}, [](GraphicsContext& g, Size s) { pill(g, s, "document-edit", "写微博", 0xFE6600); }},
    {"page2_saoyisao", {210, 60}, [](GraphicsContext& g, Size s) { pill(g, s, "camera-photo", "扫一扫", 0x2E88FC); }},
    {"page2_yaoqing", {210, 60}, [](GraphicsContext& g, Size s) { pill(g, s, "contact-new", "邀请同事", 0xB56CD9); }},
    // Page 3: messages and colleagues over a conversation.
    {"page3_bg", {260, 200}, [](GraphicsContext& g, Size s) {
       card(g, {0, 0, s.width, s.height});
       // Received messages keep 16 points from the left edge and the sent one 16 from the right
       // (110 to 244 of 260). Each text is centred in the same rectangle as its bubble, so the two
       // have to be moved together.
       roundRect(g, {16, 24, 150, 34}, 10, rgb(0xEEF1F5));
       centredPlainText(g, "下午三点开会？", 14, kDark, {16, 24, 150, 34});
       roundRect(g, {s.width - 150, 76, 134, 34}, 10, rgb(0xA0E75A));
       centredPlainText(g, "好的，准时到", 14, kDark, {s.width - 150, 76, 134, 34});
       roundRect(g, {16, 128, 120, 34}, 10, rgb(0xEEF1F5));
       centredPlainText(g, "会议室 A", 14, kDark, {16, 128, 120, 34});
     }},
    {"page3_message", {80, 98}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "chat-message-new", "消息", 0x2E88FC); }},
    {"page3_colleague", {80, 98}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "system-users", "同事", 0x20C000); }},
    {"page3_label", {300, 34}, [](GraphicsContext& g, Size s) {
       centredText(g, "消息和同事，随时沟通", 20, kInk, {0, 0, s.width, s.height});
     }},
    // Page 4: the light applications.
    {"page4_bg", {260, 200}, [](GraphicsContext& g, Size s) {
       card(g, {0, 0, s.width, s.height});
       // The two lists run side by side: the tile at i takes colours[i] and icons[i]. Both must
       // have as many entries as the loop has turns.
       static const unsigned colours[] = {0xFE6600, 0x20C000, 0x2E88FC, 0xB56CD9, 0x40C2FF, 0xF29F29};
       static const char* const icons[] = {"x-office-calendar", "mail-unread", "x-office-document",
                                           "x-office-spreadsheet", "emblem-photos", "task-due"};
       for (int i = 0; i < 6; ++i) {
         // i % 3 is the column and i / 3 the row, so tile 4 stands at 102, 110. The last column
         // ends at 234, which leaves the same 26 points on the right as on the left.
         const Rect tile{26.0 + (i % 3) * 76, 30.0 + (i / 3) * 80, 56, 56};
         roundRect(g, tile, 12, rgb(colours[i]));
         glyph(g, icons[i], {tile.x() + 14, tile.y() + 14, 28, 28}, kWhite);
       }
     }},
    {"page4_application", {80, 98}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "view-app-grid", "轻应用", 0xFE6600); }},
    {"page4_label", {300, 34}, [](GraphicsContext& g, Size s) {
       centredText(g, "轻应用，打开就能用", 20, kInk, {0, 0, s.width, s.height});
     }},
    // Page 5: everything goes into one box; the start button.
    {"page5_bg", {300, 34}, [](GraphicsContext& g, Size s) {
       centredText(g, "一切就绪，开始工作吧", 20, kInk, {0, 0, s.width, s.height});
     }},
    {"page5_box", {200, 130}, [](GraphicsContext& g, Size s) {
       // The lid is drawn after the body and covers it from 40 to 54, just the height of the
       // body's rounded upper corners, so the box looks square under its lid. The top 30 points
       // stay undrawn.
       roundRect(g, {10, 40, s.width - 20, s.height - 40}, 14, kBlue);
       roundRect(g, {0, 30, s.width, 24}, 8, rgb(0x1F6FD8));
       // The name sits low in the box, under the discs that land in its
       // upper half on the last page.
       centredText(g, "iBrenx", 22, kWhite, {10, 96, s.width - 20, 32});
     }},
    {"page5_application", {56, 56}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "view-app-grid", nullptr, 0xFE6600); }},
    {"page5_dynamic", {56, 56}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "view-paged", nullptr, 0x20C000); }},
    {"page5_colleague", {56, 56}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "system-users", nullptr, 0x2E88FC); }},
    {"page5_work", {56, 56}, [](GraphicsContext& g, Size s) { captionedDisc(g, s, "task-due", nullptr, 0xB56CD9); }},
    {"page5_btn", {111, 22}, [](GraphicsContext& g, Size s) {
       roundRect(g, {0, 0, s.width, s.height}, s.height / 2, kBlue);
       centredText(g, "开始体验", 12, kWhite, {0, 0, s.width, s.height});
     }},
    // Page 6: shown while the main screens come up.
    {"page6_h", {320, 568}, [](GraphicsContext& g, Size s) {
       // The text starts 30 points below the middle, at 314 here and at 270 on the page 480 high.
       page(g, s);
       centredPlainText(g, "正在进入…", 15, kSoft, {0, s.height / 2 + 30, s.width, 24});
     }},
    {"page6_s", {320, 480}, [](GraphicsContext& g, Size s) {
       page(g, s);
       centredPlainText(g, "正在进入…", 15, kSoft, {0, s.height / 2 + 30, s.width, 24});
     }},
    // The tutorial (the fifth page shows first), on short and tall screens.
    {"tutorials_05", {320, 480}, [](GraphicsContext& g, Size s) { lesson(g, s, "help-about", "欢迎使用 iBrenx", "向左滑动，看看新版本有什么", 0x2E88FC); }},
    {"tutorials_01", {320, 480}, [](GraphicsContext& g, Size s) { lesson(g, s, "chat-message-new", "消息", "和同事、群组随时聊", 0x2E88FC); }},
    {"tutorials_02", {320, 480}, [](GraphicsContext& g, Size s) { lesson(g, s, "system-users", "同事", "按部门或拼音找到每位同事", 0x20C000); }},
    {"tutorials_03", {320, 480}, [](GraphicsContext& g, Size s) { lesson(g, s, "view-paged", "工作圈", "分享动态，回复、转发、投票", 0xFE6600); }},
    {"tutorials_04", {320, 480}, [](GraphicsContext& g, Size s) { lesson(g, s, "view-app-grid", "应用", "公司的轻应用都在这里", 0xB56CD9); }},
    {"tutorials_05-568h", {320, 568}, [](GraphicsContext& g, Size s) { lesson(g, s, "help-about", "欢迎使用 iBrenx", "向左滑动，看看新版本有什么", 0x2E88FC); }},
    {"tutorials_01-568h", {320, 568}, [](GraphicsContext& g, Size s) { lesson(g, s, "chat-message-new", "消息", "和同事、群组随时聊", 0x2E88FC); }},
    {"tutorials_02-568h", {320, 568}, [](GraphicsContext& g, Size s) { lesson(g, s, "system-users", "同事", "按部门或拼音找到每位同事", 0x20C000); }},
    {"tutorials_03-568h", {320, 568}, [](GraphicsContext& g, Size s) { lesson(g, s, "view-paged", "工作圈", "分享动态，回复、转发、投票", 0xFE6600); }},
    {"tutorials_04-568h", {320, 568}, [](GraphicsContext& g, Size s) { lesson(g, s, "view-app-grid", "应用", "公司的轻应用都在这里", 0xB56CD9); }},
    // The first-run guide's pages and its start button.
    {"Guide_Content_1", {320, 568}, [](GraphicsContext& g, Size s) { lesson(g, s, "chat-message-new", "消息随身带", "同事的消息，随时随地收得到", 0x2E88FC); }},
    {"Guide_Content_2", {320, 568}, [](GraphicsContext& g, Size s) { lesson(g, s, "system-users", "同事一查就有", "整个公司的通讯录都在手边", 0x20C000); }},
    {"Guide_Content_3", {320, 568}, [](GraphicsContext& g, Size s) { lesson(g, s, "send-to", "分享给同事", "把好内容转给同事或群组", 0xFE6600); }},
    {"Guide_Button_Start", {64, 44}, [](GraphicsContext& g, Size s) {
       // The plate is 60 by 32 within a picture of 64 by 44. Its margins are equal above and
       // below, so text centred in the whole picture is centred on the plate as well.
       roundRect(g, {2, 6, s.width - 4, s.height - 12}, (s.height - 12) / 2, kBlue);
       centredText(g, "开始", 14, kWhite, {0, 0, s.width, s.height});
     }},
    {"Guide_Button_Start_Highlight", {64, 44}, [](GraphicsContext& g, Size s) {
       // Only the plate's colour differs from the normal button; with the same measures nothing
       // jumps when it is pressed.
       roundRect(g, {2, 6, s.width - 4, s.height - 12}, (s.height - 12) / 2, rgb(0x1F5FB8));
       centredText(g, "开始", 14, kWhite, {0, 0, s.width, s.height});
     }},
    // The chat's first-use hint over its dark veil: what a long press on a
    // message offers, and the button that closes it.
    {"task_tips_image", {320, 200}, [](GraphicsContext& g, Size s) {
       // No ground is painted, so what lies behind shows between the pieces. The menu starts 6
       // points under the bubble it belongs to.
       roundRect(g, {40, 20, 170, 40}, 10, kWhite);
       centredPlainText(g, "明天上午十点开会", 14, kDark, {40, 20, 170, 40});
       roundRect(g, {60, 66, 180, 34}, 8, rgb(0x2B2B2B));
       // The three actions are one string, held apart by its spaces and centred as a whole.
       centredPlainText(g, "复制    收藏    删除", 14, kWhite, {60, 66, 180, 34});
       centredText(g, "长按一条消息", 20, kWhite, {0, 118, s.width, 30});
       centredPlainText(g, "可以复制、收藏或删除它", 15, kWhite.colorWithAlphaComponent(0.85), {0, 152, s.width, 24});
     }},
    {"tips_btn_ok", {120, 40}, [](GraphicsContext& g, Size s) {
       g.setStrokeColor(kWhite);
       g.setLineWidth(1.5);
       g.beginPath();
       // A stroke lies half on each side of its path. The inset of 1 leaves room for the outer
       // 0.75 points, which would otherwise be cut off at the picture's edge.
       g.addRoundedRect({1, 1, s.width - 2, s.height - 2}, (s.height - 2) / 2);
       g.strokePath();
       centredText(g, "我知道了", 16, kWhite, {0, 0, s.width, s.height});
     }},
    {"tips_btn_ok_press", {120, 40}, [](GraphicsContext& g, Size s) {
       // The pressed button fills the same outline faintly in place of stroking it.
       roundRect(g, {1, 1, s.width - 2, s.height - 2}, (s.height - 2) / 2, kWhite.colorWithAlphaComponent(0.3));
       centredText(g, "我知道了", 16, kWhite, {0, 0, s.width, s.height});
     }},
    // The direct messages' first-use hint: a dark bubble pointing down at
    // the input bar; its text and close button are the screen's own.
    {"dm_first_in_prompt_view_v2", {300, 60}, [](GraphicsContext& g, Size s) {
       // The colour is translucent, so the bubble and its tail must meet at y = 52 without
       // overlapping: where two layers of 0.75 lie on each other the cover would be about 0.94 and
       // show as a darker patch.
       const Color c = rgb(0x000000, 0.75);
       roundRect(g, {0, 0, s.width, 52}, 8, c);
       g.setFillColor(c);
       g.beginPath();
       // The tail's base runs from 24 to 40 and its tip is at 32, on the picture's bottom edge.
       g.moveToPoint(24, 52);
       g.addLineToPoint(32, s.height);
       g.addLineToPoint(40, 52);
       g.closePath();
       g.fillPath();
     }},
    // The colleague search's number-key guide.
    {"Search_T9_Guide", {320, 160}, [](GraphicsContext& g, Size s) {
       card(g, {10, 0, s.width - 20, s.height});
       glyph(g, "input-dialpad", {s.width / 2 - 24, 18, 48, 48}, kBlue);
       centredText(g, "用数字键找同事", 18, kInk, {10, 76, s.width - 20, 28});
       // On a phone's keys z is on 9 and h on 4, so 94 is the beginning of "zhang".
       centredPlainText(g, "输入姓名拼音对应的数字，如 张伟：94", 14, kSoft, {10, 108, s.width - 20, 24});
     }},
    // The file detail's guide, over the whole screen.
    {"file_img_detail_tips1136", {320, 568}, [](GraphicsContext& g, Size s) {
       g.setFillColor(rgb(0x000000, 0.7));
       g.fillRect({0, 0, s.width, s.height});
       // Pictogram and texts hang from 35 percent of the height, 198.8 here and 168 on the shorter
       // screen below. The two rows are otherwise alike, so a change to one belongs in the other.
       glyph(g, "folder-download", {s.width / 2 - 30, s.height * 0.35, 60, 60}, kWhite);
       centredText(g, "下载后就能打开文件", 20, kWhite, {0, s.height * 0.35 + 76, s.width, 30});
       centredPlainText(g, "按钮在屏幕下方；点任意处继续", 15, kWhite.colorWithAlphaComponent(0.85),
                        {0, s.height * 0.35 + 110, s.width, 24});
     }},
    {"file_img_detail_tips960", {320, 480}, [](GraphicsContext& g, Size s) {
       g.setFillColor(rgb(0x000000, 0.7));
       g.fillRect({0, 0, s.width, s.height});
       glyph(g, "folder-download", {s.width / 2 - 30, s.height * 0.35, 60, 60}, kWhite);
       centredText(g, "下载后就能打开文件", 20, kWhite, {0, s.height * 0.35 + 76, s.width, 30});
       centredPlainText(g, "按钮在屏幕下方；点任意处继续", 15, kWhite.colorWithAlphaComponent(0.85),
                        {0, s.height * 0.35 + 110, s.width, 24});
     }},
};

}  // namespace

// The name must match a row exactly, capitals included. Nothing is drawn yet: the result holds the
// size and the function to call with a context, and an unknown name gives nothing, so a caller can
// look elsewhere.
std::optional<Picture> guidePicture(const std::string& name) {
  for (const auto& guide : kGuides)
    if (name == guide.name) return Picture{guide.size, guide.draw};
  return std::nullopt;
}

}  // namespace resource_images
