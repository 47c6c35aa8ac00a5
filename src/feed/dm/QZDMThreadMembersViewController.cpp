/*
 * Runs the details screen of a direct-message thread: a grid of participants as the header of
 * section 0, and below it rows for renaming, pinning and quitting. The first appearance loads the
 * participants, from the database for a temporary thread and from the server otherwise, so the
 * thread or its id must be set before that. A changed user list drops the grid and reloads the
 * table, which rebuilds the grid on demand. Renames, pins and quits are announced through the
 * notification center, and this screen picks up its own renames there too.
 */
#include "feed/dm/QZDMThreadMembersViewController.h"

#include "contacts/QZFrequentContactsPickViewController.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZServiceDMActionHander.h"
#include "dazarur_common/Classes/Views/QZActivityIndicatorView.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "feed/dm/QZDMConversationViewController.h"
#include "feed/dm/QZDMParticipantGridCellView.h"
#include "foundation/NSString+QZ_Additions.h"
#include "foundation/QZUtility.h"
#include "module/DIVadovOduZedorida.h"
#include "module/QZDefaultViewControllerContext.h"
#include "platform/core/Bundle.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

using namespace platform::ui;

namespace {
constexpr const char* kMembersTag = "QZDMThreadMembersViewController";
constexpr const char* kBackgroundImage = "dm_info_bg";
constexpr const char* kEditAccessoryImage = "profile_edit_narrow_v3";
constexpr const char* kCellIdentifier = "Cell";
const Color kCellBorderGrey{203 / 255.0, 203 / 255.0, 203 / 255.0, 1};
constexpr double kGridHeight = 200;

// Falls back to the key itself when there is no main bundle.
std::string membersText(const char* key) {
  auto bundle = platform::Bundle::mainBundle();
  return bundle ? bundle->localizedString(key) : std::string(key);
}

// rfind from position 0 can match only at the very start, so this is a plain prefix test. A
// missing id counts as not temporary.
bool startsWithTemporaryPrefix(const std::optional<std::string>& id) {
  return id && id->rfind(QZDMThreadMembersViewController::kTempThreadPrefix, 0) == 0;
}

// The result flag of a send action's answer; nothing when there was none.
std::optional<bool> resultFlag(const std::any& results) {
  // The pointer form of any_cast gives null for another type instead of throwing, so an unexpected
  // answer becomes "no flag", which the callers read as false.
  if (const bool* flag = std::any_cast<bool>(&results)) return *flag;
  return std::nullopt;
}
}  // namespace

std::shared_ptr<QZDMThreadMembersViewController> QZDMThreadMembersViewController::init() {
  auto screen = std::make_shared<QZDMThreadMembersViewController>();
  screen->setTitle(kTitle);
  // Makes the first viewWillAppear load the participants; that call clears it again.
  screen->initilization_ = true;
  // The observers hold the screen weakly. A strong capture would keep it alive through the
  // notification center, and the destructor that removes them would never run.
  std::weak_ptr<QZDMThreadMembersViewController> weak = screen;
  auto& center = platform::NotificationCenter::defaultCenter();
  // The raw pointer is the key under which the destructor removes all three observers.
  center.addObserver(screen.get(), kSubjectChangedNotification, {}, [weak](const platform::Notification& n) {
    if (auto s = weak.lock()) s->dmThreadSubjectChanged(n);
  });
  center.addObserver(screen.get(), QZAddingGridView::kTouchedNotification, {}, [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->gridCellAddingViewTouched();
  });
  center.addObserver(screen.get(), QZDeletingGridView::kTouchedNotification, {}, [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->gridCellDeletingViewTouched();
  });
  return screen;
}

QZDMThreadMembersViewController::~QZDMThreadMembersViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QZDMThreadMembersViewController> QZDMThreadMembersViewController::self() {
  // The cast is unchecked; it holds because init creates the object as this type under a shared
  // pointer. Don't call this from the destructor, where no shared owner is left.
  return std::static_pointer_cast<QZDMThreadMembersViewController>(sharedController());
}

void QZDMThreadMembersViewController::setDmThread(const std::shared_ptr<QZDMThread>& thread) {
  // Compares the pointer, not the content. A record changed in place does not refresh dmTitle_, so
  // dmThreadSubjectChanged sets the title itself.
  if (thread == dmThread_) return;
  dmThread_ = thread;
  // dmTitle_ is the subject without its postfix, as the name row and the edit screen show it. A
  // thread without a subject gives an empty title.
  dmTitle_ = thread && thread->subject ? NSString_QZ_Additions::stringByRemovingDMSubjectPostfix(*thread->subject)
                                       : std::string();
}

// Either id is enough: the one handed to the screen or the one in the record.
bool QZDMThreadMembersViewController::isTemporaryThread() const {
  return startsWithTemporaryPrefix(dmThreadId_) || (dmThread_ && startsWithTemporaryPrefix(dmThread_->threadId));
}

// The record's id wins over dmThreadId_; the result is empty when neither is set.
std::optional<std::string> QZDMThreadMembersViewController::threadIdForRequests() const {
  if (dmThread_ && dmThread_->threadId) return dmThread_->threadId;
  return dmThreadId_;
}

// ---- lifecycle ----

void QZDMThreadMembersViewController::viewDidLoad() {
  auto root = view();
  const auto pattern = Color::colorWithPatternImage(Image::imageNamed(kBackgroundImage));
  // Root and table share the pattern, so the 8-point margins beside the table don't stand out.
  root->setBackgroundColor(pattern);
  const Rect b = root->bounds();
  // On a root 320 wide, the table starts at 8 and is 304 wide, leaving 8 on the right as well.
  tableView_ = TableView::initWithFrameStyle({8, 0, b.width() - 16, b.height()}, TableViewStyle::Plain);
  tableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  tableView_->setContentInset({10, 0, 0, 0});
  tableView_->setBackgroundColor(pattern);
  // The cells draw their own border, so the table adds no lines.
  tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(self());
  tableView_->setTableDelegate(self());
  root->addSubview(tableView_);
}

void QZDMThreadMembersViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Loads once per screen, not once per appearance. The load appends to users_, so running it
  // again would list the participants twice.
  if (!initilization_) return;
  initilization_ = false;
  loadParticipants();
}

// Drops views only; the users, the thread and the edit mode stay. Callbacks may still arrive
// afterwards, which is why they test tableView_ and its neighbours before use. The grid, activity
// view, switch and quit button are built again when next needed.
void QZDMThreadMembersViewController::viewDidUnload() {
  pickerView_.reset();
  activityView_.reset();
  tableView_.reset();
  theSwitch_.reset();
  quitThreadBtn_.reset();
}

// ---- the activity view and errors ----

void QZDMThreadMembersViewController::showActivity(const std::optional<std::string>& info) {
  auto root = view();
  // Built once and centred: a 320 × 460 root puts it at 100, 190.
  if (!activityView_) {
    const Rect b = root->bounds();
    activityView_ = QZActivityIndicatorView::initWithFrame({(b.width() - 120) / 2, (b.height() - 80) / 2, 120, 80});
    activityView_->setAlpha(0);
    root->addSubview(activityView_);
  }
  // The view is kept between requests, so it has to be raised above whatever was added since.
  root->bringSubviewToFront(activityView_);
  activityView_->showInfo(true, info);
}

void QZDMThreadMembersViewController::hideActivity() {
  if (activityView_) activityView_->hide(true);
}

// A cancelled request is no error and shows nothing. Without a response the general load-failure
// text is used, and without a window the message is dropped.
void QZDMThreadMembersViewController::showNetworkError(const std::shared_ptr<QZResponseWrapper>& response) {
  if (response && response->isCancelled()) return;
  const std::string message = response ? QZResponseDiagnosis::initWithResponseWrapper(response)->networkErrorMessage()
                                       : membersText(QZResponseDiagnosis::kDataLoadFailKey);
  if (auto window = view()->window()) QZErrorDisplayView::showErrorMessageInView(message, window);
}

// ---- participants ----

void QZDMThreadMembersViewController::loadParticipants() {
  showActivity(membersText(kLoadingKey));
  // The strong pointer keeps the screen alive until the answer has been handled.
  auto me = self();
  // If dmThreadId_ is empty here, the yes can only have come from dmThread_, so the id may be read
  // from the record without a null test.
  if (isTemporaryThread()) {
    // The participants are the ids after the prefix; only stored users show.
    const std::string id = dmThreadId_ ? *dmThreadId_ : dmThread_->threadId.value_or("");
    // The first block works on its own copy of the id and touches no member; its result reaches
    // users_ only in the completion block.
    QZDatabaseHelper::asyncInDatabaseCompletionBlock(
        [id](platform::db::Database& db) -> std::any {
          Users found;
          auto dao = QZDudizDAOManager::globalDudizDAOManager().userDAO();
          size_t start = 0;
          bool first = true;
          // Cuts the id at each plus sign and skips the first piece and empty ones: "x+12++34"
          // looks up 12 and 34. A trailing plus leaves start equal to the size, where substr is
          // still legal and gives an empty piece.
          while (start <= id.size()) {
            const size_t plus = id.find('+', start);
            const std::string part = id.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            if (!first && !part.empty() && dao)
              if (auto user = dao->queryUserWithIdDatabase(part, db)) found.push_back(user);
            first = false;
            // Must come before the step below: npos + 1 wraps round to 0, and the scan would start
            // over.
            if (plus == std::string::npos) break;
            start = plus + 1;
          }
          return found;
        },
        [me](const std::any& result) {
          me->hideActivity();
          if (const auto* found = std::any_cast<Users>(&result))
            me->users_.insert(me->users_.end(), found->begin(), found->end());
          // The next pickerView() call, made by the table's header methods, builds a grid for the
          // new list.
          me->pickerView_.reset();
          if (me->tableView_) me->tableView_->reloadData();
        });
    return;
  }
  // A missing id is sent as an empty value rather than stopping the request.
  auto query = QZQuery::query();
  const auto id = threadIdForRequests();
  query->setPropertyForKey(id ? platform::Value(*id) : platform::Value(), QZServiceDMActionHander::kThreadIdKey);
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kParticipantsAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) { me->didLoadParticipants(results, response); });
}

void QZDMThreadMembersViewController::didLoadParticipants(const std::any& results,
                                                          const std::shared_ptr<QZResponseWrapper>& response) {
  using Map = QZServiceTableActionHander::ResultDictionary;
  // The map's value types must match the casts below exactly; an entry of another type is passed
  // over like a missing one.
  const auto* map = std::any_cast<Map>(&results);
  // A failed or unreadable answer leaves users_ and the thread as they were.
  if (!response || !response->isValidResponse() || !map) {
    hideActivity();
    showNetworkError(response);
    return;
  }
  hideActivity();
  if (auto it = map->find(QZServiceDMActionHander::kUserKey); it != map->end())
    if (const auto* list = std::any_cast<std::shared_ptr<Users>>(&it->second); list && *list)
      for (const auto& u : **list)
        if (u) users_.push_back(u);
  // A record the screen already has is kept; the one in the answer only fills the gap.
  if (!dmThread_)
    if (auto it = map->find(QZServiceDMActionHander::kThreadKey); it != map->end())
      if (const auto* thread = std::any_cast<std::shared_ptr<QZDMThread>>(&it->second); thread && *thread)
        setDmThread(*thread);
  if (auto it = map->find(QZServiceDMActionHander::kIsMyThreadKey); it != map->end())
    if (const bool* mine = std::any_cast<bool>(&it->second)) isMyThread_ = *mine;
  // Has to follow the steps above: it reads the filled list, and it would create a bare record if
  // the thread from the answer had not been taken yet.
  storeParticipantIds();
  pickerView_.reset();
  if (tableView_) tableView_->reloadData();
}

// Joins the ids with commas, so users 12 and 34 give "12,34"; users without an id are left out.
void QZDMThreadMembersViewController::storeParticipantIds() {
  std::string ids;
  for (const auto& u : users_)
    if (u && u->userId) ids += (ids.empty() ? "" : ",") + *u->userId;
  // With no record at all, one holding just the id is made so the participants can be saved. From
  // then on dmThread_ is set, which moves deleteParticipant and quitThread from their local path
  // to a server request.
  if (!dmThread_) {
    auto thread = QZDMThread::init();
    thread->threadId = dmThreadId_;
    setDmThread(thread);
  }
  dmThread_->participantIDs = ids;
  saveThread();
}

void QZDMThreadMembersViewController::saveThread() {
  if (!dmThread_) return;
  // The block shares ownership of the record, so it can run after the screen is gone or has
  // another thread. It is not a copy: the fields are written as they stand when the block runs.
  auto thread = dmThread_;
  QZDatabaseHelper::asyncInDeferredTransactionCompletionBlock(
      [thread](platform::db::Database& db, bool* rollback) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().dmThreadDAO())
          dao->saveDMThreadsDatabaseRollback({thread}, db, rollback);
        return {};
      },
      nullptr);
}

// ---- the grid ----

std::shared_ptr<QZDMParticipantPickerView> QZDMThreadMembersViewController::pickerView() {
  // Resetting pickerView_ is how the rest of the class asks for a fresh grid; the next call here
  // builds it from the current users_.
  if (!pickerView_) {
    // The height is only a starting value; the table takes the header's height from realHeight().
    pickerView_ = QZDMParticipantPickerView::initWithFrame({0, 0, Screen::mainScreen().bounds().width(), kGridHeight});
    pickerView_->setDataSource(self());
    pickerView_->setDelegate(self());
    auto tap = TapGestureRecognizer::init();
    // The tap ends edit mode, but the touch must still reach the tile under it.
    tap->setCancelsTouchesInView(false);
    tap->addTargetAction(self(), &QZDMThreadMembersViewController::gridTapped, "gridTapped");
    pickerView_->addGestureRecognizer(tap);
  }
  return pickerView_;
}

std::shared_ptr<View> QZDMThreadMembersViewController::gridCellView(int index) {
  auto tile = QZDMParticipantGridCellView::initWithFrame(boundsOfCell());
  // An index outside the list gives a tile without a user.
  if (index >= 0 && static_cast<size_t>(index) < users_.size()) tile->setUser(users_[static_cast<size_t>(index)]);
  return tile;
}

std::shared_ptr<View> QZDMThreadMembersViewController::addButtonView() {
  return QZAddingGridView::initWithFrame(boundsOfCell());
}

std::shared_ptr<View> QZDMThreadMembersViewController::deleteButtonView() {
  return QZDeletingGridView::initWithFrame(boundsOfCell());
}

// A temporary thread allows removal whoever owns it; any other thread must be both the user's own
// and public. An own thread that isn't public gives false.
bool QZDMThreadMembersViewController::deleViewEnable() {
  return (isMyThread_ && dmThread_ && dmThread_->isPublic) || isTemporaryThread();
}

void QZDMThreadMembersViewController::pickerViewDidSelectGridAtIndex(QZDMParticipantPickerView& view, int index) {
  if (index < 0 || static_cast<size_t>(index) >= users_.size()) return;
  QZDefaultViewControllerContext::defaultViewControllerContext()->showUserProfileViewControllerSender(
      users_[static_cast<size_t>(index)], view.sharedView());
}

void QZDMThreadMembersViewController::pickerViewShouldDeleteGridAtIndex(QZDMParticipantPickerView&, int index) {
  // Removal works only in edit mode, and an index the list no longer covers is ignored.
  if (!isPickerViewInEdite_ || index < 0 || static_cast<size_t>(index) >= users_.size()) return;
  deleteParticipant(users_[static_cast<size_t>(index)]);
}

void QZDMThreadMembersViewController::pickerViewWillDisplayGridView(QZDMParticipantPickerView&,
                                                                    const std::shared_ptr<View>& tile) {
  // Tiles that are not grid cells stay untouched.
  auto cell = std::dynamic_pointer_cast<QZGridCellView>(tile);
  if (!cell) return;
  // The mode is kept in the screen, not in the tiles, so each tile is brought into line as it is
  // displayed, in both directions.
  if (isPickerViewInEdite_) {
    cell->changedToEdited();
  } else {
    cell->recoveredFromEdited();
  }
}

void QZDMThreadMembersViewController::setEditing(bool editing) {
  // gridTapped arrives on every tap, mostly outside edit mode; without this test each one would
  // reload the grid.
  if (editing == isPickerViewInEdite_) return;
  isPickerViewInEdite_ = editing;
  if (pickerView_) pickerView_->reloadCellShouldReArrange(false, false);
}

void QZDMThreadMembersViewController::gridCellDeletingViewTouched() { setEditing(true); }

void QZDMThreadMembersViewController::gridTapped() { setEditing(false); }

void QZDMThreadMembersViewController::gridCellAddingViewTouched() {
  auto picker = QZFrequentContactsPickViewController::initWithType(QZFrequentContactsPickViewController::kAddParticipants);
  auto navigation = navigationController();
  // The conversation is looked for directly above the root of the stack. If something else sits
  // there, the picker opens without a delegate from here.
  if (navigation && navigation->viewControllers().size() > 1)
    if (auto conversation =
            std::dynamic_pointer_cast<QZDMConversationViewController>(navigation->viewControllers()[1]))
      picker->setDelegate(conversation);
  // Tells the picker who is already in the thread; users without an id can't be named and are left
  // out.
  std::vector<std::string> ids;
  for (const auto& u : users_)
    if (u && u->userId) ids.push_back(*u->userId);
  picker->setAlreadyExistsUserIds(ids);
  if (navigation) navigation->pushViewControllerAnimated(picker, true);
}

// ---- removing ----

void QZDMThreadMembersViewController::deleteParticipant(const std::shared_ptr<QZUser>& user) {
  if (!user) return;
  // The id is tested first, so a user without one is never taken for the current user.
  if (user->userId && user->userId == QZUtility::defaultUtility()->currentUserId()) {
    alert_ = AlertView::initWithTitleMessage(kNotSelfTitle, kNotSelfMessage, {}, std::string(kOkayButton), {});
    alert_->show();
    return;
  }
  userToBeDeleted_ = user;
  // Without a record there is nothing to ask the server: the user leaves the local list at once,
  // and the conversation gets the list that remains.
  if (!dmThread_) {
    carryOutRemoval(user);
    if (auto conversation = conversationViewController()) {
      // Taken after the removal, so the user is already missing from it.
      Users remaining = users_;
      conversation->deleParticipiant(remaining);
    }
    return;
  }
  showActivity(std::nullopt);
  auto query = QZQuery::query();
  query->setPropertyForKey(dmThread_->threadId ? platform::Value(*dmThread_->threadId) : platform::Value(),
                           QZServiceDMActionHander::kThreadIdKey);
  query->setParameterStringValue("userId", user->userId);
  auto me = self();
  // The callback holds its own pointer to the user, so it removes the right one even if another
  // has been chosen in the meantime.
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      me, std::string(kRemoveAction), query, nullptr,
      [me, user](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                 const std::shared_ptr<QZResponseWrapper>& response) {
        me->hideActivity();
        if (!response || !response->isValidResponse()) {
          me->showNetworkError(response);
          return;
        }
        // The list changes only on an explicit true; a valid response with any other result leaves
        // it alone.
        if (resultFlag(results).value_or(false)) me->carryOutRemoval(user);
      });
}

void QZDMThreadMembersViewController::carryOutRemoval(const std::shared_ptr<QZUser>& user) {
  // Compares pointers, not user ids, so the argument must be the very object held in users_.
  auto it = std::find(users_.begin(), users_.end(), user);
  if (it != users_.end()) {
    // On the path without a record, user refers to this list element itself, so it must not be
    // read after the erase.
    users_.erase(it);
    userToBeDeleted_.reset();
    // A new grid keeps the tiles' indices in step with the list.
    pickerView_.reset();
    if (tableView_) tableView_->reloadData();
  }
  // The conversation is told even when the user was no longer in the list.
  if (auto conversation = conversationViewController()) conversation->shouldLoadMessages();
}

// ---- pinning ----

void QZDMThreadMembersViewController::syncSwitch() {
  // The record's isTop decides what the switch shows, not the other way round.
  if (theSwitch_ && dmThread_) theSwitch_->setOn(dmThread_->isTop);
}

void QZDMThreadMembersViewController::switchChanged() {
  if (!theSwitch_) return;
  // The switch has already moved when this runs; the answer to pin() confirms the new position or
  // moves it back.
  pin(theSwitch_->isOn());
}

void QZDMThreadMembersViewController::pin(bool on) {
  if (!dmThread_) return;
  showActivity(std::nullopt);
  auto query = QZQuery::query();
  query->setParameterStringValue(kThreadIdKey, dmThread_->threadId);
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(on ? kPinAction : kUnpinAction), query, nullptr,
      [me, on](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
               const std::shared_ptr<QZResponseWrapper>& response) {
        me->hideActivity();
        bool success = false;
        if (response && response->isValidResponse()) {
          // Unlike the remove, rename and quit answers, this one is read as a JSON object with a
          // boolean "result"; anything else counts as failure.
          if (const auto* json = std::any_cast<platform::Value>(&results); json && json->is_object())
            if (auto it = json->find("result"); it != json->end() && it->is_boolean()) success = it->get<bool>();
        } else {
          me->showNetworkError(response);
        }
        // The record is looked up again, as it may have changed while the request was running.
        if (!me->dmThread_) return;
        // Failure restores the state before the request: a failed pin gives false, a failed unpin
        // gives true. On success isTop equals on.
        me->dmThread_->isTop = on ? success : !success;
        // Runs on failure too, which is what moves the switch back.
        me->syncSwitch();
        // Observers hear only of changes the server confirmed.
        if (!success) return;
        platform::NotificationCenter::defaultCenter().postNotification(
            on ? kPinnedNotification : kUnpinnedNotification, me,
            platform::Value{{kThreadIdKey, me->dmThread_->threadId.value_or("")}});
      });
}

// ---- renaming ----

bool QZDMThreadMembersViewController::updateDMThreadSubjectCompletedBlock(const std::string& subject,
                                                                          std::function<void(bool, bool)> completed) {
  auto query = QZQuery::query();
  // The record's id is preferred here, while the notification below prefers dmThreadId_.
  query->setParameterStringValue(kThreadIdKey, dmThread_ ? dmThread_->threadId : dmThreadId_);
  query->setParameterStringValue(kSubjectKey, subject);
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      nullptr, std::string(kRenameAction), query, nullptr,
      [me, subject, completed](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                               const std::shared_ptr<QZResponseWrapper>& response) {
        // A response that is valid but lacks a true flag still counts as failure.
        const bool success = response && response->isValidResponse() && resultFlag(results).value_or(false);
        if (success) {
          const auto id = me->dmThreadId_ ? me->dmThreadId_ : (me->dmThread_ ? me->dmThread_->threadId : std::nullopt);
          // The screen changes nothing of its own here. Its observer gets this notification like
          // the others and updates title, record and table in dmThreadSubjectChanged.
          platform::NotificationCenter::defaultCenter().postNotification(
              kSubjectChangedNotification, nullptr, platform::Value{{kSubjectKey, subject}, {kThreadIdKey, id.value_or("")}});
        }
        // The second argument tells a cancelled request from a failed one. An empty function is
        // allowed.
        if (completed) completed(success, response && response->isCancelled());
      });
  // Says nothing about the outcome, which only the block receives.
  return true;
}

void QZDMThreadMembersViewController::dmThreadSubjectChanged(const platform::Notification& notification) {
  // Each part is checked before it is read, so a notification for another thread, or one without a
  // string id and subject, changes nothing.
  if (!dmThread_ || !dmThread_->threadId || !notification.userInfo.is_object()) return;
  const platform::Value* id = platform::find(notification.userInfo, kThreadIdKey);
  const platform::Value* subject = platform::find(notification.userInfo, kSubjectKey);
  if (!id || !id->is_string() || id->get<std::string>() != *dmThread_->threadId || !subject || !subject->is_string())
    return;
  // Set directly, since setDmThread ignores a record it already holds.
  dmTitle_ = subject->get<std::string>();
  // The record keeps the full form, built from the title and the participant count, whereas
  // dmTitle_ stays bare.
  dmThread_->subject = platform::format(kSubjectFormat, {dmTitle_, static_cast<int>(dmThread_->participantsCount)});
  if (tableView_) tableView_->reloadData();
  saveThread();
}

// ---- quitting ----

void QZDMThreadMembersViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) {
  // Goes by the button's title, so the order of the buttons doesn't matter; cancelling does
  // nothing.
  if (sheet.buttonTitleAtIndex(index) == kQuitButton) quitThread();
}

void QZDMThreadMembersViewController::actionSheetDidDismissWithButtonIndex(ActionSheet&, int) {
  // Makes the app's own window the key window again once the sheet is gone.
  if (auto module = DIVadovOduZedorida::getAppDelegate())
    if (const auto& window = module->window()) window->makeKeyAndVisible();
}

void QZDMThreadMembersViewController::quitThread() {
  // With no record there is no request to send, and the screen closes at once.
  if (!dmThread_) {
    afterQuit();
    return;
  }
  showActivity(std::nullopt);
  auto query = QZQuery::query();
  query->setPropertyForKey(dmThread_->threadId ? platform::Value(*dmThread_->threadId) : platform::Value(),
                           QZServiceDMActionHander::kThreadIdKey);
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      me, std::string(kQuitAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) {
        me->hideActivity();
        if (!response || !response->isValidResponse()) {
          me->showNetworkError(response);
          return;
        }
        // Without an explicit true the user stays on this screen and in the thread.
        if (resultFlag(results).value_or(false)) me->afterQuit();
      });
}

void QZDMThreadMembersViewController::afterQuit() {
  // Without any id nobody is notified, but the screen still closes.
  const auto id = dmThreadId_ ? dmThreadId_ : (dmThread_ ? dmThread_->threadId : std::nullopt);
  if (id)
    platform::NotificationCenter::defaultCenter().postNotification(kDeletedNotification, self(),
                                                                   platform::Value{{kThreadIdKey, *id}});
  // Going to the root also leaves a conversation lying beneath this screen.
  if (auto navigation = navigationController()) navigation->popToRootViewControllerAnimated(true);
}

// ---- the table ----

QZDMThreadMembersViewController::Row QZDMThreadMembersViewController::rowOfSection(int section) const {
  // Must agree with numberOfSectionsInTableView: a public thread has name, pin and quit in
  // sections 1 to 3, any other only pin in section 1. Section 0 has no rows, so it is never asked
  // about.
  if (dmThread_ && dmThread_->isPublic) return section == 1 ? Row::Name : section == 2 ? Row::Pin : Row::Quit;
  return Row::Pin;
}

int QZDMThreadMembersViewController::numberOfSectionsInTableView(TableView&) {
  // Without a record only the grid's section remains.
  if (!dmThread_) return 1;
  return dmThread_->isPublic ? 4 : 2;
}

int QZDMThreadMembersViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
  // Section 0 exists just for its header, the participant grid.
  return section == 0 ? 0 : 1;
}

std::optional<double> QZDMThreadMembersViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
  return 44;
}

std::optional<double> QZDMThreadMembersViewController::tableViewHeightForHeaderInSection(TableView&, int section) {
  if (section != 0) return 20;
  // An empty list gives no height here and no view in the method below; the two must stay in step.
  return users_.empty() ? 0 : pickerView()->realHeight();
}

std::shared_ptr<View> QZDMThreadMembersViewController::tableViewViewForHeaderInSection(TableView&, int section) {
  if (section != 0) {
    // A clear header 20 points high makes the gap between the rows.
    auto clear = View::init();
    clear->setBackgroundColor(Color::clearColor());
    return clear;
  }
  if (users_.empty()) return nullptr;
  return pickerView();
}

std::shared_ptr<TableViewCell> QZDMThreadMembersViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                              const IndexPath& path) {
  // All rows share one identifier, so a cell can come back from a different kind of row. What one
  // row sets and the others don't must be undone before the switch below.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Value1, kCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(Font::systemFontOfSize(16));
    cell->textLabel()->setBackgroundColor(Color::clearColor());
    cell->detailTextLabel()->setFont(Font::systemFontOfSize(14));
    cell->detailTextLabel()->setBackgroundColor(Color::clearColor());
  }
  // A reused cell may have shown the switch or been the quit row.
  if (switchCell_.lock() == cell) switchCell_.reset();
  if (quitCell_.lock() == cell) quitCell_.reset();
  cell->setAccessoryView(nullptr);
  cell->detailTextLabel()->setText("");
  // A former quit row still holds the shared button, or nothing if the button has moved on. Both
  // need a white, bordered background; other cells keep theirs.
  if (!cell->backgroundView() || cell->backgroundView() == quitThreadBtn_) {
    auto background = View::init();
    background->setBackgroundColor(Color::whiteColor());
    background->layer()->setBorderColor(kCellBorderGrey);
    background->layer()->setBorderWidth(0.5);
    cell->setBackgroundView(background);
  }
  // Undoes the clear colour a former name row may have left.
  cell->setBackgroundColor(Color::whiteColor());
  switch (rowOfSection(path.section)) {
    case Row::Name:
      cell->textLabel()->setText(kNameTitle);
      cell->detailTextLabel()->setText(dmTitle_);
      cell->setAccessoryView(ImageView::initWithImage(Image::imageNamed(kEditAccessoryImage)));
      cell->setBackgroundColor(Color::clearColor());
      break;
    case Row::Pin:
      cell->textLabel()->setText(kPinTitle);
      // One switch serves the whole table and survives reloads, so its target is added only once.
      if (!theSwitch_) {
        theSwitch_ = Switch::initWithFrame({0, 0, 50, 31});
        theSwitch_->setOnTintColor(Color(0, 119.5 / 255, 1, 1));
        theSwitch_->layer()->setBorderColor(Color(250 / 255.0, 250 / 255.0, 250 / 255.0, 1));
        theSwitch_->addTargetActionForControlEvents(self(), &QZDMThreadMembersViewController::switchChanged,
                                                    kControlEventValueChanged, "switchChanged");
      }
      syncSwitch();
      // The switch leaves the cell that showed it before, so that cell's
      // next use cannot take it away from this one.
      if (auto before = switchCell_.lock(); before && before != cell) before->setAccessoryView(nullptr);
      // Held weakly, so remembering the cell doesn't keep it alive.
      switchCell_ = cell;
      cell->setAccessoryView(theSwitch_);
      break;
    case Row::Quit: {
      cell->textLabel()->setText("");
      if (!quitThreadBtn_) {
        quitThreadBtn_ = Button::buttonWithType(ButtonType::Custom);
        quitThreadBtn_->titleLabel()->setFont(Font::systemFontOfSize(15));
        quitThreadBtn_->layer()->setCornerRadius(5);
        quitThreadBtn_->setClipsToBounds(true);
        quitThreadBtn_->setBackgroundColor(Color(1.0, 0.4, 0, 1));
        quitThreadBtn_->setTitleForState(std::string(kQuitTitle), kControlStateNormal);
        quitThreadBtn_->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
        quitThreadBtn_->setTitleColorForState(Color::grayColor(), kControlStateHighlighted);
        // The button is only the row's background. With touches off, they reach the row, and
        // tableViewDidSelectRowAtIndexPath opens the quit sheet.
        quitThreadBtn_->setUserInteractionEnabled(false);
        quitThreadBtn_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
      }
      // A view can sit in one place only, so the earlier cell gives the button up; it gets a plain
      // background when it is next reused.
      if (auto before = quitCell_.lock(); before && before != cell) before->setBackgroundView(nullptr);
      quitCell_ = cell;
      cell->setBackgroundView(quitThreadBtn_);
      break;
    }
  }
  return cell;
}

void QZDMThreadMembersViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  // A thread that isn't public has just the pin row, which is worked by its switch and not by
  // selection.
  if (!dmThread_ || !dmThread_->isPublic) return;
  const Row row = rowOfSection(path.section);
  if (row == Row::Name) {
    // Editing starts from the bare title, so the postfix never lands in the text field.
    auto edit = QZSingleInputViewController::initWithBaseViewControllerContentType(
        self(), dmTitle_, QZSingleInputViewController::kTypeDMThreadSubject);
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(edit, true);
  } else if (row == Row::Quit) {
    // The screen is the sheet's delegate; the thread is left only after the quit button is pressed
    // there.
    quitSheet_ = ActionSheet::initWithTitle(kQuitSheetTitle, self(), std::string(kCancelButton), std::nullopt,
                                            {std::string(kQuitButton)});
    quitSheet_->showInView(view());
  }
}
