/*
 * Shows the conversation list from the local store, keeps it in step with the server and opens
 * chats from it. The reads that fill the list run on one serial queue, which alone touches
 * queueState_, and hand their results to the main thread, where groups_, the shown rows and the
 * table change together. Server answers go into the store first, and rows are then read back from
 * it: whole, as a next page, or as single changed rows that move. Once a read has come in, row 0
 * is the folded record and conversations start at row 1. The queue has to exist before a read is
 * asked for, and viewDidLoad creates it.
 */
#include "module/JXTimelineViewController.h"

#include "auth/JXOpenConfig.h"
#include "platform/core/Timer.h"

#include "dazarur_common/Classes/View/JXImageUtil.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist/Utils/JXSetting.h"
#include "module/DIVadovOduZedorida.h"
#include "module/OrvelTabBar.h"
#include "module/QZTimelineManager.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "web/JXChooseContentViewController.h"
#include "web/JXShareDataModel.h"

#include <glib.h>

#include <algorithm>
#include <set>
#include <unordered_map>

using platform::ui::Color;
using platform::ui::IndexPath;

namespace {
constexpr const char* kTimelineViewControllerTag = "JXTimelineViewController";

// Takes components from 0 to 255: 237 becomes about 0.93. The divisor is a floating one because
// whole-number division would turn everything below 255 into 0.
Color timelineViewControllerRgb(int r, int g, int b) { return Color::colorWithRedGreenBlueAlpha(r / 255.0, g / 255.0, b / 255.0, 1); }

// The record of the folded row when the store has no folded conversation to show.
std::shared_ptr<FoldPublicDataModel> placeholderFoldModel() {
  // A record is handed back even with nothing to show, so row 0 stays taken and the row arithmetic
  // that starts at 1 holds.
  auto model = FoldPublicDataModel::init();
  model->setLatestMessageType(6);
  model->setUnreadCount(0);
  return model;
}

// Looks at the first participant only. An empty list or a null first entry answers false, and the
// order of the tests keeps front() off an empty list.
bool firstParticipantIsTodo(const GroupDataModel& group) {
  return !group.participant().empty() && group.participant().front() &&
         group.participant().front()->personId() == JXTimelineViewController::kTodoPersonId;
}
}  // namespace

// Built in two steps because setUp takes a weak reference from self(), which needs the shared
// pointer to exist already.
std::shared_ptr<JXTimelineViewController> JXTimelineViewController::init() {
  auto controller = std::shared_ptr<JXTimelineViewController>(new JXTimelineViewController);
  controller->setUp();
  return controller;
}

// How far the list has been read. After construction it is used only in blocks on queue_, so it
// needs no lock, and the shared pointer lets a block finish after the controller is gone.
struct JXTimelineViewController::QueueState {
  // The number of conversations loaded so far, which a reload takes as its limit.
  long long count = 0;
  // Where the next page starts. While it is empty, loadMoreRows reads from the top.
  std::optional<JXDataBaseDao::TimelineCursor> last;
};

// Both pointers are filled from the start, since the queue's blocks and the merge dereference them
// without a test.
JXTimelineViewController::JXTimelineViewController()
    : queueState_(std::make_shared<QueueState>()), groups_(std::make_shared<Groups>()) {}

// The center knows this object by its raw address as observer, so the registrations have to end
// with it.
JXTimelineViewController::~JXTimelineViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<JXTimelineViewController> JXTimelineViewController::self() {
  return std::static_pointer_cast<JXTimelineViewController>(sharedController());
}

// The notifications that open chats are observed from creation rather than from viewDidLoad, so
// they are heard before the view is loaded. The handlers hold weak references and so do not keep
// the controller alive.
void JXTimelineViewController::setUp() {
  auto item = tabBarItem();
  item->setTitle(kTitle);
  item->setImage(JXImageUtil::tabBarItemImageWithIndexState(0, 0));
  item->setSelectedImage(JXImageUtil::tabBarItemImageWithIndexState(0, 4));
  std::weak_ptr<JXTimelineViewController> weak = self();
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {kForwardGroupMessageNotification, kForwardPersonMessageNotification})
    center.addObserverOnMainQueue(this, name, {}, [weak](const platform::Notification& n) {
      if (auto s = weak.lock()) s->openChatFromNotification(n, true);
    });
  for (const char* name : {kShareGroupMessageNotification, kShareStatusNotification})
    center.addObserverOnMainQueue(this, name, {}, [weak](const platform::Notification& n) {
      if (auto s = weak.lock()) s->openChatFromNotification(n, false);
    });
  // Takes up an unfinished paged download where it stopped. Despite its name the stored number
  // counts conversations, since pagedDownloadStored adds the size of each page to it.
  pageRequestOffset_ = QZTimelineManager::shareManager()->numberOfPages();
}

// ---------------------------------------------------------------------------
// Doors into chats

void JXTimelineViewController::pushScreen(const std::shared_ptr<platform::ui::ViewController>& chat) {
  // A null screen or a missing navigation controller leaves the display as it is, so the callers
  // pass on what they got without testing it.
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(chat, true);
}

void JXTimelineViewController::toChatViewControllerWithGroup(const std::shared_ptr<GroupDataModel>& group) {
  pushScreen(JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal));
}

void JXTimelineViewController::toChatViewControllerWithPerson(const std::shared_ptr<PersonSimpleDataModel>& person) {
  pushScreen(JXChatViewController::initWithParticipant(person));
}

void JXTimelineViewController::toChooseViewControllerWithShareData(const std::shared_ptr<JXShareDataModel>& shareData) {
  auto tabs = DIVadovOduZedorida::getAppDelegate()->orvelTabBarController();
  if (!tabs) {
    platform::log::warning(kTimelineViewControllerTag, "no tab bar to present the share chooser over");
    return;
  }
  auto chooser = JXChooseContentViewController::initWithType(kShareChooseType);
  // Without share data the chooser gets an empty record instead of a null one.
  chooser->setShareData(shareData ? shareData : JXShareDataModel::init());
  tabs->presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(chooser), true, {});
}

void JXTimelineViewController::chooseContentViewGroup(const std::shared_ptr<void>&,
                                                      const std::shared_ptr<GroupDataModel>& group) {
  toChatViewControllerWithGroup(group);
}

void JXTimelineViewController::chooseContentViewPerson(const std::shared_ptr<void>&,
                                                       const std::shared_ptr<PersonSimpleDataModel>& person) {
  toChatViewControllerWithPerson(person);
}

// Accepts two shapes of notification. The forward argument matters only for the second: a
// JXForwardNotice is opened as a forward whatever the argument says.
void JXTimelineViewController::openChatFromNotification(const platform::Notification& n, bool forward) {
  // The chooser's forwards carry the target and the record together.
  if (auto notice = n.object.as<JXForwardNotice>()) {
    std::shared_ptr<JXChatViewController> chat;
    // The group wins if both targets are set. With neither, chat stays null and the notification
    // is only logged.
    if (notice->group)
      chat = JXChatViewController::initWithGroupPubAccountMode(notice->group, nullptr, JXChatViewController::kChatModeNormal);
    else if (notice->person)
      chat = JXChatViewController::initWithParticipant(notice->person);
    if (!chat) {
      platform::log::warning(kTimelineViewControllerTag, n.name + " without a target");
      return;
    }
    chat->setIsForward(true);
    chat->setForwardData(notice->forwardDM);
    // The user info is tested for being an object before it is searched, as it may hold something
    // else or nothing.
    if (n.userInfo.is_object() && n.userInfo.contains("forwardDM")) chat->setForwardDM(n.userInfo["forwardDM"]);
    pushScreen(chat);
    return;
  }
  // Otherwise the conversation comes as the notification's object, or as
  // a record under "group" in the user info.
  auto group = n.object.as<GroupDataModel>();
  // Used only when the notification's object is no conversation. The entry must itself be an
  // object before a record is built from it.
  if (!group && n.userInfo.is_object() && n.userInfo.contains("group") && n.userInfo["group"].is_object())
    group = GroupDataModel::initWithDictionary(n.userInfo["group"]);
  if (!group) {
    platform::log::warning(kTimelineViewControllerTag, n.name + " without a conversation");
    return;
  }
  auto chat = JXChatViewController::initWithGroupPubAccountMode(group, nullptr, JXChatViewController::kChatModeNormal);
  if (forward) {
    chat->setIsForward(true);
    if (n.userInfo.is_object() && n.userInfo.contains("forwardDM")) chat->setForwardDM(n.userInfo["forwardDM"]);
  }
  pushScreen(chat);
}

// ---------------------------------------------------------------------------
// The view

void JXTimelineViewController::loadView() {
  auto screen = platform::ui::Screen::mainScreen().bounds();
  platform::ui::Rect frame{0, 0, screen.size.width, screen.size.height - 64};
  auto root = platform::ui::View::initWithFrame(frame);
  root->setBackgroundColor(timelineViewControllerRgb(237, 237, 237));
  setView(root);
}

void JXTimelineViewController::viewDidLoad() {
  std::weak_ptr<JXTimelineViewController> weak = self();
  // Stays registered while the list is off display, unlike the reload notification, so the polls
  // go on behind an open chat.
  platform::NotificationCenter::defaultCenter().addObserverOnMainQueue(
      this, kNeedUpdateNotification, {}, [weak](const platform::Notification& n) {
        if (auto s = weak.lock()) s->needUpdate(n);
      });

  auto titleButton = platform::ui::Button::initWithFrame({0, 0, 100, 50});
  titleButton->setTitleForState(kTitle, platform::ui::kControlStateNormal);
  titleButton->setTitleColorForState(Color::whiteColor(), platform::ui::kControlStateNormal);
  titleButton->titleLabel()->setFont(platform::ui::Font::boldSystemFontOfSize(20));
  titleButton->addTargetActionForControlEvents(self(), &JXTimelineViewController::titleButtonTapped,
                                               platform::ui::kControlEventTouchUpInside, "scrollToTopInTableView");
  navigationItem()->setTitleView(titleButton);

  // Has to come before reloadGroupTable, which does nothing without a queue.
  queue_ = platform::dispatch::serialQueue(kQueueLabel);
  isFirstReload_ = true;
  // Asked for before the table exists, which works because the result comes back through the main
  // queue, after this method has returned.
  reloadGroupTable();

  auto frame = view()->bounds();
  tableView_ = platform::ui::TableView::initWithFrameStyle(frame, platform::ui::TableViewStyle::Plain);
  // The list follows its view, which stops above the tab bar when one shows:
  // its last rows stay reachable.
  tableView_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth | platform::ui::kAutoresizingFlexibleHeight);
  tableView_->setBackgroundColor(timelineViewControllerRgb(237, 237, 237));
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableView_->setRowHeight(kRowHeight);
  tableView_->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self()));
  tableView_->setTableDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self()));
  view()->addSubview(tableView_);
  // The starting mark for the drag handlers, which compare later offsets with it.
  lastContentOffset_ = tableView_->contentOffset();

  if (JXDataBaseDao::sharedDatabaseDaoInstance()->storeFailedToOpen()) tellNotStored();
  getGroupListBothType();
  // Stands for the place before the first row, so the first double tap searches from the top.
  currentUnreadIndex_ = -1;
  updatePromptRow();
  // The creator flag is read once, at load, and cleared a little later.
  if (JXOpenConfig::sharedConfig()->isCreater)
    platform::Timer::scheduledTimerWithTimeInterval(0.5, false, [] { JXOpenConfig::sharedConfig()->isCreater = false; });
}

void JXTimelineViewController::viewWillAppear(bool) {
  auto defaults = platform::UserDefaults::standardUserDefaults();
  // Only the presence of the key counts, not its value. It is written before pushtochat runs, so
  // that call happens on the first appearance only.
  if (!defaults->objectForKey(kFirstIntoKey)) {
    defaults->setObjectForKey(platform::Value(kFirstIntoKey), kFirstIntoKey);
    defaults->synchronize();
    pushtochat();
  }
  std::weak_ptr<JXTimelineViewController> weak = self();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Taking the old registration away first keeps two appearances without a disappearance between
  // them from registering the handler twice.
  center.removeObserver(this, kReloadNotification);
  center.addObserverOnMainQueue(this, kReloadNotification, {}, [weak](const platform::Notification&) {
    if (auto s = weak.lock()) s->reloadGroupTable();
  });
  // The first appearance skips this read because viewDidLoad has just asked for the same one.
  if (!isFirstReload_ && !bTableReloading()) reloadGroupTable();
  isFirstReload_ = false;
  // A store that opens only now calls for the full sync. Otherwise the server is asked here only
  // if bBackFromGroupChat_ is set.
  if (storeOpensNow()) getGroupListBothType();
  else if (bBackFromGroupChat_) getGroupList();
  updatePromptRow();
}

void JXTimelineViewController::viewWillDisappear(bool) {
  // Nothing is lost by not listening while hidden, since the next appearance reads the store
  // again.
  platform::NotificationCenter::defaultCenter().removeObserver(this, kReloadNotification);
}

void JXTimelineViewController::titleButtonTapped() { scrollToTopInTableView(); }

void JXTimelineViewController::scrollToTopInTableView() {
  // Aims at a one-point square at the origin of the content, so the prompt row above the first
  // conversation comes into sight too.
  if (tableView_) tableView_->scrollRectToVisibleAnimated({0, 0, 1, 1}, true);
}

// ---------------------------------------------------------------------------
// Reading the store

void JXTimelineViewController::reloadGroupTable() {
  if (!queue_) return;
  // Raised here and lowered in the result block, both on the main thread. updateChangedRows shares
  // this counter.
  ++reloadsInFlight_;
  std::weak_ptr<JXTimelineViewController> weak = self();
  // The queue's block holds the queue's state, not the controller, so the
  // controller is never let go on the queue's thread.
  queue_->async([weak, state = queueState_] {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    // Keep the depth already loaded by scrolling.
    const long long limit = std::max<long long>(state->count, kPageSize);
    // Everything the list shows in one turn of the store's queue, the
    // unread sums with it: the store keeps them, so they cost no pass over
    // the conversations.
    auto page = dao->queryTimelinePageWithLimitTodoPersonId(limit, kTodoPersonId);
    // Set rather than added to, because this read starts from the top. loadMoreRows adds instead.
    state->count = static_cast<long long>(page.groups.size());
    state->last = page.last;
    auto fold = page.fold ? page.fold : placeholderFoldModel();
    auto list = std::make_shared<Groups>(std::move(page.groups));
    // As many rows as were asked for means there may be more. If the store holds exactly that
    // many, the next page comes back empty and clears the flag.
    const bool todo = page.hasTodo, full = static_cast<long long>(list->size()) == limit;
    const unsigned unread = page.unread;
    platform::dispatch::mainQueue().async([weak, fold, list, todo, full, unread] {
      auto s = weak.lock();
      if (!s) return;
      s->publicDataModel_ = fold;
      s->groups_ = list;
      s->todoGroupInStore_ = todo;
      // The new list is in the store's order, so the next appendPage has to bring the to-do
      // conversation to the front again.
      s->todoAtFront_ = false;
      s->hasMoreRows_ = full;
      s->mArrayPublicAndGroups_.clear();
      s->mergePublicAndGroup(true);
      if (s->tableView_) s->tableView_->reloadData();
      s->setTabBadge(unread);
      --s->reloadsInFlight_;
    });
  });
}

bool JXTimelineViewController::isTodoGroup(const GroupDataModel& group) { return firstParticipantIsTodo(group); }

// Rebuilds the shown rows from groups_. With the to-do flag set, groups A, to-do, B become folded
// row, A, B: the to-do conversation stays in groups_ but gets no row. Before the first read there
// is no folded record and the groups stand alone. The argument is not used.
void JXTimelineViewController::mergePublicAndGroup(bool) {
  std::vector<Row> rows;
  if (!publicDataModel_) {
    for (const auto& g : *groups_) rows.emplace_back(g);
    mArrayPublicAndGroups_ = std::move(rows);
    return;
  }
  bool hasTodo = todoGroupInStore_;
  rows.emplace_back(publicDataModel_);
  for (const auto& g : *groups_)
    if (!(hasTodo && g && isTodoGroup(*g))) rows.emplace_back(g);
  mArrayPublicAndGroups_ = std::move(rows);
}

void JXTimelineViewController::setTabBadge(unsigned unread) {
  // Capped before the cast, so a sum of 3000000000 becomes 2147483647 instead of a negative count.
  int count = static_cast<int>(std::min<unsigned>(unread, 0x7fffffff));
  // An empty value takes the badge away; a count of 0 would otherwise show as a number.
  tabBarItem()->setBadgeValue(count > 0 ? std::optional<std::string>(std::to_string(count)) : std::nullopt);
  // The cast gives null for another kind of tab bar controller or for none, and then only the
  // item's own badge is set.
  auto tabs = std::dynamic_pointer_cast<OrvelTabBarController>(DIVadovOduZedorida::getAppDelegate()->tabBarController());
  if (tabs && tabs->tabBar()) tabs->tabBar()->setBadgeValueCount(kFirstTabBadgeKind, count);
}

// ---------------------------------------------------------------------------
// Scrolling loads the next page

void JXTimelineViewController::scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) {
  // A drag that starts at or below the deepest point where an earlier one ended asks for a page at
  // once, without looking at hasMoreRows_ or pagesInFlight_. A drag begun higher up asks for
  // nothing here.
  if (lastContentOffset_.y <= scrollView.contentOffset().y) loadMoreRows();
}

void JXTimelineViewController::scrollViewDidEndDraggingWillDecelerate(platform::ui::ScrollView& scrollView, bool) {
  // The mark moves only downwards: drags ending at 300 and then at 120 leave it at 300.
  if (scrollView.contentOffset().y > lastContentOffset_.y) lastContentOffset_ = scrollView.contentOffset();
}

void JXTimelineViewController::scrollViewDidScroll(platform::ui::ScrollView& scrollView) {
  // How fast the rows go by: a quick fling looks further ahead.
  const double y = scrollView.contentOffset().y;
  // In microseconds, and not moved by changes to the system clock.
  const gint64 now = g_get_monotonic_time();
  double ahead = 0;
  // Only downward movement over a positive time counts, which also rules out dividing by zero. For
  // example, 40 points in 16000 microseconds are 2500 points a second, and ahead is that speed
  // times kLookAheadSeconds.
  if (lastScroll_ && now > lastScroll_->second && y > lastScroll_->first)
    ahead = (y - lastScroll_->first) / static_cast<double>(now - lastScroll_->second) * kLookAheadSeconds * 1e6;
  // Recorded before the early return below, so the next event measures its speed from this one
  // even while a page is loading.
  lastScroll_ = {y, now};
  if (!hasMoreRows_ || pagesInFlight_ > 0) return;
  const double shown = scrollView.bounds().size.height;
  // With 3000 points of content, an offset of 2000 and 600 shown, 400 points are left. That is
  // less than one screen, so the next page is read before the end comes into sight.
  if (scrollView.contentSize().height - (y + shown) < std::max(shown, ahead)) loadMoreRows();
}

void JXTimelineViewController::loadMoreRows() {
  if (!queue_) return;
  // Raised before the read is queued, so the scroll events that follow do not ask for the same
  // page. appendPage lowers it.
  ++pagesInFlight_;
  std::weak_ptr<JXTimelineViewController> weak = self();
  queue_->async([weak, state = queueState_] {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    // The rows after the last one read, found through the list's index: a
    // page deep in the list costs what the first does.
    JXDataBaseDao::TimelineRows rows;
    // Blocks run one after another, so a second load queued behind this one starts at the cursor
    // this one leaves.
    if (state->last) {
      rows = dao->queryTimelineRowsAfter(*state->last, kPageSize);
    } else {
      auto first = dao->queryTimelinePageWithLimitTodoPersonId(kPageSize, kTodoPersonId, false);
      rows.groups = std::move(first.groups);
      rows.last = first.last;
    }
    state->count += static_cast<long long>(rows.groups.size());
    // A read that gives no cursor keeps the old one, so a later try goes on from the same place
    // instead of from the top.
    if (rows.last) state->last = rows.last;
    const bool full = rows.groups.size() == static_cast<size_t>(kPageSize);
    // Read with each page because it may have come or gone since, and appendPage has to know
    // which.
    auto todo = dao->queryFullPublicGroupWithPersonId(kTodoPersonId);
    platform::dispatch::mainQueue().async([weak, page = std::move(rows.groups), todo, full]() mutable {
      if (auto s = weak.lock()) s->appendPage(std::move(page), todo, full);
    });
  });
}

// Gives a list that can be changed in place. If someone else still holds the vector, groups_ gets
// its own copy first and the other holder keeps what it had. The reference lasts only until
// groups_ is replaced.
JXTimelineViewController::Groups& JXTimelineViewController::ownGroups() {
  if (!groups_) groups_ = std::make_shared<Groups>();
  else if (groups_.use_count() > 1) groups_ = std::make_shared<Groups>(*groups_);
  return *groups_;
}

// Keeps the reload's depth equal to the loaded rows after single rows came or went. The change is
// queued because the count belongs to the queue, and it stops at zero: 1 changed by -3 gives 0.
void JXTimelineViewController::changeReadCount(long long by) {
  if (queue_ && by != 0)
    queue_->async([state = queueState_, by] { state->count = std::max<long long>(0, state->count + by); });
}

// Reads the sums without any rows. Going through the same queue keeps this number from overtaking,
// or being overtaken by, that of another read.
void JXTimelineViewController::refreshBadge() {
  if (!queue_) return;
  std::weak_ptr<JXTimelineViewController> weak = self();
  queue_->async([weak] {
    const unsigned unread = JXDataBaseDao::sharedDatabaseDaoInstance()->timelineUnreadSums().unread;
    platform::dispatch::mainQueue().async([weak, unread] {
      if (auto s = weak.lock()) s->setTabBadge(unread);
    });
  });
}

// ---------------------------------------------------------------------------
// A sync's changed conversations move or update their own rows

namespace {
// Whether `a` comes before `b` in the list: pinned first, then newest. Rows
// of one time keep the order they were stored in, so a row written again
// (stored last) goes after the others of its time.
bool timelineRowBefore(const GroupDataModel& a, const GroupDataModel& b) {
  // The pin is bit 2 of the status: 4 (binary 100) is pinned, 3 (binary 011) is not.
  const bool pinnedA = ((a.status() >> 2) & 1) != 0, pinnedB = ((b.status() >> 2) & 1) != 0;
  if (pinnedA != pinnedB) return pinnedA;
  return a.lastMsgSendTime() > b.lastMsgSendTime();
}
}  // namespace

// Reads the given conversations again and hands both the ids and the rows to changedRowsRead. The
// ids go along because one without a row in the read has to leave the list.
void JXTimelineViewController::updateChangedRows(std::vector<std::string> ids) {
  if (!queue_) return;
  ++reloadsInFlight_;
  std::weak_ptr<JXTimelineViewController> weak = self();
  queue_->async([weak, ids = std::move(ids)] {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    auto read = dao->queryTimelineRowsWithGroupIds(ids);
    // The folded row, the to-do check and the sums, without rows.
    auto page = dao->queryTimelinePageWithLimitTodoPersonId(0, kTodoPersonId);
    auto fold = page.fold ? page.fold : placeholderFoldModel();
    platform::dispatch::mainQueue().async([weak, ids, read = std::move(read), fold, todo = page.hasTodo,
                                           unread = page.unread] {
      if (auto s = weak.lock()) s->changedRowsRead(ids, read, fold, todo, unread);
    });
  });
}

// Turns the read into moves of single rows on the main thread. If the table and the array cannot
// be matched row for row, it falls back to a full reload.
void JXTimelineViewController::changedRowsRead(const std::vector<std::string>& ids, const Groups& read,
                                               const std::shared_ptr<FoldPublicDataModel>& fold, bool todo,
                                               unsigned unread) {
  // Lowered before the fallback below, since reloadGroupTable counts itself.
  --reloadsInFlight_;
  setTabBadge(unread);
  // The to-do conversation coming, going or changing moves rows the list
  // keeps apart: those are read again whole.
  bool whole = !tableView_ || !publicDataModel_ || mArrayPublicAndGroups_.empty() || todo != todoGroupInStore_ ||
               tableView_->numberOfRowsInSection(0) != static_cast<int>(mArrayPublicAndGroups_.size());
  // Past this check each record read is non-null and none is the to-do conversation, which the
  // loops below rely on.
  for (const auto& g : read) whole = whole || !g || isTodoGroup(*g);
  if (whole) {
    reloadGroupTable();
    return;
  }
  // The rows in sight stay where they are, unless the list is at its top:
  // the first one shown that is not among the changed ones is kept in place.
  std::optional<std::pair<std::shared_ptr<GroupDataModel>, double>> kept;
  int anchor = -1;
  const double offset = tableView_->contentOffset().y;
  // At its top a list rests at minus the inset. There nothing is kept in place, so a conversation
  // moving up to the first rows is seen.
  if (offset > -tableView_->contentInset().top) {
    for (const auto& path : tableView_->indexPathsForRowsInRect(tableView_->bounds())) {
      // Null for the folded row, which holds another type and cannot serve as the anchor.
      const auto* g = std::get_if<std::shared_ptr<GroupDataModel>>(&mArrayPublicAndGroups_[static_cast<size_t>(path.row)]);
      if (!g || !*g || std::find(ids.begin(), ids.end(), (*g)->groupId()) != ids.end()) continue;
      // Remembers how far the top edge of the view lies below the row's own top: offset 500 and a
      // row starting at 480 give 20.
      kept.emplace(*g, offset - tableView_->rectForRowAtIndexPath(path).minY());
      anchor = path.row;
      break;
    }
  }
  std::unordered_map<std::string, std::shared_ptr<GroupDataModel>> byId;
  for (const auto& g : read) byId.emplace(g->groupId(), g);
  std::set<std::string> done;
  long long gained = 0;
  for (const auto& id : ids) {
    // An id given twice is handled once.
    if (!done.insert(id).second) continue;
    auto found = byId.find(id);
    // An id the store did not return passes null, which removes its row. The anchor goes by
    // reference and is shifted with each move.
    gained += moveRow(id, found == byId.end() ? nullptr : found->second, anchor);
  }
  changeReadCount(gained);
  // The folded row as the store now has it.
  publicDataModel_ = fold;
  // moveRow never touches index 0, so the front is still the folded row here.
  mArrayPublicAndGroups_.front() = fold;
  tableView_->reloadRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(0, 0)},
                                                     platform::ui::TableViewRowAnimation::None);
  if (kept && anchor >= 0 && anchor < static_cast<int>(mArrayPublicAndGroups_.size())) {
    // Never past the list's end: at its end the rows above come down instead.
    const auto inset = tableView_->contentInset();
    // The largest offset the content allows. It falls below the top position when the rows do not
    // fill the view, and the outer max then wins: 300 points of content in a 600 point view,
    // without insets, give -300 and the list stays at 0.
    const double end = tableView_->contentSize().height + inset.bottom - tableView_->bounds().size.height;
    // If the kept row now starts at 550 and the remembered distance is 20, the offset becomes 570
    // and the row stands where it stood.
    const double y = std::max(-inset.top, std::min(end, tableView_->rectForRowAtIndexPath(
                                                            IndexPath::indexPathForRowInSection(anchor, 0)).minY() +
                                                            kept->second));
    if (y != offset) tableView_->setContentOffset({tableView_->contentOffset().x, y});
  }
}

// Takes the row out of its old place and puts the fresh record in its new one, keeping groups_,
// the shown rows and the table in step. A null record only removes. Returns the change in the
// number of rows: 1, 0 or -1.
int JXTimelineViewController::moveRow(const std::string& id, const std::shared_ptr<GroupDataModel>& fresh, int& anchor) {
  auto& rows = mArrayPublicAndGroups_;
  auto modelAt = [&](size_t i) -> const std::shared_ptr<GroupDataModel>* {
    return std::get_if<std::shared_ptr<GroupDataModel>>(&rows[i]);
  };
  // Its old place: a conversation that changed is most often near the top.
  std::optional<size_t> from;
  // Starts at 1 because index 0 is the folded row.
  for (size_t i = 1; i < rows.size(); ++i)
    if (const auto* g = modelAt(i); g && *g && (*g)->groupId() == id) {
      from = i;
      break;
    }
  Groups& list = ownGroups();
  if (from) {
    auto old = *modelAt(*from);
    // Looked up by pointer, since an index among the shown rows does not fit groups_, which has no
    // folded row and may hold the to-do conversation.
    if (auto at = std::find(list.begin(), list.end(), old); at != list.end()) list.erase(at);
    rows.erase(rows.begin() + static_cast<long>(*from));
    // An anchor at 7 becomes 6 when row 3 goes. The anchor itself is never the row removed, as
    // changed rows were passed over when it was picked.
    if (anchor > static_cast<int>(*from)) --anchor;
  }
  // Its new place: before the first row it comes before. Past the loaded
  // rows it is left to the page that reads them, unless the list is whole.
  std::optional<size_t> to;
  if (fresh) {
    size_t at = 1;
    // Runs with the old row already gone. For rows at times 9, 7, 7, 5 behind the folded row, a
    // fresh one of time 7 stops at index 4, before the 5.
    while (at < rows.size()) {
      const auto* g = modelAt(at);
      if (g && *g && timelineRowBefore(*fresh, **g)) break;
      ++at;
    }
    if (at < rows.size() || !hasMoreRows_) to = at;
  }
  if (to) {
    const auto* next = *to < rows.size() ? modelAt(*to) : nullptr;
    // Placed before the same neighbour as in the shown rows, or at the end if there is none, so
    // both lists keep one order.
    auto before = next && *next ? std::find(list.begin(), list.end(), *next) : list.end();
    list.insert(before, fresh);
    rows.insert(rows.begin() + static_cast<long>(*to), fresh);
    // Equality counts as well: a row inserted at the anchor's own index pushes the anchor down by
    // one.
    if (anchor >= static_cast<int>(*to)) ++anchor;
  }
  if (!from && !to) return 0;
  // The two indexes count differently: from in the rows before the removal, to in the rows after
  // it. Both changes go into one batch, so the table goes from the old state to the new in one
  // step.
  tableView_->beginUpdates();
  if (from)
    tableView_->deleteRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(static_cast<int>(*from), 0)},
                                                       platform::ui::TableViewRowAnimation::None);
  if (to)
    tableView_->insertRowsAtIndexPathsWithRowAnimation({IndexPath::indexPathForRowInSection(static_cast<int>(*to), 0)},
                                                       platform::ui::TableViewRowAnimation::None);
  tableView_->endUpdates();
  return (to ? 1 : 0) - (from ? 1 : 0);
}

// Adds the rows loadMoreRows read. They are inserted below the shown ones where possible;
// otherwise the shown rows are merged anew and the table is reloaded.
void JXTimelineViewController::appendPage(Groups page, const std::shared_ptr<GroupDataModel>& todo, bool full) {
  --pagesInFlight_;
  hasMoreRows_ = full;
  Groups& list = ownGroups();
  const bool hasTodo = todo != nullptr;
  // The to-do conversation goes to the front.
  if (hasTodo) {
    // Dropped from the page because its record is placed at the front instead, and it would
    // otherwise be in the list twice.
    std::erase_if(page, [](const auto& g) { return g && firstParticipantIsTodo(*g); });
    // The first time, copies from the store's order are removed before the insert. After that the
    // front record is known to be the to-do conversation and is just replaced.
    if (!todoAtFront_) {
      std::erase_if(list, [](const auto& g) { return g && firstParticipantIsTodo(*g); });
      list.insert(list.begin(), todo);
      todoAtFront_ = true;
    } else {
      list.front() = todo;
    }
  }
  // Taken before the rows grow, to compare with the table's own count and to number the new rows.
  const size_t shownBefore = mArrayPublicAndGroups_.size();
  list.insert(list.end(), page.begin(), page.end());
  // The rows shown stay as they are unless the to-do conversation changed
  // whether it is one of them.
  if (!publicDataModel_ || hasTodo != todoGroupInStore_ || !tableView_ ||
      tableView_->numberOfRowsInSection(0) != static_cast<int>(shownBefore)) {
    // Has to be set before the merge, which reads it to decide whether to leave the to-do
    // conversation out.
    todoGroupInStore_ = hasTodo;
    mergePublicAndGroup(true);
    if (tableView_) tableView_->reloadData();
    return;
  }
  // The page no longer holds a to-do conversation, so adding it directly gives the same rows as a
  // merge would.
  for (const auto& g : page) mArrayPublicAndGroups_.emplace_back(g);
  if (mArrayPublicAndGroups_.size() == shownBefore) return;
  std::vector<IndexPath> added;
  // With 21 rows shown and 20 added, the new indexes are 21 to 40.
  for (size_t row = shownBefore; row < mArrayPublicAndGroups_.size(); ++row)
    added.push_back(IndexPath::indexPathForRowInSection(static_cast<int>(row), 0));
  tableView_->insertRowsAtIndexPathsWithRowAnimation(added, platform::ui::TableViewRowAnimation::None);
}

// ---------------------------------------------------------------------------
// Server sync

std::shared_ptr<GroupListDataModel> JXTimelineViewController::groupListOfResult(const PUXConnectResult& result) {
  // A failed request, an unsuccessful answer and data of the wrong shape all become null. A good
  // answer without conversations is an empty list, so callers test for both.
  if (!result.envelope || !result.envelope->success()) return nullptr;
  const auto& data = result.envelope->data();
  if (!data.is_object()) return nullptr;
  auto list = GroupListDataModel::initWithDictionary(data);
  // An element that is not a conversation (no id) is no row to store.
  std::erase_if(list->list(), [](const auto& g) { return !g || g->groupId().empty(); });
  return list;
}

// While the paged download is due it goes first; after that the server is asked by update time.
// The first page flag is set anew on each start, so the first answer is stored and shown at once.
void JXTimelineViewController::getGroupListBothType() {
  if (QZTimelineManager::shareManager()->shouldStarPagingRequest()) {
    isFirstPage_ = true;
    starPageRequestForGroupList();
  } else {
    getGroupList();
  }
}

void JXTimelineViewController::starPageRequestForGroupList() {
  // The client is created on first use and serves the later pages too.
  if (!pageRequestClient_)
    pageRequestClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXTimelineViewController::getPageRequstGroupListDidReceivedResult,
                          "getPageRequstGroupListDidReceived:result:"));
  pageRequestClient_->getGroupListWithUpdateTimeOffsetCount(std::nullopt, pageRequestOffset_, kDownloadPageSize);
}

void JXTimelineViewController::getPageRequstGroupListDidReceivedResult(const std::shared_ptr<ContactClient>&,
                                                                       const PUXConnectResult& result) {
  auto page = groupListOfResult(result);
  if (!page || page->list().empty()) return;  // the stored offset stays; the next start resumes there
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  if (isFirstPage_) {
    isFirstPage_ = false;
    // Stored on the main thread, so the list can show right away. Only this page sets the update
    // time; the later ones leave it, so the sync by update time counts from the start of the
    // download.
    const bool stored = dao->insertUpdatePrivateGroupList(page);
    if (stored) saveUpdateTime(page->updateTime());
    pagedDownloadStored(page, stored, true);
    return;
  }
  // Later pages go to the store off the main thread; the offset moves only
  // once the page is in.
  std::weak_ptr<JXTimelineViewController> weak = self();
  // The result goes back to the main thread, where the offset is kept and the next page is asked
  // for. One page is therefore in the store before the next is requested.
  platform::dispatch::globalQueue().async([weak, page] {
    bool stored = JXDataBaseDao::sharedDatabaseDaoInstance()->insertUpdatePrivateGroupList(page);
    platform::dispatch::mainQueue().async([weak, page, stored] {
      if (auto s = weak.lock()) s->pagedDownloadStored(page, stored, false);
    });
  });
}

// The link between two pages: a stored page moves the offset and asks for the next one until the
// server says there are no more.
void JXTimelineViewController::pagedDownloadStored(const std::shared_ptr<GroupListDataModel>& page, bool stored,
                                                   bool firstPage) {
  // The offset has not moved at this point, so the next start asks for the refused page again.
  if (!listStored(stored, "a page of the conversation list could not be stored; the download stops")) {
    reloadGroupTable();
    return;
  }
  // An offset of 40 and a page of 20 conversations give 60. It is saved at once, and setUp reads
  // it back at the next start.
  pageRequestOffset_ += static_cast<int>(page->list().size());
  auto manager = QZTimelineManager::shareManager();
  manager->setNumberOfPages(pageRequestOffset_);
  if (page->more()) {
    // The first page shows as soon as it is stored.
    if (firstPage) reloadGroupTable();
    starPageRequestForGroupList();
  } else {
    manager->setFinishPageRequest();
    reloadGroupTable();
  }
}

void JXTimelineViewController::needUpdate(const platform::Notification&) {
  // A store that did not open is tried again at each poll: once it opens,
  // the sync starts over as the list's start would, so what the server
  // holds comes in full.
  if (storeOpensNow()) getGroupListBothType();
  else getGroupList();
}

void JXTimelineViewController::getGroupList() {
  // One request at a time: a poll that comes while an answer is awaited is dropped.
  if (isGetGroupList_) return;
  isGetGroupList_ = true;
  if (!groupListClient_)
    groupListClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXTimelineViewController::getGroupListDidReceivedResult,
                          "getGroupListDidReceived:result:"));
  groupListClient_->getGroupListWithUpdateTime(JXSetting::sharedSetting()->updateTime);
}

void JXTimelineViewController::getGroupListDidReceivedResult(const std::shared_ptr<ContactClient>&,
                                                             const PUXConnectResult& result) {
  // Cleared before the early returns, as a failed or empty answer would otherwise block the later
  // polls.
  isGetGroupList_ = false;
  auto answer = groupListOfResult(result);
  if (!answer || answer->list().empty()) return;
  // The update time moves on only once the store took the answer: what it
  // refused is asked for again by the next poll.
  if (listStored(JXDataBaseDao::sharedDatabaseDaoInstance()->insertUpdatePrivateGroupList(answer),
                 "the conversation list could not be stored; the next polls ask for it again"))
    saveUpdateTime(answer->updateTime());
  // Reached even if the store refused the answer: the open chat takes its conversation from the
  // answer itself, not from the store.
  if (auto chat = activeChat()) {
    const auto& current = chat->group();
    for (const auto& g : answer->list())
      if (g && current && g->groupId() == current->groupId()) {
        chat->setGroup(g);
        // Its last message may be the copy of a send whose answer is late.
        chat->takeServerCopy(g->lastMsg());
        break;
      }
    // A chat covering the list leaves its rows to the read of the store when
    // the list shows again. One on its way out covers nothing: the list,
    // back on display already, read the store before this answer was in.
    if (!isAppearing()) return;
  }
  // Only the conversations the answer holds changed: their rows move or
  // update, whatever the depth the list was scrolled to.
  if (answer->list().size() > kMaxRowsMovedOneByOne) {
    // Each moved row costs a search and a table update of its own, so a long answer is read whole
    // instead.
    reloadGroupTable();
    return;
  }
  std::vector<std::string> ids;
  // groupListOfResult has already removed null entries and those without an id.
  for (const auto& g : answer->list()) ids.push_back(g->groupId());
  updateChangedRows(std::move(ids));
}

// The new time holds in memory even if the save fails, which is only logged.
void JXTimelineViewController::saveUpdateTime(const std::string& updateTime) {
  auto setting = JXSetting::sharedSetting();
  setting->updateTime = updateTime;
  if (!setting->saveSetting()) platform::log::warning(kTimelineViewControllerTag, "the settings could not be saved");
}

// Passes the store's verdict through and logs only when it changes: refused, refused, stored gives
// one warning and one note. A success also lets the next refusal be told to the user again.
bool JXTimelineViewController::listStored(bool stored, std::string_view refusal) {
  if (stored) {
    toldNotStored_ = false;
    if (loggedNotStored_) platform::log::info(kTimelineViewControllerTag, "the conversation list is stored again");
    loggedNotStored_ = false;
    return true;
  }
  // Logging has its own flag because tellNotStored may hold back while a chat is open. The refusal
  // is then logged now and can still be told later.
  if (!loggedNotStored_) platform::log::warning(kTimelineViewControllerTag, refusal);
  loggedNotStored_ = true;
  tellNotStored();
  return false;
}

void JXTimelineViewController::tellNotStored() {
  // Told once while the store refuses, as the chat tells it, and only over
  // the list itself: an open chat tells of its own.
  if (toldNotStored_ || activeChat()) return;
  toldNotStored_ = true;
  // Tells a store that never opened apart from one that refused a write.
  showHud(JXDataBaseDao::sharedDatabaseDaoInstance()->storeFailedToOpen() ? kStoreNotOpened
                                                                          : JXChatViewController::kMessageNotStored,
          true);
  hideHud(JXChatViewController::kMessageNotStoredSeconds);
}

// False both for a store that was open all along and for one that still does not open. Callers
// start the full sync over only when it changes from shut to open.
bool JXTimelineViewController::storeOpensNow() {
  auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
  if (!dao->storeFailedToOpen() || !dao->reopenIfNotOpened()) return false;
  platform::log::info(kTimelineViewControllerTag, "the store opened; the list is synced again");
  // Cleared so that a later failure is logged and told anew.
  toldNotStored_ = false;
  loggedNotStored_ = false;
  return true;
}

// ---------------------------------------------------------------------------
// Tab bar

void JXTimelineViewController::tabBarSelectedOnce() {
  // A single tap also restarts the search, so the next double tap begins from the top.
  currentUnreadIndex_ = -1;
  scrollToTopInTableView();
}

// Finds the first conversation with unread messages after the given row, or -1. With unread counts
// of 0, 3, 0, 1 in rows 1 to 4, starting from -1 gives 2, then 4, then -1. The folded row is never
// a match.
int JXTimelineViewController::findNextUnreadIndex(int index) const {
  int last = static_cast<int>(mArrayPublicAndGroups_.size()) - 1;
  if (index >= last) return -1;
  for (int i = std::max(index + 1, 0); i <= last; ++i) {
    const auto* g = std::get_if<std::shared_ptr<GroupDataModel>>(&mArrayPublicAndGroups_[static_cast<size_t>(i)]);
    if (g && *g && (*g)->unreadCount() >= 1) return i;
  }
  return -1;
}

void JXTimelineViewController::tabBarSelectedDouble() {
  // Without visible cells there may be no row 0 to scroll to.
  if (!tableView_ || tableView_->visibleCells().empty()) return;
  int next = findNextUnreadIndex(currentUnreadIndex_);
  // Storing -1 after the last match makes the next double tap start over, while this one goes to
  // row 0.
  currentUnreadIndex_ = next;
  int row = next < 0 ? 0 : next;
  tableView_->scrollToRowAtIndexPathAtScrollPositionAnimated(IndexPath::indexPathForRowInSection(row, 0),
                                                             platform::ui::TableViewScrollPosition::Top, true);
}

// ---------------------------------------------------------------------------
// Table

int JXTimelineViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
  // The table's count comes straight from the shown rows, so a change to them has to go with a
  // table update in the same turn. changedRowsRead and appendPage compare the two before they
  // insert single rows.
  return static_cast<int>(mArrayPublicAndGroups_.size());
}

std::shared_ptr<JXChatViewController> JXTimelineViewController::activeChat() const {
  // Asked anew each time and tested for null by the callers, as the open chat can change between a
  // request and its answer.
  return DIVadovOduZedorida::getAppDelegate()->activeChatViewController();
}
