#pragma once
// The inside of a direct-message row: the sender's avatar and name, the
// text in a stretchable bubble on the sender's side (own on the right in
// white, others' on the left in blue), the pictures, an attachment count, a
// location as a static map with its address, the time stamp above, and the
// sending spinner or the failed icon beside the bubble. A system message is
// a small centred grey label and nothing else.
//
// Edit menu: hidden --long press on the bubble--> shown (pressed bubble,
// watching the menu) --menu hides--> hidden (normal bubble, not watching).
#include "feed/dm/QZMapRenderView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class ChatBubbleCell;
class QZAttachmentIndicatorView;
class QZDMMessage;
class QZExpressionLabel;
class QZThumbnailView;
class QZThumbnailView2;
class QZUserAvatarView;

namespace platform::ui {
class ActivityIndicatorView;
class GestureRecognizer;
}  // namespace platform::ui

class ChatBubbleView : public platform::ui::View, public QZMapRenderViewDelegate {
 public:
  static std::shared_ptr<ChatBubbleView> initWithFrame(const platform::ui::Rect& frame);
  static std::shared_ptr<ChatBubbleView> initWithFrameCell(const platform::ui::Rect& frame,
                                                           const std::shared_ptr<ChatBubbleCell>& cell);
  ~ChatBubbleView() override;

  void refresh();
  void determinUploading();
  void setShowLoadingOrNot(bool show);
  void toggleVisibleState(bool hidden);
  void changeMessageBodyBackgroundImage(bool pressed);
  void layoutBackgroundImageView();
  void layoutSubviews() override;
  static double dmAttachmentsIndicatorButtonHeight();

  // The static-map picture address for a point; nothing without a service
  // address or for a point that is not a number.
  static std::optional<std::string> staticMapRequestURL(const std::optional<std::string>& base, double longitude,
                                                        double latitude, bool highResolution);

  // ---- touches and the menu ----
  void showUserProfile();
  void tap(platform::ui::GestureRecognizer& recognizer);
  void didLongPress(platform::ui::GestureRecognizer& recognizer);
  // The copy menu for a press at `p` (in the bubble view); false where the
  // message has none or `p` is off the bubble.
  bool showMenuAtPoint(platform::ui::Point p);
  void copyText();
  void convertToTask() {}
  void mapRenderViewTapped(platform::ui::GestureRecognizer& recognizer);
  void menuControllerWillHide();
  void addMenuControllerHideNotification();
  void removeMenuControllerHideNotification();
  // Opens a tapped link of the text (web addresses only).
  void openLink(const std::string& url);
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformActionWithSender(const std::string& actionName, const std::shared_ptr<void>& sender) const override;

  void mapRenderViewDidLoadImage(QZMapRenderView& view, const std::shared_ptr<platform::ui::Image>& image) override;

  // ---- parts ----
  std::shared_ptr<ChatBubbleCell> cell() const { return cell_.lock(); }
  const std::shared_ptr<QZUserAvatarView>& avatarView() const { return avatarView_; }
  const std::shared_ptr<platform::ui::Label>& createdAtLabel() const { return createdAtLabel_; }
  const std::shared_ptr<QZExpressionLabel>& detailsLabel() const { return detailsLabel_; }
  // The parts few bubbles show are made the first time a message or a caller
  // needs them, hidden, at their place among the others.
  const std::shared_ptr<QZThumbnailView>& thumbnailView() const;
  const std::shared_ptr<QZThumbnailView2>& thumbnailView2() const;
  const std::shared_ptr<platform::ui::ImageView>& multipleImageFlagView() const;
  const std::shared_ptr<QZAttachmentIndicatorView>& attachmentIndicatorView() const;
  // Whether the pictures are made and shown; asks nothing to be made.
  bool showsThumbnail() const;
  // What the screen attaches to the pictures and to the attachments button
  // (its taps): run on the part now if it is made, else once it is.
  void setThumbnailViewSetup(std::function<void(const std::shared_ptr<QZThumbnailView>&)> setup);
  void setAttachmentIndicatorViewSetup(std::function<void(const std::shared_ptr<QZAttachmentIndicatorView>&)> setup);
  const std::shared_ptr<QZMapRenderView>& mapRenderView() const { return mapRenderView_; }
  const std::shared_ptr<platform::ui::Label>& mapAddressLabel() const { return mapAddressLabel_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& indicatorView() const;
  const std::shared_ptr<platform::ui::ImageView>& messageSendFailedImageView() const;
  const std::shared_ptr<platform::ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  bool postByMe() const { return postByMe_; }
  bool monitoringMenuControllerHide() const { return monitoringMenuControllerHide_; }

  static constexpr const char* kOwnBubble = "dm_cell_white_bg.png";
  static constexpr const char* kOwnBubblePressed = "dm_cell_gray_pressed_bg.png";
  static constexpr const char* kOtherBubble = "dm_cell_blue_bg.png";
  static constexpr const char* kOtherBubblePressed = "dm_cell_blue_pressed_bg.png";
  static constexpr const char* kFailedIcon = "dm_audio_cell_warning_v2";
  static constexpr const char* kManyPicturesBadge = "many_thumbnail_in_cell.png";
  static constexpr const char* kAttachmentsDivider = "attachments_divider.png";
  static constexpr const char* kPictureOnlyText = "分享图片";
  static constexpr const char* kCopyTextKey = "COPY_TEXT";
  static constexpr const char* kForwardToTaskKey = "FORWARD_TO_TASK";
  static constexpr const char* kSharingPhotosKey = "SHARING_PHOTOS";
  static constexpr const char* kSharingLocationKey = "SHARING_LOCATION";
  static constexpr const char* kCopyTextAction = "copyText:";
  static constexpr const char* kConvertToTaskAction = "convertToTask:";

 private:
  void setupDirectMessageDetailsView();
  void setupMap(QZDMMessage& message);
  std::shared_ptr<QZDMMessage> message() const;
  bool isPictureOnly(const QZDMMessage& message) const;
  // The shown thumbnail's size from its current image inside 100 points.
  platform::ui::Size thumbnailImageSize() const;
  // Puts a part made late just above the nearest part made before it in the
  // drawing order, so it draws where it would have drawn made at once.
  void placeMadeLate(const std::shared_ptr<platform::ui::View>& part);
  // `part`, made by `make` and placed, hidden, when missing.
  template <class Part, class Make>
  const std::shared_ptr<Part>& madeLate(std::shared_ptr<Part>& part, Make make);
  ChatBubbleView& mutableSelf() const { return const_cast<ChatBubbleView&>(*this); }

  std::weak_ptr<ChatBubbleCell> cell_;
  std::shared_ptr<QZUserAvatarView> avatarView_;
  std::shared_ptr<platform::ui::Label> createdAtLabel_;
  std::shared_ptr<QZExpressionLabel> detailsLabel_;
  std::shared_ptr<QZThumbnailView> thumbnailView_;
  std::shared_ptr<QZThumbnailView2> thumbnailView2_;
  std::shared_ptr<platform::ui::ImageView> multipleImageFlagView_;
  std::shared_ptr<QZAttachmentIndicatorView> attachmentIndicatorView_;
  std::function<void(const std::shared_ptr<QZThumbnailView>&)> thumbnailViewSetup_;
  std::function<void(const std::shared_ptr<QZAttachmentIndicatorView>&)> attachmentIndicatorViewSetup_;
  std::shared_ptr<QZMapRenderView> mapRenderView_;
  std::shared_ptr<platform::ui::Label> mapAddressLabel_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView_;
  std::shared_ptr<platform::ui::ImageView> messageSendFailedImageView_;
  std::shared_ptr<platform::ui::ImageView> bgImageView_;
  bool postByMe_ = false;
  bool monitoringMenuControllerHide_ = false;
  bool attachmentsDividerSet_ = false;
  std::shared_ptr<platform::ui::Label> nameLabel_;
};
