#pragma once
// The post editor: a new status, a forward, a comment or a reply, edited as
// one draft with its text (counted against 1000), mentions, topics,
// expressions, up to nine pictures or one video. Sending stores the draft
// first and hands a status upload task to the shared pool; the pool, not
// the editor, sends and keeps a failed draft. Leaving offers to keep the
// text as a draft.
//
// Picture files are written on the editor's own serial queue: their paths
// are given out on the main thread in identifier order before anything is
// written, and deleting files first cancels the writes still waiting and
// then deletes on the same queue, behind any write that runs.
#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "contacts/QZFrequentContactsPickViewController.h"
#include "feed/dm/QZDMChatInputExtendView.h"
#include "feed/screens/QZPostActionMenuView.h"
#include "feed/screens/QZPostPhotoPreviewController.h"
#include "feed/screens/QZTrendEditorViewController.h"
#include "foundation/TwitterText.h"
#include "media/QZImagePickerControllerDelegate.h"
#include "media/QZImagePostPreviewViewDelegate.h"
#include "media/QZVideoPlayerManagerDelegate.h"
#include "media/QZVideoPickerViewDelegate.h"
#include "platform/core/Data.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DraftViewController;
class QZDraft;
class QZImagePickerController;
class QZImagePostPreviewView;
class QZStatus;

class PostViewController : public platform::ui::ViewController,
                           public platform::ui::GrowingTextViewDelegate,
                           public QZPostActionMenuViewDelegate,
                           public platform::ui::ActionSheetDelegate,
                           public QZDMChatInputExtendViewDelegate,
                           public QZExpressionInputViewDelegate,
                           public QZFrequentContactsPickViewControllerDelegate,
                           public QZImagePostPreviewViewDelegate,
                           public QZImagePickerControllerDelegate,
                           public platform::media::ImagePickerControllerDelegate,
                           public QZVideoPickerViewDelegate,
                           public QZPostPhotoPreviewDelegate,
                           public QZTrendEditorViewControllerDelegate,
                           public QZVideoPlayerManagerDelegate {
 public:
  static constexpr unsigned kMaxWordLimit = 1000;
  static constexpr unsigned kMaxPictures = 9;
  static constexpr int kPictureSheetTag = 2011, kLeaveSheetTag = 2012;
  static constexpr double kPictureSide = 800, kPictureOtherSide = 600;
  static constexpr size_t kCompressAboveKB = 200;
  static constexpr double kCompressedQuality = 0.75;
  static constexpr unsigned kPictureDirectory = 110, kVideoDirectory = 141, kDomainMask = 2;
  static constexpr const char* kTitleNew = "写微博";
  static constexpr const char* kTitleForward = "转发微博";
  static constexpr const char* kTitleReply = "回复";
  static constexpr const char* kAlsoReplyFormat = "同时回复%@";
  static constexpr const char* kAlsoForward = "同时转发到我的微博";
  static constexpr const char* kDefaultForwardText = "转发微博";
  static constexpr const char* kDefaultPictureText = "分享图片";
  static constexpr const char* kDefaultVideoText = "分享视频";
  static constexpr const char* kSendTitle = "发送";
  static constexpr const char* kSaveDraft = "保存草稿";
  static constexpr const char* kDontSave = "不保存";
  static constexpr const char* kCancel = "取消";
  static constexpr const char* kTakePhoto = "拍照";
  static constexpr const char* kChoosePhoto = "选择照片";
  static constexpr const char* kTooManyPictures = "最多只能上传9张图片";
  // The draft could not be stored: the editor stays open with its text.
  static constexpr const char* kDraftNotStored = "保存失败";
  static constexpr const char* kPictureProgressFormat = "图片上传%d%%";
  static constexpr const char* kVideoProgressFormat = "视频上传%d%%";
  static constexpr const char* kDraftSendNotification = "QZPostViewControllerDraftSendNotification";

  static std::shared_ptr<PostViewController> init();
  ~PostViewController() override;

  const std::shared_ptr<QZDraft>& draft() const { return draft_; }
  void setDraft(std::shared_ptr<QZDraft> draft);
  std::shared_ptr<DraftViewController> draftViewController() const { return draftViewController_.lock(); }
  void setDraftViewController(std::weak_ptr<DraftViewController> list) { draftViewController_ = std::move(list); }

  // ---- the editor ----
  void send();
  void cancelPostStatus();
  void appendText(const std::optional<std::string>& text);
  // False (the failure told) when the store refused the draft.
  [[nodiscard]] bool saveAsDraft();
  bool canSaveAsDraft() const;
  void updateWordLimitsLabel();
  std::string stringTobeCounted() const;
  // The text cut just after its last character that is not a line break.
  static std::string trimLastNewlineCharacterSet(const std::string& text);
  void setPostViewContent();
  void postContentsEnabled(bool enabled);
  bool isSendEnabled() const { return sendEnabled_; }
  void dismiss();
  void removeDraftFlags();
  void setPickPhotoMenuButtonItemHidden(bool hidden);
  void setLocationMenuButtonItemHidden(bool hidden);
  void setVideoMenuButtonItemHidden(bool hidden);
  void switchExpressionView();
  // The topic picker's answer: inserted unchanged.
  void trendEditorViewControllerDidPickTopicText(const std::string& text) { appendText(text); }
  void trendEditorViewControllerDidPickTopicText(QZTrendEditorViewController&, const std::string& text) override {
    appendText(text);
  }
  // The topic button: the topic picker is pushed with the editor as its delegate.
  void importPopularTopic();

  unsigned maxwordLimit() const { return maxwordLimit_; }
  platform::ui::Range16 caret() const { return caret_; }
  const std::shared_ptr<platform::ui::GrowingTextView>& textView() const { return textView_; }
  const std::shared_ptr<platform::ui::Label>& wordLimitsLabel() const { return wordLimitsLabel_; }
  const std::shared_ptr<QZPostActionMenuView>& actionMenuView() const { return actionMenuView_; }
  const std::shared_ptr<QZDMChatInputExtendView>& extentView() const { return extentView_; }
  const std::shared_ptr<QZExpressionInputView>& expressionView() const { return expressionView_; }
  bool isExpressionViewShown() const { return isExpressionViewShown_; }
  const std::shared_ptr<platform::ui::ActionSheet>& currentSheet() const { return sheet_; }

  // ---- attachments ----
  void showPhotoActionOptions();
  void showImagePicker(bool camera);
  void takeVideo();
  // A stored draft's picture identifiers, before the view is built: each
  // gets its file path now, in order, and its picture is written when the
  // photo library answers. An identifier the library cannot answer is
  // dropped with its path.
  void setPickedImage(const std::vector<std::string>& assetURLs);
  void setVideoThumbnail(const std::shared_ptr<platform::ui::Image>&) {}
  // Gives the picture a new file path now and writes it on the queue.
  void savePickedImage(const std::shared_ptr<platform::ui::Image>& image);
  static bool isCompressed(const platform::Data& data);
  static std::string pickedImageLocalThumbnailCachePath(const std::string& path) { return path + "_thumb"; }
  // Scales (wider than 800 or taller than 600 → into 800 × 600) and writes
  // the JPEG (quality 1, or 0.75 above 200 KB). Any thread.
  static bool writePictureFile(const std::shared_ptr<platform::ui::Image>& image, const std::string& path);
  void removeLocalCachedPickImage();
  void removeLocalCachedPickImageNotIn(const std::vector<std::string>& keep);
  void removeLocalCachedVideo();
  static std::string videoSizeText(long long bytes);
  std::string videoSize() const;
  bool showAddImageButton() const { return selectedImagesAssetUrl_.size() < kMaxPictures; }
  void handelImages(const std::vector<platform::media::PickerInfo>& picked);
  void handlePreviewResult(const std::vector<std::string>& assetURLs, const std::vector<std::string>& imagePaths);
  // Waits for the picture queue (for tests and the bench).
  void waitForPictureWrites();

  const std::vector<std::string>& pickedImageCachePath() const { return pickedImageCachePath_; }
  const std::vector<std::string>& selectedImagesAssetUrl() const { return selectedImagesAssetUrl_; }
  const std::optional<std::string>& videoPath() const { return videoPath_; }
  bool photosChanged() const { return photosChanged_; }
  const std::shared_ptr<QZImagePostPreviewView>& imagePreviewView() const { return imagePreviewView_; }
  const std::shared_ptr<QZImagePickerController>& imagePickerController() const { return imagePickerController_; }
  // The next picture file's path (module caches, time and 6 random characters).
  static std::string newPicturePath();
  static std::string newVideoPath();

  // ---- callbacks ----
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Under memory pressure a view off screen goes: a non-empty text is kept
  // in `contentBackup`, text added meanwhile joins it, and the view built
  // again on return shows it.
  void didReceiveMemoryWarning() override;
  void viewDidUnload();
  bool isViewUnloaded() const { return viewUnloaded_; }
  const std::optional<std::string>& contentBackup() const { return contentBackup_; }

  bool growingTextViewShouldBeginEditing(platform::ui::GrowingTextView&) override { return true; }
  bool growingTextViewShouldEndEditing(platform::ui::GrowingTextView&) override { return true; }
  void growingTextViewDidBeginEditing(platform::ui::GrowingTextView&) override;
  void growingTextViewDidEndEditing(platform::ui::GrowingTextView&) override;
  bool growingTextViewShouldChangeTextInRangeReplacementText(platform::ui::GrowingTextView&, platform::ui::Range16 range,
                                                             const std::string& text) override;
  void growingTextViewDidChange(platform::ui::GrowingTextView&) override { updateWordLimitsLabel(); }
  void growingTextViewWillBeginDragging(platform::ui::GrowingTextView&) override;

  void postActionMenuViewClickOnMenuItem(QZPostActionMenuView&, platform::ui::Button& item) override;
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, int index) override;
  void checkButtonTapped(platform::ui::Button& checkBox) override;
  void expressionInputViewDidTapExpression(QZExpressionInputView&, const std::string& code) override;
  void didTapDeleteInExpressionInputView(QZExpressionInputView&) override;
  void didTapSendInExpressionInputView(QZExpressionInputView&) override { send(); }
  void didTapKeyBoardInExpressionInputView(QZExpressionInputView&) override { switchExpressionView(); }
  std::optional<bool> frequentContactsPickViewControllerPickedUsers(
      QZFrequentContactsPickViewController&, const std::vector<std::shared_ptr<QZUser>>& users) override;

  void imagePostPreviewDidTapAtIndex(QZImagePostPreviewView&, unsigned index) override;
  void imagePostPreviewDidTapAddedButton(QZImagePostPreviewView&, bool) override { showImagePicker(false); }
  void deleteButtonClicked() override;
  // The video cover: the video page plays the clip; its end closes it.
  bool implementsVideoThumbnailDidTapped() const override { return true; }
  void videoThumbnailDidTapped() override;
  void videoPlayFinished(QZVideoPlayerManager*) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController&,
                                                          const std::vector<platform::media::PickerInfo>& picked) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController&,
                                                          const platform::media::PickerInfo& picked) override;
  void imagePickerControllerDidCancel(QZImagePickerController&) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController&,
                                                          const platform::media::PickerInfo& info) override;
  void imagePickerControllerDidCancel(platform::media::ImagePickerController& picker) override;
  // The camera's picture, once the saved-photos album has it under `assetURL`.
  void didTakePicture(const std::shared_ptr<platform::ui::Image>& image, const std::optional<std::string>& assetURL);
  void videoCaptureFinishedFilePath(bool used, const std::string& path) override;
  void postPhotoPreviewDoneUserInfo(QZPostPhotoPreviewController& preview, bool done,
                                    const QZPostPhotoPreviewController::UserInfo& info) override;

 private:
  void buildViews();
  void attachStrip();
  void detachStrip();
  void putAttachmentsIntoDraft();
  std::shared_ptr<PostViewController> self();
  void raiseBottomBars(double raise);
  void fitTextViewToRoom();
  // The keys to the text, the caret after its last character.
  void writeOnAtTheEnd();
  static void slideBy(const std::vector<std::shared_ptr<platform::ui::View>>& moving, double dy);
  void keyboardWillShow(double keyboardHeight);
  void keyboardWillHide();
  void statusesProgress(const platform::Notification& note);
  // Inserts the draft, or updates it (mask recomputed) when it is stored;
  // false, and the failure told over the editor, when the store refused it.
  [[nodiscard]] bool storeDraft();
  void removeStaleLocalCopies(const std::string& statusId, bool group);
  void deleteFilesOnQueue(std::vector<std::string> paths);
  void dropReloadedPicture(const std::string& id, const std::string& path);
  // Hands the task over once no picture of the post is still being read or written.
  void sendWhenPicturesAreWritten();
  static constexpr int kCacheWaitAttempts = 250;
  static void handOverWhenCached(const std::shared_ptr<QZDraft>& draft, const std::shared_ptr<QZStatus>& status,
                                 int attempt);
  std::shared_ptr<platform::OperationQueue> pictureQueue();
  void replaceTextKeepingHeight(const std::function<void()>& edit);

  std::shared_ptr<QZDraft> draft_;
  std::weak_ptr<DraftViewController> draftViewController_;
  std::shared_ptr<platform::ui::GrowingTextView> textView_;
  std::shared_ptr<platform::ui::Label> wordLimitsLabel_;
  std::shared_ptr<QZPostActionMenuView> actionMenuView_;
  std::shared_ptr<QZDMChatInputExtendView> extentView_;
  std::shared_ptr<QZExpressionInputView> expressionView_;
  std::shared_ptr<platform::ui::ActionSheet> sheet_;
  std::shared_ptr<platform::ui::BarButtonItem> sendItem_;
  double barsRaise_ = 0;  // how far the bottom bars sit above the view's bottom edge
  bool isExpressionViewShown_ = false;
  unsigned maxwordLimit_ = kMaxWordLimit;
  // The counter's count, kept from key to key.
  TwitterTextLengthCounter counted_;
  platform::ui::Range16 caret_{0, 0};
  bool initialized_ = true;
  bool sendEnabled_ = false;
  bool dismissed_ = false;
  bool viewUnloaded_ = false;
  std::optional<std::string> contentBackup_;

  std::vector<std::string> pickedImageCachePath_;
  std::vector<std::string> selectedImagesAssetUrl_;
  std::optional<std::string> videoPath_;
  bool photosChanged_ = false;
  std::shared_ptr<QZImagePostPreviewView> imagePreviewView_;
  std::shared_ptr<QZImagePickerController> imagePickerController_;
  std::shared_ptr<platform::OperationQueue> operationQueue_;
  // Reload answers of the photo library for an earlier identifier list are dropped.
  unsigned long long reloadGeneration_ = 0;
  size_t pendingLookups_ = 0;
  std::function<void()> pendingSend_;
};
