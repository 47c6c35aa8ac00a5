// The buttons and marks that show a pictogram of their action: each drawn
// from the symbolic icons of the desktop's icon theme (SVG, drawn with
// librsvg and recoloured to the module's colours), on the plate its place
// wants: white on the blue bars, grey on light bars turning blue when
// pressed, a ring on the input bars, a tile on the plus boards, a disc or a
// rounded square for list rows.
#include "Drawing.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace resource_images {

// The path is begun anew, so no unfilled remains of an earlier one are filled along with it. The
// fill colour stays set on the context afterwards; code that fills next sets its own.
void roundRect(GraphicsContext& g, Rect r, double radius, const Color& fill) {
  g.beginPath();
  g.addRoundedRect(r, radius);
  g.setFillColor(fill);
  g.fillPath();
}

namespace {

// The rectangle only gives the centre: the text is measured and its middle laid on the
// rectangle's. A text 100 wide in a box from 0 to 300 starts at 100. Nothing here shrinks or
// clips, so a text wider than its box sticks out equally on both sides.
void textAt(GraphicsContext& g, const std::string& text, const platform::ui::Font& f, const Color& c, Rect r) {
  Size s = platform::ui::TextMeasurer::sizeWithFont(text, f);
  g.drawTextAtPoint(text, f, c, {r.midX() - s.width / 2, r.midY() - s.height / 2});
}

// Where the theme's symbolic icons are: $RESOURCE_ICON_THEME, else the
// desktop's default theme.
std::string iconThemeFolder() {
  // A variable that is set but empty counts as not set.
  const char* set = std::getenv("RESOURCE_ICON_THEME");
  return set && *set ? set : "/usr/share/icons/Adwaita/scalable";
}

// "<theme>/<context>/<icon>-symbolic.svg", the contexts in name order so the
// choice never depends on the folder's listing order.
std::string iconPath(const std::string& icon) {
  namespace fs = std::filesystem;
  // Paths found are kept for the rest of the run, so the folders are searched once per icon, and a
  // later change of the theme variable has no effect on icons already looked up. The map has no
  // lock: draw from one thread.
  static std::map<std::string, std::string> found;
  // An empty path is a remembered answer too, so a missing icon is not searched for again.
  if (auto it = found.find(icon); it != found.end()) return it->second;
  std::vector<fs::path> contexts;
  std::error_code ec;
  // With the error code passed, a theme folder that cannot be opened gives an empty listing in
  // place of an exception. The path then stays empty, and drawIcon reports the icon as missing.
  for (const auto& entry : fs::directory_iterator(iconThemeFolder(), ec))
    if (entry.is_directory()) contexts.push_back(entry.path());
  std::sort(contexts.begin(), contexts.end());
  std::string path;
  // The first context that has the icon wins. "go-previous" is looked for as
  // "go-previous-symbolic.svg" in each folder in turn.
  for (const auto& context : contexts) {
    fs::path candidate = context / (icon + "-symbolic.svg");
    if (fs::is_regular_file(candidate, ec)) {
      path = candidate.string();
      break;
    }
  }
  return found[icon] = path;
}

}  // namespace

// Bold and regular differ in the font alone; the placing is textAt's for both.
void centredText(GraphicsContext& g, const std::string& text, double size, const Color& c, Rect r) {
  textAt(g, text, platform::ui::Font::boldSystemFontOfSize(size), c, r);
}

void centredPlainText(GraphicsContext& g, const std::string& text, double size, const Color& c, Rect r) {
  textAt(g, text, platform::ui::Font::systemFontOfSize(size), c, r);
}

// Works in two steps: the SVG is rendered into a group of its own, then the wanted colour is
// painted through that group. The false result leaves the decision to the caller; the glyph
// helpers that call this end the program on it.
bool drawIcon(GraphicsContext& g, const std::string& icon, Rect box, const Color& c) {
  const std::string path = iconPath(icon);
  // GLib wants an error pointer to be null before a call that may set it. It also tells the two
  // failures below apart: an icon with no path leaves it null and the message has no detail, while
  // an unreadable file adds the library's reason.
  GError* error = nullptr;
  RsvgHandle* handle = path.empty() ? nullptr : rsvg_handle_new_from_file(path.c_str(), &error);
  if (!handle) {
    std::fprintf(stderr, "resource_images: the icon theme %s has no symbolic icon %s%s%s\n", iconThemeFolder().c_str(),
                 icon.c_str(), error ? ": " : "", error ? error->message : "");
    // The error belongs to the caller once set, so it is freed here after its message has been
    // printed.
    if (error) g_error_free(error);
    return false;
  }
  // The pictogram's coverage is the mask; the colour is ours.
  cairo_t* cr = g.cairo();
  cairo_save(cr);
  // From here on drawing goes to a transparent temporary surface, so the picture underneath
  // neither gets the SVG's own colours nor becomes part of the mask.
  cairo_push_group(cr);
  // librsvg scales the document to fit this box and keeps its proportions, so an icon that is not
  // square is not stretched.
  RsvgRectangle viewport{box.x(), box.y(), box.width(), box.height()};
  bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  // The group is popped even when rendering failed: each push needs its pop before the restore
  // below. The pattern that comes back is owned here and has to be destroyed.
  cairo_pattern_t* mask = cairo_pop_group(cr);
  // The colour is set after the pop, because popping a group also brings back the drawing state
  // saved at the push and would undo a source set in between.
  cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
  // Just the group's alpha counts here. Where the icon covers half a pixel and the colour's alpha
  // is 0.55, the paint goes on with 0.275.
  cairo_mask(cr, mask);
  cairo_pattern_destroy(mask);
  cairo_restore(cr);
  g_object_unref(handle);
  // The check waits until cairo's state is restored and the handle released, so a failure leaves
  // neither behind.
  if (!drawn) {
    std::fprintf(stderr, "resource_images: %s could not be drawn: %s\n", path.c_str(), error ? error->message : "");
    if (error) g_error_free(error);
  }
  return drawn;
}

namespace {

// Each look has its own case in pictogramPicture, with its own plate and pictogram size. Bar, Mark
// and Plain have a disabled state; Ring, Tile, Disc and Square are drawn the same whether disabled
// or not. All seven change when pressed.
enum class Look {
  Bar,     // white, on the blue bars
  Mark,    // grey on light ground; blue when pressed or chosen
  Ring,    // a grey ring around a grey pictogram (input bars)
  Tile,    // a white tile with a grey pictogram (plus boards)
  Disc,    // a white pictogram on a disc of the entry's colour
  Square,  // a white pictogram on a rounded square of the entry's colour
  Plain,   // the pictogram alone in the entry's colour
};

// The table's rows fill these fields by position, so a new field belongs at the end and with a
// default. A copy is cheap and stays valid, since the two texts are pointers to literals.
struct Pictogram {
  // The name of the normal state; lookUp works out the other states from it.
  const char* name;
  // A symbolic icon of the theme, or "@", "#" (drawn as text) or "qr" (a
  // code's three corner squares).
  const char* icon;
  Look look;
  // In points. The proportions matter too: a height above 40 selects a smaller pictogram for Bar
  // and Mark, and a wide back button moves its arrow to the left.
  double width, height;
  // Read for Disc, Square and Plain alone. The other looks have fixed colours, so a value given
  // for them would have no effect.
  unsigned colour = 0x2E88FC;
};

// Every button and mark with a pictogram; a name's pressed, highlighted,
// chosen and disabled variants share their normal one's entry.
const Pictogram kPictograms[] = {
    // The blue bars: back, menu, people, details, link, more, add.
    {"navigationItem_back", "go-previous", Look::Bar, 64, 44},
    {"nav_bar_back_btn_bg", "go-previous", Look::Bar, 64, 44},
    {"navigationItem_menu", "open-menu", Look::Bar, 30, 30},
    {"head_btn_duoren", "system-users", Look::Bar, 30, 30},
    {"head_btn_details", "avatar-default", Look::Bar, 30, 30},
    {"head_btn_link", "insert-link", Look::Bar, 30, 30},
    {"status_detail_navigationbar_more", "view-more-horizontal", Look::Bar, 30, 30},
    {"message_add_btn", "list-add", Look::Bar, 30, 30},
    {"photos_back_btn_bg", "go-previous", Look::Bar, 30, 30},
    {"video_camera_back", "go-previous", Look::Bar, 30, 30},
    {"camera-glyph-cameratoggle", "camera-switch", Look::Bar, 30, 30},
    {"camera_torch", "display-brightness", Look::Bar, 30, 30},
    {"gallery_save_icon", "document-save", Look::Bar, 30, 30},
    {"preview_zoomin_icon", "zoom-in", Look::Bar, 30, 30},
    {"preview_zoomout_icon", "zoom-out", Look::Bar, 30, 30},
    {"Chat_Voice_Microphone", "audio-input-microphone", Look::Bar, 30, 30},
    {"Chat_Voice_Trash", "user-trash", Look::Bar, 30, 30},
    {"message_prompt_delete", "user-trash", Look::Bar, 30, 30},
    {"message_prompt_forward", "mail-forward", Look::Bar, 30, 30},
    {"close_btn_v3", "window-close", Look::Bar, 30, 30},
    {"Login_icon-Password", "dialog-password", Look::Bar, 30, 30},
    {"Login_icon-Username", "avatar-default", Look::Bar, 30, 30},
    {"Login_icon-cloud", "weather-overcast", Look::Bar, 30, 30},
    {"Login_Cloud-House", "network-server", Look::Bar, 30, 30},
    {"Login_cutoverA", "avatar-default", Look::Bar, 30, 30},
    {"Login_cutoverB", "phone", Look::Bar, 30, 30},
    {"search_normal_v3", "system-search", Look::Bar, 30, 30},
    {"setting_normal_v3", "emblem-system", Look::Bar, 30, 30},
    // The chat's input bars: voice, keyboard, expressions, the plus board.
    {"message_btn_voice", "audio-input-microphone", Look::Ring, 30, 30},
    {"message_btn_keyboard", "input-keyboard", Look::Ring, 30, 30},
    {"message_btn_face", "face-smile", Look::Ring, 30, 30},
    {"message_btn_addlist", "list-add", Look::Ring, 30, 30},
    {"dm_record_normal_v3", "audio-input-microphone", Look::Ring, 24, 24},
    {"dm_keyboard_normal_v3", "input-keyboard", Look::Ring, 24, 24},
    {"dm_expression_normal_v3", "face-smile", Look::Ring, 24, 24},
    {"dm_more_normal_v3", "list-add", Look::Ring, 24, 24},
    {"menu_switch_1", "input-keyboard", Look::Mark, 30, 30},
    {"menu_switch_2", "open-menu", Look::Mark, 30, 30},
    {"dm_btn_picture_normal", "image-x-generic", Look::Tile, 30, 30},
    {"dm_btn_photo_normal", "camera-photo", Look::Tile, 30, 30},
    {"dm_btn_file_normal", "folder-documents", Look::Tile, 30, 30},
    {"dm_picture_normal_v3", "image-x-generic", Look::Tile, 24, 24},
    {"dm_take_picture_normal_v3", "camera-photo", Look::Tile, 24, 24},
    {"dm_location_normal_v3", "mark-location", Look::Tile, 24, 24},
    {"app_addimage", "list-add", Look::Tile, 30, 30},
    {"chat_plus_menu_at", "@", Look::Mark, 30, 30},
    // The post editor's strip.
    {"post_menu_icon_pic", "insert-image", Look::Mark, 30, 30},
    {"post_menu_icon_video", "camera-video", Look::Mark, 30, 30},
    {"post_menu_icon_video_v2", "camera-video", Look::Mark, 30, 30},
    {"post_menu_icon_locate", "mark-location", Look::Mark, 30, 30},
    {"post_menu_icon_at", "@", Look::Mark, 30, 30},
    {"post_menu_icon_topic", "#", Look::Mark, 30, 30},
    {"post_expression_btn", "face-smile", Look::Mark, 30, 30},
    {"phote_icon", "camera-photo", Look::Mark, 30, 30},
    {"phote_icon_v2", "camera-photo", Look::Mark, 30, 30},
    {"video_icon_v2", "camera-video", Look::Mark, 30, 30},
    // Search fields.
    {"Search_Bar_IconSearch", "system-search", Look::Mark, 30, 30},
    {"Search_Bar_IconVoice", "audio-input-microphone", Look::Mark, 30, 30},
    {"Search_Bar_IconDelete", "edit-clear", Look::Mark, 30, 30},
    {"Search_Bar_IconT9", "input-dialpad", Look::Mark, 30, 30},
    {"Search_Bar_IconSystem", "input-keyboard", Look::Mark, 30, 30},
    {"Clear_Input_Button", "edit-clear", Look::Mark, 30, 30},
    // The magnifier inside the module's search field: small enough to sit
    // within the 29-point field beside its placeholder.
    {"common_btn_search", "system-search", Look::Mark, 16, 16},
    {"task_input_search", "system-search", Look::Mark, 30, 30},
    {"task_icon_search", "system-search", Look::Mark, 30, 30},
    {"dm_img_search", "system-search", Look::Mark, 30, 30},
    {"dm_btn_tag_search", "system-search", Look::Mark, 30, 30},
    {"dm_btn_tag_pic", "image-x-generic", Look::Mark, 30, 30},
    {"dm_btn_tag_text", "format-text-plaintext", Look::Mark, 30, 30},
    {"dm_btn_head_search", "system-search", Look::Disc, 40, 40, 0x2E88FC},
    {"dm_btn_head_pic", "image-x-generic", Look::Disc, 40, 40, 0x20C000},
    {"dm_btn_head_text", "format-text-plaintext", Look::Disc, 40, 40, 0xF29F29},
    // A person's and a contact's actions.
    {"Contact_chat", "chat-message-new", Look::Mark, 30, 30},
    {"Contact_phone", "call-start", Look::Mark, 30, 30},
    {"Contact_Action_Sms", "chat-message-new", Look::Mark, 30, 30},
    {"Contact_Action_Tel", "call-start", Look::Mark, 30, 30},
    {"Contact_Action_Fav", "starred", Look::Mark, 30, 30},
    {"Contact_Action_Detail", "avatar-default", Look::Mark, 30, 30},
    {"Contact_Action_Triangle", "pan-up", Look::Mark, 30, 30},
    {"Person_Detail_Mail", "mail-send", Look::Mark, 30, 30},
    {"Person_Detail_Phone", "call-start", Look::Mark, 30, 30},
    {"Person_Detail_Fav", "starred", Look::Mark, 30, 30},
    {"user_btn_call", "call-start", Look::Mark, 30, 30},
    {"user_btn_mail", "mail-send", Look::Mark, 30, 30},
    {"user_btn_message", "chat-message-new", Look::Mark, 30, 30},
    {"user_btn_collect_normal", "non-starred", Look::Mark, 30, 30},
    {"user_btn_collect_down", "starred", Look::Plain, 30, 30, 0xF29F29},
    {"user_profile_message_icon_v3", "chat-message-new", Look::Mark, 24, 24},
    {"user_profile_phone_icon_v3", "call-start", Look::Mark, 24, 24},
    {"ab_person_favorited_v3", "starred", Look::Plain, 24, 24, 0xF29F29},
    {"ab_person_unfavorited_v3", "non-starred", Look::Mark, 24, 24},
    {"ab_person_save_v3", "document-save", Look::Mark, 24, 24},
    {"ab_person_share_v3", "send-to", Look::Mark, 24, 24},
    {"favoried", "starred", Look::Plain, 30, 30, 0xF29F29},
    {"icon_favoried", "starred", Look::Plain, 30, 30, 0xF29F29},
    {"icon_allContact", "system-users", Look::Mark, 30, 30},
    {"colleague_add_contact_n_v3", "contact-new", Look::Mark, 24, 24},
    {"dm_btn_addperson", "list-add", Look::Mark, 30, 30},
    {"dm_btn_deleteperson", "list-remove", Look::Mark, 30, 30},
    {"dm_btn_delete", "user-trash", Look::Mark, 30, 30},
    {"Invite_Delete", "window-close", Look::Mark, 64, 44},
    {"common_btn_close", "window-close", Look::Mark, 30, 30},
    {"tool_bar_more", "view-more-horizontal", Look::Mark, 30, 30},
    {"message_img_loginweb", "computer", Look::Mark, 30, 30},
    // The tabs: chosen ones in blue.
    {"TabBar_Timeline", "view-paged", Look::Mark, 30, 30},
    {"TabBar_Contact", "x-office-address-book", Look::Mark, 30, 30},
    {"TabBar_App", "view-app-grid", Look::Mark, 30, 30},
    {"TabBar_Setting", "emblem-system", Look::Mark, 30, 30},
    {"TabBar_Colleague", "system-users", Look::Mark, 30, 30},
    {"tab_bar_message_normal", "chat-message-new", Look::Mark, 30, 30},
    // Row icons of the lists, the side menu and the "+" menu.
    {"college_img_public", "emblem-documents", Look::Square, 40, 40, 0x40C2FF},
    {"college_img_latest", "document-open-recent", Look::Square, 40, 40, 0x20C000},
    {"college_img_organization", "network-workgroup", Look::Square, 40, 40, 0x2E88FC},
    {"college_img_apartment", "network-workgroup", Look::Square, 40, 40, 0x308EC2},
    {"college_img_group", "system-users", Look::Square, 40, 40, 0xFE6600},
    {"college_img_collection", "starred", Look::Square, 40, 40, 0xF29F29},
    {"college_img_search", "system-search", Look::Square, 40, 40, 0xB56CD9},
    {"college_img_gly", "security-high", Look::Square, 40, 40, 0x308EC2},
    {"Contact_NewCoworker", "contact-new", Look::Square, 30, 30, 0x20C000},
    {"Contact_Icon_Org", "network-workgroup", Look::Square, 30, 30, 0x2E88FC},
    {"Contact_Icon_Public", "emblem-documents", Look::Square, 30, 30, 0x40C2FF},
    {"Contact_Icon_Recent", "document-open-recent", Look::Square, 30, 30, 0x20C000},
    {"Contact_Icon_Search", "system-search", Look::Square, 30, 30, 0xB56CD9},
    {"Contact_Icon_Fav", "starred", Look::Square, 30, 30, 0xF29F29},
    {"Setting_Icon_Setting", "emblem-system", Look::Square, 30, 30, 0x7B8494},
    {"Setting_Icon_Feedback", "mail-message-new", Look::Square, 30, 30, 0x20C000},
    {"Setting_Icon_JX", "help-about", Look::Square, 30, 30, 0x2E88FC},
    {"message_drop_img_faqi", "system-users", Look::Disc, 30, 30, 0x20C000},
    {"message_drop_img_saoyisao", "qr", Look::Disc, 30, 30, 0x2E88FC},
    {"message_drop_img_dudiz", "document-edit", Look::Disc, 30, 30, 0xFE6600},
    {"message_drop_img_yaoqing", "contact-new", Look::Disc, 30, 30, 0xB56CD9},
    {"menu_btn_setting_normal", "emblem-system", Look::Bar, 44, 44},
    {"menu_btn_tuijian_normal", "emblem-shared", Look::Bar, 30, 30},
    {"left_notices_unread_v3", "mail-unread", Look::Bar, 24, 24},
    {"left_invitation_none_v3", "contact-new", Look::Bar, 24, 24},
    {"Guide_Button_Next", "go-next", Look::Disc, 64, 44, 0x2E88FC},
    {"Guide_Button_Previous", "go-previous", Look::Disc, 64, 44, 0x2E88FC},
    {"Guide_Button_Share", "send-to", Look::Disc, 64, 44, 0x20C000},
    // The feed's small marks.
    {"status_forward_icon", "mail-forward", Look::Mark, 14, 14},
    {"status_comment_icon", "chat-message-new", Look::Mark, 14, 14},
    {"status_like_icon", "emblem-favorite", Look::Mark, 14, 14},
    {"comment_new", "chat-message-new", Look::Plain, 14, 14, 0xFE6600},
    {"status_more_operation", "pan-down", Look::Mark, 14, 14},
    {"status_doc_arrow_icon", "pan-end", Look::Mark, 14, 14},
    {"status_doc_clip", "mail-attachment", Look::Mark, 14, 14},
    {"status_group_flag_arrow", "pan-end", Look::Mark, 14, 14},
    {"status_group_flag_lock", "changes-prevent", Look::Mark, 14, 14},
    {"todo_menu_done_selected", "object-select", Look::Plain, 30, 30, 0x20C000},
    // Documents and files.
    {"document_view", "view-reveal", Look::Mark, 30, 30},
    {"document_delete", "user-trash", Look::Mark, 30, 30},
    {"document_downloaded", "emblem-ok", Look::Plain, 30, 30, 0x20C000},
    {"document_link", "insert-link", Look::Mark, 30, 30},
    {"file_img_upload", "go-up", Look::Square, 30, 30, 0x2E88FC},
    {"file_img_download", "folder-download", Look::Square, 30, 30, 0x20C000},
    {"file_img_collection", "starred", Look::Square, 30, 30, 0xF29F29},
    {"file_img_assistance", "help-about", Look::Square, 30, 30, 0x40C2FF},
    {"cloud", "folder-remote", Look::Square, 30, 30, 0x308EC2},
    {"file_img_folder", "folder", Look::Plain, 30, 30, 0xF29F29},
    {"Folder200", "folder", Look::Plain, 30, 30, 0xF29F29},
    {"Folder200_big", "folder", Look::Plain, 60, 60, 0xF29F29},
    {"JSBridgeAction", "pan-end", Look::Mark, 30, 30},
    // Arrows.
    {"Expended", "pan-down", Look::Mark, 30, 30},
    {"Unexpended", "pan-end", Look::Mark, 30, 30},
    {"title_view_arrow", "pan-down", Look::Mark, 30, 30},
    {"group_arrow", "pan-end", Look::Mark, 30, 30},
    {"profile_edit_arrow", "pan-end", Look::Mark, 30, 30},
    {"user_profile_drop_down_narrow_v3", "pan-down", Look::Mark, 24, 24},
    {"user_profile_drop_right_narrow_v3", "pan-end", Look::Mark, 24, 24},
    {"menu_btn_drop_normal", "pan-down", Look::Bar, 16, 10},
    {"refresh_arrow_v3", "go-down", Look::Mark, 30, 30},
    {"refreshArrow", "go-down", Look::Mark, 30, 30},
    // States and notices.
    {"warning_icon", "dialog-warning", Look::Plain, 30, 30, 0xF29F29},
    {"warning_yellow", "dialog-warning", Look::Plain, 30, 30, 0xF2C029},
    {"warning_red", "dialog-warning", Look::Plain, 30, 30, 0xED473B},
    {"notification_info", "dialog-information", Look::Plain, 30, 30, 0x2E88FC},
    {"account_success_icon_v3", "emblem-ok", Look::Plain, 24, 24, 0x20C000},
    {"account_failed_icon_v3", "dialog-error", Look::Plain, 24, 24, 0xED473B},
    {"account_alert_icon_v3", "dialog-warning", Look::Plain, 24, 24, 0xF29F29},
    {"Share_OK", "emblem-ok", Look::Plain, 30, 30, 0x20C000},
    {"Chat_SendFailue", "dialog-error", Look::Plain, 30, 30, 0xED473B},
    {"Checkmark", "object-select", Look::Plain, 30, 30, 0x2E88FC},
    {"videoplay", "media-playback-start", Look::Disc, 30, 30, 0x3F3F3F},
    {"video_for_loading", "content-loading", Look::Bar, 30, 30},
    // The people pickers' default face.
    {"user_default_portrait", "avatar-default", Look::Square, 30, 30, 0xB5B5B5},
    {"Tool_PersonSelect_Default", "avatar-default", Look::Square, 30, 30, 0xB5B5B5},
    {"default_image_plachloder", "image-x-generic", Look::Square, 30, 30, 0xD5D9E0},
    {"dm_thread_cell_unsend_audio_cell_v2", "dialog-warning", Look::Plain, 30, 30, 0xED473B},
    // Choice marks.
    {"dm_chat_checkbox", "checkbox", Look::Mark, 30, 30},
    {"dm_chat_checkbox_checked", "checkbox-checked", Look::Plain, 30, 30, 0x2E88FC},
    {"image_picker_original_uncheck", "radio", Look::Bar, 30, 30},
    {"image_picker_original_check", "radio-checked", Look::Plain, 30, 30, 0x20C000},
    // The chat expression board's set tabs: the default set, the Pemmu set.
    {"smile_logo", "face-smile", Look::Plain, 30, 30, 0xF0A020},
    {"pemmu_logo", "face-laugh", Look::Plain, 30, 30, 0x2E88FC},
};

// The entry of a name, and whether the name is its pressed (or chosen,
// highlighted) variant or its disabled one.
struct Found {
  // Null when the name is unknown; otherwise it points into kPictograms, which lives as long as
  // the program.
  const Pictogram* entry = nullptr;
  // At most one of the two is set by lookUp, so a name is never both.
  bool pressed = false, disabled = false;
};

// Tries the name as it stands, then as a pressed variant, then as a disabled one, and stops at the
// first that leads to a row of the table.
Found lookUp(const std::string& n) {
  // The index is built at the first call and kept. Should a name stand in the table twice, the
  // later row replaces the earlier one.
  static const std::map<std::string, const Pictogram*> byName = [] {
    std::map<std::string, const Pictogram*> m;
    for (const auto& p : kPictograms) m[p.name] = &p;
    return m;
  }();
  if (auto it = byName.find(n); it != byName.end()) return {it->second};
  // The variants: a suffix dropped, or a state word for "normal".
  static const std::pair<const char*, const char*> kPressed[] = {
      {"_Highlight", ""}, {"_highlighted", ""}, {"_highlight", ""}, {"_press", ""}, {"_pressed", ""}, {"_hl", ""},
      {"_selected", ""},  {"_s", ""},           {"_press", "_normal"}, {"_hl_v3", "_normal_v3"}, {"_hl_v3", "_n_v3"},
      {"_hl_v3", "_v3"},  {"_hl_v2", "_v2"},    {"pressed_v3", "normal_v3"}, {"_highlight", "_normal"},
      {"_press", ""},     {"_hl", "_normal"},
  };
  // The order decides, as the first rule that yields a known name wins. "dm_btn_picture_press"
  // first becomes "dm_btn_picture", which has no row, and a later rule makes it
  // "dm_btn_picture_normal", which has. A rule that fits but leads nowhere does no harm; the next
  // one is tried on the original name.
  for (auto [from, to] : kPressed) {
    // The last occurrence is taken, and it need not be at the end, because a version mark may
    // follow: "ab_person_save_hl_v3" loses its "_hl" and becomes "ab_person_save_v3".
    const auto at = n.rfind(from);
    if (at == std::string::npos) continue;
    // What stood before and after the state word is kept around its replacement.
    // "search_pressed_v3" turns into "searched_v3" and "search_v3" on the way, both unknown, until
    // "pressed_v3" is exchanged for "normal_v3".
    std::string base = n.substr(0, at) + to + n.substr(at + std::string(from).size());
    if (auto it = byName.find(base); it != byName.end()) return {it->second, true};
  }
  for (const char* disabled : {"_disable", "_disabled"}) {
    // A disabled name is recognised by its ending only, and what is left must itself be a row. No
    // "_normal" is put in its place, so "dm_btn_picture_disable" is not found.
    if (n.ends_with(disabled)) {
      if (auto it = byName.find(n.substr(0, n.size() - std::string(disabled).size())); it != byName.end())
        return {it->second, false, true};
    }
  }
  // The empty result, with its null entry, tells the caller that this is no pictogram.
  return {};
}

// Three corner squares and a few modules: a code to scan.
void drawCode(GraphicsContext& g, Rect box, const Color& c) {
  // The code is laid out on a grid of 7 by 7 modules, so a box 21 wide has modules of 3.
  const double m = box.width() / 7;
  g.setStrokeColor(c);
  g.setLineWidth(m * 0.8);
  for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {0, 4}}) {
    // The line is 0.8 modules wide and lies half outside its path. Starting 0.4 in and running 2.2
    // gives an outer edge of exactly 3 modules, so the squares cover 0 to 3 and 4 to 7 and leave
    // one module free between them.
    g.strokeRect({box.x() + x * m + m * 0.4, box.y() + y * m + m * 0.4, m * 2.2, m * 2.2});
  }
  g.setFillColor(c);
  for (auto [x, y] : {std::pair{4, 4}, {5.5, 5.5}, {4, 5.5}, {5.5, 4}}) g.fillRect({box.x() + x * m, box.y() + y * m, m, m});
}

// Sends the three special names to their own drawing and the rest to the icon theme. An icon the
// theme cannot supply ends the program with status 1, after drawIcon's message, so no button is
// produced without its mark.
void drawGlyph(GraphicsContext& g, const std::string& icon, Rect box, const Color& c) {
  if (icon == "@" || icon == "#") {
    // The size follows the box, about 20 for a box of 21, which makes the character about as large
    // as the icons beside it.
    centredText(g, icon, box.height() * 0.95, c, box);
  } else if (icon == "qr") {
    drawCode(g, box, c);
  } else if (!drawIcon(g, icon, box, c)) {
    std::exit(1);
  }
}

}  // namespace

// Decides here what to draw and draws later: the name is resolved at once, and the function
// returned does the work when it is called with a context. An unknown name gives nothing, so a
// caller can try another source.
std::optional<Picture> pictogramPicture(const std::string& n) {
  const Found found = lookUp(n);
  if (!found.entry) return std::nullopt;
  // Copied, as are the two flags, because the drawing function runs after this call has returned
  // and must not refer to its locals.
  const Pictogram p = *found.entry;
  const bool pressed = found.pressed, disabled = found.disabled;
  return Picture{{p.width, p.height}, [p, pressed, disabled](GraphicsContext& g, Size s) {
                   // Everything is measured by the shorter side, so in a picture of 64 by 44 the
                   // plate and the pictogram are sized as in one of 44 by 44.
                   const double side = std::min(s.width, s.height);
                   auto glyphBox = [&](double fraction) {
                     // Size and corner are rounded to whole points, which keeps the thin lines of
                     // the icons from falling between them. At 0.7 of 30 the box is 21 wide, and
                     // its corner at 4.5 is rounded up to 5.
                     const double d = std::round(side * fraction);
                     return Rect{std::round((s.width - d) / 2), std::round((s.height - d) / 2), d, d};
                   };
                   const Color own = rgb(p.colour);
                   // There is no default case: a look added to the enum needs its own case here,
                   // or its pictures come out empty.
                   switch (p.look) {
                     case Look::Bar: {
                       // The pictures 44 high have a wide touch area around the mark, so they take
                       // half the side and not 0.7. For 64 by 44 that is 22, at 21, 11; the back
                       // arrow is then moved to x = 6, since 64 is more than 1.2 times 44. A back
                       // button of 30 by 30 keeps its arrow in the middle.
                       Rect box = glyphBox(p.height > 40 ? 0.5 : 0.7);
                       // A back button's arrow sits at its left, where the bar's edge is.
                       if (s.width > s.height * 1.2 && std::string(p.icon) == "go-previous") box.origin.x = 6;
                       // The state shows in the alpha alone, so the bar's colour comes through:
                       // 0.35 when disabled, 0.55 when pressed.
                       drawGlyph(g, p.icon, box, kWhite.colorWithAlphaComponent(disabled ? 0.35 : pressed ? 0.55 : 1));
                       break;
                     }
                     case Look::Mark:
                       // Disabled is asked before pressed, as in the other looks that know both.
                       // In a picture 44 high the mark is 20 points, 0.45 of 44 rounded.
                       drawGlyph(g, p.icon, glyphBox(p.height > 40 ? 0.45 : 0.7),
                                 disabled ? kGrey : pressed ? kBlue : kMark);
                       break;
                     case Look::Ring: {
                       const Color c = pressed ? kBlue : kMark;
                       g.setStrokeColor(c);
                       g.setLineWidth(side / 18);
                       // The inset keeps the whole line inside the picture. With a side of 30 the
                       // line is about 1.67 wide, so 0.83 of it lies outside the path, and the
                       // path stands 1.25 from the edge.
                       g.strokeEllipseInRect({side / 24, side / 24, s.width - side / 12, s.height - side / 12});
                       drawGlyph(g, p.icon, glyphBox(0.56), c);
                       break;
                     }
                     case Look::Tile:
                       // The outline comes from two fills: the border colour half a point in from
                       // the edge, then the tile a full point in, which leaves a rim of half a
                       // point. Pressing darkens the inner fill; rim and pictogram stay as they
                       // are.
                       roundRect(g, {0.5, 0.5, s.width - 1, s.height - 1}, side / 6, rgb(0xD5D9E0));
                       roundRect(g, {1, 1, s.width - 2, s.height - 2}, side / 6, pressed ? rgb(0xE6E8EC) : kWhite);
                       drawGlyph(g, p.icon, glyphBox(0.6), kMark);
                       break;
                     case Look::Disc: {
                       // Pressed, the disc lets 30 percent of the ground through, while the
                       // pictogram on it stays fully white.
                       const Color c = pressed ? own.colorWithAlphaComponent(0.7) : own;
                       g.setFillColor(c);
                       // Centred across but set a point from the top, which centres it in height
                       // as long as the picture is not taller than wide; the rows with this look
                       // are square or 64 by 44. In the latter the disc is 42 across and starts at
                       // 11, 1.
                       g.fillEllipseInRect({(s.width - side) / 2 + 1, 1, side - 2, side - 2});
                       drawGlyph(g, p.icon, glyphBox(0.55), kWhite);
                       break;
                     }
                     case Look::Square:
                       // The plate fills the whole picture with no margin, and its corners follow
                       // the size: a radius of 6 at 30 points and 8 at 40.
                       roundRect(g, {0, 0, s.width, s.height}, side / 5, pressed ? own.colorWithAlphaComponent(0.7) : own);
                       drawGlyph(g, p.icon, glyphBox(0.6), kWhite);
                       break;
                     case Look::Plain:
                       // With no plate around it the pictogram may be larger, three quarters of
                       // the side: 23 points of 30 after rounding, and 11 of 14 for the feed's
                       // small marks.
                       drawGlyph(g, p.icon, glyphBox(0.75),
                                 disabled ? kGrey : pressed ? own.colorWithAlphaComponent(0.7) : own);
                       break;
                   }
                 }};
}

}  // namespace resource_images
