/*
 * Runs one conversation screen: a message table, an input bar under it, and a plus board and emoji
 * panel that come up from the bottom. The static initialisers settle the group, mode and public
 * flag before a view exists; viewDidLoad then builds the views and asks the database for the first
 * page. Vertical layout hangs on three resting values, the table's height and the tops of the bar
 * and the board, and an opening keyboard or board takes its height off these. The flags
 * inputBoardShow_, keyboardShow_ and emojiBoardShow_ steer the button handlers. Observers and the
 * unsent draft follow the appear and disappear calls.
 */
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Controller/Chat/PUXAudioPlayer.h"

#include "lorvist/Controller/Chat/BubbleTableViewCell.h"

#include "contacts/JXSelectPersonsView.h"
#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/Views/EmojiModal.h"
#include "dazarur_common/Classes/Views/JXUnreadImageView.h"
#include "dazarur_common/Classes/Views/QZExpressionInputView.h"
#include "contacts/JXPersonDetailViewController.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist/Controller/Chat/JXChatDetailViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "lorvist_common/tool/PUXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/media/PhotoBrowser.h"
#include "platform/ui/Color.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "lorvist/Controller/Chat/JXChatSearchViewController.h"
#include "platform/ui/Screen.h"
#include "web/QZWebViewController.h"

#include <cstdio>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

constexpr const char* kChatViewControllerTag = "JXChatViewController";
// viewWillAppear observes this name in the normal mode and the next one in the others.
// viewWillDisappear removes both, so it need not know which was chosen.
constexpr const char* kChatNeedUpdate = "needUpdate";
constexpr const char* kChatPubNeedUpdate = "pubNeedUpdate";
constexpr const char* kChatHideKeyboard = "HidekeyBord";
// A conversation whose first participant is this account opens with its plus board up.
constexpr const char* kChatBoardFirstAccount = "JX-0060b6fb-b5e9-4764-a36d-e3be66276586";

// Turns a 0 to 255 grey level into the 0 to 1 scale that Color takes, so 244 becomes about 0.957.
Color chatGrey(int v) { return Color::colorWithWhiteAlpha(v / 255.0, 1); }

double chatScreenWidth() { return platform::ui::Screen::mainScreen().bounds().size.width; }
double chatScreenHeight() { return platform::ui::Screen::mainScreen().bounds().size.height; }

}  // namespace

// ---------------------------------------------------------------------------
// Initialisers

std::shared_ptr<JXChatViewController> JXChatViewController::init() {
  // self() hands out shared pointers to this object, so a shared_ptr has to own it from the start.
  auto chat = std::shared_ptr<JXChatViewController>(new JXChatViewController);
  // While this is false, keyboardWillChangeFrame leaves the layout alone.
  chat->shouldChangeTextField_ = true;
  chat->limitSatrt_ = 0;
  return chat;
}

// Catches whatever is still registered if the controller goes without a viewWillDisappear. The
// observer blocks hold weak pointers, so a late notice does nothing.
JXChatViewController::~JXChatViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The other two initialisers end up here. It touches no view, so the chat can be prepared well
// before it is shown; a null group gives a null result.
std::shared_ptr<JXChatViewController> JXChatViewController::initWithGroupPubAccountMode(
    const std::shared_ptr<GroupDataModel>& group, const std::shared_ptr<PubAccountDataModel>& pubAccount, int mode) {
  if (!group) {
    platform::log::error(kChatViewControllerTag, "group is nil.");
    return nullptr;
  }
  auto chat = init();
  chat->group_ = group;
  // Public-account conversations carry a menu or an id beginning "JX-".
  if (!group->menu().empty()) {
    chat->issending_ = false;
    chat->ispublic_ = true;
  }
  // find accepts "JX" at any position, so an id such as "abJX1" makes the chat public just as
  // "JX-1" does.
  if (group->groupId().find("JX") != std::string::npos) chat->ispublic_ = true;
  // This person carries only the conversation's id; name and photo are not filled in here.
  chat->detailPerson_ = PersonSimpleDataModel::init();
  chat->detailPerson_->setPersonId(group->groupId());
  chat->pubAccount_ = pubAccount;
  chat->chatMode_ = mode;
  chat->titleText_ = titleForGroup(*group);
  chat->reloadMenuData(group);
  return chat;
}

// Prefers the stored conversation with this person and builds a new one in memory only when the
// database has none, so an existing history is picked up again.
std::shared_ptr<JXChatViewController> JXChatViewController::initWithParticipant(
    const std::shared_ptr<PersonSimpleDataModel>& person) {
  if (!person) {
    platform::log::error(kChatViewControllerTag, "person is nil.");
    return nullptr;
  }
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  // Either sign is enough: the account's status or "JX" in its id. The answer decides which query
  // runs and which type a new group gets.
  bool isPublic = person->isPublicAccount() || person->personId().find("JX") != std::string::npos;
  std::shared_ptr<GroupDataModel> group =
      isPublic ? dao->queryPublicGroupWithPublicPersonId(person->personId()) : dao->queryPrivateGroupWithPerson(person);
  if (!group) {
    // A new group takes its type, name and, for a public account, its menu from the person. The
    // menu must be set before the shared initialiser runs, since that reads it.
    group = GroupDataModel::initWithParticipant(person);
    group->setGroupType(isPublic ? GroupDataModel::kPublicAccount : GroupDataModel::kOneToOne);
    group->setGroupName(person->personName());
    if (isPublic) group->setMenu(person->menu());
  }
  // The group cannot be null by now, so the result is used without a check.
  auto chat = initWithGroupPubAccountMode(group, nullptr, kChatModeNormal);
  // The person has the last word here: this overwrites what the shared initialiser worked out from
  // the group's menu and id.
  chat->ispublic_ = isPublic;
  return chat;
}

std::shared_ptr<JXChatViewController> JXChatViewController::initWithPubAccount(
    const std::shared_ptr<PubAccountDataModel>& pubAccount) {
  if (!pubAccount) {
    platform::log::error(kChatViewControllerTag, "pubAccount is nil.");
    return nullptr;
  }
  // The account is dressed up as a person with the public bit set, so that the lookup in
  // initWithParticipant can be reused. Missing optional fields become empty strings.
  auto person = PersonSimpleDataModel::init();
  person->setPersonId(pubAccount->publicId().value_or(""));
  person->setPersonName(pubAccount->name().value_or(""));
  person->setPhotoUrl(pubAccount->photoUrl().value_or(""));
  person->setStatus(PersonSimpleDataModel::kPublicAccountBit);
  auto chat = initWithParticipant(person);
  // Set afterwards because initWithParticipant passes a null account on. The mode stays
  // kChatModeNormal, so publicId() still answers nullopt for this chat.
  chat->pubAccount_ = pubAccount;
  chat->ispublic_ = true;
  return chat;
}

void JXChatViewController::setGroup(const std::shared_ptr<GroupDataModel>& group) {
  // Compares pointers, not contents: another object for the same conversation goes through, while
  // handing back the current one does nothing.
  if (!group || group == group_) return;
  // The mark of a new group is carried over to the replacement, which may have been loaded without
  // it. The flag is only ever raised here, not lowered.
  if (group_ && group_->isNewGroup()) group->setIsNewGroup(true);
  group_ = group;
  updateViews();
}

std::string JXChatViewController::titleForGroup(const GroupDataModel& group) {
  if (group.groupType() != GroupDataModel::kMultiPerson) return group.groupName();
  // One is added to the participant count, so a group called Team with 4 participants reads
  // "Team(5人)". Other types show the bare name.
  return platform::format("%@(%d人)", {group.groupName(), static_cast<int>(group.participant().size()) + 1});
}

// Names at most three people and then gives the full count: with five participants the text holds
// the names at 0, 1 and 2 followed by 5. An empty list leaves just the question, and a null entry
// adds an empty name.
std::string JXChatViewController::forwardMessageForGroup(const GroupDataModel& group) {
  std::string message = kForwardAsk;
  const auto& people = group.participant();
  if (people.empty()) return message;
  message += people[0] ? people[0]->personName() : "";
  for (size_t i = 1; i < people.size() && i < 3; ++i)
    message += platform::format(kForwardMore, {people[i] ? people[i]->personName() : std::string()});
  message += platform::format(kForwardCount, {static_cast<int>(people.size())});
  return message;
}

void JXChatViewController::applyTitle() {
  // Without a group the title worked out earlier is kept.
  if (group_) titleText_ = titleForGroup(*group_);
  setTitle(titleText_);
}

// Gives nullopt for no group, no participants or a null first entry. Callers compare it straight
// with an optional holding an id, and nullopt equals none of those, so they need no check of their
// own.
std::optional<std::string> JXChatViewController::firstParticipantId() const {
  if (!group_ || group_->participant().empty() || !group_->participant().front()) return std::nullopt;
  return group_->participant().front()->personId();
}

std::optional<std::string> JXChatViewController::publicId() const {
  // The account's id counts only in the manager mode. Elsewhere the answer is nullopt, even when
  // pubAccount_ is set.
  if (chatMode_ != kChatModePublicManager || !pubAccount_) return std::nullopt;
  return pubAccount_->publicId();
}

// ---------------------------------------------------------------------------
// Layout

void JXChatViewController::loadView() {
  ViewController::loadView();
  // Holds the table, the bars and the board. The search strip is the exception: it goes into
  // view() just above this one.
  mainView_ = platform::ui::View::initWithFrame(view()->bounds());
  mainView_->setBackgroundColor(Color::clearColor());
  mainView_->setAutoresizingMask(2 | 16);
  view()->addSubview(mainView_);
}

void JXChatViewController::viewDidLoad() {
  using namespace platform::ui;
  const double W = chatScreenWidth(), H = chatScreenHeight();
  const bool todo = group_ && !group_->todoAvailable();
  barHeight_ = todo ? 0 : kBarHeight;
  const double B = barHeight_;
  // Agrees with the first filter button, which is built selected further down.
  if (todo) todotype_ = kTodoUndo;
  view()->setBackgroundColor(Color::whiteColor());
  applyTitle();
  auto me = self();

  // Analytics hooks.
  if (group_) {
    if (firstParticipantId() == std::optional<std::string>("JX-10000")) QZEventAnalysis::event("feedback_open");
    const int type = group_->groupType();
    // Types 3 and 8 are reported alike. A type outside these four leaves the pointer null, and no
    // event is sent.
    const char* kind = type == 1 ? "单人消息" : type == 2 ? "多人消息" : (type == 3 || type == 8) ? "公共号" : nullptr;
    if (kind) QZEventAnalysis::eventAttributes("session_open", platform::Value{{"type", kind}});
  }

  // Detail button.
  if (!isHistory_) {
    // Built even when the group allows no action, because updateViews may put it into the
    // navigation bar later.
    detailButton_ = Button::buttonWithType(ButtonType::Custom);
    detailButton_->setFrame({0, 0, 50, 50});
    const int kind = group_ && group_->groupType() == GroupDataModel::kMultiPerson ? 1 : 0;
    detailButton_->setImageForState(JXImageUtil::buttonChatDetailImageWithTypeState(kind, 0), kControlStateNormal);
    detailButton_->setImageForState(JXImageUtil::buttonChatDetailImageWithTypeState(kind, 1), kControlStateHighlighted);
    detailButton_->addTargetActionForControlEvents(me, &JXChatViewController::detail, kControlEventTouchUpInside, "detail:");
    if (group_ && group_->actionAvailable())
      navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(detailButton_));
  }

  // To-do filter bar.
  listview_ = ImageView::initWithFrame({0, 0, W, kFilterBarHeight});
  // Image views ignore touches by default, and the three filter buttons inside would be dead
  // without this. The input bar and the board need the same line.
  listview_->setUserInteractionEnabled(true);
  if (auto pattern = JXImageUtil::imageNamed("bg3")) listview_->setBackgroundColor(Color::colorWithPatternImage(pattern));
  for (int i = 1; i <= 3; ++i) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({W / 3 * (i - 1), 3, W / 3, 37});
    b->setImageForState(JXImageUtil::imageNamed("tu" + std::to_string(i)), kControlStateNormal);
    b->setImageForState(JXImageUtil::imageNamed("tu" + std::to_string(i) + "_1"), kControlStateSelected);
    // Gives tags 10, 11 and 12, which buttonSelected turns back into a filter and an index.
    b->setTag(9 + i);
    b->setSelected(i == 1);
    b->addTargetActionForControlEvents(me, &JXChatViewController::buttonSelected, kControlEventTouchUpInside, "buttonSelected:");
    listview_->addSubview(b);
    todoButtons_.push_back(b);
  }

  // Table.
  bubbleTableStartHeight_ = todo ? H - 20 - 44 - kFilterBarHeight : H - 20 - 44 - B;
  // bubbleTableStartHeight_ is the table's height with nothing open below it. For H = 568 and a
  // bar of 50 it is 568 - 20 - 44 - 50 = 454.
  bubbleTable_ = TableView::initWithFrame({0, todo ? kFilterBarHeight : 0, W, bubbleTableStartHeight_});
  bubbleTable_->setBackgroundColor(Color::clearColor());
  bubbleTable_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  bubbleTable_->setDataSource(me);
  bubbleTable_->setTableDelegate(me);
  mainView_->addSubview(bubbleTable_);
  // The filter bar exists in both layouts but is shown only in this one, so the unread badge below
  // can be attached to it without asking.
  if (todo) mainView_->addSubview(listview_);

  // Watermark.
  if (PUXSetting::sharedSetting()->openWaterMark()) {
    backImageView_ = ImageView::initWithFrame(mainView_->bounds());
    // The watermark lies over the table, so it must let taps and drags through to the messages.
    backImageView_->setUserInteractionEnabled(false);
    mainView_->addSubview(backImageView_);
  }

  // Table header.
  if (!todo) {
    // A new group gets a tappable prompt to name it where other chats have the spinner.
    // lastPageIndicatorView_ therefore stays unset for new groups and for the to-do layout.
    if (group_ && group_->isNewGroup()) {
      auto prompt = Button::buttonWithType(ButtonType::Custom);
      prompt->setFrame({0, 0, W, 70});
      prompt->setImageForState(JXImageUtil::imageNamed("dm_btn_qiming"), kControlStateNormal);
      prompt->setTitleForState(std::string(kNewGroupPrompt), kControlStateNormal);
      prompt->setTitleColorForState(chatGrey(109), kControlStateNormal);
      prompt->titleLabel()->setFont(Font::systemFontOfSize(14));
      prompt->addTargetActionForControlEvents(me, &JXChatViewController::toEditGroupName, kControlEventTouchUpInside,
                                              "toEditGroupName:");
      tableHeader_ = prompt;
    } else {
      tableHeader_ = View::initWithFrame({0, 0, W, 30});
      tableHeader_->setBackgroundColor(Color::clearColor());
      lastPageIndicatorView_ = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
      lastPageIndicatorView_->setHidesWhenStopped(true);
      lastPageIndicatorView_->setCenter({W / 2, 15});
      tableHeader_->addSubview(lastPageIndicatorView_);
    }
    bubbleTable_->setTableHeaderView(tableHeader_);
  }

  // Input bar.
  const double S = H - 20 - 44 - B;
  // The bar's resting top. Keyboard and board heights are subtracted from it, and changeBtnClick
  // moves it when the bar changes height.
  toolbarImageViewStartY_ = S;
  toolbarImageView_ = ImageView::initWithFrame({0, S, W, B});
  toolbarImageView_->setImage(JXImageUtil::chatToolBarBackgroundImage());
  toolbarImageView_->setUserInteractionEnabled(true);
  toolbarImageView_->setBackgroundColor(chatGrey(244));
  mainView_->addSubview(toolbarImageView_);
  toolbarMenuview_ = ImageView::initWithFrame({0, S + 50, W, B});
  toolbarMenuview_->setImage(JXImageUtil::chatToolBarBackgroundImage());
  toolbarMenuview_->setHidden(true);
  mainView_->addSubview(toolbarMenuview_);

  const int keyboardType = JXSetting::sharedSetting()->defaultChatKeyboardType;
  changeButton_ = Button::buttonWithType(ButtonType::Custom);
  changeButton_->setFrame({4.5, 8, 32, 32});
  // The tag holds the input mode: 0 while the text field shows, 1 while the hold-to-talk button
  // does. The saved setting runs the other way, with 1 for text.
  changeButton_->setTag(keyboardType == 1 ? 0 : 1);
  changeButton_->addTargetActionForControlEvents(me, &JXChatViewController::changeBtnClick, kControlEventTouchUpInside,
                                                 "changeBtnClick:");
  toolbarImageView_->addSubview(changeButton_);
  // Works out at 4.5 + 32 + 5 = 41.5. The record button and the text field both start here and
  // share the slot; setTextMode shows one of them at a time.
  const double afterChange = changeButton_->frame().origin.x + changeButton_->frame().size.width + 5;
  recordButton_ = Button::buttonWithType(ButtonType::Custom);
  recordButton_->setFrame({afterChange, (B - 32) / 2, W - 120, 32});
  recordButton_->layer()->setBorderWidth(0.5);
  recordButton_->layer()->setBorderColor(chatGrey(140));
  recordButton_->layer()->setCornerRadius(4);
  recordButton_->setTitleForState(std::string(kHoldToTalk), kControlStateNormal);
  recordButton_->titleLabel()->setFont(Font::boldSystemFontOfSize(16));
  recordButton_->setTitleColorForState(chatGrey(61), kControlStateNormal);
  recordButton_->setTitleColorForState(Color::whiteColor(), kControlStateHighlighted);
  toolbarImageView_->addSubview(recordButton_);
  wireRecordButton();
  contentView_ = TextView::initWithFrame({afterChange, (B - 35) / 2, W - 115, 35});
  contentView_->layer()->setCornerRadius(5);
  contentView_->layer()->setBorderWidth(1);
  contentView_->layer()->setBorderColor(chatGrey(207));
  contentView_->setBackgroundColor(Color::whiteColor());
  contentView_->setFont(Font::systemFontOfSize(15));
  contentView_->setReturnKeyType(ReturnKeyType::Send);
  contentView_->setEnablesReturnKeyAutomatically(false);
  toolbarImageView_->addSubview(contentView_);
  touchView_ = View::initWithFrame(contentView_->frame());
  touchView_->setBackgroundColor(Color::clearColor());
  touchView_->setHidden(true);
  toolbarImageView_->addSubview(touchView_);
  // On a 320-point screen this is 41.5 + 200 = 241.5, which puts the emoji button at 249.5 and the
  // plus button at 286, ending at 318.
  const double afterRecord = recordButton_->frame().origin.x + recordButton_->frame().size.width;
  emojiButton_ = Button::buttonWithType(ButtonType::Custom);
  emojiButton_->setFrame({afterRecord + 8, 8, 32, 32});
  emojiButton_->setImageForState(JXImageUtil::chatToolBarEmojiBtnImageWithState(0), kControlStateNormal);
  emojiButton_->addTargetActionForControlEvents(me, &JXChatViewController::emojiBtnClick, kControlEventTouchUpInside,
                                                "emojiBtnClick:");
  toolbarImageView_->addSubview(emojiButton_);
  addButton_ = Button::buttonWithType(ButtonType::Custom);
  addButton_->setFrame({afterRecord + 44.5, 8, 32, 32});
  addButton_->setImageForState(JXImageUtil::chatToolBarAddBtnImageWithState(0), kControlStateNormal);
  addButton_->addTargetActionForControlEvents(me, &JXChatViewController::addBtnClick, kControlEventTouchUpInside, "addBtnClick:");
  toolbarImageView_->addSubview(addButton_);
  // Needs the change button, record button and text field to exist. It also has to precede the
  // image call, which picks its pictures by the tag set here.
  setTextMode(keyboardType == 1);
  applyKeyboardTypeImages();

  // To-do unread badge.
  unreadImageView_ = JXUnreadImageView::initWithFrame({W - 40, 6, 20, 20});
  // Sits on the filter bar, so it can be seen only in the to-do layout.
  listview_->addSubview(unreadImageView_);
  if (todo && group_) {
    const unsigned count = JXDataBaseDao::sharedDatabaseDaoInstance()->queryJXTimelinenotifyUnreadCount(group_->groupId());
    unreadImageView_->setUnreadCount(static_cast<int>(count));
    unreadImageView_->setHidden(count < 1);
  }
  // Placed after the count so that this flag wins even when unread notices exist.
  if (shouldHideUnreadImage_) unreadImageView_->setHidden(true);

  // The plus board (the public-account menu bar comes with the menus).
  createInputBoard();

  // The mention banner over the top of the messages, and the guide once.
  mainView_->addSubview(bannerView());
  if (shouldShowGuideView()) showGuideView();

  // A public account with a menu shows its menu bar in front.
  reloadMenuData(group_);
  if (ismenushow()) {
    menuboardshow();
    showMenuBarInFront();
  }

  // The bars are hidden rather than left out, so updateViews can bring the input bar back once the
  // group allows chatting.
  if (todo || (group_ && !group_->chatAvailable())) {
    toolbarImageView_->setHidden(true);
    toolbarMenuview_->setHidden(true);
  }

  labTodoTips_ = Label::initWithFrame({80, (H - 150) / 2, 160, 30});
  labTodoTips_->setText(kNoTodoTips);
  labTodoTips_->setTextColor(Color::lightGrayColor());
  labTodoTips_->setBackgroundColor(Color::clearColor());
  labTodoTips_->setTextAlignment(TextAlignment::Center);
  labTodoTips_->setHidden(true);
  bubbleTable_->addSubview(labTodoTips_);

  // The search strip waits above the list until the list is scrolled down.
  searchStripWanted_ = !isHistory_ && !todo;

  checkLastPhoto(false);

  // First page, then the server.
  std::weak_ptr<JXChatViewController> weak = me;
  // The callback holds a weak pointer: an answer that arrives after the screen is gone finds
  // nothing to update and does not keep the chat alive.
  getRecordsFromDataBaseOnePage([weak](int count) {
    auto chat = weak.lock();
    if (!chat) return;
    if (count > 0) {
      chat->labTodoTips_->setHidden(true);
      // The reload has to come first, because the scroll needs the rows that it brings in.
      chat->reloadData();
      chat->scrollToLastBubble(false);
    }
    // With no earlier page left the spinner has no purpose. A new group keeps its header, since
    // there it is the naming prompt.
    if (!chat->hasLastPage_ && !(chat->group_ && chat->group_->isNewGroup())) chat->removeTableHeader();
    chat->recordTimeline();
  });
}

// Makes the strip on first demand and returns the same one afterwards. The answer is null while
// the view is not loaded, and in history and to-do screens, where the strip is not wanted.
std::shared_ptr<platform::ui::View> JXChatViewController::searchStrip() {
  if (auto strip = topView_.lock()) return strip;
  // An existing controller whose strip has gone also gives null, so a second search controller is
  // not made.
  if (!searchStripWanted_ || searchViewController_ || !isViewLoaded()) return nullptr;
  searchViewController_ = JXChatSearchViewController::init();
  searchViewController_->setController(self());
  searchViewController_->setGroup(group_);
  searchViewController_->setChatMode(chatMode_);
  auto strip = searchViewController_->topView();
  auto f = strip->frame();
  // Places the strip exactly its own height above the top edge: one 44 points high starts at y =
  // -44, out of sight.
  f.origin.y = -f.size.height;
  strip->setFrame(f);
  // Where it stands when made with the screen: right over the messages.
  if (mainView_ && mainView_->superview() == view()) view()->insertSubviewAboveSubview(strip, mainView_);
  else view()->addSubview(strip);
  // The reference is weak, so the lookup at the top finds the strip only while something else,
  // such as the view tree, still holds it.
  topView_ = strip;
  return strip;
}

void JXChatViewController::removeTableHeader() {
  if (bubbleTable_ && bubbleTable_->tableHeaderView()) bubbleTable_->setTableHeaderView(nullptr);
}

void JXChatViewController::createInputBoard() {
  using namespace platform::ui;
  const double W = chatScreenWidth(), H = chatScreenHeight();
  // The board's resting top is the content's bottom edge, 504 for H = 568, so at rest it lies just
  // below what can be seen. Showing it means moving it up by kInputBoardHeight.
  inputBoardStartY_ = H - 20 - 44;
  inputBoardBGView_ = ImageView::initWithFrame({0, inputBoardStartY_, W, kInputBoardHeight});
  if (auto image = JXImageUtil::imageNamed("InputBoard_Backgroud"))
    inputBoardBGView_->setImage(image->resizableImageWithCapInsets({1, 10, 4, 20}));
  inputBoardBGView_->setBackgroundColor(chatGrey(244));
  inputBoardBGView_->setUserInteractionEnabled(true);
  mainView_->addSubview(inputBoardBGView_);
  auto me = self();
  // The lambdas take their surroundings by reference, which holds because they are used only
  // within this call.
  auto makeButton = [&](double x, std::shared_ptr<Image> image, void (JXChatViewController::*action)(), const char* name) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({x, 25, 50, 50});
    b->setImageForState(image, kControlStateNormal);
    b->addTargetActionForControlEvents(me, action, kControlEventTouchUpInside, name);
    inputBoardBGView_->addSubview(b);
    return b;
  };
  // On a 320-point screen the camera button lands at about 133.3 and the file button at 226.7.
  // With the photo button at 40 and each 50 wide, the gaps are equal at about 43.3.
  const double cameraX = (W - 160) / 3 + 80, fileX = 2 * (W - 160) / 3 + 120;
  photoButton_ = makeButton(40, JXImageUtil::chatToolBarPhotoBtnImageWithState(0), &JXChatViewController::photoBtnClick,
                            "photoBtnClick:");
  cameraButton_ = makeButton(cameraX, JXImageUtil::chatToolBarCameraBtnImageWithState(0),
                             &JXChatViewController::cameraBtnClick, "cameraBtnClick:");
  fileButton_ = makeButton(fileX, JXImageUtil::chatToolBarFileBtnImageWithState(0), &JXChatViewController::fileBtnClick,
                           "fileBtnClick:");
  // Drops labels from an earlier call, so the list matches the board just built.
  boardLabels_.clear();
  auto makeLabel = [&](const char* text, Rect frame) {
    auto l = Label::initWithFrame(frame);
    l->setText(text);
    l->setFont(Font::fontWithNameSize("Arial", 14));
    l->setTextColor(Color::colorWithRedGreenBlueAlpha(111 / 255.0, 122 / 255.0, 132 / 255.0, 1));
    l->setBackgroundColor(Color::clearColor());
    inputBoardBGView_->addSubview(l);
    boardLabels_.push_back(l);
  };
  makeLabel(kPhotoTitle, {53, 78, 28, 25});
  makeLabel(kCameraTitle, {cameraX + 10, 79, 28, 25});
  makeLabel(kFileTitle, {fileX + 10, 80, 28, 25});
}

std::shared_ptr<QZExpressionInputView> JXChatViewController::expressionInputView() {
  // Built at the first request, since many visits never open the emoji panel, and then kept. Its
  // width is that of the view at that moment.
  if (!expressionInputView_) {
    expressionInputView_ = QZExpressionInputView::initWithFrame({0, 0, view()->bounds().size.width, 216});
    auto standard = EmojiModal::init();
    standard->strName = "默认";
    standard->strImageName = "smile_logo";
    auto pemmu = EmojiModal::init();
    pemmu->strName = "Pemmu";
    pemmu->strImageName = "pemmu_logo";
    expressionInputView_->setArrayEmojiModals({standard, pemmu});
    expressionInputView_->setDelegate(std::static_pointer_cast<QZExpressionInputViewDelegate>(self()));
  }
  return expressionInputView_;
}

// Brings the title, detail button and input bar into line with the current group. Before the view
// is loaded only the title is touched, because the rest does not exist yet.
void JXChatViewController::updateViews() {
  applyTitle();
  if (!isViewLoaded() || !group_) return;
  const double H = chatScreenHeight();
  if (detailButton_) {
    // A null item takes the button out of the navigation bar; detailButton_ itself stays for a
    // later change.
    navigationItem()->setRightBarButtonItem(group_->actionAvailable()
                                                ? platform::ui::BarButtonItem::initWithCustomView(detailButton_)
                                                : nullptr);
  }
  // The to-do layout has no input bar to show or hide, so its table keeps its height.
  if (!group_->todoAvailable()) return;
  // Both branches act only when the bar's visible state disagrees with the group. Repeated calls
  // therefore leave the table alone.
  if (group_->chatAvailable() && toolbarImageView_->isHidden()) {
    toolbarImageView_->setHidden(false);
    // Uses the bar's present height rather than barHeight_, as the bar may have grown with its
    // text.
    bubbleTableStartHeight_ = H - 20 - 44 - toolbarImageView_->frame().size.height;
    Rect f = bubbleTable_->frame();
    f.size.height = bubbleTableStartHeight_;
    bubbleTable_->setFrame(f);
    mainView_->bringSubviewToFront(toolbarImageView_);
  } else if (!group_->chatAvailable() && !toolbarImageView_->isHidden()) {
    toolbarImageView_->setHidden(true);
    // A hidden bar must not keep the focus, or the keyboard would stay up with no field to be
    // seen.
    contentView_->resignFirstResponder();
    bubbleTableStartHeight_ = H - 20 - 44;
    Rect f = bubbleTable_->frame();
    f.size.height = bubbleTableStartHeight_;
    bubbleTable_->setFrame(f);
  }
}

// ---------------------------------------------------------------------------
// Keyboard and boards

void JXChatViewController::setTextMode(bool text) {
  // The tag is the record of the mode, so it changes together with the two views. Focus, button
  // pictures and the saved setting are left to the caller.
  changeButton_->setTag(text ? 0 : 1);
  recordButton_->setHidden(text);
  contentView_->setHidden(!text);
}

void JXChatViewController::applyKeyboardTypeImages() {
  // Reads the mode from the tag, so it has to run after setTextMode; the other way round the
  // button would show the mode just left.
  const int tag = changeButton_->tag();
  changeButton_->setImageForState(JXImageUtil::chatToolBarChangeBtnImageWithTagState(tag, 0),
                                  platform::ui::kControlStateNormal);
  changeButton_->setImageForState(JXImageUtil::chatToolBarChangeBtnImageWithTagState(tag, 1),
                                  platform::ui::kControlStateHighlighted);
}

// Moves the table, bar and board in one animation so that their edges stay together. Starting from
// the current state lets a second call take over halfway without a jump.
void JXChatViewController::animateFrames(const Rect& table, const Rect& bar, const Rect& board) {
  std::weak_ptr<JXChatViewController> weak = self();
  platform::ui::View::animateWithDurationDelayOptionsAnimationsCompletion(
      kBoardAnimation, 0,
      platform::ui::kAnimationOptionCurveEaseInOut | platform::ui::kAnimationOptionBeginFromCurrentState,
      [weak, table, bar, board] {
        auto chat = weak.lock();
        if (!chat) return;
        chat->bubbleTable_->setFrame(table);
        // Runs after the table has its new height, which keeps the newest message in view as the
        // table shrinks.
        chat->scrollToLastBubble(false);
        chat->toolbarImageView_->setFrame(bar);
        chat->inputBoardBGView_->setFrame(board);
      },
      nullptr);
}

// Works out the whole layout from the keyboard's final frame, whether it is rising, changing
// height or leaving. The emoji panel comes this way too, being the text field's input view.
void JXChatViewController::keyboardWillChangeFrame(const platform::Notification& notification) {
  if (!shouldChangeTextField_ || !bubbleTable_) return;
  const platform::Value* end = platform::find(notification.userInfo, platform::ui::kKeyboardFrameEndUserInfoKey);
  const Rect K = platform::ui::rectValue(end ? *end : platform::Value());
  const double H = chatScreenHeight();
  Rect table = bubbleTable_->frame(), bar = toolbarImageView_->frame(), board = inputBoardBGView_->frame();
  // A final top equal to the screen height means the keyboard is leaving; a different value means
  // it is up.
  if (K.origin.y != H) {
    hideViewLastPhoto();
    // Subtracts from the resting height, not the current one, so several notices in a row do not
    // add up. With 454 at rest and a keyboard of 216 the table gets 238.
    table.size.height = bubbleTableStartHeight_ - K.size.height;
    bar.origin.y = toolbarImageViewStartY_ - K.size.height;
    if (inputBoardShow_) {
      board.origin.y = inputBoardStartY_ - K.size.height;
    } else {
      // Raising the keyboard marks the board as shown as well and parks it behind. When the
      // keyboard then leaves, the bar comes to rest on the board, unless the flag has been cleared
      // in between.
      inputBoardShow_ = true;
      board.origin.y = inputBoardStartY_ - kInputBoardHeight;
    }
    keyboardShow_ = true;
  } else {
    // The keyboard is going: the bar settles on the board if that is marked as shown and otherwise
    // returns to the bottom.
    if (inputBoardShow_) {
      table.size.height = bubbleTableStartHeight_ - kInputBoardHeight;
      bar.origin.y = toolbarImageViewStartY_ - kInputBoardHeight;
      board.origin.y = inputBoardStartY_ - kInputBoardHeight;
    } else {
      table.size.height = bubbleTableStartHeight_;
      bar.origin.y = toolbarImageViewStartY_;
      board.origin.y = inputBoardStartY_;
    }
    keyboardShow_ = false;
  }
  animateFrames(table, bar, board);
}

void JXChatViewController::showInputBoard() {
  inputBoardShow_ = true;
  // The frames are read for their other fields; the values changed below come from the resting
  // positions, so a second call ends in the same place.
  Rect table = bubbleTable_->frame(), bar = toolbarImageView_->frame(), board = inputBoardBGView_->frame();
  table.size.height = bubbleTableStartHeight_ - kInputBoardHeight;
  bar.origin.y = toolbarImageViewStartY_ - kInputBoardHeight;
  board.origin.y = inputBoardStartY_ - kInputBoardHeight;
  animateFrames(table, bar, board);
  showViewLastPhoto();
}

void JXChatViewController::hideInputBoard() {
  // Cleared before the early return, so the state is right even when there is no table yet.
  inputBoardShow_ = false;
  if (!bubbleTable_) return;
  Rect table = bubbleTable_->frame(), bar = toolbarImageView_->frame(), board = inputBoardBGView_->frame();
  table.size.height = bubbleTableStartHeight_;
  bar.origin.y = toolbarImageViewStartY_;
  board.origin.y = inputBoardStartY_;
  animateFrames(table, bar, board);
}

void JXChatViewController::showEmojiBoard() {
  emojiBoardShow_ = true;
  // The panel takes the keyboard's place as input view. It has to be set before the field gets the
  // focus, which is when the input view is brought up.
  contentView_->setInputView(expressionInputView());
  contentView_->becomeFirstResponder();
}

void JXChatViewController::hideEmojiBoard() {
  emojiBoardShow_ = false;
  // Focus goes first and the panel second. With the input view back at null, the next focus brings
  // up the system keyboard.
  contentView_->resignFirstResponder();
  contentView_->setInputView(nullptr);
}

void JXChatViewController::HidekeyBords() {
  // Only drops the focus; the bar moves when the keyboard notice arrives.
  if (contentView_) contentView_->resignFirstResponder();
}

void JXChatViewController::changeBtnClick() {
  // How far the field has grown past its single-line height of 35. A field 71 points high gives
  // 36, which the bar gives back in voice mode and takes again on return to text.
  const double D = contentView_->frame().size.height - 35;
  // Shifts the resting values and the current frames by the same amount. Changing the frames alone
  // would make the next keyboard or board move jump back to the old size.
  auto grow = [&](double delta) {
    bubbleTableStartHeight_ -= delta;
    Rect t = bubbleTable_->frame();
    t.size.height -= delta;
    bubbleTable_->setFrame(t);
    toolbarImageViewStartY_ -= delta;
    Rect b = toolbarImageView_->frame();
    b.origin.y -= delta;
    b.size.height += delta;
    toolbarImageView_->setFrame(b);
  };
  auto setting = JXSetting::sharedSetting();
  // The tag still holds the mode being left: 1 means the hold-to-talk button is showing and the
  // tap asks for text.
  if (changeButton_->tag() == 1) {
    setTextMode(true);
    keyboardShow_ = true;
    if (D > 0) grow(D);
    contentView_->becomeFirstResponder();
    setting->defaultChatKeyboardType = 1;
  } else {
    setTextMode(false);
    contentView_->resignFirstResponder();
    keyboardShow_ = false;
    // Voice mode has no use for the board or the emoji panel, so both are put away along with the
    // keyboard.
    if (inputBoardShow_) hideInputBoard();
    if (emojiBoardShow_) hideEmojiBoard();
    if (D > 0) grow(-D);
    setting->defaultChatKeyboardType = 0;
  }
  // A failed save costs only the memory of the choice; the mode on screen has changed anyway.
  if (!setting->saveSetting()) platform::log::warning(kChatViewControllerTag, "the keyboard type could not be saved");
  applyKeyboardTypeImages();
}

void JXChatViewController::emojiBtnClick() {
  if (emojiBoardShow_) {
    // A second tap swaps the panel for the keyboard: this clears the input view, and taking the
    // focus again brings the standard one.
    hideEmojiBoard();
    contentView_->becomeFirstResponder();
    return;
  }
  // The field must let go of the focus first, so that taking it again picks up the new input view.
  if (keyboardShow_) contentView_->resignFirstResponder();
  // The tap may come in voice mode, where the field is hidden; it has to be visible to take the
  // text.
  setTextMode(true);
  applyKeyboardTypeImages();
  showEmojiBoard();
  // With this clear, a keyboard frame at the bottom of the screen sends the bar to its resting
  // place and not onto the plus board.
  inputBoardShow_ = false;
}

// Four cases. With both flags set the board waits behind the keyboard, so dropping the keyboard
// uncovers it. With the board alone the tap returns to typing. With neither, the board slides up.
// With the keyboard alone, it is just dismissed.
void JXChatViewController::addBtnClick() {
  if (inputBoardShow_ && keyboardShow_) {
    contentView_->resignFirstResponder();
    showViewLastPhoto();
  } else if (inputBoardShow_) {
    contentView_->becomeFirstResponder();
  } else if (!keyboardShow_) {
    if (emojiBoardShow_) hideEmojiBoard();
    // Leaves voice mode before the board opens, as the board is used together with the text field.
    setTextMode(true);
    applyKeyboardTypeImages();
    showInputBoard();
  } else {
    contentView_->resignFirstResponder();
  }
}


void JXChatViewController::fileBtnClick() {
  hideViewLastPhoto();
  auto files = JXMyFilesViewController::initWithDelegateSourceType(std::static_pointer_cast<JXMyFilesViewControllerDelegate>(self()), 0);
  files->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(files, true);
}

void JXChatViewController::buttonSelected(platform::ui::Control& sender) {
  // Compares addresses, so exactly the tapped button ends up selected and the others are cleared.
  for (const auto& b : todoButtons_) b->setSelected(b.get() == &sender);
  const int tag = sender.tag();
  // Tag 11 gives index 1 and the done filter. The floor of 0 matters because a tag below 10 would
  // turn into a huge unsigned number.
  selectedIndex_ = static_cast<unsigned>(std::max(0, tag - 10));
  todotype_ = tag == 10 ? kTodoUndo : tag == 11 ? kTodoDone : "";
  // The data has to follow the new filter before the table is told to read it again.
  updateData();
  bubbleTable_->reloadData();
}

void JXChatViewController::detail() {
  auto nav = navigationController();
  if (!nav || !group_) return;
  const auto& people = group_->participant();
  std::shared_ptr<platform::ui::ViewController> screen;
  // The first participant decides: a public account opens the person's page, and the rest,
  // including an empty list or a null first entry, open the group's detail screen.
  if (!people.empty() && people.front() &&
      (people.front()->isPublicAccount() || people.front()->personId().find("JX") != std::string::npos))
    screen = JXPersonDetailViewController::initWithSimplePersonWith(people.front(), true);
  else
    screen = JXChatDetailViewController::initWithGroup(group_);
  screen->setHidesBottomBarWhenPushed(true);
  nav->pushViewControllerAnimated(screen, true);
}

void JXChatViewController::toEditGroupName() {
  auto rename = JXModifyGroupNameViewController::initWithGroup(group_);
  rename->setDelegate(std::static_pointer_cast<JXModifyGroupNameViewControllerDelegate>(self()));
  rename->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(rename, true);
}

void JXChatViewController::modifyGroupNameDidFinishGroupName(JXModifyGroupNameViewController&, const std::string& name) {
  // Changes the group in memory and then the title; this method stores nothing itself.
  if (group_) group_->setGroupName(name);
  applyTitle();
}

void JXChatViewController::knownBtnClick() {
  // Goes through the delegate method, so a tap and a HUD that ends by itself clean up in the same
  // way.
  if (progressHud_) hudWasHidden(*progressHud_);
}

// Creates the HUD when it is first asked for. The reference is to the member, which hudWasHidden
// sets to null, so take a copy to hold the HUD beyond that.
const std::shared_ptr<platform::ui::ProgressHud>& JXChatViewController::progressHud() {
  if (!progressHud_) {
    progressHud_ = platform::ui::ProgressHud::initWithView(view());
    progressHud_->setDelegate(std::static_pointer_cast<platform::ui::ProgressHudDelegate>(self()));
  }
  return progressHud_;
}

void JXChatViewController::hudWasHidden(platform::ui::ProgressHud& hud) {
  hud.removeFromSuperview();
  // Only the HUD kept here clears the member. This line may release the last owner, which leaves
  // the hud reference dangling, so it must stay the last use.
  if (&hud == progressHud_.get()) progressHud_ = nullptr;
}

void JXChatViewController::notifyReadReceivedResult(const std::shared_ptr<ContactClient>&, const PUXConnectResult&) {
  // Whatever the answer, the conversation's notices count as read here.
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updateNotifyRecordsToReadWithGroup(group_))
    platform::log::warning(kChatViewControllerTag, "the notices could not be marked read");
}

void JXChatViewController::handleEventModel(const std::shared_ptr<MessageTypeNewsEventsModel>& event) {
  if (!event) return;
  // A named event wins over a link when both are present; with neither, nothing happens.
  if (!event->event().empty()) {
    eventclickWithname(event->event(), event->title());
    return;
  }
  if (event->url().empty()) return;
  openwebMenuIdAppId(event->url(), event->title(), event->appid());
}

void JXChatViewController::showPhotoBrowser(const std::shared_ptr<platform::media::PhotoBrowser>& browser) {
  browser_ = browser;
  // Called by hand as though the user had begun to drag the list, so opening a photo puts the
  // input area through the same steps as scrolling.
  if (bubbleTable_) scrollViewWillBeginDragging(*bubbleTable_);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(browser, true);
}

// ---------------------------------------------------------------------------
// Lifecycle

void JXChatViewController::viewWillAppear(bool) {
  auto me = self();
  adoptBackSwipe();
  std::weak_ptr<JXChatViewController> weak = me;
  // Set on each appearance because viewWillDisappear takes the delegate away.
  if (contentView_) contentView_->setDelegate(std::static_pointer_cast<platform::ui::TextViewDelegate>(me));
  // Guards against registering twice when the screen appears again without a viewWillDisappear in
  // between; each notice would otherwise be handled twice.
  if (!observing_) {
    observing_ = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserverOnMainQueue(this, kChatHideKeyboard, {}, [weak](const platform::Notification&) {
      if (auto chat = weak.lock()) chat->HidekeyBords();
    });
    center.addObserverOnMainQueue(this, platform::ui::kKeyboardWillChangeFrameNotification, {},
                                  [weak](const platform::Notification& n) {
                                    if (auto chat = weak.lock()) chat->keyboardWillChangeFrame(n);
                                  });
    center.addObserverOnMainQueue(this, BubbleTableViewCell::kCollectNotification, {}, [weak](const platform::Notification& n) {
      if (auto chat = weak.lock()) chat->fileDidFinishedCollect(n);
    });
    center.addObserverOnMainQueue(this, chatMode_ == kChatModeNormal ? kChatNeedUpdate : kChatPubNeedUpdate, {},
                                  [weak](const platform::Notification& n) {
                                    if (auto chat = weak.lock()) chat->needUpdate(n);
                                  });
  }
  // The screen shown before may have hidden the bar, and this one needs it for its title and
  // detail button.
  if (auto nav = navigationController(); nav && nav->isNavigationBarHidden()) nav->setNavigationBarHiddenAnimated(false, false);
  DIVadovOduZedorida::getAppDelegate()->setActiveChatViewController(me);
  observeVoiceEnds(true);
  // The first appearance has its first page on the way already.
  if (appeared_ && !isSendingFile_ && !isSendingImage_ && bubbleTable_) reloadTable(0);
  appeared_ = true;
  pushingToChooseVC_ = false;
  // Counterpart of the draft handling in viewWillDisappear, which stores or removes the text on
  // the way out.
  fetchDraft();
  applyTitle();
  if (auto nav = navigationController()) {
    const Rect b = nav->view()->bounds();
    // The strip sits on the navigation view and outlives a disappearance, so the old one is
    // removed first; otherwise each return would stack another.
    if (selectPersonsView_) selectPersonsView_->removeFromSuperview();
    // For a navigation view 568 points high this covers 480 to 524 and leaves 44 points free
    // beneath it. It stays hidden until it is needed.
    selectPersonsView_ = JXSelectPersonsView::initWithFrame({0, b.size.height - 88, view()->bounds().size.width, 44});
    selectPersonsView_->setHidden(true);
    nav->view()->addSubview(selectPersonsView_);
  }
}

void JXChatViewController::viewDidAppear(bool) {
  if (focusFieldOnAppear_) {
    // Cleared before use, so the request for focus counts for one appearance only.
    focusFieldOnAppear_ = false;
    if (contentView_) contentView_->becomeFirstResponder();
  }
  // The flag stays set until the alert is answered, so the question comes back if the screen
  // reappears first.
  if (isForward_ && group_) {
    auto alert = platform::ui::AlertView::initWithTitleMessage(kForwardTitle, forwardMessageForGroup(*group_),
                                                               std::static_pointer_cast<platform::ui::AlertViewDelegate>(self()),
                                                               kCancel, {kConfirm});
    alert->show();
  }
  if (firstParticipantId() == std::optional<std::string>(kChatBoardFirstAccount)) addBtnClick();
}

void JXChatViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int index) {
  if (!isForward_) return;
  // Cleared before sending, so a further answer cannot send the content again. Cancelling clears
  // it too.
  isForward_ = false;
  if (index != alert.cancelButtonIndex()) sendForwardedContent();
}

// Brings the stored conversation row up to date when the chat is left. In manager mode the row is
// addressed with the public account's id, elsewhere with none.
void JXChatViewController::updateListRow() {
  if (!group_) return;
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  bool stored = true;
  if (chatMode_ == kChatModePublicManager) {
    group_->setUnreadCount(0);
    stored = dao->updateGroupListWithGroupWithPublicId(group_, publicId());
  } else if (!group_->todoAvailable()) {
    // The to-do conversation's badge is its count of unread notices.
    stored = dao->updateNotifyUnreadWithGroupWithPublicId(group_, std::nullopt);
  } else {
    group_->setUnreadCount(0);
    stored = dao->updateGroupListWithGroupWithPublicId(group_, std::nullopt);
  }
  // A conversation without an id may have no row to update yet, so a failure there is not worth a
  // warning.
  if (!stored && !group_->groupId().empty()) platform::log::warning(kChatViewControllerTag, "the conversation row could not be updated");
}

void JXChatViewController::viewWillDisappear(bool) {
  if (bShownViewLastPhoto_) hideViewLastPhoto();
  if (contentView_) {
    // What is left unsent waits for the next visit.
    if (contentView_->text().empty()) removeDraft();
    else updateDraft(contentView_->text());
    // The delegate goes before the focus does, so the end of editing is no longer reported to this
    // screen.
    contentView_->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>());
    contentView_->resignFirstResponder();
  }
  // Lets the next viewWillAppear register the observers again; left set, the returning screen
  // would hear nothing.
  observing_ = false;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, kChatHideKeyboard);
  center.removeObserver(this, platform::ui::kKeyboardWillChangeFrameNotification);
  center.removeObserver(this, kChatNeedUpdate);
  center.removeObserver(this, kChatPubNeedUpdate);
  observeVoiceEnds(false);
  PUXAudioPlayer::sharedAudioPlayer()->stopPlay();
  center.removeObserver(this, BubbleTableViewCell::kCollectNotification);
  updateListRow();
}

void JXChatViewController::didMoveToParentViewController(const std::shared_ptr<platform::ui::ViewController>& parent) {
  // The person strip sits on the navigation view for the screens pushed over
  // the chat; a chat taken off the stack takes it along.
  if (!parent && selectPersonsView_) selectPersonsView_->removeFromSuperview();
}

void JXChatViewController::viewDidDisappear(bool) {
  // An open search is closed with the screen, so coming back shows the plain conversation.
  if (searchViewController_ && searchViewController_->mode() != JXChatSearchViewController::kModeClosed)
    searchViewController_->dismissChatSearchView();
  auto module = DIVadovOduZedorida::getAppDelegate();
  // Another chat pushed on top registers itself in its viewWillAppear, before this call arrives.
  // The check keeps this screen from wiping out that newer entry.
  if (module->activeChatViewController().get() == this) module->setActiveChatViewController({});
}
