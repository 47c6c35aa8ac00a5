/*
 * Turns requests for interface pictures into file names and loads them through imageNamed. Plain
 * getters have one fixed name, the state getters mostly choose between a normal and a pressed name
 * with imageUtilHighlighted, and others pick or assemble the name from a type, tag, index or
 * direction. Some results then pass through resizable or stretchable, so that one picture can fill
 * different sizes with its edges intact. No picture is stored here between calls, and a result can
 * be null, which both helpers pass on.
 */
#include "dazarur_common/Classes/View/JXImageUtil.h"

#include "platform/core/Format.h"

#include "foundation/UIDevice+Additions.h"
#include "platform/core/Saturating.h"

#include <cmath>

using platform::ui::EdgeInsets;
using platform::ui::Image;

namespace {

// Compares the whole value instead of testing a bit, so a state that combines kHighlighted with
// another flag gets the normal picture.
bool imageUtilHighlighted(unsigned state) { return state == JXImageUtil::kHighlighted; }

// The insets run top, left, bottom, right and mark the edges that keep their size; the part
// between them fills the remaining room. A null picture stays null, so callers can wrap a lookup
// directly.
JXImageUtil::ImagePtr resizable(const JXImageUtil::ImagePtr& img, double top, double left, double bottom, double right) {
  return img ? img->resizableImageWithCapInsets({top, left, bottom, right}) : nullptr;
}

// Takes left before top, the other way round from resizable, and only these two caps. One point
// after each cap is stretched and the rest forms the far cap: a picture 21 wide with a left cap of
// 10 keeps 10 on the right as well.
JXImageUtil::ImagePtr stretchable(const JXImageUtil::ImagePtr& img, int left, int top) {
  return img ? img->stretchableImageWithLeftCapWidthTopCapHeight(left, top) : nullptr;
}

bool aboveSeven() { return UIDevice_Additions::isAboveiOSVersion(7.0f); }

}  // namespace

// Every lookup in this class passes through here, so a change to how pictures are found belongs in
// this one place.
JXImageUtil::ImagePtr JXImageUtil::imageNamed(const std::string& name) { return Image::imageNamed(name); }

JXImageUtil::ImagePtr JXImageUtil::tabBarBackgroundImage() { return imageNamed("TabBar_Background.png"); }
JXImageUtil::ImagePtr JXImageUtil::headerDefaultImage() { return imageNamed("Header_Default.png"); }
JXImageUtil::ImagePtr JXImageUtil::headerJXAvailableImage() { return imageNamed("common_img_weijihuo.png"); }
JXImageUtil::ImagePtr JXImageUtil::headerAccountAvailableImage() { return imageNamed("Header_AccountAvailable.png"); }
JXImageUtil::ImagePtr JXImageUtil::cellSeparateLineImage() { return imageNamed("Cell_Separate_Line.png"); }
JXImageUtil::ImagePtr JXImageUtil::cellSelectDotImage() { return imageNamed("file_img_choose_down.png"); }
JXImageUtil::ImagePtr JXImageUtil::publicheadimage() { return imageNamed("college_img_public.png"); }
JXImageUtil::ImagePtr JXImageUtil::menuFlagImage() { return imageNamed("menu_flag.png"); }
JXImageUtil::ImagePtr JXImageUtil::buttonAddMenuImage() { return imageNamed("message_add_btn.png"); }
JXImageUtil::ImagePtr JXImageUtil::chatUnreadVoiceImage() { return imageNamed("Chat_Unread_Voice.png"); }
// The name is the lookup key and has to match the bundled file's own spelling, so it can only be
// changed together with that file. The same holds for the other oddly spelt names.
JXImageUtil::ImagePtr JXImageUtil::chatSendFailueImage() { return imageNamed("Chat_SendFailue.png"); }
JXImageUtil::ImagePtr JXImageUtil::chatVoiceDeleteBackgroundImage() { return imageNamed("Chat_Voice_Delete_Background.png"); }
JXImageUtil::ImagePtr JXImageUtil::chatVoiceMicrophoneImage() { return imageNamed("Chat_Voice_Microphone.png"); }
JXImageUtil::ImagePtr JXImageUtil::chatVoiceTrashImage() { return imageNamed("Chat_Voice_Trash.png"); }
JXImageUtil::ImagePtr JXImageUtil::contactUnexpendedIcon() { return imageNamed("Unexpended.png"); }
JXImageUtil::ImagePtr JXImageUtil::contactExpendedIcon() { return imageNamed("Expended.png"); }
JXImageUtil::ImagePtr JXImageUtil::chatImage() { return imageNamed("Contact_chat.png"); }
JXImageUtil::ImagePtr JXImageUtil::phoneImage() { return imageNamed("Contact_phone.png"); }
JXImageUtil::ImagePtr JXImageUtil::searchBarBackgroundImage() { return imageNamed("Search_Bar_Background.png"); }
JXImageUtil::ImagePtr JXImageUtil::searchBarFieldBackgroundImage() { return imageNamed("Search_Bar_Field_Background.png"); }
JXImageUtil::ImagePtr JXImageUtil::searchBarIconSeacrchImage() { return imageNamed("Search_Bar_IconSearch.png"); }
JXImageUtil::ImagePtr JXImageUtil::searchBackgroundT9GuideImage() { return imageNamed("Search_T9_Guide.png"); }
JXImageUtil::ImagePtr JXImageUtil::toolDefaultPersonSelectImage() { return imageNamed("Tool_PersonSelect_Default.png"); }
JXImageUtil::ImagePtr JXImageUtil::ScroViewBgImage1() { return imageNamed("Login_Picture1.png"); }
JXImageUtil::ImagePtr JXImageUtil::ScroViewBgImage2() { return imageNamed("Login_Picture2.png"); }
JXImageUtil::ImagePtr JXImageUtil::ScroViewBgImage3() { return imageNamed("Login_Picture3.png"); }
// Number and letter run crosswise, 1 loading B and 2 loading A, so the letter cannot be derived
// from the number.
JXImageUtil::ImagePtr JXImageUtil::ScroViewCutOver1() { return imageNamed("Login_cutoverB.png"); }
JXImageUtil::ImagePtr JXImageUtil::ScroViewCutOver2() { return imageNamed("Login_cutoverA.png"); }
JXImageUtil::ImagePtr JXImageUtil::LoginImageCloud() { return imageNamed("Login_Cloud-House.png"); }
JXImageUtil::ImagePtr JXImageUtil::LoginPassWord() { return imageNamed("Login_icon-Password.png"); }
JXImageUtil::ImagePtr JXImageUtil::LoginUserName() { return imageNamed("Login_icon-Username.png"); }
JXImageUtil::ImagePtr JXImageUtil::LoginUserNamecloud() { return imageNamed("Login_icon-cloud.png"); }
JXImageUtil::ImagePtr JXImageUtil::personDetailMailImage() { return imageNamed("Person_Detail_Mail.png"); }
JXImageUtil::ImagePtr JXImageUtil::personDetailPhoneImage() { return imageNamed("Person_Detail_Phone.png"); }
JXImageUtil::ImagePtr JXImageUtil::personDetailBackgroundImage() { return imageNamed("user_img_bg.png"); }
JXImageUtil::ImagePtr JXImageUtil::settingJXIconImage() { return imageNamed("Setting_Icon_JX.png"); }
JXImageUtil::ImagePtr JXImageUtil::settingSetIconImage() { return imageNamed("Setting_Icon_Setting.png"); }
JXImageUtil::ImagePtr JXImageUtil::settingFeedbackIconImage() { return imageNamed("Setting_Icon_Feedback.png"); }
JXImageUtil::ImagePtr JXImageUtil::guideButtonShareImgae() { return imageNamed("Guide_Button_Share.png"); }
JXImageUtil::ImagePtr JXImageUtil::aboutApplicationIconImage() { return imageNamed("About_ApplicationIcon.png"); }
JXImageUtil::ImagePtr JXImageUtil::aboutMarnokeLogoImage() { return imageNamed("About_MarnokeLogo.png"); }
JXImageUtil::ImagePtr JXImageUtil::qrLoginJXWebImage() { return imageNamed("message_img_loginweb.png"); }
JXImageUtil::ImagePtr JXImageUtil::newsBackgroundImage() { return imageNamed("news_bg.png"); }
JXImageUtil::ImagePtr JXImageUtil::shareOKImage() { return imageNamed("Share_OK.png"); }
JXImageUtil::ImagePtr JXImageUtil::JXappShadeImage() { return imageNamed("JXapp_shade_background.png"); }
// Gives null on every call, so a caller has to manage without a picture.
JXImageUtil::ImagePtr JXImageUtil::tabBarItemSelectedImage() { return nullptr; }

// Pressed names follow several patterns, _Highlight here and _press or _hl further down, so a
// pressed name cannot be derived from the normal one by a single rule.
JXImageUtil::ImagePtr JXImageUtil::cellAccessoryDisclosureIndicatorImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Cell_Accessory_DisclosureIndicator_Highlight.png" : "Cell_Accessory_DisclosureIndicator.png");
}
JXImageUtil::ImagePtr JXImageUtil::buttonCreateChatImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "message_drop_img_faqi_press.png" : "message_drop_img_faqi.png");
}
JXImageUtil::ImagePtr JXImageUtil::buttonQRscanImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "message_drop_img_saoyisao_press.png" : "message_drop_img_saoyisao.png");
}
JXImageUtil::ImagePtr JXImageUtil::buttonDudizImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "message_drop_img_dudiz_press.png" : "message_drop_img_dudiz.png");
}
JXImageUtil::ImagePtr JXImageUtil::buttonInviteImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "message_drop_img_yaoqing_press.png" : "message_drop_img_yaoqing.png");
}
JXImageUtil::ImagePtr JXImageUtil::buttonClearInputImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Clear_Input_Button_Highlight.png" : "Clear_Input_Button.png");
}
JXImageUtil::ImagePtr JXImageUtil::addAppImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "app_addimage_Highlight.png" : "app_addimage.png");
}
// The caps take 24 + 34 = 58 points of width and 14 + 28 = 42 of height; a button smaller than
// that has no room left for the middle part. The cancel, QR scan and delete buttons use the same
// insets, so their pictures have to suit them too.
JXImageUtil::ImagePtr JXImageUtil::buttonBackImageWithState(unsigned state) {
  return resizable(imageNamed(imageUtilHighlighted(state) ? "navigationItem_back_hl.png" : "navigationItem_back.png"), 14, 24, 28, 34);
}
JXImageUtil::ImagePtr JXImageUtil::buttonCancelImageWithState(unsigned state) {
  return resizable(imageNamed(imageUtilHighlighted(state) ? "Button_Cancel_Highlight.png" : "Button_Cancel.png"), 14, 24, 28, 34);
}
JXImageUtil::ImagePtr JXImageUtil::chatToolBarEmojiBtnImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "message_btn_face_press.png" : "message_btn_face.png");
}
JXImageUtil::ImagePtr JXImageUtil::chatToolBarAddBtnImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "message_btn_addlist_press.png" : "message_btn_addlist.png");
}
JXImageUtil::ImagePtr JXImageUtil::chatVoiceRecordImageWithState(unsigned state) {
  return stretchable(imageNamed(imageUtilHighlighted(state) ? "message_btn_speak_press.png" : "message_btn_speak.png"), 10, 10);
}
// In this getter and the next two the normal name has a suffix of its own, so pressing swaps
// _normal for _press instead of adding to the name.
JXImageUtil::ImagePtr JXImageUtil::chatToolBarPhotoBtnImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "dm_btn_picture_press.png" : "dm_btn_picture_normal.png");
}
JXImageUtil::ImagePtr JXImageUtil::chatToolBarCameraBtnImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "dm_btn_photo_press.png" : "dm_btn_photo_normal.png");
}
JXImageUtil::ImagePtr JXImageUtil::chatToolBarFileBtnImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "dm_btn_file_press.png" : "dm_btn_file_normal.png");
}
JXImageUtil::ImagePtr JXImageUtil::searchBarIconVoiceImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Search_Bar_IconVoice_Highlight.png" : "Search_Bar_IconVoice.png");
}
JXImageUtil::ImagePtr JXImageUtil::searchBarIconDeleteImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Search_Bar_IconDelete_Highlight.png" : "Search_Bar_IconDelete.png");
}
JXImageUtil::ImagePtr JXImageUtil::personDetailFavImageWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Person_Detail_Fav_Highlight.png" : "Person_Detail_Fav.png");
}
JXImageUtil::ImagePtr JXImageUtil::guideButtonNextImgaeWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Guide_Button_Next_Highlight.png" : "Guide_Button_Next.png");
}
JXImageUtil::ImagePtr JXImageUtil::guideButtonPreviousImgaeWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Guide_Button_Previous_Highlight.png" : "Guide_Button_Previous.png");
}
JXImageUtil::ImagePtr JXImageUtil::guideButtonStartImgaeWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Guide_Button_Start_Highlight.png" : "Guide_Button_Start.png");
}
JXImageUtil::ImagePtr JXImageUtil::qrButtonScanImageWithState(unsigned state) {
  return resizable(imageNamed(imageUtilHighlighted(state) ? "Button_QR_Scan_Highlight.png" : "Button_QR_Scan.png"), 14, 24, 28, 34);
}
JXImageUtil::ImagePtr JXImageUtil::deleteButtonImageWithState(unsigned state) {
  return resizable(imageNamed(imageUtilHighlighted(state) ? "Invite_Delete_Highlight.png" : "Invite_Delete.png"), 14, 24, 28, 34);
}
JXImageUtil::ImagePtr JXImageUtil::personInfoBtnWithState(unsigned state) {
  return imageNamed(imageUtilHighlighted(state) ? "Setting_infobtn_backgroud_hl.png" : "Setting_infobtn_backgroud.png");
}
// This getter and the next two ignore the state, so the pressed button looks the same as the
// normal one.
JXImageUtil::ImagePtr JXImageUtil::chatDetailAddImageWithState(unsigned) { return imageNamed("dm_btn_addperson.png"); }
JXImageUtil::ImagePtr JXImageUtil::chatDetailDeleteImageWithState(unsigned) { return imageNamed("dm_btn_deleteperson.png"); }
JXImageUtil::ImagePtr JXImageUtil::chatDetailDeletePersonImageWithState(unsigned) { return imageNamed("dm_btn_delete.png"); }

// These names carry no extension, unlike those of the file variant below, and rely on imageNamed
// finding the picture without one.
JXImageUtil::ImagePtr JXImageUtil::cellSelectStateImageWithState(bool selected) {
  return imageNamed(selected ? "Cell_Selected" : "Cell_UnSelected");
}

// The selected picture is the same file that cellSelectDotImage loads, so replacing it changes
// both.
JXImageUtil::ImagePtr JXImageUtil::cellSelectStateImageForFileWithState(bool selected) {
  return imageNamed(selected ? "file_img_choose_down.png" : "file_img_choose_normal.png");
}

// Any type but 1 and 2, also 0 or a negative one, gets the left picture.
JXImageUtil::ImagePtr JXImageUtil::cellThumbnailImageWithType(int type) {
  switch (type) {
    case 1: return imageNamed("Cell_Thumbnail_Right.png");
    case 2: return imageNamed("Cell_Thumbnail_Large.png");
    default: return imageNamed("Cell_Thumbnail_Left.png");
  }
}

// The type picks the base and the state the ending: type 1 pressed gives
// head_btn_duoren_press.png, and any other type uses the details base.
JXImageUtil::ImagePtr JXImageUtil::buttonChatDetailImageWithTypeState(int type, unsigned state) {
  std::string base = type == 1 ? "head_btn_duoren" : "head_btn_details";
  return imageNamed(base + (imageUtilHighlighted(state) ? "_press.png" : ".png"));
}

// Only 0 points up; any other value, also a negative one, points down.
JXImageUtil::ImagePtr JXImageUtil::promptArrowImageWithDirection(int direction) {
  return imageNamed(direction == 0 ? "Prompt_Arrow_Up.png" : "Prompt_Arrow_Down.png");
}

// Any tag but 0 picks the keyboard picture: tag 0 in the normal state gives message_btn_voice.png,
// tag 2 pressed gives message_btn_keyboard_press.png.
JXImageUtil::ImagePtr JXImageUtil::chatToolBarChangeBtnImageWithTagState(int tag, unsigned state) {
  std::string base = platform::format("message_btn_%@", {tag != 0 ? "keyboard" : "voice"});
  return imageNamed(base + (imageUtilHighlighted(state) ? "_press.png" : ".png"));
}

// The state comes first here, while the neighbouring getters take it last. Both parameters are
// integers that convert silently, so swapped arguments still compile and load the wrong picture.
// An upDown of 1 gives the name ending in 1 and any other value, 0 included, the one ending in 2.
JXImageUtil::ImagePtr JXImageUtil::chatToolBarMenuBtnImageWithStateWithUpDown(unsigned state, int upDown) {
  std::string base = std::string("message_img_change") + (upDown == 1 ? "1" : "2");
  return imageNamed(base + (imageUtilHighlighted(state) ? "_press.png" : ".png"));
}

// Only tag 1 means the T9 picture. This differs from chatToolBarChangeBtnImageWithTagState, where
// every tag but 0 counts: a tag of 2 gives the system picture here and the keyboard one there.
JXImageUtil::ImagePtr JXImageUtil::searchBarIconChangeKeyBoardImageWithTagState(int tag, unsigned state) {
  std::string base = tag == 1 ? "Search_Bar_IconT9" : "Search_Bar_IconSystem";
  return imageNamed(base + (imageUtilHighlighted(state) ? "_Highlight.png" : ".png"));
}

// The types are powers of two but are compared as whole values, so a combination such as 4 + 8 =
// 12 matches no case and gets the group picture.
JXImageUtil::ImagePtr JXImageUtil::contactFoldImageWithType(int type) {
  switch (type) {
    case 4: return imageNamed("college_img_collection");
    case 8: return imageNamed("college_img_latest.png");
    case 16: return imageNamed("college_img_public.png");
    case 1024: return imageNamed("college_img_organization.png");
    case 2048: return imageNamed("Contact_NewCoworker.png");
    default: return imageNamed("college_img_group.png");
  }
}

// The numbers are not those of contactFoldImageWithType: 4 is the search icon here and the
// collection picture there. Types outside 1 to 4 get Fav.png, and the endings already hold the
// extension.
JXImageUtil::ImagePtr JXImageUtil::contactIconImageWithType(int type) {
  const char* end = type == 1 ? "Org.png" : type == 2 ? "Public.png" : type == 3 ? "Recent.png" : type == 4 ? "Search.png" : "Fav.png";
  return imageNamed(std::string("Contact_Icon_") + end);
}

// Types 0 to 3 have their own pictures and anything else gets the triangle; type 1 highlighted
// gives Contact_Action_Tel_Highlight.png.
JXImageUtil::ImagePtr JXImageUtil::contactActionImageWithTypeState(int type, unsigned state) {
  const char* kind = type == 0 ? "Sms" : type == 1 ? "Tel" : type == 2 ? "Fav" : type == 3 ? "Detail" : "Triangle";
  return imageNamed(std::string("Contact_Action_") + kind + (imageUtilHighlighted(state) ? "_Highlight.png" : ".png"));
}

JXImageUtil::ImagePtr JXImageUtil::tabBarItemImageWithIndexState(int index, unsigned state) {
  static const char* const names[] = {"TabBar_Timeline", "TabBar_Contact", "TabBar_App", "TabBar_Setting"};
  // Keeps the array read below within its four names; the bound is written by hand, so it has to
  // be raised when a name is added.
  if (index < 0 || index > 3) return nullptr;  // not a tab of the module
  // Any state but 0 counts as highlighted here, unlike in imageUtilHighlighted, so another
  // non-zero state gets the highlighted tab as well. Index 2 with state 0 gives TabBar_App.png.
  return imageNamed(platform::format(state != 0 ? "%@_Highlight.png" : "%@.png", {names[index]}));
}

JXImageUtil::ImagePtr JXImageUtil::navBarBackgroundImage() {
  // The system version decides between the two names, not the height of the screen.
  return imageNamed(aboveSeven() ? "NavBar_Background-568h.png" : "NavBar_Background.png");
}

// The tag goes into the name unchecked: direction 0 with tag 3 gives Chat_LeftDialog_Voice3.png,
// so the caller has to keep to tags that have a picture. Any direction but 0 is right.
JXImageUtil::ImagePtr JXImageUtil::chatVoiceImageWithDirectionTag(int direction, int tag) {
  return imageNamed(platform::format("Chat_%@Dialog_Voice%d.png", {direction == 0 ? "Left" : "Right", tag}));
}

JXImageUtil::ImagePtr JXImageUtil::chatDialogBackgroundImageWithDirectionState(int direction, unsigned state) {
  std::string base = platform::format("Chat_%@Dialog_Background", {direction == 0 ? "Left" : "Right"});
  auto img = imageNamed(base + (imageUtilHighlighted(state) ? "_Highlight.png" : ".png"));
  // The side insets are mirrored: the left bubble keeps 10 points on its left and 4 on its right,
  // the right bubble the reverse, while top and bottom stay at 20 and 10. With the wrong set, part
  // of the edge meant to keep its shape would fall into the resized middle.
  return direction == 0 ? resizable(img, 20, 10, 10, 4) : resizable(img, 20, 4, 10, 10);
}

// The tag is put into the name unchecked and no extension is added, so tag 2 looks up
// Guide_Content_2.
JXImageUtil::ImagePtr JXImageUtil::guideContentImageWithTag(int tag) {
  return imageNamed(platform::format("Guide_Content_%d", {tag}));
}

// The caps keep 40 + 40 = 80 points of width and 25 + 24 = 49 of height in shape.
JXImageUtil::ImagePtr JXImageUtil::chatNotificationDialogBackgroundImage() {
  return resizable(imageNamed("Chat_NotificationDialog_Background.png"), 25, 40, 24, 40);
}

// The side caps add up to 160 + 159 = 319 points, so a picture 320 wide leaves a single column to
// fill a wider bar. A picture with other measures needs new insets.
JXImageUtil::ImagePtr JXImageUtil::chatToolBarBackgroundImage() {
  return resizable(imageNamed("Chat_ToolBar_Background.png"), 24, 160, 24, 159);
}

// With side insets of 0 no left or right edge is protected; only the top 9 and bottom 7 points
// keep their height as the picture grows.
JXImageUtil::ImagePtr JXImageUtil::chatVoiceVolumeImage() {
  return resizable(imageNamed("Chat_Voice_Volume.png"), 9, 0, 7, 0);
}

JXImageUtil::ImagePtr JXImageUtil::cellUnreadNumberImage() {
  auto img = imageNamed("common_img_new.png");
  // The size is read below, before stretchable could pass a null on, so null has to be caught
  // here.
  if (!img) return nullptr;
  auto s = img->size();
  // Caps of half the size keep the ends in shape when the picture is widened: one of 20 by 18 gets
  // a left cap of 10 and a top cap of 9.
  return stretchable(img, platform::saturatingCast<int>(s.width / 2), platform::saturatingCast<int>(s.height / 2));
}

