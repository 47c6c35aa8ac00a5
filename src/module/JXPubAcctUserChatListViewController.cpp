/*
 * Shows the user chats of one public account, drawing from the local database and refreshing it
 * from the server. pubGroupList asks the server with the account's stored time,
 * storePublicGroupListAnswer writes the answer to the database and moves that time on, and
 * reloadTable reads the database on a serial queue and swaps the new list in on the main queue.
 * The table never shows a server answer directly. Notifications, handled only between
 * viewWillAppear and viewWillDisappear, start a new request or a reload.
 */
#include "module/JXPubAcctUserChatListViewController.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/UIButton+JX.h"
#include "dazarur_common/Classes/View/UIColor+QZAddition.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/GroupListDataModel.h"
#include "lorvist_common/net/PubAccountList.h"
#include "lorvist_common/tool/PUXLogger.h"
#include "module/JXTimelineCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

using namespace platform::ui;
using platform::Value;
using UIColor_QZAddition::colorWithRGB;

namespace {
// The picture's vertical centre: one 100 high starts at 137.5 - 50 = 87.5.
constexpr double kEmptyImageCentreY = 137.5;
}  // namespace

std::shared_ptr<JXPubAcctUserChatListViewController> JXPubAcctUserChatListViewController::init() {
  auto c = std::shared_ptr<JXPubAcctUserChatListViewController>(new JXPubAcctUserChatListViewController);
  c->setTitle(kDefaultTitle);
  return c;
}

std::shared_ptr<JXPubAcctUserChatListViewController> JXPubAcctUserChatListViewController::initWithPubAccountAndPerson(
    const std::shared_ptr<PubAccountDataModel>& pubAccount, const std::shared_ptr<PersonSimpleDataModel>& person) {
  auto c = std::shared_ptr<JXPubAcctUserChatListViewController>(new JXPubAcctUserChatListViewController);
  c->pubAccount_ = pubAccount;
  c->pdm_ = person;
  // False makes viewDidLoad ask the server; a reload then follows once new chats are stored.
  c->hasLoadPubGroupList_ = false;
  c->setTitle(pubAccount && pubAccount->name() ? *pubAccount->name() : std::string());
  return c;
}

// Differs from initWithPubAccountAndPerson only in the flag: viewDidLoad then reads the database
// without asking the server.
std::shared_ptr<JXPubAcctUserChatListViewController> JXPubAcctUserChatListViewController::initWithPubAccount2AndPerson(
    const std::shared_ptr<PubAccountDataModel>& pubAccount, const std::shared_ptr<PersonSimpleDataModel>& person) {
  auto c = initWithPubAccountAndPerson(pubAccount, person);
  c->hasLoadPubGroupList_ = true;
  return c;
}

JXPubAcctUserChatListViewController::~JXPubAcctUserChatListViewController() {
  // Covers a screen that is released without viewWillDisappear having removed its observers.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Needs an owning shared_ptr, so it cannot be used in the constructor.
std::shared_ptr<JXPubAcctUserChatListViewController> JXPubAcctUserChatListViewController::self() {
  return std::static_pointer_cast<JXPubAcctUserChatListViewController>(shared_from_this());
}

std::string JXPubAcctUserChatListViewController::publicId() const {
  return pubAccount_ && pubAccount_->publicId() ? *pubAccount_->publicId() : std::string();
}

// Gives nothing when the settings hold no object, no entry for the account or an entry that is not
// text.
std::optional<std::string> JXPubAcctUserChatListViewController::storedUpdateTime(const std::string& publicId) {
  const Value& times = JXSetting::sharedSetting()->pubAccountsUpdateTimeDict;
  const Value* time = times.is_object() ? platform::find(times, publicId) : nullptr;
  if (!time || !time->is_string()) return std::nullopt;
  return time->get<std::string>();
}

// Reports two things: succeeded means the server gave a usable group list, stored that the
// database took its entries. An empty list succeeds without being stored, and still moves the
// account's time on.
JXPubAcctUserChatListViewController::AnswerOutcome JXPubAcctUserChatListViewController::storePublicGroupListAnswer(
    const std::string& publicId, const std::shared_ptr<PUXConnect>& client, const PUXConnectResult& result) {
  AnswerOutcome outcome;
  // Only a group list counts: any other data is a failed answer.
  if (!client || client->hasError() || !result.envelope || !result.envelope->success() ||
      !result.envelope->data().is_object())
    return outcome;
  outcome.succeeded = true;
  auto list = GroupListDataModel::initWithDictionary(result.envelope->data());
  // Entries that were no conversation records carry no id: they are not stored.
  std::erase_if(list->list(), [](const std::shared_ptr<GroupDataModel>& g) { return !g || g->groupId().empty(); });
  if (!list->list().empty()) {
    outcome.stored = JXDataBaseDao::sharedDatabaseDaoInstance()->insertUpdatePublicGroupListWithPublicId(list, publicId);
    // The account's time stays where it was: the next answer brings what
    // the store refused again.
    if (!outcome.stored) {
      PUXLogger::sharedLogger()->errorInFileInLine("the user chats could not be stored", "storePublicGroupListAnswer",
                                                   __LINE__);
      return outcome;
    }
  }
  auto setting = JXSetting::sharedSetting();
  // An answer without a time leaves the former one in place, so the next request starts from the
  // same point.
  if (!list->updateTime().empty()) {
    // Only an object can be indexed by account id, so any other value is replaced first.
    if (!setting->pubAccountsUpdateTimeDict.is_object()) setting->pubAccountsUpdateTimeDict = Value::object();
    setting->pubAccountsUpdateTimeDict[publicId] = list->updateTime();
  }
  // A failed save is only logged: the chats are already in the database, and the outcome stays a
  // success.
  if (!setting->saveSetting())
    PUXLogger::sharedLogger()->errorInFileInLine("the settings could not be saved", "storePublicGroupListAnswer",
                                                 __LINE__);
  return outcome;
}

void JXPubAcctUserChatListViewController::viewDidLoad() {
  // Has to come before the first reloadTable, which returns at once without a queue.
  queue_ = platform::dispatch::serialQueue(kQueueLabel);
  view()->setBackgroundColor(colorWithRGB(0xF0F0F0));
  // chat() opens the conversation with pdm_, so there is no button without a person.
  if (pdm_) {
    auto speak = UIButton_JX::buttonWithTitle(std::string(kSpeakTitle));
    speak->addTargetActionForControlEvents(self(), &JXPubAcctUserChatListViewController::chat,
                                           kControlEventTouchUpInside, "chat:");
    navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(speak));
  }
  Rect screen = Screen::mainScreen().bounds();
  tableView_ = TableView::initWithFrameStyle({0, 0, screen.width(), screen.height() - 64}, TableViewStyle::Plain);
  tableView_->setBackgroundColor(colorWithRGB(0xF0F0F0));
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(self()));
  tableView_->setTableDelegate(std::static_pointer_cast<TableViewDelegate>(self()));
  view()->addSubview(tableView_);
  // The starting mark for scrollViewDidEndDraggingWillDecelerate.
  lastContentOffset_ = tableView_->contentOffset();
  if (hasLoadPubGroupList_) reloadTable();
  else pubGroupList();
}

void JXPubAcctUserChatListViewController::viewWillAppear(bool) {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<JXPubAcctUserChatListViewController> weak = self();
  // Removing first keeps a second appearance without a disappearance between from registering
  // twice, which would send each request twice. The blocks hold the screen weakly, so the
  // notification centre does not keep it alive.
  center.removeObserver(this, kPubNeedUpdateNotification);
  center.removeObserver(this, kReloadNotification);
  center.addObserverOnMainQueue(this, kPubNeedUpdateNotification, {}, [weak](const platform::Notification& n) {
    if (auto s = weak.lock()) s->needUpdate(n);
  });
  center.addObserverOnMainQueue(this, kReloadNotification, {}, [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->reloadTable();
  });
}

// Catches up with whatever changed in the database while the observers were off, for instance
// during a pushed chat.
void JXPubAcctUserChatListViewController::viewDidAppear(bool) { reloadTable(); }

void JXPubAcctUserChatListViewController::viewWillDisappear(bool) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, kPubNeedUpdateNotification);
  center.removeObserver(this, kReloadNotification);
}

std::shared_ptr<ContactClient> JXPubAcctUserChatListViewController::client() {
  // Made on first use, as self() needs the finished shared object; later requests share the one
  // client.
  if (!client_)
    client_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXPubAcctUserChatListViewController::publicGroupListDidReceivedResult,
                          "publicGroupListDidReceived:result:"));
  return client_;
}

void JXPubAcctUserChatListViewController::pubGroupList() {
  std::string id = publicId();
  client()->publicGroupListUpdateTime(id, storedUpdateTime(id));
}

void JXPubAcctUserChatListViewController::publicGroupListDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                                           const PUXConnectResult& result) {
  AnswerOutcome outcome = storePublicGroupListAnswer(publicId(), client, result);
  // A good answer with nothing to store leaves the table as it is, and so does one the database
  // refused; neither raises an alert.
  if (outcome.succeeded) {
    if (outcome.stored) reloadTable();
    return;
  }
  std::string error = result.envelope ? result.envelope->error() : std::string();
  // A failure without a server text, such as an answer with no envelope, stays silent.
  if (error.empty()) return;
  AlertView::initWithTitleMessage(kAlertTitle, error, {}, std::string(kAlertButton), {})->show();
}

void JXPubAcctUserChatListViewController::reloadTable() {
  if (!queue_) return;
  std::weak_ptr<JXPubAcctUserChatListViewController> weak = self();
  // The id is copied here so that the queue's block need not touch the controller. As the queue is
  // serial and main runs its blocks in order, an older reload cannot overwrite a newer one.
  std::string id = publicId();
  // The new list is built on the queue and only swapped in on main, so the
  // table never draws from a list that is being changed.
  queue_->async([weak, id] {
    auto list = std::make_shared<const Groups>(JXDataBaseDao::sharedDatabaseDaoInstance()->queryPublicGroupListWithPublicId(id));
    platform::dispatch::mainQueue().async([weak, list] {
      auto s = weak.lock();
      if (!s) return;
      // The list has to be swapped before reloadData, because the data source methods read
      // groups_.
      s->groups_ = list;
      if (s->tableView_) s->tableView_->reloadData();
      s->setBackgroud(list->empty());
    });
  });
}

// The view is built on the first call and afterwards only shown or hidden. It is a subview of the
// table, so it scrolls with it.
void JXPubAcctUserChatListViewController::setBackgroud(bool show) {
  if (!backgroundView_) {
    backgroundView_ = View::initWithFrame(view()->bounds());
    backgroundView_->setBackgroundColor(Color::clearColor());
    backgroundView_->setUserInteractionEnabled(true);
    auto image = ImageView::initWithImage(JXImageUtil::imageNamed(kEmptyImage));
    Size size = image->frame().size;
    image->setFrame({(backgroundView_->bounds().width() - size.width) / 2, kEmptyImageCentreY - size.height / 2,
                     size.width, size.height});
    backgroundView_->addSubview(image);
    if (tableView_) tableView_->addSubview(backgroundView_);
  }
  backgroundView_->setHidden(!show);
}

void JXPubAcctUserChatListViewController::chat() {
  auto chat = JXChatViewController::initWithParticipant(pdm_);
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(chat, true);
}

void JXPubAcctUserChatListViewController::needUpdate(const platform::Notification& notification) {
  auto list = notification.object.as<PubAccountList>();
  // An object of another type, or none at all, is ignored.
  if (!list) return;
  std::string id = publicId();
  for (const auto& entry : list->list()) {
    // The first entry for this account decides: with its flag set the server is asked, otherwise
    // nothing happens, and later entries are not looked at.
    if (!entry || entry->publicId() != id) continue;
    if (entry->flag()) pubGroupList();
    return;
  }
}

int JXPubAcctUserChatListViewController::tableViewNumberOfRowsInSection(TableView&, int) {
  // groups_ must point at a list, even an empty one, before the table asks for rows.
  return static_cast<int>(groups_->size());
}

std::shared_ptr<TableViewCell> JXPubAcctUserChatListViewController::tableViewCellForRowAtIndexPath(
    TableView& table, const IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<JXTimelineCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  // A null here means no reusable cell or one of another type.
  if (!cell) {
    cell = JXTimelineCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, kCellIdentifier);
    cell->setContainingTableView(tableView_);
  }
  cell->setGroup(groups_->at(static_cast<size_t>(indexPath.row)));
  return cell;
}

void JXPubAcctUserChatListViewController::tableViewCommitEditingStyleForRowAtIndexPath(
    TableView& table, TableViewCellEditingStyle style, const IndexPath& indexPath) {
  if (style != TableViewCellEditingStyle::Delete) return;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(groups_->size())) return;
  // This reference points into the present list, so it must not be used once groups_ is replaced
  // below.
  const auto& group = groups_->at(static_cast<size_t>(indexPath.row));
  // The database goes first: if it refuses, the row stays, and the table keeps matching what the
  // next reload reads.
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->setPublicGroupListToDeleteWithGroupIdWithPublicId(group->groupId(),
                                                                                                     publicId()))
    return;
  // The shared list is not changed in place; a copy without the row replaces it. The count must
  // already be one lower when the table removes its row: with 5 chats, deleting row 2 leaves 4,
  // and the former row 3 is now at index 2.
  auto rest = std::make_shared<Groups>(*groups_);
  rest->erase(rest->begin() + indexPath.row);
  groups_ = rest;
  table.deleteRowsAtIndexPathsWithRowAnimation({indexPath}, TableViewRowAnimation::Automatic);
}

void JXPubAcctUserChatListViewController::tableViewDidSelectRowAtIndexPath(TableView& table,
                                                                           const IndexPath& indexPath) {
  // Comes before the checks, so the row does not stay highlighted when no chat opens.
  table.deselectRowAtIndexPathAnimated(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(groups_->size())) return;
  auto chat = JXChatViewController::initWithGroupPubAccountMode(groups_->at(static_cast<size_t>(indexPath.row)),
                                                                pubAccount_, JXChatViewController::kChatModePublicManager);
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(chat, true);
}

void JXPubAcctUserChatListViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) {
  // The mark only moves down: drags ending at 120 and then 80 leave it at 120.
  if (scrollView.contentOffset().y > lastContentOffset_.y) lastContentOffset_ = scrollView.contentOffset();
}
