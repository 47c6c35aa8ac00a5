/*
 * Names the pictures of the messaging screens, so that a screen asks for a role and, where it
 * matters, a state, type or direction instead of a resource name. The class is all static and
 * declares no data but one constant, so there is nothing to create and no order of calls to keep.
 * A request ends in imageNamed, and its result comes back as a shared pointer that may be null.
 * The selecting arguments are plain integers and booleans, so the compiler does not catch a wrong
 * or swapped one.
 */
#pragma once
// Every image of the messaging screens, by role and state, from the
// application's resources. A missing resource gives nullptr, which every
// caller accepts.
#include "platform/ui/Image.h"

#include <memory>
#include <string>

class JXImageUtil {
 public:
  using ImagePtr = std::shared_ptr<platform::ui::Image>;

  // The platform's named lookup; every other operation goes through it.
  static ImagePtr imageNamed(const std::string& name);

  // A highlighted (pressed) control state; every other state is normal.
  static constexpr unsigned kHighlighted = 1;

  // From here to tabBarItemSelectedImage the pictures have a single form: they take no state, so a
  // control that needs a pressed look has to use one of the state-taking methods below. The
  // spelling of these names is what callers compile against, so correcting one means changing its
  // callers as well.
  static ImagePtr tabBarBackgroundImage();
  static ImagePtr headerDefaultImage();
  static ImagePtr headerJXAvailableImage();
  static ImagePtr headerAccountAvailableImage();
  static ImagePtr cellSeparateLineImage();
  static ImagePtr cellSelectDotImage();
  static ImagePtr publicheadimage();
  static ImagePtr menuFlagImage();
  static ImagePtr buttonAddMenuImage();
  static ImagePtr chatUnreadVoiceImage();
  static ImagePtr chatSendFailueImage();
  static ImagePtr chatVoiceDeleteBackgroundImage();
  static ImagePtr chatVoiceMicrophoneImage();
  static ImagePtr chatVoiceTrashImage();
  static ImagePtr contactUnexpendedIcon();
  static ImagePtr contactExpendedIcon();
  static ImagePtr chatImage();
  static ImagePtr phoneImage();
  static ImagePtr searchBarBackgroundImage();
  static ImagePtr searchBarFieldBackgroundImage();
  static ImagePtr searchBarIconSeacrchImage();
  static ImagePtr searchBackgroundT9GuideImage();
  static ImagePtr toolDefaultPersonSelectImage();
  static ImagePtr ScroViewBgImage1();
  static ImagePtr ScroViewBgImage2();
  static ImagePtr ScroViewBgImage3();
  static ImagePtr ScroViewCutOver1();
  static ImagePtr ScroViewCutOver2();
  static ImagePtr LoginImageCloud();
  static ImagePtr LoginPassWord();
  static ImagePtr LoginUserName();
  static ImagePtr LoginUserNamecloud();
  static ImagePtr personDetailMailImage();
  static ImagePtr personDetailPhoneImage();
  static ImagePtr personDetailBackgroundImage();
  static ImagePtr settingJXIconImage();
  static ImagePtr settingSetIconImage();
  static ImagePtr settingFeedbackIconImage();
  static ImagePtr guideButtonShareImgae();
  static ImagePtr aboutApplicationIconImage();
  static ImagePtr aboutMarnokeLogoImage();
  static ImagePtr qrLoginJXWebImage();
  static ImagePtr newsBackgroundImage();
  static ImagePtr shareOKImage();
  static ImagePtr JXappShadeImage();
  static ImagePtr tabBarItemSelectedImage();

  // By the rule at kHighlighted, state is compared as a whole value in this group and is not a bit
  // mask: 1 picks the highlighted picture, while a combined value such as 5 (1 | 4) counts as
  // normal.
  static ImagePtr cellAccessoryDisclosureIndicatorImageWithState(unsigned state);
  static ImagePtr buttonCreateChatImageWithState(unsigned state);
  static ImagePtr buttonQRscanImageWithState(unsigned state);
  static ImagePtr buttonDudizImageWithState(unsigned state);
  static ImagePtr buttonInviteImageWithState(unsigned state);
  static ImagePtr buttonClearInputImageWithState(unsigned state);
  static ImagePtr addAppImageWithState(unsigned state);
  static ImagePtr buttonBackImageWithState(unsigned state);
  static ImagePtr buttonCancelImageWithState(unsigned state);
  static ImagePtr chatToolBarEmojiBtnImageWithState(unsigned state);
  static ImagePtr chatToolBarAddBtnImageWithState(unsigned state);
  static ImagePtr chatVoiceRecordImageWithState(unsigned state);
  static ImagePtr chatToolBarPhotoBtnImageWithState(unsigned state);
  static ImagePtr chatToolBarCameraBtnImageWithState(unsigned state);
  static ImagePtr chatToolBarFileBtnImageWithState(unsigned state);
  static ImagePtr searchBarIconVoiceImageWithState(unsigned state);
  static ImagePtr searchBarIconDeleteImageWithState(unsigned state);
  static ImagePtr personDetailFavImageWithState(unsigned state);
  static ImagePtr guideButtonNextImgaeWithState(unsigned state);
  static ImagePtr guideButtonPreviousImgaeWithState(unsigned state);
  static ImagePtr guideButtonStartImgaeWithState(unsigned state);
  static ImagePtr qrButtonScanImageWithState(unsigned state);
  static ImagePtr deleteButtonImageWithState(unsigned state);
  static ImagePtr personInfoBtnWithState(unsigned state);
  static ImagePtr chatDetailAddImageWithState(unsigned state);
  static ImagePtr chatDetailDeleteImageWithState(unsigned state);
  static ImagePtr chatDetailDeletePersonImageWithState(unsigned state);

  // These two take a bool, not a control state. An unsigned passed here converts silently, so 2,
  // which counts as normal in the group above, would mean selected.
  static ImagePtr cellSelectStateImageWithState(bool selected);
  static ImagePtr cellSelectStateImageForFileWithState(bool selected);
  // The type is a bare int with no enum or range declared here, so a new value has to be agreed
  // between this class and the callers that pass it.
  static ImagePtr cellThumbnailImageWithType(int type);
  // The int comes before the state. The two convert to each other silently, so swapped arguments
  // still compile and ask for a different picture.
  static ImagePtr buttonChatDetailImageWithTypeState(int type, unsigned state);
  static ImagePtr promptArrowImageWithDirection(int direction);
  static ImagePtr chatToolBarChangeBtnImageWithTagState(int tag, unsigned state);
  // The state comes first here, unlike in chatToolBarChangeBtnImageWithTagState. The call (1, 0)
  // means highlighted with upDown 0; the same pair given to the tag method means tag 1 in the
  // normal state.
  static ImagePtr chatToolBarMenuBtnImageWithStateWithUpDown(unsigned state, int upDown);
  static ImagePtr searchBarIconChangeKeyBoardImageWithTagState(int tag, unsigned state);
  static ImagePtr contactFoldImageWithType(int type);
  static ImagePtr contactIconImageWithType(int type);
  static ImagePtr contactActionImageWithTypeState(int type, unsigned state);
  // Indexes 0 to 3; any non-zero state is the highlighted picture.
  static ImagePtr tabBarItemImageWithIndexState(int index, unsigned state);
  static ImagePtr navBarBackgroundImage();
  // Both arguments are ints, so their order, direction and then tag, is the one thing that tells
  // them apart.
  static ImagePtr chatVoiceImageWithDirectionTag(int direction, int tag);
  static ImagePtr chatDialogBackgroundImageWithDirectionState(int direction, unsigned state);
  static ImagePtr guideContentImageWithTag(int tag);
  static ImagePtr chatNotificationDialogBackgroundImage();
  static ImagePtr chatToolBarBackgroundImage();
  static ImagePtr chatVoiceVolumeImage();
  // The unread-count badge, stretchable from its middle.
  static ImagePtr cellUnreadNumberImage();
};
