#pragma once
// One direct-message thread: the bubbles of its messages (oldest at the
// top) above the input bar. It shows what the store holds at once, then
// keeps the thread current from the server every 30 s while visible, and
// loads older pages on a pull-down. It sends texts, pictures and voice
// takes through the message upload task, marks voices while they play and
// offers resend or delete on a failed message.
//
// A thread the server does not know yet has a temporary id made of its
// participants ("tempThreadId+<id>+<id>…", ids ascending); nothing is asked
// of the server for it until its first message has been sent, whose answer
// gives the screen the server's thread id.
//
// Recording: idle -> pressed (permission) -> recording -> ended by release,
// by 61 s or more, by the end of a pan (cancelled 51 pt or more away) or by
// an interruption; a take of at most 1 s or a cancelled take sends nothing.
#include "dazarur_common/Classes/Internal/Http/QZRequestWrapperDelegate.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionSender.h"
#include "dazarur_common/Classes/View/UIViewController+QZViewControllerNavigation.h"
#include "dazarur_common/Classes/Views/QZRefreshTableView.h"
#include "contacts/QZFrequentContactsPickViewController.h"
#include "feed/dm/QZAudioBubbleCell.h"
#include "feed/dm/ChatBubbleCell.h"
#include "media/QZThumbnailViewDelegate.h"
#include "feed/dm/QZDMChatInputView.h"
#include "media/QZImagePickerControllerDelegate.h"
#include "media/QZPhotoGalleryViewController.h"
#include "media/QZPicturePickedPreviewViewController.h"
#include "platform/media/ImagePickerController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAudioRecordView;
class QZDMMessage;
class QZCompositeImageSource;
class QZDMThread;
class QZUser;
namespace platform {
class Timer;
struct Notification;
}  // namespace platform

class QZDMConversationViewControllerDelegate {
 public:
  virtual ~QZDMConversationViewControllerDelegate() = default;
  virtual void dmThreadDidChangeUnreadCount(const std::shared_ptr<QZDMThread>& /*thread*/, unsigned /*count*/) {}
};

class QZDMConversationViewController : public platform::ui::ViewController,
                                       public QZRefreshTableViewDataSource,
                                       public QZRefreshTableViewDelegate,
                                       public QZServiceActionSender,
                                       public QZViewControllerNavigation,
                                       public QZDMChatInputViewDelegate,
                                       public QZAudioBubbleCellDelegate,
                                       public ChatBubbleCellDelegate,
                                       public QZThumbnailViewDelegate,
                                       public QZPicturePickedPreviewViewControllerDelegate,
                                       public QZImagePickerControllerDelegate,
                                       public platform::media::ImagePickerControllerDelegate,
                                       public platform::ui::ActionSheetDelegate,
                                       public platform::ui::AlertViewDelegate,
                                       public QZRequestWrapperDelegate,
                                       public platform::ui::GestureRecognizerDelegate,
                                       public QZFrequentContactsPickViewControllerDelegate,
                                       public QZPhotoGalleryViewControllerDataSource {
 public:
  using Users = std::vector<std::shared_ptr<QZUser>>;
  using Messages = std::vector<std::shared_ptr<QZDMMessage>>;

  static constexpr const char* kTempThreadPrefix = "tempThreadId";
  static constexpr unsigned kPageSize = 20;
  static constexpr double kUpdateInterval = 30.0;
  static constexpr double kInputBarHeight = 46;
  static constexpr double kCancelDistance = 50;
  static constexpr float kLongestTake = 61;
  static constexpr int kContentText = 0, kContentPicture = 1, kContentVoice = 3;
  static constexpr const char* kRefreshDateKey = "dazarur_refresh_date";
  static constexpr const char* kClassName = "QZDMConversationViewController";
  static constexpr const char* kSubjectDidChangeNotification = "dmThreadSubjectDidChanged";
  static constexpr const char* kNeedStampKey = "qzdmmessage_is_need_stamp";
  static constexpr const char* kThreadMissingText = "短邮不存在";
  static constexpr const char* kAddParticipantFailedText = "添加联系人失败";
  static constexpr const char* kNoMicrophoneTitle = "无法录音";
  static constexpr const char* kNoMicrophoneMessage = "请在设备的“设置-隐私-麦克风”选项中，允许信息交互访问麦克风";
  static constexpr const char* kCannotRecordText = "设备不支持录音";
  static constexpr const char* kSpeakerTipText = "已从听筒切换到扬声器";

  // ---- thread ids ----
  static bool isTemporaryThreadId(const std::optional<std::string>& threadId);
  // "tempThreadId" and "+<id>" per participant in ascending text order;
  // nothing when an id is empty or holds "+" (it could not be split again).
  static std::optional<std::string> temporaryThreadIdForUserIds(std::vector<std::string> userIds);
  // The user ids of a temporary thread id; nothing for any other text.
  static std::optional<std::vector<std::string>> userIdsOfTemporaryThreadId(const std::string& threadId);

  // ---- creation ----
  static std::shared_ptr<QZDMConversationViewController> initWithParticipants(const Users& participants);
  static std::shared_ptr<QZDMConversationViewController> initWithDMThreadID(const std::optional<std::string>& threadId);
  static std::shared_ptr<QZDMConversationViewController> initWithDMThread(const std::shared_ptr<QZDMThread>& thread);
  ~QZDMConversationViewController() override;

  const Users& participants() const { return participants_; }
  std::shared_ptr<QZDMConversationViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<QZDMConversationViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<QZDMThread>& dmThread() const { return dmThread_; }
  void setDmThread(const std::shared_ptr<QZDMThread>& thread);
  const std::optional<std::string>& dmThreadID() const { return dmThreadID_; }
  // The id the screen works on: dmThreadID, else the thread object's.
  std::optional<std::string> currentThreadId() const;
  const Messages& messages() const { return messages_; }
  // Replaces the rows as they stand, sorted (tests and the benchmark).
  void setMessages(Messages messages);
  const std::optional<std::string>& nextSinceDMId() const { return nextSinceDMId_; }
  const std::shared_ptr<QZDMChatInputView>& chatInputView() const { return chatInputView_; }
  const std::shared_ptr<QZRefreshTableView>& messagesTableView() const { return messagesTableView_; }
  const std::optional<std::string>& audioFilePath() const { return audioFilePath_; }
  const std::shared_ptr<QZAudioRecordView>& recordView() const { return recordView_; }
  bool isRecording() const { return recording_; }
  bool couldNotAddParticipant() const { return couldNotAddParticipant_; }
  bool hasUpdateTimer() const { return updateTimer_ != nullptr; }
  const std::shared_ptr<platform::ui::View>& tipView() const { return tipView_; }
  const std::shared_ptr<platform::ui::ActionSheet>& actionSheet() const { return actionSheet_; }
  const std::shared_ptr<platform::ui::AlertView>& alertView() const { return alertView_; }
  // The alert about leaving while a message is sent; whoever shows it keeps
  // it here with the screen as its delegate.
  const std::shared_ptr<platform::ui::AlertView>& backOnSendingAlertView() const { return backOnSendingAlertView_; }
  void setBackOnSendingAlertView(const std::shared_ptr<platform::ui::AlertView>& alert) { backOnSendingAlertView_ = alert; }
  bool navigateToPrevious() const { return navigateToPrevious_; }
  const Users& addedParicipants() const { return addedParicipants_; }

  // ---- operations others call ----
  void shouldLoadMessages();
  void deleParticipiant(const Users& remaining);
  std::optional<bool> frequentContactsPickViewControllerPickedUsers(QZFrequentContactsPickViewController&,
                                                                   const Users& picked) override;
  void pickedUsers(const Users& picked);
  void saveMessageState();
  void showParticipants();

  // ---- lifecycle ----
  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool viewControllerShouldDismiss() override { return true; }
  void viewControllerWillDismiss() override;

  // ---- loading ----
  void updateAction();
  void loadNewerMessages();
  void loadOlderMessages();
  void sortMessages();
  // The interval from the nearest earlier stamped message, -1 when none.
  double intervalForRow(size_t row) const;
  void scrollToBottom();

  // ---- table ----
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView&,
                                                                              const platform::ui::IndexPath&) override;
  bool qzRefresheTableViewReload(QZRefreshTableView&) override;
  void qzRefresheTableViewLoadMore(QZRefreshTableView&) override {}
  std::optional<std::optional<platform::Date>> qzRefresheTableViewLastUpdatedDate(QZRefreshTableView&) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool decelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

  // ---- input bar ----
  void sendContentsInDMChatInputView(QZDMChatInputView& bar) override;
  // Makes the message, stores it among the unsent ones, shows it and
  // hands its upload task to the pool. Returns the message (nothing when
  // nothing could be sent).
  std::shared_ptr<QZDMMessage> sendContentsInDMChatInputViewWithTypeLocationDataIfHas(
      QZDMChatInputView& bar, int type, const std::optional<platform::Value>& locationData);
  void presentImagePickerForDMChatInputView(QZDMChatInputView&, bool takePhoto) override;
  void presentLocationSelectView(QZDMChatInputView&) override {}
  void dmChatInputViewBeginRecord(QZDMChatInputView&) override;
  void dmChatInputViewEndRecord(QZDMChatInputView&) override;
  void didChangeDMChatInputViewVisibleHeight(QZDMChatInputView&) override;

  // ---- pickers ----
  void confirmSeleted(const std::shared_ptr<platform::ui::Image>& image) override;
  void cancleSelected() override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController&,
                                                          const platform::media::PickerInfo& info) override;
  void imagePickerControllerDidCancel(QZImagePickerController&) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController&,
                                                          const platform::media::PickerInfo& info) override;
  void imagePickerControllerDidCancel(platform::media::ImagePickerController& picker) override;

  // ---- voice ----
  void startRecord();
  void terminateRecord(bool cancel, bool checkRecording = true);
  // The pan of the root view while a take runs, at a point of the root view.
  void recordPanWithState(platform::ui::GestureRecognizerState state, platform::ui::Point point);
  void panGestureRecognizer(platform::ui::GestureRecognizer& g);
  bool gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer&, const platform::ui::Touch&) override;
  void audioDurationChanged(const platform::Notification& n);
  void audioVolumeChanged(const platform::Notification& n);
  void recordInterrupt(const platform::Notification& n);
  void startPlay(const platform::Notification& n);
  void stopPlay(const platform::Notification& n);
  void sensorStateChanged(const platform::Notification& n);
  void showTipView();
  void hiddeTipView();
  void showRecordView();
  void dismissRecordView();

  // ---- failed messages ----
  void audioBubbleCellTapInSpeaker(QZAudioBubbleCell&) override {}
  void audioBubbleCellTapInWarning(QZAudioBubbleCell& cell) override;
  // Whether a shown message's failure mark lies at `p` (in the screen's view).
  bool failureMarkAt(const platform::ui::Point& p);
  // The copy menu of the bubble at `p` (in the screen's view), for a long
  // press the keyboard's mask took; false where no bubble offers one.
  bool showBubbleMenuAt(const platform::ui::Point& p);
  void didTapWarnningImageInChatBubbleCell(ChatBubbleCell& cell) override;
  // A bubble's picture finished loading: its row is reloaded when visible.
  void thumbnailViewDidLoadThumbnail(QZThumbnailView& view, bool loaded) override;
  // A bubble's picture: the photo browser over that message's pictures.
  void didTapOnThumbnailView(const std::shared_ptr<QZThumbnailView>& view);
  // The gallery a picture tap opened asks for the tapped picture set.
  std::shared_ptr<QZImageDataSource> imageSourceForPhotoGalleryViewController(QZPhotoGalleryViewController&) override;
  // A bubble's attachment bar: a voice plays, anything else lists its files.
  void didTapOnAttachmentView(const std::shared_ptr<platform::ui::View>& view);
  // The avatars and pictures of the visible rows, once the table stops.
  void loadVisibleImages();
  // The failed-message menu for a message (the bubbles' warning sign).
  void showFailedMessageMenu(const std::shared_ptr<QZDMMessage>& message);
  void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, int index) override;
  void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet&, int index) override;
  void resendMessage(const std::shared_ptr<QZDMMessage>& message);
  void deleteFailedMessage(const std::shared_ptr<QZDMMessage>& message);
  void messageTaskFinished(const platform::Notification& n);
  void alertViewClickedButtonAtIndex(platform::ui::AlertView&, int index) override;
  void alertViewDidDismissWithButtonIndex(platform::ui::AlertView&, int index) override;
  // An upload's progress, shown on the input bar while it holds a picture.
  void requestWrapperRequestProgressMonitor(const Wrapper&, const Request&,
                                            const std::shared_ptr<QZRequestProgressMonitor>& monitor) override;

 private:
  QZDMConversationViewController() = default;
  static std::shared_ptr<QZDMConversationViewController> make();
  std::shared_ptr<QZDMConversationViewController> self();
  void commonInit();
  void firstLoad();
  struct StoredPage;
  void readStoredPage();
  void applyStoredPage();
  void loadTemporaryThread();
  void applyTemporaryTitle();
  void fetchThread();
  bool opensTemporaryThread() const;
  bool fetchesThreadOnAppearance() const;
  void didReceiveNewerMessages(const std::any& results, const std::shared_ptr<QZResponseWrapper>& response);
  // An unanswered message whose server copy is among `page` (a page that
  // came, the stored one, or the shown rows) takes that copy, which leaves
  // the page; the copy's task ends it as sent.
  void takeServerCopiesAmong(Messages& page);
  void addParticipants();
  void changeTemporaryParticipants(std::vector<std::string> ids);
  void subjectDidChange(const platform::Notification& n);
  bool holdsMessage(const QZDMMessage* message) const;
  void showError(const std::string& text);
  void showNetworkError(const std::shared_ptr<QZResponseWrapper>& response);
  static std::string titleForPersons(const std::string& subject, unsigned persons);

  std::weak_ptr<QZDMConversationViewControllerDelegate> delegate_;
  Users participants_;
  std::shared_ptr<QZDMThread> dmThread_;
  std::optional<std::string> dmThreadID_, nextSinceDMId_, audioFilePath_;
  Messages messages_;
  std::shared_ptr<StoredPage> storedPage_;
  // What the stored page showed while the thread was still being fetched,
  // and for which thread: the first load keeps it when nothing changed.
  std::optional<Messages> shownBeforeThread_;
  std::optional<std::string> shownBeforeThreadId_;
  platform::ui::Point savedOffset_{0, 0};
  std::shared_ptr<platform::Timer> updateTimer_, dismissTimer_;
  Users addedParicipants_;
  std::shared_ptr<QZDMChatInputView> chatInputView_;
  std::shared_ptr<QZRefreshTableView> messagesTableView_;
  std::shared_ptr<QZAudioRecordView> recordView_;
  std::shared_ptr<platform::ui::View> maskView_, tipView_;
  std::shared_ptr<platform::ui::ActionSheet> actionSheet_;
  std::shared_ptr<platform::ui::AlertView> alertView_, backOnSendingAlertView_;
  std::shared_ptr<QZDMMessage> menuMessage_;
  std::weak_ptr<platform::ui::GestureRecognizer> lastPan_;
  double panStartY_ = 0;
  bool recording_ = false;
  bool initialized_ = false, initialWithID_ = false, didReceiveMemoryWarning_ = false;
  bool couldNotAddParticipant_ = false, showingImagePicker_ = false, showFromGallary_ = false;
  std::shared_ptr<QZCompositeImageSource> tappedOnImageDataSource_;
  bool shouldLoadMessage_ = false, navigateToPrevious_ = false, loadingNewer_ = false;
  unsigned doAddingParticipiant_ = 0;
};
