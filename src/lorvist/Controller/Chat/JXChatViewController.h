#pragma once
// The screen of one conversation: a one-to-one chat, a group, a public
// account seen by a subscriber or answered by its manager (mode 2), or the
// to-do conversation. Its messages stand as bubbles in a table, read from
// the IM store ten at a time on the screen's own queue and kept current from
// the server's timeline of the conversation and the 10-second poll; at the
// bottom an input bar with the voice/text switch, the text view, the
// hold-to-talk button, the expression button and the plus board (photo,
// camera, file). The to-do conversation has a filter bar instead.
//
// History paging, in words: the first page is read in viewDidLoad, then the
// server is asked (recordTimeline). An answer with N new messages stores
// them (N <= 10 at once, more on a global queue, the messages before the
// conversation's time) and re-reads what is shown (reloadTable). Resting
// at the very top (the to-do conversation: the bottom) reads one older page
// (startLoading) while hasLastPage holds. Pages are built apart on the
// history queue and applied to recordsList on main.
#include "contacts/JXSelectPersonsView.h"
#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "lorvist/Controller/Chat/BubbleDataInternal.h"
#include "media/Vistaroll.h"
#include "lorvist/Controller/Chat/BubbleImageView.h"
#include "lorvist/Controller/Chat/JXChatBannerView.h"
#include "lorvist/Controller/Chat/JXModifyGroupNameViewController.h"
#include "lorvist/Controller/Chat/JXRecorderView.h"
#include "lorvist/Controller/Chat/PUXAudioRecorder.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "lorvist_common/net/PUXResultDataModel.h"
#include "lorvist_common/net/PubAccountDataModel.h"
#include "lorvist_common/net/RecordDataModel.h"
#include "lorvist_common/net/JXmenuModel.h"
#include "media/JXMyFilesViewController.h"
#include "media/QZImagePickerController.h"
#include "platform/media/ImagePickerController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class JXUnreadImageView;
class JXForwardDataModel;
class QZChatInputBoardView;

namespace platform::media {
class PhotoBrowser;
}

class JXChatSearchViewController;
class JXChatViewController : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::TextViewDelegate,
                             public platform::ui::AlertViewDelegate,
                             public platform::ui::ProgressHudDelegate,
                             public BubbleImageViewDelegate,
                             public JXModifyGroupNameViewControllerDelegate,
                             public JXMyFilesViewControllerDelegate,
                             public QZExpressionInputViewDelegate,
                             public JXSelectPersonsViewDelegate,
                             public platform::media::ImagePickerControllerDelegate,
                             public QZImagePickerControllerDelegate,
                             public PUXAudioRecorderDelegate,
                             public JXChatBannerViewDelegate,
                             public VistarollDelegate,
                             public platform::ui::GestureRecognizerDelegate {
 public:
  static constexpr int kChatModeNormal = 1;
  static constexpr int kChatModePublicManager = 2;
  static constexpr int kPageSize = 10;
  static constexpr double kBarHeight = 46;
  static constexpr double kFilterBarHeight = 40;
  static constexpr double kInputBoardHeight = 118;
  static constexpr double kBoardAnimation = 0.25;
  static constexpr const char* kHistoryQueueLabel = "com.recordtimeline.queue";
  // After received messages the store refused, the timeline is asked again.
  static constexpr double kRefetchSeconds = 5.0;
  static constexpr const char* kNewGroupPrompt = "给会话起个名吧，方便大家查找";
  static constexpr const char* kHoldToTalk = "按住 说话";
  static constexpr const char* kNoTodoTips = "您当前没有待办消息";
  static constexpr const char* kForwardTitle = "提醒";
  static constexpr const char* kForwardAsk = "是否确定发送给";
  static constexpr const char* kForwardMore = "、%@";
  static constexpr const char* kForwardCount = "等%d人？";
  static constexpr const char* kCancel = "取消";
  static constexpr const char* kConfirm = "确定";
  static constexpr const char* kPhotoTitle = "图片";
  static constexpr const char* kCameraTitle = "拍照";
  static constexpr const char* kFileTitle = "文件";
  static constexpr const char* kTodoUndo = "undo";
  static constexpr const char* kTodoDone = "done";

  static std::shared_ptr<JXChatViewController> init();
  // The designated initialiser; a missing conversation gives nullptr ("group is nil.").
  static std::shared_ptr<JXChatViewController> initWithGroupPubAccountMode(
      const std::shared_ptr<GroupDataModel>& group, const std::shared_ptr<PubAccountDataModel>& pubAccount, int mode);
  // The conversation with one person or one public account: the stored one, or a new one.
  static std::shared_ptr<JXChatViewController> initWithParticipant(const std::shared_ptr<PersonSimpleDataModel>& person);
  // The chat with a public account, keeping the account; a missing one gives nullptr.
  static std::shared_ptr<JXChatViewController> initWithPubAccount(const std::shared_ptr<PubAccountDataModel>& pubAccount);
  ~JXChatViewController() override;

  // ---- conversation and mode ----
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  // Replaces the conversation when it is another object; a conversation
  // marked new passes the mark on.
  void setGroup(const std::shared_ptr<GroupDataModel>& group);
  const std::shared_ptr<PubAccountDataModel>& pubAccount() const { return pubAccount_; }
  int chatMode() const { return chatMode_; }
  bool ispublic() const { return ispublic_; }
  const std::shared_ptr<PersonSimpleDataModel>& detailPerson() const { return detailPerson_; }
  bool isForward() const { return isForward_; }
  void setIsForward(bool forward) { isForward_ = forward; }
  const platform::Value& forwardDM() const { return forwardDM_; }
  void setForwardDM(platform::Value data) { forwardDM_ = std::move(data); }
  bool isHistory() const { return isHistory_; }
  // Opened from a person's page to look through the history: no detail button.
  void setIsHistory(bool history) { isHistory_ = history; }
  void setIsSendingFile(bool sending) override { isSendingFile_ = sending; }
  void setIsSendingImage(bool sending) { isSendingImage_ = sending; }
  const std::string& strScrollToMsgId() const { return strScrollToMsgId_; }
  void setStrScrollToMsgId(std::string msgId) { strScrollToMsgId_ = std::move(msgId); }
  void setShouldHideUnreadImage(bool hide) { shouldHideUnreadImage_ = hide; }
  const std::optional<std::string>& todotype() const { return todotype_; }
  unsigned selectedIndex() const { return selectedIndex_; }

  // The title the conversation gives: "name(n人)" for a multi-person one, else its name.
  static std::string titleForGroup(const GroupDataModel& group);
  const std::string& titleText() const { return titleText_; }
  void updateViews();
  // The forward confirmation's message.
  static std::string forwardMessageForGroup(const GroupDataModel& group);

  // ---- actions ----
  void detail();
  void changeBtnClick();
  void emojiBtnClick();
  void addBtnClick();
  void photoBtnClick();
  void cameraBtnClick();
  void fileBtnClick();
  void buttonSelected(platform::ui::Control& sender);
  void toEditGroupName();
  void knownBtnClick();
  void modifyGroupNameDidFinishGroupName(JXModifyGroupNameViewController& screen, const std::string& name) override;
  void showInputBoard();
  void hideInputBoard();
  void showEmojiBoard();
  void hideEmojiBoard();
  void createInputBoard();
  void keyboardWillChangeFrame(const platform::Notification& notification);
  void HidekeyBords();
  void notifyReadReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  std::shared_ptr<QZExpressionInputView> expressionInputView();
  // Hands a card action to the conversation: its event as an event message
  // (sending comes with the input), else its page.
  void handleEventModel(const std::shared_ptr<MessageTypeNewsEventsModel>& event);
  // Keeps the open picture browser and pushes it.
  void showPhotoBrowser(const std::shared_ptr<platform::media::PhotoBrowser>& browser);
  const std::shared_ptr<platform::media::PhotoBrowser>& browser() const { return browser_; }
  void setBrowser(std::shared_ptr<platform::media::PhotoBrowser> browser) { browser_ = std::move(browser); }
  const std::shared_ptr<platform::ui::ProgressHud>& progressHud();
  void hudWasHidden(platform::ui::ProgressHud& hud) override;

  // ---- history ----
  void getRecordsFromDataBaseOnePage(std::function<void(int)> completion);
  void getRecordsFromDataBaseOnePageTodo(std::function<void(int)> completion);
  void getRecordsFromDataBaseAlreadyLoaded(std::function<void(int)> completion);
  void reloadTable(int newMessages);
  void recordTimeline();
  void recordTimelineDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void needUpdate(const platform::Notification& notification);
  void startLoading();
  void stopLoading();
  void startLoading1();
  void startLoading2();
  void startLoading3();
  // What an answer of the timeline carries after its checks; nullopt when it
  // must change nothing (wrong types, no group id, a failed call).
  struct TimelineAnswer {
    std::string groupId;
    std::string updateTime;
    std::vector<std::shared_ptr<RecordDataModel>> list;
  };
  static std::optional<TimelineAnswer> timelineAnswerOfResult(const std::shared_ptr<ContactClient>& client,
                                                              const PUXConnectResult& result);

  // ---- rows ----
  void updateData();
  void reloadData();
  // Builds the rows of a list of messages (no view is touched).
  struct RowsBuild {
    std::vector<std::shared_ptr<BubbleDataInternal>> rows;
    bool keptAny = false;
    // The messages whose rows now show the copies read again.
    std::vector<std::shared_ptr<RecordDataModel>> replaced;
  };
  // `lastHeader`: the time of the header above the rows before these (0: none);
  // `shown`: the rows shown before a build of every row, in their order.
  RowsBuild buildRows(const std::vector<std::shared_ptr<RecordDataModel>>& records, double lastHeader = 0,
                      const std::vector<std::shared_ptr<BubbleDataInternal>>* shown = nullptr) const;
  // The newest message of the chat shown: in an ordinary chat only its row
  // is laid out and added; otherwise (or when it is shown already) all rows
  // are built again.
  void showNewestRecord(const std::shared_ptr<RecordDataModel>& record);
  // The row of a shown message laid out again after its message changed
  // (`sentBefore`: its send time as its row was built), the rows after it
  // taking the headers a whole build would give them; the table reloads
  // only the rows that changed. False where only a whole build knows the
  // rows (a to-do conversation, a filter, a message without a row).
  bool rebuildRowOfRecord(const std::shared_ptr<RecordDataModel>& record, const std::string& sentBefore);
  // An older page of `count` messages, just put in front of the loaded ones,
  // shown: only its rows are built and inserted above the rows shown, which
  // take the headers a whole build would give them. False where only a
  // whole build knows the rows.
  bool showOlderRecords(size_t count);
  // A poll's stored messages shown: each changed one's row laid out again,
  // each new one's row added in its place, the rest of the table untouched
  // and the row being read kept where it is; the loaded range grows by the
  // messages added to it. False where only a whole build knows the rows.
  bool showPolledRecords(const std::vector<std::shared_ptr<RecordDataModel>>& list);
  // The geometry of one row (header allowance not included); false: no row
  // (an expired time-limited text).
  bool layoutRow(BubbleDataInternal& row) const;
  // Rows are built one at a time only in ordinary conversations shown
  // unfiltered (the to-do ones run newest first under day headers).
  bool buildsRowByRow() const;
  // The time of the last header above row `row` (0: none).
  double headerTimeBefore(size_t row) const;
  // Rows from `row` on take the headers that follow a header at
  // `lastHeader`, where they were built after one at `oldLast`; it stops
  // where the two agree. The rows whose header changed go to `changed`.
  void reheaderRowsFrom(size_t row, double lastHeader, double oldLast, std::vector<int>& changed);
  // Whether a row of `record` leaves out the sender's name.
  static bool personNameLabelHiddenFor(const RecordDataModel& record, const GroupDataModel* group, int chatMode);
  // A news or notice row that is a to-do card.
  static bool isTodoNews(const RecordDataModel& record);
  // The time header of a send time; nullopt when the time does not parse.
  static std::optional<std::string> sendTimeHeader(const std::string& sendTime);
  void scrollRowAnimated(int row, bool animated);
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                             const platform::ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath& path) override;
  void tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                                                 const platform::ui::IndexPath& path) override;
  void bubbleDidDeleteMsgCell(BubbleImageView& bubble, BubbleTableViewCell* cell) override;
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

  // ---- sending ----
  // Every kind goes through sendWithRecordImage: the record (client id,
  // state 1) is stored at once as its own echo, handed to the message
  // sender, and on the answer takes the server's ids (state 0) or is marked
  // failed (state 2) for a resend with the same record.
  static constexpr const char* kSelfNickname = "我";
  static constexpr unsigned kSentSoundId = 1004;
  // Told when the store refuses a message (a full disk, a read-only file).
  static constexpr const char* kMessageNotStored = "消息保存失败";
  static constexpr double kMessageNotStoredSeconds = 1.5;
  // The text of the input as a text message; blank text (spaces, tabs) is not sent.
  void sendBtnClick();
  void sendWithRecord(const std::shared_ptr<RecordDataModel>& record);
  // The image is not read: a picture's bytes come from the image cache.
  void sendWithRecordImage(const std::shared_ptr<RecordDataModel>& record,
                           const std::shared_ptr<platform::ui::Image>& image);
  // A failed message sent again, as it is.
  void resendRecord(const std::shared_ptr<RecordDataModel>& record);
  // The last row showing the message; -1 when none.
  int rowOfTableView(const std::string& msgId) const;
  // A text message of the signed-in user written now (state 1, new client id).
  std::shared_ptr<RecordDataModel> textRecordWithContent(const std::string& text) const;
  // What a successful send answer carries; nullopt when it cannot replace
  // the client's ids (not a success, "data" not an object, no text "msgId").
  struct SendAnswer {
    std::string groupId, msgId, sendTime;
    int unreadUserCount = 0;
  };
  static std::optional<SendAnswer> sendAnswerOfResult(const PUXResultDataModel& result);
  // A record that some other way than the send's answer (the conversation
  // list's sync) stored as the server's copy of a message of this chat on
  // its way: that message shows as sent, under the copy's ids.
  void takeServerCopy(const std::shared_ptr<RecordDataModel>& copy);
  bool isSendingEmoji() const { return isSendingEmoji_; }
  void setIsSendingEmoji(bool sending) { isSendingEmoji_ = sending; }

  // ---- typing ----
  static constexpr size_t kTextChunkLength = 500;
  static constexpr double kTextBoxMinHeight = 35;
  static constexpr double kTextBoxMaxHeight = 95;
  bool textViewShouldChangeTextInRangeReplacementText(platform::ui::TextView& textView, platform::ui::Range16 range,
                                                      const std::string& text) override;
  void textViewDidChange(platform::ui::TextView& textView) override;
  bool textViewShouldEndEditing(platform::ui::TextView& textView) override;
  // Fits the input box to its text, between 35 and 95 points; the table and the bar follow.
  void changeTextViewFrame(platform::ui::TextView& textView);
  // The text cut into chunks of at most `limit` UTF-16 units, between whole
  // characters and never inside an expression code.
  static std::vector<std::string> chunksOfText(const std::string& text, size_t limit);
  // Every "@name" of the text, in order.
  static std::vector<std::string> namesWithSourceText(const std::string& text);
  // The ids of the members the text mentions, each once.
  std::vector<std::string> mentionedIdsOfText(const std::string& text) const;
  std::shared_ptr<RecordDataModel> returnKeyRecordWithContentNotifyTo(const std::string& chunk,
                                                                      const std::vector<std::string>& notifyTo) const;
  // Inserts at the caret (replacing a selection).
  void addTextText(platform::ui::TextView& textView, const std::string& text);
  void expressionInputViewDidTapExpression(QZExpressionInputView& view, const std::string& code) override;
  void didTapDeleteInExpressionInputView(QZExpressionInputView& view) override;
  void didTapSendInExpressionInputView(QZExpressionInputView& view) override;
  void fetchDraft();
  void updateDraft(const std::string& text);
  void removeDraft();
  const std::string& content() const { return content_; }
  void selectPersonViewDidConfirm(const std::vector<std::shared_ptr<PersonSimpleDataModel>>& persons) override;
  void personHeaderLongPressedPerson(platform::ui::View& header, const std::shared_ptr<PersonSimpleDataModel>& person);
  bool pushingToChooseVC() const { return pushingToChooseVC_; }
  const std::shared_ptr<JXSelectPersonsView>& selectPersonsView() const { return selectPersonsView_; }

  static constexpr const char* kCollectGuideKey = "CHAT_FILE_STOW_GUIDE";
  static constexpr const char* kCollectGuideTitle = "收藏成功！";
  static constexpr const char* kCollectGuideMessage = "请在应用中【我的文件】－【我收藏的】中查看。";
  static constexpr const char* kCollectGuideButton = "知道了";
  static constexpr const char* kCollected = "收藏成功";
  static constexpr const char* kCollectFailed = "收藏失败";
  void fileDidFinishedCollect(const platform::Notification& notification);

  // ---- shares and expressions ----
  void sendShareFile(const platform::Value& file);
  void sendShareMessage(const std::shared_ptr<JXForwardDataModel>& forward);
  void sendSharePicture(const std::shared_ptr<JXForwardDataModel>& forward);
  void sendShareNew(const std::shared_ptr<JXForwardDataModel>& forward);
  void sendEmojiFileWithExpressionCodeExpresstionType(const std::string& code, unsigned type);
  const std::shared_ptr<JXForwardDataModel>& forwardData() const { return forward_; }
  void setForwardData(std::shared_ptr<JXForwardDataModel> forward) { forward_ = std::move(forward); }

  // ---- pictures ----
  static constexpr size_t kMaxPickedPictures = 9;
  // Flag 0: the camera; any other: the album picker (1 to 9 pictures).
  void toImagePicker(int flag);
  // Fits, compresses and sends one picture (off main, in call order); with
  // `save` the sent picture also goes to the photo album.
  void handleImageSavedPhotosAlbum(const std::shared_ptr<platform::ui::Image>& image, bool save);
  void handleImages(const std::vector<platform::media::PickerInfo>& items);
  static std::shared_ptr<platform::ui::Image> scaleImageToScale(const std::shared_ptr<platform::ui::Image>& image,
                                                                double scale);
  struct PreparedPicture {
    std::shared_ptr<platform::ui::Image> image, thumbnail;
    size_t bytes = 0;
  };
  // The picture as it is sent: fitted into 640 × 1096, JPEG 0.5 decoded back, and its thumbnail.
  static std::optional<PreparedPicture> preparePicture(const std::shared_ptr<platform::ui::Image>& image);
  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::media::ImagePickerController& picker,
                                                          const platform::media::PickerInfo& info) override;
  void imagePickerControllerDidCancel(platform::media::ImagePickerController& picker) override;
  void imagePickerControllerDidFinishPickingMediaWithInfo(QZImagePickerController& picker,
                                                          const std::vector<platform::media::PickerInfo>& info) override;
  void imagePickerControllerDidCancel(QZImagePickerController& picker) override;
  bool isSendingImage() const { return isSendingImage_; }
  int picturesPending() const { return picturesPending_; }

  // ---- voice ----
  // A take, in words: idle -> armed (touch down, permission granted: the
  // overlay shows, 0.1 s runs) -> recording (realStartRecord started the
  // recorder; lifted within 0.1 s instead: "说话时间太短" for 1.0 s, then
  // idle) -> ended (lifted: endRecord 0.5 s later, or 59.5 s reached) ->
  // idle (the recorder reports the end: the overlay goes, the take is sent,
  // or dropped when under 0.5 s or lifted outside).
  static constexpr const char* kRecordRefusedTitle = "无法录音";
  static constexpr const char* kRecordRefusedFormat = "请在Iphone的\"设置-隐私-麦克风\"选项中，允许%@访问你的手机麦克风。";
  static constexpr const char* kRecordRefusedApp = "iBrenx";
  static constexpr const char* kRecordRefusedButton = "好";
  static constexpr const char* kRecordTooShort = "说话时间太短";
  static constexpr const char* kVoiceContent = "[语音]";
  static constexpr double kRecordStartDelay = 0.1;
  static constexpr double kRecordStopDelay = 0.5;
  static constexpr double kRecordTooShortShown = 1.0;
  static constexpr double kRecordLongest = 59.5;
  static constexpr double kRecordShortest = 0.5;
  void recordTouchDown(platform::ui::Control& sender);
  void recordTouchUpInside(platform::ui::Control& sender);
  void recordTouchUpOutside(platform::ui::Control& sender);
  void recordTouchDragEnger(platform::ui::Control& sender);
  void recordTouchDragExit(platform::ui::Control& sender);
  void showRecordingView();
  void showDelSendView();
  void startRecord();
  void realStartRecord();
  void prepareToRecord();
  void endRecord();
  void cancelRecord();
  void puxAudioRecorderDidFinishRecordingSuccessfully(PUXAudioRecorder& recorder, bool ok) override;
  void puxAudioRecorderEncodeErrorDidOccurError(PUXAudioRecorder& recorder, const platform::Error& error) override;
  void puxAudioRecorderReceivedRecordingPeakPowerAveragePowerCurrentTime(PUXAudioRecorder& recorder, float peak,
                                                                         float average, float time) override;
  const std::shared_ptr<ContactClient>& sendMessageClient();
  // The end of a voice: an unheard one goes on into the next unheard one
  // below when its row is on screen; else the audio session is released.
  void speechAudioPlayOver(const platform::Notification& notification);
  std::shared_ptr<BubbleTableViewCell> findNextUnReadSpeechCell(BubbleTableViewCell& cell);
  const std::shared_ptr<PUXAudioRecorder>& audioRecoder() const { return audioRecoder_; }
  const std::shared_ptr<platform::ui::ProgressHud>& recordingHud() const { return recordingHud_; }
  const std::shared_ptr<JXRecorderView>& recordingView() const { return recordingView_; }
  bool isRecording() const { return isRecording_; }
  bool isRecordCancel() const { return isRecordCancel_; }
  void setIsRecordCancel(bool cancel) { isRecordCancel_ = cancel; }
  int recordSeconds() const { return recordSeconds_; }
  float realRecordSeconds() const { return realRecordSeconds_; }

  // ---- public-account menus ----
  static constexpr int kMenuToggleTag = 1000;
  static constexpr int kMenuFirstItemTag = 1001;
  static constexpr const char* kReceivingNotice = "消息收取中";
  // The items of a menu text; none for text that is not a list of objects.
  static std::vector<std::shared_ptr<JXmenuModel>> menuItemsOfText(const std::string& text);
  void reloadMenuData(const std::shared_ptr<GroupDataModel>& group);
  bool ismenushow() const;
  void menuboardshow();
  void menu(platform::ui::Control& sender);
  void serveraction(platform::ui::Control& sender);
  void cancelAllToolbarMenuSelection();
  void showSecondaryMenuFromAnimated(const std::shared_ptr<platform::ui::View>& menuView, platform::ui::View& button,
                                     bool animated);
  void hideSecondaryMenuFromAnimated(const std::shared_ptr<platform::ui::View>& menuView, platform::ui::View& button,
                                     bool animated);
  void menuclickWithname(const std::string& key, const std::string& name);
  void eventclickWithname(const std::string& event, const std::string& name);
  void openwebMenuIdAppId(const std::string& url, const std::string& menuId, const std::string& appId);
  void openappWithurl(const std::string& ios, const std::string& url);
  // The sending of an event ends: the receiving notice goes.
  void sending();
  const std::shared_ptr<platform::ui::View>& noticeview();
  static std::string menuEventParamWithKey(const std::string& key);
  const std::vector<std::shared_ptr<JXmenuModel>>& menuarray() const { return menuarray_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& toolbarBtnsArray() const { return toolbarBtnsArray_; }
  const std::array<std::shared_ptr<platform::ui::ImageView>, 3>& menuPopups() const { return menuPopups_; }
  bool menukeyboard() const { return menukeyboard_; }
  bool issending() const { return issending_; }
  const std::shared_ptr<platform::ui::ImageView>& toolbarMenuview() const { return toolbarMenuview_; }

  // ---- mention banner and guide ----
  static constexpr const char* kGuideKey = "TaskForFirstChar";
  static constexpr const char* kPublicGuideKey = "PublicFirstChar";
  const std::shared_ptr<JXChatBannerView>& bannerView();
  void updateBannerView();
  void goUpdateBannerView();
  void chatBannerViewButtonConfirmPressed() override;
  void chatBannerViewButtonDeletePressed() override;
  bool shouldShowGuideView() const;
  void showGuideView();
  std::shared_ptr<platform::ui::View> getPrivateGuideView();
  void guideViewButtonTap(platform::ui::Control& button);
  const std::vector<std::shared_ptr<RecordDataModel>>& mArrayNotifyRecords() const { return mArrayNotifyRecords_; }
  const std::shared_ptr<platform::ui::View>& guideView() const { return guideView_; }

  // ---- the paged plus board, the watermark, search callbacks ----
  // "图片", "拍照", "文件", and "提及" (no action) in groups; made on first
  // read at (0, 0, screen width, 118). Not placed on the screen.
  const std::shared_ptr<QZChatInputBoardView>& boardView();
  // `image` drawn over the main view's integer size with `text` repeated
  // across it at -45°, black at alpha 0.05; any script is drawn.
  std::shared_ptr<platform::ui::Image> addTextText(const std::shared_ptr<platform::ui::Image>& image,
                                                   const std::string& text) const;
  static platform::ui::Size sizeWithStringFont(const std::string& text, const platform::ui::Font& font);
  // A row deleted elsewhere: its first row here goes (same group only).
  void chatMessageDeletedGroup(const std::string& msgId, const std::string& groupId);

  // ---- the last photo ----
  // A photo taken within the last minute and not offered before is offered
  // on a card above the input bar when the plus board opens, for 10 s; a
  // tap previews it, and the preview's send button sends it.
  static constexpr const char* kMostRecentPhotoKey = "kMostRecentPhoto";
  static constexpr const char* kLastPhotoText = "你可能要发送的图片";
  static constexpr int kLastPhotoImageTag = 1020;
  static constexpr double kLastPhotoFreshSeconds = 60;
  static constexpr double kLastPhotoShownFor = 10.0;
  void checkLastPhoto(bool show);
  void showViewLastPhoto();
  void hideViewLastPhoto();
  void saveStatesOfLastPhoto();
  bool bShowingViewLastPhoto() const;
  const std::shared_ptr<platform::ui::View>& viewLastPhoto();
  const std::vector<platform::media::Photo>& photos() const { return photos_; }
  const std::vector<platform::media::Photo>& thumbs() const { return thumbs_; }
  const std::shared_ptr<Vistaroll>& mwbrowser() const { return mwbrowser_; }
  bool bShouldShowViewLastPhoto() const { return bShouldShowViewLastPhoto_; }
  bool bShownViewLastPhoto() const { return bShownViewLastPhoto_; }
  bool bSendOriginal() const { return bSendOriginal_; }
  void buttonLastPhotoPressed();
  void buttonPreviewPressed();
  // One picture sent as a message naming its library asset ("id", "ext").
  void handleImageSavedPhotosAlbumWithLibUrl(const std::shared_ptr<platform::ui::Image>& image, bool save,
                                             const std::string& libUrl);
  // The query parameters of a URL text; none without "?".
  static std::map<std::string, std::string> translateURLParamToDictionary(const std::string& url);
  unsigned numberOfPhotosInPhotoBrowser(platform::media::PhotoBrowser&) override;
  std::optional<platform::media::Photo> photoBrowserPhotoAtIndex(platform::media::PhotoBrowser&, unsigned index) override;
  bool photoBrowserIsPhotoSelectedAtIndex(platform::media::PhotoBrowser&, unsigned index) override;
  void photoBrowserDidFinishModalPresentation(Vistaroll&) override;
  void photoBrowserDidPressSendButton(Vistaroll&) override;
  void photoBrowserDidChangeOriginalStates(Vistaroll&, bool original) override;

  // ---- the back swipe over the hold-to-talk button ----
  // A pan that starts on the button does not take the screen back: it acts
  // as the take's finger (inside sends, outside cancels).
  const std::shared_ptr<platform::ui::GestureRecognizer>& panrecognizer() const { return panrecognizer_; }
  bool gestureRecognizerShouldReceiveTouch(platform::ui::GestureRecognizer& recognizer, const platform::ui::Touch& touch) override;
  void panGestureRecognizer(platform::ui::GestureRecognizer& recognizer);

  // ---- the in-chat search and its strip ----
  // Both are made the first time they are needed (the strip waits hidden
  // above the list, and most chats are never searched).
  const std::shared_ptr<JXChatSearchViewController>& searchViewController() {
    searchStrip();
    return searchViewController_;
  }
  std::shared_ptr<platform::ui::View> topView() { return searchStrip(); }
  // The strip is sliding in or out: its taps are ignored meanwhile.
  bool isTopViewAnimation() const { return isAnimation_; }
  void chatSearchViewWillPresent();
  void chatSearchViewWillDismiss();
  std::shared_ptr<platform::ui::View> chatSearchViewPresentInMainView() const { return mainView_; }
  // The strip slides away above the list (content scrolled up) or back in
  // (scrolled down), and goes again 3 s after it came.
  void scrollFullScreenScrollViewDidScrollUp();
  void scrollFullScreenScrollViewDidScrollDown();
  void dismissSearchBar();
  static constexpr double kStripSlideDuration = 0.2;
  static constexpr double kStripStaysFor = 3.0;
  static constexpr double kStripGoesAtTopAfter = 0.5;

  // ---- state (read by tests and the other halves) ----
  const std::vector<std::shared_ptr<RecordDataModel>>& recordsList() const { return recordsList_; }
  const std::vector<std::shared_ptr<BubbleDataInternal>>& bubbleArray() const { return bubbleArray_; }
  int limitSatrt() const { return limitSatrt_; }
  int limitSatrt2() const { return limitSatrt2_; }
  int limitSatrt3() const { return limitSatrt3_; }
  bool hasLastPage() const { return hasLastPage_; }
  bool isLoading() const { return isLoading_; }
  bool keyboardShow() const { return keyboardShow_; }
  bool inputBoardShow() const { return inputBoardShow_; }
  bool emojiBoardShow() const { return emojiBoardShow_; }
  // Reads and timeline requests still running (0: the screen is at rest).
  int pendingWork() const { return pendingWork_; }
  const std::shared_ptr<platform::ui::TableView>& bubbleTable() const { return bubbleTable_; }
  const std::shared_ptr<platform::ui::ImageView>& toolbarImageView() const { return toolbarImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& inputBoardBGView() const { return inputBoardBGView_; }
  const std::shared_ptr<platform::ui::Button>& changeButton() const { return changeButton_; }
  const std::shared_ptr<platform::ui::Button>& recordButton() const { return recordButton_; }
  const std::shared_ptr<platform::ui::TextView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::ui::Button>& emojiButton() const { return emojiButton_; }
  const std::shared_ptr<platform::ui::Button>& addButton() const { return addButton_; }
  const std::shared_ptr<platform::ui::Button>& photoButton() const { return photoButton_; }
  const std::shared_ptr<platform::ui::Button>& cameraButton() const { return cameraButton_; }
  const std::shared_ptr<platform::ui::Button>& fileButton() const { return fileButton_; }
  const std::vector<std::shared_ptr<platform::ui::Label>>& boardLabels() const { return boardLabels_; }
  const std::shared_ptr<platform::ui::ImageView>& listview() const { return listview_; }
  const std::shared_ptr<JXUnreadImageView>& unreadImageView() const { return unreadImageView_; }
  const std::shared_ptr<platform::ui::Label>& labTodoTips() const { return labTodoTips_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& lastPageIndicatorView() const { return lastPageIndicatorView_; }
  const std::shared_ptr<platform::ui::Button>& detailButton() const { return detailButton_; }
  const std::shared_ptr<platform::ui::View>& mainView() const { return mainView_; }
  double bubbleTableStartHeight() const { return bubbleTableStartHeight_; }
  double toolbarImageViewStartY() const { return toolbarImageViewStartY_; }
  double inputBoardStartY() const { return inputBoardStartY_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void didMoveToParentViewController(const std::shared_ptr<platform::ui::ViewController>& parent) override;

 protected:
  JXChatViewController() = default;

 private:
  std::shared_ptr<JXChatViewController> self() {
    return std::static_pointer_cast<JXChatViewController>(sharedController());
  }
  void applyTitle();
  void setTextMode(bool text);
  void applyKeyboardTypeImages();
  void animateFrames(const platform::ui::Rect& table, const platform::ui::Rect& bar, const platform::ui::Rect& board);
  void scrollToLastBubble(bool animated);
  // The first row showing at the top of the list, and how far below the
  // list's top edge its own top is; a reload puts it back there.
  struct ReadRow {
    std::string msgId;
    double gap = 0;
    size_t row = 0;  // its row then
  };
  std::optional<ReadRow> rowUnderTheEyes() const;
  // `offset` where the row is gone; `rowsAbove`: the rows likely inserted
  // above it since (where it is not, it is looked up by its message).
  void keepRowUnderTheEyes(const std::optional<ReadRow>& read, platform::ui::Point offset, std::optional<size_t> rowsAbove = std::nullopt);
  void removeTableHeader();
  void startTimelineQuery(std::optional<std::string> recipient);
  void applyTimelineAnswer(TimelineAnswer answer);
  // Received messages the store refused: the user is told once, and the
  // timeline asked again after kRefetchSeconds.
  void messagesNotStored();
  void showSearchedMessage();
  std::optional<std::string> firstParticipantId() const;
  std::optional<std::string> publicId() const;
  int& todoOffset();
  void workStarted() { ++pendingWork_; }
  void workEnded() { --pendingWork_; }
  void readPage(int offset, int count, bool todoFilter,
                std::function<void(std::vector<std::shared_ptr<RecordDataModel>>)> done);
  void updateListRow();
  void showMemberPicker();
  std::shared_ptr<RecordDataModel> ownRecordWithTypeContent(int type, const std::string& content) const;
  void sendForwardedContent();
  void sendPreparedPicture(const PreparedPicture& picture, const std::string& libUrl = std::string());
  void finishPicking(const std::function<void()>& handle);
  void dismissPickerThen(std::function<void()> done);
  void dispatchMenuEntry(const std::string& type, const std::string& key, const std::string& name,
                         const std::string& url, const std::string& menuId, const std::string& appId,
                         const std::string& ios);
  void applyMenuSelection(platform::ui::Button& button);
  void showMenuBarInFront();
  void sendEventMessage(const std::string& name, const std::string& param);
  // Voice.
  void wireRecordButton();
  void observeVoiceEnds(bool on);
  void encodeVoiceThenSend(const std::shared_ptr<RecordDataModel>& record);
  void sendWithRecordPayload(const std::shared_ptr<RecordDataModel>& record, std::optional<platform::Data> payload);
  void tellMessageNotStored();
  // Whether the record is in the list; a new message the store refused leaves it.
  bool isListed(const std::shared_ptr<RecordDataModel>& record) const;
  void keepVoiceFileAfterAnswer(const RecordDataModel& record, const std::optional<std::string>& clientFile,
                                const platform::Data& payload);
  // Sending.
  std::optional<platform::Data> payloadOfRecord(const RecordDataModel& record) const;
  void applySendAnswer(const std::shared_ptr<RecordDataModel>& record, const std::optional<std::string>& toUserId,
                       const std::shared_ptr<PUXResultDataModel>& result);
  // The answered record in the list in place of any other record of its
  // message (under `clientId` or its own id), where its send time puts it;
  // true when the list changed.
  bool takeListPlaceOfRecord(const std::shared_ptr<RecordDataModel>& record, const std::string& clientId);
  // The message sent, under the ids of `answer` (the send's, or a copy's),
  // in the store and in its row.
  void takeSendAnswer(const std::shared_ptr<RecordDataModel>& record, const std::optional<std::string>& toUserId,
                      const SendAnswer& answer);
  void showAnsweredRecord(const std::shared_ptr<RecordDataModel>& record, const std::string& clientId,
                          const std::string& shownTime);
  // The cache keys of a picture message's thumbnail and screen-size picture.
  struct PictureKeys {
    std::optional<std::string> thumbnail, screen;
  };
  static PictureKeys pictureKeysOfRecord(const RecordDataModel& record);
  static void moveCachedPictures(const PictureKeys& from, const PictureKeys& to);
  std::optional<std::string> storePublicId() const;

  // Conversation and mode.
  std::shared_ptr<GroupDataModel> group_;
  std::shared_ptr<PubAccountDataModel> pubAccount_;
  std::shared_ptr<PersonSimpleDataModel> detailPerson_;
  int chatMode_ = kChatModeNormal;
  bool ispublic_ = false, issending_ = false, isHistory_ = false, isForward_ = false;
  bool isSendingFile_ = false, isSendingImage_ = false, shouldHideUnreadImage_ = false;
  platform::Value forwardDM_;
  std::string strScrollToMsgId_;
  std::optional<std::string> todotype_;
  unsigned selectedIndex_ = 0;
  std::string titleText_;

  // Views.
  std::shared_ptr<platform::ui::View> mainView_, touchView_, tableHeader_;
  std::shared_ptr<QZChatInputBoardView> boardView_;
  std::shared_ptr<platform::ui::TableView> bubbleTable_;
  std::shared_ptr<platform::ui::ImageView> toolbarImageView_, toolbarMenuview_, inputBoardBGView_, listview_, backImageView_;
  std::shared_ptr<platform::ui::Button> changeButton_, recordButton_, emojiButton_, addButton_;
  std::shared_ptr<platform::ui::Button> photoButton_, cameraButton_, fileButton_, detailButton_;
  std::vector<std::shared_ptr<platform::ui::Button>> todoButtons_;
  std::vector<std::shared_ptr<platform::ui::Label>> boardLabels_;
  std::shared_ptr<platform::ui::TextView> contentView_;
  std::shared_ptr<JXUnreadImageView> unreadImageView_;
  std::shared_ptr<platform::ui::Label> labTodoTips_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> lastPageIndicatorView_;
  std::shared_ptr<QZExpressionInputView> expressionInputView_;
  std::shared_ptr<JXSelectPersonsView> selectPersonsView_;
  std::shared_ptr<platform::media::PhotoBrowser> browser_;
  std::shared_ptr<platform::ui::ProgressHud> progressHud_;
  double toolbarImageViewStartY_ = 0, bubbleTableStartHeight_ = 0, inputBoardStartY_ = 0, barHeight_ = kBarHeight;
  bool keyboardShow_ = false, inputBoardShow_ = false, emojiBoardShow_ = false, shouldChangeTextField_ = true;
  bool observing_ = false;
  // The @ picker's choice came while the chat was covered.
  bool focusFieldOnAppear_ = false;

  // History.
  std::vector<std::shared_ptr<RecordDataModel>> recordsList_;
  std::vector<std::shared_ptr<BubbleDataInternal>> bubbleArray_;
  std::shared_ptr<platform::ui::GestureRecognizer> panrecognizer_;
  bool recordButtonHit(platform::ui::Point inView);
  void adoptBackSwipe();
  void restoreBackSwipeAction();
  std::shared_ptr<platform::ui::View> viewLastPhoto_;
  std::vector<platform::media::Photo> photos_, thumbs_;
  std::string strMostRecentPhotoURL_;
  bool bShouldShowViewLastPhoto_ = false, bShownViewLastPhoto_ = false, bSendOriginal_ = false;
  std::shared_ptr<Vistaroll> mwbrowser_;
  std::shared_ptr<JXChatSearchViewController> searchViewController_;
  std::weak_ptr<platform::ui::View> topView_;
  bool searchStripWanted_ = false;  // a history or to-do list has none
  std::shared_ptr<platform::ui::View> searchStrip();
  bool isAnimation_ = false;
  double lastScrollOffset_ = 0;
  // Bumped by each scheduled hiding of the strip: only the newest one acts.
  unsigned stripHideTicket_ = 0;
  void scheduleDismissSearchBar(double delay);
  void slideStrip(bool in);
  int limitSatrt_ = 0, limitSatrt2_ = 0, limitSatrt3_ = 0;
  bool hasLastPage_ = false, isLoading_ = false, todoRefilling_ = false;
  double lastContentSizeHeight_ = 0;
  int pendingWork_ = 0;
  // Received messages the store refused: told already; a fetch again waits.
  bool toldMessagesNotStored_ = false, refetchPending_ = false;
  std::shared_ptr<platform::dispatch::Queue> historyQueue_;
  struct TextGeometry {
    platform::ui::Size bubble;
    platform::ui::Rect content;
    double height = 0;
  };
  mutable std::unordered_map<std::string, TextGeometry> textGeometry_;
  // The rows of the last build, by their message: a rebuild (a page read, a
  // send's answer, a poll) takes a message's row as it was while nothing its
  // layout reads has changed, and lays out only the others. Holds the
  // records of the rows it keeps, so an address is never another message's.
  struct RowMemo {
    std::shared_ptr<RecordDataModel> record;
    std::shared_ptr<BubbleDataInternal> row;
    int msgType = 0, msgLen = 0, direction = 0;
    std::string content, sendTime, todoStatus;
    // The parameter as it was, by object and by its text (a card changed in
    // place is laid out again).
    const void* param = nullptr;
    std::optional<std::string> paramText;
    bool nameHidden = false, laidOut = false;
    // The row's height without its header, and its send time read.
    double height = 0;
    std::optional<platform::Date> sent;
    // Its time header's text, as made in the hour `headerHour` (it reads
    // "today", "yesterday" … from the clock).
    std::string headerText, headerHour;
    // `byText`: a message read again (its parameter is another object).
    bool matches(const RecordDataModel& r, bool hidden, bool byText = false) const;
  };
  static RowMemo rowMemoOf(const std::shared_ptr<RecordDataModel>& record, bool hidden);
  mutable std::unordered_map<const RecordDataModel*, RowMemo> rowMemo_;
  bool appeared_ = false;
  std::shared_ptr<ContactClient> historyClient_, markAllMsgClient_;

  // Sending.
  bool isSendingEmoji_ = false;
  std::string lastString_, content_;
  // Whether the character before the last one of the box's text, as the
  // last key left it, is a letter, digit, "_" or "-" (an "@" after one
  // belongs to a mail address, not a mention).
  bool typedAfterWordCharacter_ = false;
  bool pushingToChooseVC_ = false;
  std::shared_ptr<JXForwardDataModel> forward_;
  std::shared_ptr<platform::dispatch::Queue> pictureQueue_;
  int picturesPending_ = 0;
  // Menus.
  std::vector<std::shared_ptr<JXmenuModel>> menuarray_;
  std::array<std::vector<std::shared_ptr<JXMenuEachModel>>, 3> menuSubs_;
  std::array<std::shared_ptr<platform::ui::ImageView>, 3> menuPopups_;
  std::vector<std::shared_ptr<platform::ui::Button>> toolbarBtnsArray_;
  std::shared_ptr<platform::ui::Button> keyBoardBtn_, inputMenuButton_;
  std::shared_ptr<platform::ui::View> noticeview_;
  std::shared_ptr<ContactClient> sendMessageClient_;
  bool menukeyboard_ = false;
  // Voice.
  std::shared_ptr<PUXAudioRecorder> audioRecoder_;
  std::shared_ptr<platform::ui::ProgressHud> recordingHud_;
  std::shared_ptr<JXRecorderView> recordingView_;
  double recordStartTime_ = 0;
  bool isCancelRecording_ = false, isRecordCancel_ = false, isRecording_ = false;
  int recordSeconds_ = 0;
  float realRecordSeconds_ = 0;
  std::shared_ptr<platform::dispatch::Queue> voiceQueue_;
  // Banner and guide.
  std::shared_ptr<JXChatBannerView> bannerView_;
  std::vector<std::shared_ptr<RecordDataModel>> mArrayNotifyRecords_;
  std::shared_ptr<platform::ui::View> guideView_;
};
