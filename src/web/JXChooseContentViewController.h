/*
 * Gathers picking and sending in one object: the controller answers the table, the strip of chosen
 * persons, the conversation list, the share dialog, the alert, the text field and the HTTP
 * request, so their callbacks meet in its fields. The kind, the choice mode and the content to
 * send can be set from outside, and the kind is held as a plain number that later decisions read.
 * A choice leaves through a weakly held delegate whose methods do nothing by default, or as a
 * notification carrying a small record of target and content. Clients and views of the sending
 * half are fields because their answers arrive in later calls.
 */
#pragma once
// The one screen through which the user picks persons or a conversation as
// the target of an action, by its kind:
//   0 new chat, 1 persons to add, 2 content shared in, 3 a forward,
//   4 a status or a web page, 5 the web page's person picker.
// Over the contacts base (search bar, server search) it shows two shortcuts
// ("我的部门" with an organisation, "已有会话"), the favourites and either
// the recent contacts or everyone by initial, and a strip of the chosen
// persons whose start button confirms. The sending half (the share dialog,
// the new group, the messages, the way back) is in the "+Send" file.
#include "contacts/JXContentViewController.h"
#include "contacts/JXSelectPersonsView.h"
#include "contacts/QZContactGroupDataModel.h"
#include "lorvist_common/net/GroupDataModel.h"
#include "module/JXGroupTimelineViewController.h"
#include "platform/core/Value.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextField.h"
#include "web/JXForwardDataModel.h"
#include "web/JXShareDataModel.h"
#include "web/JXShareView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ContactClient;
// Named ahead of its definition because the delegate interface below takes references to it. The
// other two types are only held through shared_ptr here, so code that calls into them needs their
// own headers.
class JXChooseContentViewController;
class JXShareStartView;

// Every method is optional.
class JXChooseContentViewControllerDelegate {
 public:
  using Persons = std::vector<std::shared_ptr<PersonSimpleDataModel>>;
  virtual ~JXChooseContentViewControllerDelegate() = default;
  // The empty bodies are what makes a method optional. An implementer whose signature differs in a
  // detail would leave the empty body in force without an error, so mark each implementation
  // override.
  virtual void chooseContentViewGroup(JXChooseContentViewController&, const std::shared_ptr<GroupDataModel>&) {}
  virtual void chooseContentViewPerson(JXChooseContentViewController&, const std::shared_ptr<PersonSimpleDataModel>&) {}
  virtual void chooseContentViewPersons(JXChooseContentViewController&, const Persons&) {}
  virtual void popViewController() {}
  virtual void cancelChoosePerson() {}
};

// What the forward notifications carry: the target and the record. Posted
// as the notification's object; the user info holds "forwardDM" too when
// there is a record, as its dictionary form for observers that read values.
struct JXForwardNotice {
  // All three pointers start null, so an observer has to test the one it wants before using it.
  // They share ownership, so an observer that keeps the notice keeps the records alive too.
  std::shared_ptr<GroupDataModel> group;
  std::shared_ptr<PersonSimpleDataModel> person;
  std::shared_ptr<JXForwardDataModel> forwardDM;
};

class JXChooseContentViewController : public JXContentViewController,
                                      public JXSelectPersonsViewDelegate,
                                      public JXSelectPersonsViewDataSource,
                                      public JXGroupTimelineViewControllerDelegate,
                                      public JXShareViewDelegate,
                                      public platform::ui::AlertViewDelegate,
                                      public platform::ui::TextFieldDelegate,
                                      public platform::net::HttpRequestDelegate {
 public:
  // The numbers are what type() returns and setType() takes as a plain int, so renumbering an
  // entry changes the meaning of any number passed directly.
  enum JXChooseContentType { kNewChat = 0, kAddMembers = 1, kShareIn = 2, kForward = 3, kShareStatus = 4, kBridge = 5 };

  static constexpr const char* kTitle = "选择联系人";
  static constexpr const char* kClose = "关闭";
  static constexpr const char* kMyDepartment = "我的部门";
  static constexpr const char* kExistingChats = "已有会话";
  static constexpr const char* kDepartmentIcon = "college_img_apartment";
  static constexpr const char* kExistingChatsIcon = "college_img_group.png";
  static constexpr const char* kFavourites = "★ 收藏联系人";
  static constexpr const char* kFavouritesIndex = "★";
  static constexpr const char* kRecent = "最近联系人";
  static constexpr int kRecentLimit = 30;
  static constexpr const char* kOthersSection = "#";
  static constexpr const char* kAddUserEvent = "session_adduser";
  static constexpr double kStripHeight = 44;
  static constexpr double kTopRowHeight = 50;
  static constexpr double kPersonRowHeight = 65;
  static constexpr double kHeaderHeight = 25;

  // These texts are the identity of a notification, so the poster and its observers have to use
  // the same constant. The last one is "shareStatus", without the "Message" ending that the other
  // three texts have.
  static constexpr const char* kForwardGroupMessage = "forwardGroupMessage";
  static constexpr const char* kForwardPersonMessage = "forwardPersonMessage";
  static constexpr const char* kShareGroupMessage = "shareGroupMessage";
  static constexpr const char* kShareStatusMessage = "shareStatus";

  // The sending half's texts.
  static constexpr const char* kSending = "发送中...";
  static constexpr const char* kCreating = "正在创建群组...";
  static constexpr const char* kSendFailed = "发送失败";
  static constexpr const char* kCreateFailed = "创建失败";
  static constexpr const char* kConfirmTitle = "确定发送给：";
  static constexpr const char* kNo = "否";
  static constexpr const char* kYes = "是";
  static constexpr double kFailureSeconds = 1.0;
  static constexpr double kFieldLift = 120;
  static constexpr double kCallbackTimeout = 300;

  // Type 0, single choice.
  static std::shared_ptr<JXChooseContentViewController> init();
  // Multiple choice.
  static std::shared_ptr<JXChooseContentViewController> initWithType(int type);
  // The one factory that can give a kind other than 0 in single choice without a later
  // setIsMult(false), as initWithType() starts in multiple choice.
  static std::shared_ptr<JXChooseContentViewController> initWithTypeIsMult(int type, bool isMult);
  ~JXChooseContentViewController() override;

  int type() const { return type_; }
  // Only stores the number. Nothing is rebuilt here, so sections already in dataArray_ and
  // indexsArray_ stay as they were until something else fills them again.
  void setType(int type) { type_ = type; }
  bool isMult() const { return isMult_; }
  void setIsMult(bool mult) { isMult_ = mult; }
  const std::shared_ptr<JXShareDataModel>& shareData() const { return shareData_; }
  // Takes over a shared pointer and not a copy of the record, so changes the caller makes to the
  // record later are seen here as well. Passing null clears the field.
  void setShareData(std::shared_ptr<JXShareDataModel> data) { shareData_ = std::move(data); }
  const std::shared_ptr<JXForwardDataModel>& forwardData() const { return forwardData_; }
  void setForwardData(std::shared_ptr<JXForwardDataModel> data) { forwardData_ = std::move(data); }
  // Gives null when no delegate was set or when it has been destroyed, so test the result before
  // each use. Holding the returned pointer keeps the delegate alive for the length of a call.
  std::shared_ptr<JXChooseContentViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<JXChooseContentViewControllerDelegate> d) { delegate_ = std::move(d); }
  const std::shared_ptr<JXSelectPersonsView>& selectPersonsView() const { return selectPersonsView_; }
  // A reference to the live list, not a snapshot: copy it before doing anything that may refill
  // the sections while the list is being walked.
  const std::vector<std::shared_ptr<QZContactGroupDataModel>>& dataArray() const { return dataArray_; }
  const std::vector<std::string>& indexsArray() const { return indexsArray_; }
  // Returned by value, so a list fetched earlier does not follow later changes of the screen's
  // state.
  std::vector<std::string> topSectionNames() const;
  std::vector<std::string> topSectionImageNames() const;
  // Worked out from type_ on every call, so it follows setType() at once. For example, kForward
  // (3) gives true while kShareIn (2), kShareStatus (4) and kBridge (5) give false, as does a
  // number outside the enum.
  bool shouldBlockCurrentUser() const { return type_ == kNewChat || type_ == kAddMembers || type_ == kForward; }

  // The sending half's state.
  const std::shared_ptr<GroupDataModel>& group() const { return group_; }
  // Persons is not taken from JXChooseContentViewControllerDelegate, which this class does not
  // inherit; the name has to come from a base or an enclosing scope. Both have to stay the same
  // vector type for a list to pass to the delegate unchanged.
  const Persons& wantCreateChatPersons() const { return wantCreateChatPersons_; }
  const std::shared_ptr<JXShareStartView>& shareView() const { return shareView_; }
  const std::shared_ptr<platform::ui::ProgressHud>& progressHud() const { return progressHud_; }
  bool needSendLeaveMessage() const { return needSendLeaveMessage_; }
  const std::shared_ptr<platform::ui::AlertView>& confirmAlert() const { return confirmAlert_; }

  // Where a share callback may be posted: an allowed origin of the web side
  // (the company's servers, the configured list).
  static bool callbackAddressAllowed(const std::string& address);
  // The address back to the sharing application: "ovr<appId>://" for an id
  // of letters, digits, "+", "-" and "." only; nothing for any other.
  static std::optional<std::string> wayBackAddress(const std::string& appId);
  // The person sections by initial: A to Z, then "#" for the others.
  static std::vector<std::shared_ptr<QZContactGroupDataModel>> groupArrayWithPersons(const Persons& persons);
  // The type-4 alert's message for chosen persons.
  static std::string confirmMessageForPersons(const Persons& persons);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  // Replaces the base's reload with nothing. A call made through the base class also ends here, so
  // it cannot refresh this screen's sections.
  void reloadContents() override {}
  void setShowType(int showType);
  void loadContactsView();

  // The table.
  int numberOfSectionsInTableView(platform::ui::TableView&) override;
  int tableViewNumberOfRowsInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                              const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                         const platform::ui::IndexPath&) override;
  std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, int section) override;
  std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override;
  void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath&) override;

  // The strip.
  void selectPersonViewDidConfirm(const Persons& persons) override;
  void selectPersonViewDidAddPerson(const std::shared_ptr<PersonSimpleDataModel>& person) override;
  void selectPersonsViewDidDeletePerson(const std::shared_ptr<PersonSimpleDataModel>& person) override;
  // The existing conversations.
  void groupTimelineGroup(JXGroupTimelineViewController& list, const std::shared_ptr<GroupDataModel>& group) override;

  void finishSelectGroup(const std::shared_ptr<GroupDataModel>& group);
  void finishSelectPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  void cancel();

  // ---- the sending half ----
  void showShareStartView(bool show);
  void beforeCreateChatWithPersons(const Persons& persons);
  void shareViewClickedButtonAtIndex(JXShareView& view, int index) override;
  void createChatWithPersons(const Persons& persons);
  // The client is passed along with its result, which lets the handler compare it with the one in
  // createChatClient_ and tell a current answer from that of a replaced request.
  void createChatDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void applicationCallback();
  void applicationShared();
  // Both ids have the same type, so the compiler will not notice if they are swapped: the group
  // comes first, the user second, and std::nullopt stands for the one that does not apply.
  void sendShareStatusWithGroupIdOrUserId(const std::optional<std::string>& groupId,
                                          const std::optional<std::string>& userId);
  void sendMessageDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  void textFieldDidBeginEditing(platform::ui::TextField&) override;
  void textFieldDidEndEditing(platform::ui::TextField&) override;
  bool textFieldShouldClear(platform::ui::TextField&) override { return true; }
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void requestFinished(const std::shared_ptr<platform::net::HttpRequest>& request) override;
  void requestFailed(const std::shared_ptr<platform::net::HttpRequest>& request) override;
  void hudWasHidden(platform::ui::ProgressHud& hud) override;

 protected:
  // Protected, so outside code gets an instance from the static factories, already owned by a
  // shared_ptr. std::make_shared cannot reach this constructor for the class itself, only by way
  // of a derived type.
  JXChooseContentViewController() = default;

 private:
  // Needs an object already owned by a shared_ptr, so it is of no use in a constructor or
  // destructor.
  std::shared_ptr<JXChooseContentViewController> self();
  void getAllContactData();
  void getRecentlyContactData();
  void toggle(const std::shared_ptr<PersonSimpleDataModel>& person, const std::string& attribute);
  void markVisiblePerson(const std::shared_ptr<PersonSimpleDataModel>& person, bool checked);
  void openOrganisationChooser();
  void openExistingConversations();
  void lookUpParticipant();
  void personInfoDidReceivedResult(const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result);
  void postForward(const std::shared_ptr<GroupDataModel>& group, const std::shared_ptr<PersonSimpleDataModel>& person);
  // The follow-up is taken by value and may be kept beyond this call. Let it capture what it needs
  // by value, since references to the caller's locals could be gone by the time it runs.
  void closeChooser(bool animated, std::function<void()> then);
  void goBackToSharingApplication();
  // Sending-half helpers.
  void ensureShareView();
  void confirmShareToPerson(const std::shared_ptr<PersonSimpleDataModel>& person);
  void showConfirmAlert(const std::string& message);
  std::shared_ptr<platform::ui::ProgressHud> hud();
  void showOverlay(const std::string& label, bool textOnly);
  void showFailure(const std::string& label);
  void dropOverlay();
  // Takes the two ids in the same order as sendShareStatusWithGroupIdOrUserId(). An empty param
  // means that there is none, which is different from a param holding a null Value.
  void sendText(const std::optional<std::string>& groupId, const std::optional<std::string>& userId,
                const std::string& text, int msgType, const std::optional<platform::Value>& param);
  void sendPicture(const std::optional<std::string>& groupId, const std::optional<std::string>& userId,
                   const std::string& base64);
  void askCallbackOrSend();
  void handleCallbackAnswer(const std::string& body, bool ok);

  // The defaults of this field and the next, 0 and false, are the same pair that init() promises:
  // a new chat in single choice.
  int type_ = 0;
  bool isMult_ = false;
  std::shared_ptr<JXShareDataModel> shareData_;
  std::shared_ptr<JXForwardDataModel> forwardData_;
  // Weak, so that a delegate which owns this chooser does not form a cycle with it that would keep
  // both alive.
  std::weak_ptr<JXChooseContentViewControllerDelegate> delegate_;
  std::shared_ptr<JXSelectPersonsView> selectPersonsView_;
  std::vector<std::shared_ptr<QZContactGroupDataModel>> dataArray_;
  std::vector<std::string> indexsArray_;
  std::shared_ptr<ContactClient> personInfoClient_;

  std::shared_ptr<GroupDataModel> group_;
  Persons wantCreateChatPersons_;
  std::shared_ptr<JXShareStartView> shareView_;
  std::shared_ptr<platform::ui::ProgressHud> progressHud_;
  // Separate fields, so creating a group and sending a message can each have a client at the same
  // time. Assigning a new client drops this object's hold on the former one.
  std::shared_ptr<ContactClient> createChatClient_, sendMessageClient_;
  bool needSendLeaveMessage_ = false;
  std::shared_ptr<platform::ui::AlertView> confirmAlert_;
  std::shared_ptr<platform::net::HttpRequest> callbackRequest_;
  bool liftedForField_ = false;
};
