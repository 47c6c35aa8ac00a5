#pragma once
// One row of the chat's message table: the message drawn as a bubble chosen
// by its type (tip line, text, voice, picture, attachment card, news or
// to-do card, shared link, file), left for received and right for sent
// messages, with the time header, the sender's avatar and name, the send
// state (spinner, failed mark), the unread dot of voice messages and the
// source-application line. Every size comes from the row's
// BubbleDataInternal, worked out by the chat screen; the cell only places
// its views. Taps open pictures, files, links, articles and persons.
#include "contacts/JXPersonHeaderView.h"
#include "lorvist/Controller/Chat/BubbleDataInternal.h"
#include "lorvist/Controller/Chat/BubbleImageView.h"
#include "lorvist/Controller/Chat/BubbleTitleLabel.h"
#include "lorvist/Controller/Chat/BubbleVoiceView.h"
#include "lorvist/Controller/Chat/JXNewsImage.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist/Controller/Chat/JXRoundProgressView.h"
#include "lorvist/Controller/Chat/QZBubbleCellNewButton.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "lorvist_common/net/JXWbClient.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class JXChatViewController;

class BubbleTableViewCell : public platform::ui::TableViewCell,
                            public BubbleImageViewForwardDelegate,
                            public JXPersonHeaderViewDelegate,
                            public platform::ui::LinkLabelDelegate,
                            public QZExpressionLabelDelegate,
                            public platform::ui::AlertViewDelegate {
 public:
  static constexpr const char* kReuseIdentifierPrefix = "tblBubbleCell";
  static constexpr const char* kSourceFormat = "来自:  %@";
  static constexpr const char* kJoinGroupTitle = "入群申请";
  static constexpr const char* kJoinGroupAgree = "同意";
  static constexpr const char* kJoinGroupRefuse = "驳回";
  static constexpr const char* kHandledTitle = "温馨提示";
  static constexpr const char* kHandledMessage = "您已经审批过了";
  static constexpr const char* kOk = "确定";
  static constexpr int kJoinGroupAlertTag = 1111;

  static std::shared_ptr<BubbleTableViewCell> initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle style,
                                                                           const std::string& reuseIdentifier);
  BubbleTableViewCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~BubbleTableViewCell() override;
  // The kind of row a message is drawn in (type, direction and the layout's
  // variant): cells are reused among the messages of one kind.
  static std::string reuseIdentifierForRecord(const RecordDataModel& record);

  const std::shared_ptr<BubbleDataInternal>& dataInternal() const { return dataInternal_; }
  void setDataInternal(std::shared_ptr<BubbleDataInternal> data);
  void setFrame(const platform::ui::Rect& frame) override;
  std::shared_ptr<JXChatViewController> chatViewController() const { return chatViewController_.lock(); }
  void setChatViewController(const std::shared_ptr<JXChatViewController>& chat);
  std::shared_ptr<BubbleImageViewDelegate> msgDeleteDelegate() const { return msgDeleteDelegate_.lock(); }
  void setMsgDeleteDelegate(std::weak_ptr<BubbleImageViewDelegate> d);
  int row_index = 0;
  std::string highlightText;
  bool isSpeechFirstRead = false;
  std::string totaskSource;
  unsigned currentButtonIndex = 0;

  void setupInternalData();
  void setUIComponentHidden(const RecordDataModel& record);
  void setupPicture();
  void setupFileData();
  // The bubble tap of the next voice message, on the next turn.
  void manuStartPlayAudio();
  void unreadTap() {}

  // Taps.
  void bubbleBtnTapPressed();
  void cancelBubbleImageHighlighted();
  void openImageView();
  void newsclick(platform::ui::Control& sender);
  void eventClick(platform::ui::Control& sender);
  void openWithUrlAppIdTitleShare(const std::string& url, const std::string& appId, const std::string& title,
                                  const std::shared_ptr<PUXBaseDataModel>& share);
  void openLightAppWithUrlAppIdTitleShare(const std::string& url, const std::string& appId, const std::string& title,
                                          const std::shared_ptr<PUXBaseDataModel>& share);
  void fileButtonClick();
  // ---- voice ----
  // A voice not on the device is fetched ("getFile"), kept scrambled as
  // "<message id>.jx" and played; a failed fetch marks the row (state 2), a
  // file that does not decode marks it too (msgPlayType 1).
  void getContent();
  void getContentDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void getContentSuccess(const platform::Data& data);
  void getContentFailue();
  // Decodes once per row (off main), then hands over to the shared player.
  void play(const std::string& path);
  void playIdentifierCell(const std::optional<platform::Data>& data, const std::shared_ptr<const std::string>& identifier,
                          const std::shared_ptr<BubbleTableViewCell>& cell);
  const std::optional<platform::Data>& playData() const { return playData_; }
  const std::shared_ptr<ContactClient>& getContentClient() const { return getContentClient_; }
  // ---- message actions ----
  static constexpr const char* kCopyTitle = "复制";
  static constexpr const char* kCollectTitle = "收藏";
  static constexpr const char* kDeleteTitle = "删除";
  static constexpr const char* kLongPressSource = "长按消息";
  static constexpr const char* kCollectNotification = "File_Notify_CollectFile";
  static constexpr const char* kJoinApproved = "审批入群成功";
  static constexpr const char* kJoinApprovalFailed = "审批入群失败";
  void bubbleBtnLongPressed(platform::ui::GestureRecognizer& recognizer);
  // The article menu of a news card: "删除" only.
  void newButtonLongPressed(platform::ui::GestureRecognizer& recognizer);
  // The bubble's edit menu: none while the message is being sent.
  void longPressLogic();
  void willHideEditMenu();
  bool bubbleForwardAction(const std::string& actionName) override;
  void collect();
  void stowFileDidReceivedResult(const std::shared_ptr<JXWbClient>& client, const PUXConnectResult& result);
  // The failed mark: the same record goes out again.
  void reSend();
  void actionBtnPressed(platform::ui::Control& button);
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void addGroupDidReceivedResult(const std::shared_ptr<TesselClient>& client, const PUXConnectResult& result);
  // A join-group card's state, in the record and the store.
  static constexpr const char* kJoinRequestHandled = "done";
  static void keepJoinRequestTodo(RecordDataModel& record, const std::string& todoStatus);
  const std::shared_ptr<platform::ui::ProgressHud>& hud();
  static std::shared_ptr<platform::ui::ViewController> getCurrentVC();
  void setAddGroupAry(std::vector<std::string> fields) { addGroupAry_ = std::move(fields); }

  // The parts of the last join-group link.
  const std::vector<std::string>& addGroupAry() const { return addGroupAry_; }

  void personHeaderClickedPerson(JXPersonHeaderView& view, const std::shared_ptr<PersonSimpleDataModel>& person) override;
  bool linkLabelShouldFollowLink(platform::ui::LinkLabel& label, const std::string& url) override;
  void expressionLabelDidClickUrl(QZExpressionLabel& label, const std::string& url) override;
  void expressionLabelDidClickPhoneNumber(QZExpressionLabel& label, const std::string& number) override;
  void expressionLabelDidClickEmail(QZExpressionLabel& label, const std::string& email) override;
  void expressionLabelDidClickKeyword(QZExpressionLabel& label, const std::string& keyword) override;

  // Views.
  const std::shared_ptr<BubbleTitleLabel>& headerLabel() const { return headerLabel_; }
  const std::shared_ptr<JXPersonHeaderView>& headerView() const { return headerView_; }
  const std::shared_ptr<BubbleImageView>& bubbleImage() const { return bubbleImage_; }
  const std::shared_ptr<platform::ui::LinkLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<QZExpressionLabel>& textContentLabel() const { return textContentLabel_; }
  const std::shared_ptr<BubbleVoiceView>& voiceView() const { return voiceView_; }
  const std::shared_ptr<platform::ui::ImageView>& thumbnailImageView() const { return thumbnailImageView_; }
  const std::shared_ptr<platform::ui::ImageView>& redDotImageView() const { return redDotImageView_; }
  const std::shared_ptr<platform::ui::Button>& sendFailueButton() const { return sendFailueButton_; }
  const std::shared_ptr<platform::ui::ActivityIndicatorView>& activityIndicatorView() const { return activityIndicatorView_; }
  const std::shared_ptr<JXRoundProgressView>& roundProgressView() const { return roundProgressView_; }
  const std::shared_ptr<platform::ui::Button>& actionButton1() const { return actionButton1_; }
  const std::shared_ptr<platform::ui::Button>& actionButton2() const { return actionButton2_; }
  const std::shared_ptr<platform::ui::ImageView>& newsview() const { return newsview_; }
  const std::shared_ptr<JXNewsImage>& newsimage() const { return newsimage_; }
  const std::shared_ptr<platform::ui::View>& newsbackview() const { return newsbackview_; }
  const std::shared_ptr<platform::ui::View>& backview() const { return backview_; }
  const std::shared_ptr<platform::ui::View>& line1() const { return line1_; }
  const std::shared_ptr<platform::ui::Label>& newstitle() const { return newstitle_; }
  const std::shared_ptr<platform::ui::Label>& newscontent() const { return newscontent_; }
  const std::shared_ptr<platform::ui::Label>& newsdate() const { return newsdate_; }
  const std::shared_ptr<platform::ui::Label>& cny() const { return cny_; }
  const std::shared_ptr<platform::ui::View>& businessview() const { return businessview_; }
  const std::shared_ptr<platform::ui::View>& collectview() const { return collectview_; }
  const std::shared_ptr<platform::ui::View>& payview() const { return payview_; }
  const std::shared_ptr<platform::ui::ImageView>& opinionview() const { return opinionview_; }
  const std::shared_ptr<platform::ui::Label>& user() const { return user_; }
  const std::shared_ptr<QZBubbleCellNewButton>& newsbtn() const { return newsbtn_; }
  const std::shared_ptr<platform::ui::View>& shareBackgroundView() const { return shareBackgroundView_; }
  const std::shared_ptr<platform::ui::Label>& shareTitleLabel() const { return shareTitleLabel_; }
  const std::shared_ptr<platform::ui::ImageView>& shareThumbImageView() const { return shareThumbImageView_; }
  const std::shared_ptr<platform::ui::Label>& shareSourceAppLabel() const { return shareSourceAppLabel_; }
  const std::array<std::shared_ptr<platform::ui::Button>, 3>& eventButtons() const { return eventButtons_; }
  const std::shared_ptr<platform::ui::View>& eventLine() const { return eventLine_; }
  const std::shared_ptr<platform::ui::View>& fileBackgroundView() const { return fileBackgroundView_; }
  const std::shared_ptr<platform::ui::Label>& fileSize() const { return fileSize_; }
  const std::shared_ptr<platform::ui::Button>& fileButton() const { return fileButton_; }
  // The picture's address asked of the loader by the last picture layout.
  const std::optional<std::string>& pictureAddress() const { return pictureAddress_; }
  // Fits a loaded picture into the bubble: the size a picture is drawn at.
  static platform::ui::Size fittedPictureSize(platform::ui::Size picture);
  // Applies a loaded picture's size to the row and the bubble.
  void pictureDidLoad(platform::ui::Size size, double top);

 private:
  void buildViews();
  void makeViewsOfKind(int type);
  void makeAttachmentButtons();
  void makeCardViews();
  void makeLinkViews();
  void makeFileViews();
  std::shared_ptr<platform::ui::View> whiteBackgroundUnderText();
  void installMessageActions();
  // The countdown of a time-limited text, from its parameter.
  void setupCountdown(const RecordDataModel& record, bool sent);
  double topOffset() const;
  bool isSent() const;
  void placeBubbleBesideAvatar(double top);
  void layoutTip(double top);
  void layoutText(double top);
  void layoutVoice(double top);
  void layoutAttachment(double top);
  void layoutLink(double top);
  void layoutCard();
  void layoutSeveralArticles(const std::vector<std::shared_ptr<MessageNewsEachDataModel>>& list);
  void layoutSingleArticle(const MessageNewsEachDataModel& article, bool withPicture);
  void layoutTodo(const MessageNewsEachDataModel& article);
  void layoutEventButtons(const MessageNewsEachDataModel& article);
  void placePicture(double top);
  void pushScreen(const std::shared_ptr<platform::ui::ViewController>& screen);
  std::shared_ptr<MessageNewsDataModel> newsParam() const;

  std::shared_ptr<BubbleDataInternal> dataInternal_;
  // Voice: the decoded voice of this row's message and the identity the
  // player knows it by, both dropped when the row shows another message.
  std::optional<platform::Data> playData_;
  std::shared_ptr<const std::string> playIdentifier_;
  const RecordDataModel* playRecord_ = nullptr;
  std::shared_ptr<ContactClient> getContentClient_;
  // The message whose voice the fetch under way is for.
  std::shared_ptr<RecordDataModel> fetchRecord_;
  std::weak_ptr<JXChatViewController> chatViewController_;
  std::weak_ptr<BubbleImageViewDelegate> msgDeleteDelegate_;
  std::vector<std::string> addGroupAry_;
  std::optional<std::string> pictureAddress_;
  std::shared_ptr<JXWbClient> client_;
  std::shared_ptr<TesselClient> addGroupClient_;
  // The join-group card answered last, and its state before: the answer is
  // kept at once and given back if the server refuses it.
  std::shared_ptr<RecordDataModel> addGroupRecord_;
  std::string addGroupTodoBefore_;
  std::shared_ptr<platform::ui::ProgressHud> hud_;

  std::shared_ptr<BubbleTitleLabel> headerLabel_;
  std::shared_ptr<JXPersonHeaderView> headerView_;
  std::shared_ptr<BubbleImageView> bubbleImage_;
  std::shared_ptr<platform::ui::LinkLabel> contentLabel_;
  std::shared_ptr<QZExpressionLabel> textContentLabel_;
  std::shared_ptr<BubbleVoiceView> voiceView_;
  std::shared_ptr<platform::ui::ImageView> thumbnailImageView_, redDotImageView_;
  std::shared_ptr<platform::ui::Button> sendFailueButton_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicatorView_;
  std::shared_ptr<JXRoundProgressView> roundProgressView_;
  std::shared_ptr<platform::ui::Button> actionButton1_, actionButton2_;
  std::shared_ptr<platform::ui::ImageView> newsview_;
  std::shared_ptr<JXNewsImage> newsimage_;
  std::shared_ptr<platform::ui::View> line1_, backview_, newsbackview_;
  std::shared_ptr<platform::ui::Label> newstitle_, newscontent_, newsdate_, cny_, user_;
  std::shared_ptr<platform::ui::View> businessview_, collectview_, payview_;
  std::shared_ptr<platform::ui::Label> buscontent_, collectcontent_, paycontent_;
  std::shared_ptr<platform::ui::ImageView> opinionview_, arrowView_;
  std::shared_ptr<QZBubbleCellNewButton> newsbtn_;
  bool newsbtnPressable_ = false;
  // Gives an article button of a news card its long press and delegates.
  void makeArticleButton(QZBubbleCellNewButton& button);
  std::shared_ptr<platform::ui::View> shareBackgroundView_;
  std::shared_ptr<platform::ui::Label> shareTitleLabel_;
  std::shared_ptr<platform::ui::ImageView> shareThumbImageView_;
  std::shared_ptr<platform::ui::Label> shareSourceAppLabel_;
  std::array<std::shared_ptr<platform::ui::Button>, 3> eventButtons_;
  std::shared_ptr<platform::ui::View> eventLine_, fileBackgroundView_;
  std::shared_ptr<platform::ui::Label> fileSize_;
  std::shared_ptr<platform::ui::Button> fileButton_;
};
