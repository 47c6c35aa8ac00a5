// The chat's history: pages from the IM store on the history queue, the
// server's timeline of the conversation, and the rows built from them.
#include "lorvist/Controller/Chat/BubbleTableViewCell.h"
#include "lorvist/Controller/Chat/JXChatViewController.h"

#include "dazarur_common/Classes/Views/JXUnreadImageView.h"
#include "dazarur_common/Classes/Views/QZExpressionLabel.h"
#include "foundation/QZEventAnalysis.h"
#include "lorvist/Utils/JXDataBaseDao.h"
#include "lorvist_common/net/MessageAttachDataModel.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageShareNewsDataModel.h"
#include "lorvist_common/net/MessageShareTextOrImageDataModel.h"
#include "lorvist_common/net/PubAccountList.h"
#include "lorvist_common/net/UserDataModel.h"
#include "lorvist_common/tool/ContactUtils.h"
#include "lorvist_common/tool/PUXConfig.h"
#include "media/JXFileUtils.h"
#include "platform/core/Cache.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <unordered_map>

using platform::ui::Font;
using platform::ui::Size;

namespace {

// Turns stored and received messages into table rows and keeps the table in step with them. Pages
// are read on a shared serial queue and land on main in recordsList_, oldest first; buildRows
// makes bubbleArray_ from it, and the table reads nothing else. A server answer is stored first,
// its update time after it, and then shown either by patching single rows or by reading the loaded
// span again. To-do and filtered lists take whole builds, the others may change row by row.
// rowMemo_ and textGeometry_ keep earlier layouts so that rebuilding a long chat stays cheap.
constexpr const char* kHistoryTag = "JXChatViewController";
constexpr double kHistoryHeaderGap = 300;  // seconds between time headers
// Part of a row's cellHeight exactly while the row has a header. Whoever sets or clears a header
// must add or take off this amount as well.
constexpr double kHistoryHeaderHeight = 35;
// A list that stands this close to its end counts as following the newest message: reloadTable and
// showPolledRecords then scroll to the end instead of holding the row being read.
constexpr double kHistoryNearBottom = 300;  // points

// Null both when the message has no parameter and when its parameter is of another type, so
// callers need a single check.
template <class T>
std::shared_ptr<T> historyParam(const RecordDataModel& record) {
  return record.param() ? std::dynamic_pointer_cast<T>(record.param()->paramObject()) : nullptr;
}

// A text that deletes itself after a while: its row goes once it has.
bool historyHasTimeLimit(const RecordDataModel& record) {
  if (record.msgType() != 2) return false;
  auto p = historyParam<MessageShareTextOrImageDataModel>(record);
  return p && p->effectiveDuration() >= 1;
}

// A time-limited text whose time has run out (a build leaves its row out).
bool historyTimeLimitRanOut(const MessageShareTextOrImageDataModel& p) {
  // Without a client time nothing is counted as elapsed, and the text does not run out. With a
  // duration of 10 it still shows at exactly 10 seconds and is left out from just after.
  const double elapsed = p.clientTime() ? platform::Date::now().timeIntervalSinceDate(*p.clientTime()) : 0;
  return p.effectiveDuration() >= 1 && elapsed > p.effectiveDuration();
}

Size historyMeasure(const std::string& text, const Font& font, Size max) {
  return platform::ui::TextMeasurer::sizeWithFontConstrainedToSize(text, font, max, platform::ui::LineBreakMode::WordWrap);
}

// One queue for every chat's history: its thread is there when a chat
// opens, which a queue of its own would first have to start.
std::shared_ptr<platform::dispatch::Queue> historyReadingQueue() {
  // Held through a pointer that is never deleted, so no destructor runs on the queue at exit while
  // a read may still be going on. Being serial, it also answers pages in the order they were asked
  // for.
  static auto* queue = new std::shared_ptr<platform::dispatch::Queue>(
      platform::dispatch::serialQueue(JXChatViewController::kHistoryQueueLabel));
  return *queue;
}

// Every page read and every reopen builds the rows again, each reading its
// send time: the times read are kept, by the locale and zone they were read
// in (the formatter follows the device's, as a new one would).
std::optional<platform::Date> historySendDate(const std::string& sent) {
  static auto* formatter = new platform::DateFormatter("yyyy-MM-dd HH:mm:ss");
  static auto* read = [] {
    auto* c = new platform::Cache<std::string, std::optional<platform::Date>>;
    c->setCountLimit(2048);
    return c;
  }();
  // The line breaks keep locale, zone and time from running together, so two different
  // combinations cannot share a key.
  const std::string key =
      platform::Locale::current().localeIdentifier() + '\n' + platform::TimeZone::current().name() + '\n' + sent;
  // A time that could not be read is cached as well: the entry is then present but holds no date,
  // and the text is not parsed a second time.
  if (auto hit = read->objectForKey(key)) return *hit;
  auto date = formatter->dateFromString(sent);
  read->setObjectForKey(date, key);
  return date;
}

// The hour of the clock as the device reads it: a time header made in it
// reads the same all through it ("today", "yesterday" change only on the hour).
std::string historyClockHour() {
  // Compared as a whole with a memo's headerHour. A change of locale, zone or hour gives another
  // string, and the header text is then made anew.
  static auto* formatter = new platform::DateFormatter("yyyy-MM-dd HH");
  return platform::Locale::current().localeIdentifier() + '\n' + platform::TimeZone::current().name() + '\n' +
         formatter->stringFromDate(platform::Date::now());
}

// The order of the loaded messages, oldest first, as the store gives them:
// by send time, a received one before a sent one of the same second, then
// as stored (a message just stored comes last among its equals).
bool historySortsBefore(const RecordDataModel& a, const RecordDataModel& b) {
  // Times of the form yyyy-MM-dd HH:mm:ss have a fixed width, so comparing them as text compares
  // them as times. Full equals answer false both ways; callers step back only while this is true,
  // which places a new message after its equals.
  if (a.sendTime() != b.sendTime()) return a.sendTime() < b.sendTime();
  return a.msgDirection() > b.msgDirection();
}

// Characters as a person counts them (composed, so an emoji is one).
double historyCharacterCount(const std::string& text) {
  return static_cast<double>(platform::text::length16(text));
}

}  // namespace

// ---------------------------------------------------------------------------
// Store pages

int& JXChatViewController::todoOffset() {
  // Returned by reference so that startLoading can advance it in place. Undone, done and the
  // remaining case each have an offset of their own, and switching filters does not lose how far
  // another one was read.
  if (todotype_ && *todotype_ == kTodoUndo) return limitSatrt_;
  if (todotype_ && *todotype_ == kTodoDone) return limitSatrt2_;
  return limitSatrt3_;
}

// Reads one span of messages on the history queue and hands it to done on main, newest first as
// the store gives it. done is not called when the chat has gone by then, so nothing that must
// happen in any case belongs in it.
void JXChatViewController::readPage(int offset, int count, bool todoFilter,
                                    std::function<void(std::vector<std::shared_ptr<RecordDataModel>>)> done) {
  // Values are taken here: the store must not be asked about the screen from its queue.
  const std::string groupId = group_ ? group_->groupId() : std::string();
  const bool manager = chatMode_ == kChatModePublicManager;
  const std::optional<std::string> recipient = manager ? std::optional<std::string>("") : firstParticipantId();
  const std::optional<std::string> account = publicId();
  const bool todo = group_ && !group_->todoAvailable();
  const std::optional<std::string> filter = todotype_;
  if (!historyQueue_) historyQueue_ = historyReadingQueue();
  // Paired with workEnded in the main-queue block. The two must stay one to one, or the chat's
  // count of running work drifts.
  workStarted();
  std::weak_ptr<JXChatViewController> weak = self();
  // The block works on copies of the locals above and touches no member, since the chat belongs to
  // the main thread and may disappear during the read.
  historyQueue_->async([=, done = std::move(done)] {
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    std::vector<std::shared_ptr<RecordDataModel>> page =
        todo && todoFilter
            ? dao->queryRecordWithGroupIdToUserIdPublicIdPageCountTodoStatus(groupId, recipient, account, offset, count,
                                                                             filter.value_or(""))
            : dao->queryRecordWithGroupIdToUserIdPublicIdPageCount(groupId, recipient, account, offset, count);
    platform::dispatch::mainQueue().async([weak, done, page = std::move(page)]() mutable {
      auto chat = weak.lock();
      if (!chat) return;
      chat->workEnded();
      done(std::move(page));
    });
  });
}

void JXChatViewController::getRecordsFromDataBaseOnePage(std::function<void(int)> completion) {
  const bool todo = group_ && !group_->todoAvailable();
  // The offset is taken as it stands: whoever wants the next page has to advance it before
  // calling, as startLoading does.
  const int offset = todo ? todoOffset() : limitSatrt_;
  std::weak_ptr<JXChatViewController> weak = self();
  readPage(offset, kPageSize, true, [weak, completion](std::vector<std::shared_ptr<RecordDataModel>> page) {
    auto chat = weak.lock();
    if (!chat) return;
    const int read = static_cast<int>(page.size());
    // True means that another page may follow, despite the name. If a page holds 20, reading 20
    // sets it and reading 19 clears it. A history that ends exactly on a page boundary costs one
    // more, empty read before it turns false.
    chat->hasLastPage_ = read == kPageSize;
    // The page comes newest first: reversed, it goes in front of the older content.
    std::reverse(page.begin(), page.end());
    chat->recordsList_.insert(chat->recordsList_.begin(), std::make_move_iterator(page.begin()),
                              std::make_move_iterator(page.end()));
    // Runs after the page is in recordsList_ but before any row exists for it; building the rows
    // is the completion's task.
    if (completion) completion(read);
  });
}

void JXChatViewController::getRecordsFromDataBaseOnePageTodo(std::function<void(int)> completion) {
  // The page reader puts its page in front of what is there, so without this the messages of the
  // previous filter would stay behind the new ones.
  recordsList_.clear();
  getRecordsFromDataBaseOnePage(std::move(completion));
}

void JXChatViewController::getRecordsFromDataBaseAlreadyLoaded(std::function<void(int)> completion) {
  const bool todo = group_ && !group_->todoAvailable();
  // limitSatrt_ is the start of the last page read, so the loaded span ends one page later. With
  // limitSatrt_ at 40 and pages of 20 the newest 60 messages are read again, and they replace the
  // list instead of extending it.
  const int count = limitSatrt_ + kPageSize;
  std::weak_ptr<JXChatViewController> weak = self();
  readPage(0, count, todo, [weak, completion, count](std::vector<std::shared_ptr<RecordDataModel>> all) {
    auto chat = weak.lock();
    if (!chat) return;
    chat->hasLastPage_ = all.size() == static_cast<size_t>(count);
    std::reverse(all.begin(), all.end());
    const int n = static_cast<int>(all.size());
    chat->recordsList_ = std::move(all);
    if (completion) completion(n);
  });
}

// Reads the loaded span again and shows it without losing the reader's place. newMessages only
// decides whether the jump to the end is animated: fewer than 6 new messages glide, more of them
// jump.
void JXChatViewController::reloadTable(int newMessages) {
  std::weak_ptr<JXChatViewController> weak = self();
  getRecordsFromDataBaseAlreadyLoaded([weak, newMessages](int) {
    auto chat = weak.lock();
    if (!chat || !chat->bubbleTable_) return;
    auto& table = *chat->bubbleTable_;
    table.layoutIfNeeded();
    const platform::ui::Point offset = table.contentOffset();
    const double contentHeight = table.contentSize().height, visible = table.bounds().size.height;
    // Taken before reloadData, because it looks the row up in the old bubbleArray_ and in the
    // table's old layout.
    const auto read = chat->rowUnderTheEyes();
    chat->reloadData();
    table.layoutIfNeeded();
    // For content 2000 high and 600 visible the limit is 2000 - 600 - 300 = 1100: at offset 1200
    // the list follows to the end, at 1000 it stays with the row being read.
    if (offset.y > contentHeight - visible - kHistoryNearBottom) chat->scrollToLastBubble(newMessages < 6);
    else chat->keepRowUnderTheEyes(read, offset);
    // No further page, and not a new group: nothing is left for the header's spinner to load.
    if (!chat->hasLastPage_ && !(chat->group_ && chat->group_->isNewGroup())) chat->removeTableHeader();
    chat->goUpdateBannerView();
  });
  // The notice of a held-back menu event fades.
  sending();
}

// Rows added or grown above the one being read (an older message read back
// into the list, a card answered since) would push it down: the list is put
// back by that row, not by its old offset.
std::optional<JXChatViewController::ReadRow> JXChatViewController::rowUnderTheEyes() const {
  if (!bubbleTable_) return std::nullopt;
  const double top = bubbleTable_->contentOffset().y;
  for (size_t row = 0; row < bubbleArray_.size(); ++row) {
    const auto& record = bubbleArray_[row]->record;
    const platform::ui::Rect r =
        bubbleTable_->rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(row), 0));
    // Rows that end at or above the visible top are passed over, as are rows without a message id,
    // since the id is what finds the row again after a rebuild.
    if (r.origin.y + r.size.height <= top || !record || record->msgId().empty()) continue;
    // The gap is zero or negative for a row cut by the top edge: a row that starts at 480 under an
    // offset of 500 gives -20.
    return ReadRow{record->msgId(), r.origin.y - top, row};
  }
  return std::nullopt;
}

void JXChatViewController::keepRowUnderTheEyes(const std::optional<ReadRow>& read, platform::ui::Point offset,
                                               std::optional<size_t> rowsAbove) {
  auto& table = *bubbleTable_;
  int row = -1;
  // With rowsAbove known, the row's new place can be worked out instead of searched for: row 3
  // with 20 rows added above should be row 23. Without a remembered row the value is set out of
  // range, so the test below fails before read is used.
  const size_t likely = read && rowsAbove ? read->row + *rowsAbove : bubbleArray_.size();
  if (likely < bubbleArray_.size() && bubbleArray_[likely]->record && bubbleArray_[likely]->record->msgId() == read->msgId)
    row = static_cast<int>(likely);
  else if (read)
    row = rowOfTableView(read->msgId);
  if (row >= 0) {
    const double top = table.rectForRowAtIndexPath(platform::ui::IndexPath::indexPathForRowInSection(row, 0)).origin.y;
    const double lowest = std::max(0.0, table.contentSize().height - table.bounds().size.height);
    // Puts the row back at its old distance from the top: a row now starting at 1480 with a gap of
    // -20 gives offset 1500. The clamp keeps the list within its content when that has become
    // shorter.
    offset.y = std::clamp(top - read->gap, 0.0, lowest);
  }
  // When the row cannot be found, the offset the caller passed is used unchanged.
  table.setContentOffset(offset);
}

void JXChatViewController::scrollToLastBubble(bool animated) {
  if (!bubbleTable_ || bubbleArray_.empty()) return;
  // Goes through scrollRowAnimated, which does nothing in a kNoTodo group; there the last row is
  // the oldest, not the newest.
  scrollRowAnimated(static_cast<int>(bubbleArray_.size()) - 1, animated);
}

// ---------------------------------------------------------------------------
// Server timeline

void JXChatViewController::recordTimeline() {
  if (!group_) return;
  if (!historyClient_)
    historyClient_ = ContactClient::initWithTargetAction(
        self(), puxAction(self(), &JXChatViewController::recordTimelineDidReceivedResult, "recordTimelineDidReceived:result:"));
  const std::string updateTime = group_->updateTime();
  // Ended in recordTimelineDidReceivedResult, for good and for failed answers alike.
  workStarted();
  if (chatMode_ == kChatModePublicManager) {
    historyClient_->publicRecordTimelineGroupIdUpdateTime(publicId(), group_->groupId(), updateTime);
    return;
  }
  std::optional<std::string> recipient;
  // The other person is named only while the conversation has no id yet. The answer brings the id,
  // and applyTimelineAnswer then adopts it.
  if (group_->groupId().empty()) recipient = firstParticipantId();
  if (!group_->todoAvailable())
    historyClient_->getRecordTimeLineWithGroupID1UserIdUpdateTime(group_->groupId(), recipient, updateTime);
  else
    historyClient_->getRecordTimeLineWithGroupIDUserIdUpdateTime(group_->groupId(), recipient, updateTime);
}

// Checks an answer before anything is stored. No value means failed or malformed; an answer with
// an empty list is valid and still carries its update time. A null time or list is treated like an
// absent one.
std::optional<JXChatViewController::TimelineAnswer> JXChatViewController::timelineAnswerOfResult(
    const std::shared_ptr<ContactClient>& client, const PUXConnectResult& result) {
  if ((client && client->hasError()) || !result.envelope || !result.envelope->success()) return std::nullopt;
  const platform::Value& data = result.envelope->data();
  if (!data.is_object()) return std::nullopt;
  // A field of the wrong type makes the whole answer suspect: nothing is kept.
  const platform::Value* groupId = platform::find(data, "groupId");
  if (!groupId || !groupId->is_string() || groupId->get<std::string>().empty()) return std::nullopt;
  const platform::Value* updateTime = platform::find(data, "updateTime");
  if (updateTime && !updateTime->is_string() && !updateTime->is_null()) return std::nullopt;
  const platform::Value* list = platform::find(data, "list");
  if (list && !list->is_array() && !list->is_null()) return std::nullopt;
  TimelineAnswer answer;
  answer.groupId = groupId->get<std::string>();
  if (updateTime && updateTime->is_string()) answer.updateTime = updateTime->get<std::string>();
  if (list && list->is_array()) {
    for (const platform::Value& item : *list) {
      // A single unusable item is skipped without spoiling the rest. A message without an id is
      // dropped too, because rows and stored records are found by that id.
      if (!item.is_object()) continue;
      auto record = RecordDataModel::initWithDictionary(item);
      if (!record || record->msgId().empty()) continue;
      if (record->groupId().empty()) record->setGroupId(answer.groupId);
      // Shown as the store keeps it (the user's own is seen and no notice).
      record->setStatus(JXDataBaseDao::storedStatusOf(*record));
      record->setINotifyType(JXDataBaseDao::storedNotifyTypeOf(*record));
      answer.list.push_back(record);
    }
  }
  return answer;
}

void JXChatViewController::recordTimelineDidReceivedResult(const std::shared_ptr<ContactClient>& client,
                                                           const PUXConnectResult& result) {
  // Comes before the answer is looked at, so an early return cannot leave the work count raised.
  workEnded();
  auto answer = timelineAnswerOfResult(client, result);
  if (!answer) return;
  applyTimelineAnswer(std::move(*answer));
}

// Stores what the server sent and shows it. Up to one page is written at once on the calling
// thread, a larger batch on a global queue. In both cases the update time, stored and in memory,
// moves only after the messages were written.
void JXChatViewController::applyTimelineAnswer(TimelineAnswer answer) {
  if (!group_) return;
  if (group_->groupId().empty()) group_->setGroupId(answer.groupId);
  const std::string groupId = group_->groupId();
  const bool manager = chatMode_ == kChatModePublicManager;
  const std::optional<std::string> account = publicId();
  const std::string updateTime = answer.updateTime;
  // The conversation's time is written only after its messages: an
  // interrupted write then asks for the same messages again.
  auto storeTime = [groupId, manager, account, updateTime]() {
    // An answer without a time leaves the stored one in place. The lambda holds copies only,
    // because for a large batch it runs off the main thread and possibly after the chat is gone.
    if (updateTime.empty()) return;
    auto dao = JXDataBaseDao::sharedDatabaseDaoInstance();
    const bool ok = manager ? dao->updatePublicGroupListWithUpdateTimeWithGroupIdWithPublicId(updateTime, groupId, account)
                            : dao->updatePrivateGroupListWithUpdateTimeWithGroupId(updateTime, groupId);
    if (!ok) platform::log::warning(kHistoryTag, "the conversation's update time could not be stored");
  };
  const int n = static_cast<int>(answer.list.size());
  if (n == 0) {
    storeTime();
    if (!updateTime.empty()) group_->setUpdateTime(updateTime);
    // The jump to a searched message is taken up here once the server has nothing new to add to
    // the list.
    if (!strScrollToMsgId_.empty()) showSearchedMessage();
    return;
  }
  // Messages of type 0 alone do not count as content here; the first one of another type takes a
  // new group's header away.
  if (group_->isNewGroup() &&
      std::any_of(answer.list.begin(), answer.list.end(), [](const auto& r) { return r->msgType() != 0; }))
    removeTableHeader();
  if (n <= kPageSize) {
    if (!JXDataBaseDao::sharedDatabaseDaoInstance()->insertRecordsPublicId(answer.list, account)) {
      messagesNotStored();
      return;
    }
    toldMessagesNotStored_ = false;
    storeTime();
    if (!updateTime.empty()) group_->setUpdateTime(updateTime);
    // When the rows could be patched, showPolledRecords has already advanced limitSatrt_ itself;
    // adding n as well would count the messages twice.
    if (showPolledRecords(answer.list)) return;
    // The span read by reloadTable has to grow by the new messages, or the oldest loaded ones
    // would drop out. With limitSatrt_ at 0, pages of 20 and 3 new messages, 23 are read.
    limitSatrt_ += n;
    reloadTable(n);
    return;
  }
  // A large batch is written off the main thread; the list keeps its length.
  workStarted();
  std::weak_ptr<JXChatViewController> weak = self();
  platform::dispatch::globalQueue().async([weak, list = std::move(answer.list), account, storeTime, updateTime] {
    const bool stored = JXDataBaseDao::sharedDatabaseDaoInstance()->insertRecordsPublicId(list, account);
    // Done here on the global queue and not on main, so the time follows its messages into the
    // store even when the chat has been closed.
    if (stored) storeTime();
    platform::dispatch::mainQueue().async([weak, stored, updateTime] {
      auto chat = weak.lock();
      if (!chat) return;
      chat->workEnded();
      if (!stored) {
        chat->messagesNotStored();
        return;
      }
      chat->toldMessagesNotStored_ = false;
      if (!updateTime.empty() && chat->group_) chat->group_->setUpdateTime(updateTime);
      chat->reloadTable(kPageSize);
    });
  });
}

void JXChatViewController::messagesNotStored() {
  platform::log::warning(kHistoryTag, "new messages could not be stored; asked for again later");
  // Told once while the store refuses, not at every try.
  if (!toldMessagesNotStored_) tellMessageNotStored();
  toldMessagesNotStored_ = true;
  // The conversation's time stayed where it was: the same messages come
  // again with the next answer, whether a poll asks for it or not.
  if (refetchPending_) return;
  // One wait at a time: further failures during it add no timers.
  refetchPending_ = true;
  std::weak_ptr<JXChatViewController> weak = self();
  platform::dispatch::mainQueue().after(kRefetchSeconds, [weak] {
    auto chat = weak.lock();
    if (!chat) return;
    // Cleared before asking again, so that another failure can set up the next wait.
    chat->refetchPending_ = false;
    chat->recordTimeline();
  });
}

void JXChatViewController::showSearchedMessage() {
  const std::string msgId = strScrollToMsgId_;
  // Taken out before anything else, so a later empty answer does not send the list back to the
  // same message.
  strScrollToMsgId_.clear();
  int found = -1;
  // Looks for a row already built; when one exists the list only scrolls and its content stays.
  for (size_t i = 0; i < bubbleArray_.size(); ++i)
    if (bubbleArray_[i]->record->msgId() == msgId) found = static_cast<int>(i);
  if (found >= 0) {
    bubbleTable_->scrollToRowAtIndexPathAtScrollPositionAnimated(platform::ui::IndexPath::indexPathForRowInSection(found, 0),
                                                                 platform::ui::TableViewScrollPosition::None, true);
    return;
  }
  bubbleTable_->setContentOffset(bubbleTable_->contentOffset());
  // Read directly on the calling thread, unlike the pages, so the code below can use the result at
  // once.
  auto records = JXDataBaseDao::sharedDatabaseDaoInstance()->queryRecordsWithGroupIdToUserIdPublicIdFromMsgId(
      group_->groupId(), firstParticipantId(), std::nullopt, msgId);
  // A message that is gone leaves the conversation as it was shown.
  if (records.empty()) return;
  // The store gives them newest first; the list runs oldest first.
  recordsList_.assign(records.rbegin(), records.rend());
  auto hud = platform::ui::ProgressHud::showHudAddedToAnimated(view(), false);
  // updateData replaces the rows without telling the table, hence the reload right after it.
  updateData();
  bubbleTable_->reloadData();
  platform::ui::ProgressHud::hideAllHudsForViewAnimated(view(), false);
  if (!bubbleArray_.empty())
    bubbleTable_->scrollToRowAtIndexPathAtScrollPositionAnimated(platform::ui::IndexPath::indexPathForRowInSection(0, 0),
                                                                 platform::ui::TableViewScrollPosition::Top, false);
}

// Serves two kinds of notice. One named needUpdate asks the server without conditions. For others
// the object must be a list of public accounts, and the server is asked only if this chat's own
// account is in it with its flag set.
void JXChatViewController::needUpdate(const platform::Notification& notification) {
  if (notification.name == "needUpdate") {
    recordTimeline();
    return;
  }
  auto list = notification.object.as<PubAccountList>();
  const auto account = publicId();
  if (!list || !account) return;
  for (const auto& entry : list->list()) {
    if (!entry || entry->publicId() != *account) continue;
    if (entry->flag()) recordTimeline();
    return;
  }
}

// ---------------------------------------------------------------------------
// Older pages and the to-do loaders

void JXChatViewController::startLoading() {
  // hasLastPage_ false means the last read came up short, so there is nothing older to fetch.
  if (!hasLastPage_) return;
  isLoading_ = true;
  if (lastPageIndicatorView_) lastPageIndicatorView_->startAnimating();
  const bool todo = group_ && !group_->todoAvailable();
  // Advanced before the read, because the page reader takes the offset as it finds it.
  if (todo) todoOffset() += kPageSize;
  else limitSatrt_ += kPageSize;
  std::weak_ptr<JXChatViewController> weak = self();
  // Comparing with this count later tells whether the page brought messages, and how many lie at
  // the front of recordsList_.
  const size_t before = recordsList_.size();
  getRecordsFromDataBaseOnePage([weak, todo, before](int) {
    auto chat = weak.lock();
    if (!chat) return;
    const bool last = !chat->hasLastPage_ && !(chat->group_ && chat->group_->isNewGroup());
    if (chat->recordsList_.size() > before && chat->bubbleTable_) {
      auto& table = *chat->bubbleTable_;
      table.layoutIfNeeded();
      // The height before the older rows go in. If no row can be held, the growth becomes the
      // offset: from 2000 to 3500 gives 1500, which leaves the former top row at the top.
      chat->lastContentSizeHeight_ = table.contentSize().height;
      // A to-do list runs newest first, so older rows are added below the reader and nothing has
      // to be put back.
      const auto read = todo ? std::nullopt : chat->rowUnderTheEyes();
      const size_t shown = chat->bubbleArray_.size();
      // Only the new page is built when the shown rows can stay; otherwise every row is built
      // again.
      if (todo || !chat->showOlderRecords(chat->recordsList_.size() - before)) chat->reloadData();
      // The spinner goes before the list is put back: it would take the rows up with it.
      if (last) chat->removeTableHeader();
      // Laid out once more because the heights and positions used below must include the new rows
      // and, where it applies, the missing header.
      table.layoutIfNeeded();
      // The row being read stays where it was on screen, the older page above it.
      if (!todo)
        chat->keepRowUnderTheEyes(read, {0, table.contentSize().height - chat->lastContentSizeHeight_},
                                  chat->bubbleArray_.size() >= shown ? chat->bubbleArray_.size() - shown : 0);
    }
    // Needed for a page that brought nothing, where the block above is skipped.
    if (last) chat->removeTableHeader();
    chat->stopLoading();
  });
}

void JXChatViewController::stopLoading() {
  isLoading_ = false;
  if (lastPageIndicatorView_) lastPageIndicatorView_->stopAnimating();
}

void JXChatViewController::startLoading1() {
  std::weak_ptr<JXChatViewController> weak = self();
  getRecordsFromDataBaseOnePageTodo([weak](int) {
    auto chat = weak.lock();
    if (!chat) return;
    if (!chat->recordsList_.empty()) {
      chat->todotype_ = kTodoUndo;
      // A refill whose rows are all left out must not ask for itself again.
      chat->todoRefilling_ = true;
      chat->reloadData();
      chat->todoRefilling_ = false;
    }
    if (!chat->hasLastPage_ && !(chat->group_ && chat->group_->isNewGroup())) chat->removeTableHeader();
    // Asked only after the stored messages are in place, so the server's answer is merged into a
    // list that is already shown.
    chat->recordTimeline();
  });
}

// The same for finished to-dos, under the same condition: an empty result must not reach
// reloadData.
void JXChatViewController::startLoading2() {
  std::weak_ptr<JXChatViewController> weak = self();
  getRecordsFromDataBaseOnePageTodo([weak](int) {
    auto chat = weak.lock();
    if (!chat) return;
    if (!chat->recordsList_.empty()) {
      chat->todotype_ = kTodoDone;
      // A refill whose rows are all left out must not ask for itself again.
      chat->todoRefilling_ = true;
      chat->reloadData();
      chat->todoRefilling_ = false;
    }
    if (!chat->hasLastPage_ && !(chat->group_ && chat->group_->isNewGroup())) chat->removeTableHeader();
    chat->recordTimeline();
  });
}

void JXChatViewController::startLoading3() {
  std::weak_ptr<JXChatViewController> weak = self();
  getRecordsFromDataBaseOnePageTodo([weak](int) {
    auto chat = weak.lock();
    if (!chat) return;
    if (!chat->recordsList_.empty()) {
      chat->todotype_ = std::string();
      // A refill whose rows are all left out must not ask for itself again.
      chat->todoRefilling_ = true;
      chat->reloadData();
      chat->todoRefilling_ = false;
    }
    if (!chat->hasLastPage_ && !(chat->group_ && chat->group_->isNewGroup())) chat->removeTableHeader();
    chat->recordTimeline();
  });
}

// ---------------------------------------------------------------------------
// Rows

bool JXChatViewController::layoutRow(BubbleDataInternal& row) const {
  const RecordDataModel& record = *row.record;
  const double N = row.personNameLabelHidden ? 0 : 15;
  const int type = record.msgType();
  const std::string& content = record.content();
  switch (type) {
    case 0: {
      Size s = historyMeasure(content, Font::systemFontOfSize(12), {300, 9999});
      // At least 20 high: a line of 14 points gives H = 20 and a cell of 35.
      const double W = s.width + 10, H = content.empty() ? 20 : std::max(s.height, 20.0);
      row.bubbleLabelSize = {W, H};
      row.contentLabelFrame = {0, 0, W, H};
      row.cellHeight = H + 15;
      return true;
    }
    case 3: {
      // The bubble grows with the message's length: 30 gives 109 points, 60 gives 159. Dividing by
      // 60.0 and not by 60 keeps the fraction when msgLen is an integer.
      const double W = record.msgLen() / 60.0 * 100 + 59, H = 31;
      row.bubbleLabelSize = {W, H};
      row.contentLabelFrame = {record.msgDirection() == 0 ? 12.0 : 6.0, 8, W - 18, H - 16};
      row.cellHeight = N + 66;
      return true;
    }
    case 4: {
      row.bubbleLabelSize = {117, 110};
      row.cellHeight = 110 + 15 + (record.param() ? 20 : 0);
      return true;
    }
    case 5: {
      Size s = historyMeasure(content, Font::systemFontOfSize(17), {272, 9999});
      auto attach = historyParam<MessageAttachDataModel>(record);
      const size_t items = attach ? attach->attach().size() : 0;
      // One attachment adds 53 and two add 83; none, or three and more, add 18. A text 40 high
      // with one attachment makes a bubble of 93 and a cell of 108.
      const double H = s.height + (items == 1 ? 53 : items == 2 ? 83 : 18);
      row.bubbleLabelSize = {290, H};
      row.contentLabelFrame = {8, 8, 272, s.height};
      row.cellHeight = H + 15;
      return true;
    }
    case 6: {
      auto news = historyParam<MessageNewsDataModel>(record);
      std::shared_ptr<MessageNewsEachDataModel> first;
      if (news && !news->newslist().empty()) first = news->newslist().front();
      Size s = historyMeasure(first ? first->text() : std::string(), Font::systemFontOfSize(17), {174, 70});
      const double W = s.width + 18, H = std::max(s.height, 13.0) + 10;
      row.bubbleLabelSize = {W, H};
      // Stays 0 when there is no news item or the model is none of those below. Such a row remains
      // in the list but takes up no space.
      row.cellHeight = 0;
      if (!news || !first) return true;
      const int model = news->model();
      if (model == 1 && !news->todoNotify()) row.cellHeight = H + 78;
      else if (model == 2) row.cellHeight = H + 217;
      else if (model == 3) row.cellHeight = 74.0 * static_cast<double>(news->newslist().size()) + 84;
      else if (model == 4) row.cellHeight = (first->hasHeaderPicture() ? H + 217 : H + 78) + (first->buttons().empty() ? 0 : 23);
      else if (model == 1) {
        if (first->date().empty()) row.cellHeight = H + 60;
        else if (record.todoStatus() == kTodoDone) row.cellHeight = 62;
        else if (record.todoStatus() == kTodoUndo) {
          const auto& p = record.param();
          auto nonEmpty = [](const std::optional<std::string>& f) { return f && !f->empty(); };
          // Only fields with text take space. With field3 and field5 filled and the other two
          // empty the height is 52 + 25 + 20 = 97.
          row.cellHeight = 52 + (p && nonEmpty(p->field3()) ? 25 : 0) + (p && nonEmpty(p->field4()) ? 20 : 0) +
                           (p && nonEmpty(p->field5()) ? 20 : 0) + (p && nonEmpty(p->field6()) ? 20 : 0);
        } else row.cellHeight = H + 80;
      }
      return true;
    }
    case 7: {
      auto p = historyParam<MessageShareNewsDataModel>(record);
      // A title that merely repeats the content counts as no title. The titled form is 102 high
      // and makes a cell of 132, the plain one 68 and 98.
      const bool titled = p && !p->title().empty() && p->title() != p->content();
      row.bubbleLabelSize = titled ? Size{192, 102} : Size{212, 68};
      row.contentLabelFrame = titled ? platform::ui::Rect{72, 42, 114, 55} : platform::ui::Rect{72, 42, 134, 23};
      row.cellHeight = row.bubbleLabelSize.height + 30;
      return true;
    }
    case 8: {
      auto p = historyParam<MessageFileDataModel>(record);
      // A file whose extension marks it as a picture gets the measures of a type 4 message.
      if (p && JXFileUtils::isPhotoExt(p->ext())) {
        row.bubbleLabelSize = {117, 110};
        row.cellHeight = 110 + 15 + (record.param() ? 20 : 0);
        return true;
      }
      const std::string name = p && !content.empty() ? p->name() : std::string();
      Size s = historyMeasure(name, Font::systemFontOfSize(17), {142, 9999});
      const double W = std::max(s.width, 42.0) + 18, H = std::max(s.height, 21.0) + 10;
      row.bubbleLabelSize = {W, H};
      // The bubble's height enters the cell with at least 59: a single-line bubble of 31 under a
      // visible name gives 15 + 59 + 25 = 99, and 20 more when an app name is shown.
      row.cellHeight = N + std::max(H, 59.0) + 25 + (p && !p->appName().empty() ? 20 : 0);
      return true;
    }
    default: break;
  }
  // Text rows: 2, and 1, 9 or any other type.
  bool limited = false, source = false;
  if (type == 2) {
    if (auto p = historyParam<MessageShareTextOrImageDataModel>(record)) {
      if (p->effectiveDuration() >= 1) {
        if (historyTimeLimitRanOut(*p)) return false;
        limited = true;
      }
      source = !p->appName().empty();
    }
  }
  // Measuring a text is the costly part of a rebuild, and every page read
  // rebuilds all rows: a text's geometry is kept by message and layout.
  std::string cacheKey;
  // A timed text is measured every time; a cached answer would skip the check above and keep it on
  // screen after its time.
  if (!limited) {
    // Holds what the geometry depends on: direction, source line, name line and the text itself.
    // An edited message has other content, hence another key, and is measured again.
    cacheKey = record.msgId() + '\x1f' + std::to_string(record.msgDirection()) + (source ? "s" : "") +
               (row.personNameLabelHidden ? "h" : "n") + '\x1f' + content;
    if (auto hit = textGeometry_.find(cacheKey); hit != textGeometry_.end()) {
      row.bubbleLabelSize = hit->second.bubble;
      row.contentLabelFrame = hit->second.content;
      row.cellHeight = hit->second.height;
      return true;
    }
  }
  // Measured with the kinds its cell shows: the time keywords 0x76 leaves
  // out only colour their text, and the cell then draws the measured layout.
  Size s = QZExpressionLabel::sizeWithStringConstrainedToSizeWithTypeTextAlignmentTextColorTextFont(
      content, {204, 1e6}, QZExpressionLabelTypeChatBubble, 0, platform::ui::Color::blackColor(), Font::systemFontOfSize(limited ? 20 : 17));
  double w = s.width;
  const double h = s.height;
  if (limited) w += 3 * historyCharacterCount(content);
  // Short texts are centred in a minimum width. A sent text 20 wide gives W = 60 and x = 12 + (60
  // - 20 - 18) / 2 = 23; one 100 wide gives W = 128 and x = 17.
  const double W = std::max(60.0, w + 28);
  const double H = std::max(h + 20, limited ? 51.0 : 31.0);
  double x = record.msgDirection() == 0 ? 12 : 6;
  if (W - w - 18 > 0) x += (W - w - 18) / 2;
  row.bubbleLabelSize = {W, H};
  row.contentLabelFrame = {x, (H - h) / 2, w, h};
  // A cell is never lower than N + 66. Both formulas meet at H = 51, where 51 + 15 is 66, so there
  // is no jump in height between them.
  row.cellHeight = (H <= 51 ? N + 61 + 5 : N + H + 10 + 5) + (source ? 20 : 0);
  if (!cacheKey.empty()) textGeometry_[cacheKey] = {row.bubbleLabelSize, row.contentLabelFrame, row.cellHeight};
  return true;
}

// The user's own messages never carry a name. In a normal chat names appear in groups of several
// people only; in the other modes they appear on received messages, or on both directions when the
// group type is 4.
bool JXChatViewController::personNameLabelHiddenFor(const RecordDataModel& record, const GroupDataModel* group,
                                                   int chatMode) {
  if (auto user = PUXConfig::sharedConfig()->user(); user && user->userId() && !user->userId()->empty() &&
                                                     record.fromUserId() == *user->userId())
    return true;
  if (chatMode == kChatModeNormal) return !(group && group->groupType() == GroupDataModel::kMultiPerson);
  return !(record.msgDirection() != 0 || (group && group->groupType() == 4));
}

bool JXChatViewController::isTodoNews(const RecordDataModel& record) {
  if (record.msgType() != 6) return false;
  auto news = historyParam<MessageNewsDataModel>(record);
  // The same condition under which layoutRow picks the to-do heights of model 1, so the two must
  // be changed together.
  return news && news->model() == 1 && news->todoNotify();
}

std::optional<std::string> JXChatViewController::sendTimeHeader(const std::string& sendTime) {
  // A time that cannot be read gives no header, instead of passing the text on to the formatter.
  if (!historySendDate(sendTime)) return std::nullopt;
  return ContactUtils::jxDateFormatter(sendTime);
}

// What a row's layout reads of its message, as the row was made.
JXChatViewController::RowMemo JXChatViewController::rowMemoOf(const std::shared_ptr<RecordDataModel>& record,
                                                              bool hidden) {
  RowMemo m;
  // The memo owns the message. rowMemo_ is keyed by its address, and as long as the entry lives no
  // new message can be created at that address and be mistaken for the old one.
  m.record = record;
  m.msgType = record->msgType();
  m.msgLen = record->msgLen();
  m.direction = record->msgDirection();
  m.content = record->content();
  m.sendTime = record->sendTime();
  m.todoStatus = record->todoStatus();
  // Kept for comparison only, never followed; the text on the next line catches a parameter
  // changed in place.
  m.param = record->param().get();
  if (record->param()) m.paramText = record->param()->paramString();
  m.nameHidden = hidden;
  return m;
}

bool JXChatViewController::RowMemo::matches(const RecordDataModel& r, bool hidden, bool byText) const {
  // The same object is compared by the parameter's address. A copy read again from the store has a
  // parameter object of its own, so byText asks only whether both have one and leaves the rest to
  // the text.
  return nameHidden == hidden && msgType == r.msgType() && msgLen == r.msgLen() && direction == r.msgDirection() &&
         (byText ? (param != nullptr) == (r.param() != nullptr) : param == r.param().get()) && content == r.content() &&
         sendTime == r.sendTime() && todoStatus == r.todoStatus() && (!r.param() || paramText == r.param()->paramString());
}

// Turns messages, oldest first, into rows. lastHeader is the time of the last header above them, 0
// for none, and shown gives the present rows as a hint where to find their memos. Although const,
// it works on rowMemo_: a build of the whole list replaces it, a build of a few messages adds to
// it. Records that were swapped for newer copies come back in replaced.
JXChatViewController::RowsBuild JXChatViewController::buildRows(
    const std::vector<std::shared_ptr<RecordDataModel>>& records, double lastHeader,
    const std::vector<std::shared_ptr<BubbleDataInternal>>* shown) const {
  RowsBuild build;
  const bool todo = group_ && group_->groupType() == GroupDataModel::kNoTodo;
  std::string me;
  if (auto user = PUXConfig::sharedConfig()->user()) me = user->userId().value_or("");
  std::optional<std::string> previousDay;
  // A build of every row keeps the memo of exactly these rows; a build of a
  // few (the newest one) adds theirs. A kept row's memo moves as it is (its
  // node re-keyed): a return to a long chat rebuilds every row.
  const bool whole = records.size() == recordsList_.size();
  using Memo = std::unordered_map<const RecordDataModel*, RowMemo>;
  Memo memo;
  if (whole) memo.reserve(records.size());
  // The messages read again (a return to the chat reads all loaded ones)
  // are new objects: their rows are found in the rows shown, which come in
  // the same order, and else by message id (that index made on the first miss).
  std::unordered_map<std::string_view, Memo::iterator> byId;
  bool byIdMade = false;
  size_t cursor = 0;
  // An entry taken out of the memo leaves the index too.
  auto take = [&](Memo::iterator it) {
    // The index holds iterators into rowMemo_ and views of its message ids. Both end with the
    // extraction below, so the entry has to leave the index first.
    if (byIdMade && it->second.record)
      if (auto hit = byId.find(it->second.record->msgId()); hit != byId.end() && hit->second == it) byId.erase(hit);
    return rowMemo_.extract(it);
  };
  std::string hour;
  for (const auto& record : records) {
    if (!record) continue;
    const bool hidden = (!me.empty() && record->fromUserId() == me) ||
                        personNameLabelHiddenFor(*record, group_.get(), chatMode_);
    Memo::node_type node;
    bool again = false;
    // The row shown at the cursor is most likely this message's, as this
    // object or as the copy read before.
    const RecordDataModel* before = nullptr;
    // The cursor moves on only at a match. If X was inserted between A and B, X finds B at the
    // cursor and leaves it there, and B then matches. If a shown row has gone, the cursor stays at
    // it and the messages after it are found by address or id.
    if (whole && shown && cursor < shown->size() && (*shown)[cursor]->record &&
        ((*shown)[cursor]->record == record || (*shown)[cursor]->record->msgId() == record->msgId()))
      before = (*shown)[cursor++]->record.get();
    if (before) {
      if (auto it = rowMemo_.find(before); it != rowMemo_.end() && it->second.row) node = take(it);
      // True when the memo belongs to another object for the same message; matches then compares
      // the parameter by its text.
      again = !node.empty() && before != record.get();
    }
    if (node.empty()) {
      if (auto old = rowMemo_.find(record.get()); old != rowMemo_.end()) {
        node = take(old);
      } else if (whole) {
        // Made only when a message is found neither at the cursor nor by its address, so an
        // unchanged list never pays for it.
        if (!byIdMade) {
          byIdMade = true;
          byId.reserve(rowMemo_.size());
          for (auto it = rowMemo_.begin(); it != rowMemo_.end(); ++it)
            if (it->second.record) byId.emplace(it->second.record->msgId(), it);
        }
        if (auto hit = byId.find(record->msgId()); hit != byId.end() && hit->second->second.row) node = take(hit->second);
        again = !node.empty();
      }
    }
    RowMemo fresh;
    RowMemo* entry = &fresh;
    // A memo that no longer fits is dropped and the row is built from the beginning; otherwise its
    // row object is reused, with the measurements it holds.
    if (!node.empty() && node.mapped().matches(*record, hidden, again)) {
      entry = &node.mapped();
      if (again) {
        // Its row shows the message as read now; the copy it replaces is
        // let go of in a later turn.
        build.replaced.push_back(std::move(entry->record));
        entry->record = record;
        entry->param = record->param().get();
        // The row object itself carries on with the new record, so whoever holds the row sees the
        // message as last read.
        entry->row->record = record;
      }
    } else {
      node = {};
      fresh = rowMemoOf(record, hidden);
      fresh.row = BubbleDataInternal::init();
      fresh.row->record = record;
      fresh.row->personNameLabelHidden = hidden;
      fresh.laidOut = layoutRow(*fresh.row);
      // Kept apart from the row's cellHeight, which may later include a time header. A reused row
      // starts again from this bare value.
      fresh.height = fresh.row->cellHeight;
      fresh.sent = historySendDate(record->sendTime());
    }
    // Copied out here because the entry is moved into the memo below and must not be read through
    // this pointer afterwards.
    auto row = entry->row;
    const bool laidOut = entry->laidOut;
    const double height = entry->height;
    const auto date = entry->sent;
    // A time-limited text is laid out at every build: it may have run out.
    RowMemo* kept = nullptr;
    if (!historyHasTimeLimit(*record)) {
      Memo& into = whole ? memo : rowMemo_;
      if (!node.empty()) {
        // Changing the key of the extracted node moves the memo over without building it again.
        node.key() = record.get();
        auto put = into.insert(std::move(node));
        // The insertion fails when the same record occurs twice in the list; the node comes back
        // unused, and its content replaces what the first occurrence left.
        if (!put.inserted) put.position->second = std::move(put.node.mapped());
        kept = &put.position->second;
      } else {
        kept = &into.insert_or_assign(record.get(), std::move(fresh)).first->second;
      }
    }
    // A text that ran out takes no part in what follows, so it cannot use up a time header either.
    if (!laidOut) continue;
    row->group = group_;
    // A reused row still has the header and height of its last build. Both are reset, or a second
    // build would add the header's 35 points again.
    row->header.reset();
    row->cellHeight = height;
    if (todo) {
      // Day headers are given below, once the rows run newest first.
    } else if (date && date->timeIntervalSince1970() - lastHeader > kHistoryHeaderGap) {
      // Reached when more than 300 seconds lie between: after a header at 1000 a message at 1300
      // gets none and one at 1301 does. With lastHeader 0 the first message with a readable time
      // of today's era gets one.
      if (hour.empty()) hour = historyClockHour();
      // The header text is made again only when the hour, locale or zone has changed since; a row
      // without a memo gets a new text each time.
      if (!kept || kept->headerHour != hour) {
        std::string text = ContactUtils::jxDateFormatter(record->sendTime());
        if (!kept) {
          row->header = std::move(text);
        } else {
          kept->headerText = std::move(text);
          kept->headerHour = hour;
        }
      }
      if (kept) row->header = kept->headerText;
      row->cellHeight += kHistoryHeaderHeight;
      lastHeader = date->timeIntervalSince1970();
    }
    // With one of the three filter values a row stays only if its to-do status equals it. Without
    // a filter every row that was laid out stays.
    bool keep = true;
    if (todotype_ && (*todotype_ == kTodoUndo || *todotype_ == kTodoDone || todotype_->empty()))
      keep = record->todoStatus() == *todotype_;
    if (!keep) continue;
    build.rows.push_back(row);
    // Tells updateData whether the filter left anything to show, which decides about a refill.
    build.keptAny = true;
  }
  // Until here the old map was only emptied piece by piece. What is still in it belongs to
  // messages no longer loaded and goes with it.
  if (whole) rowMemo_ = std::move(memo);
  if (todo) {
    // Newest first, each day under a header of its own above its newest row.
    std::reverse(build.rows.begin(), build.rows.end());
    for (auto& row : build.rows) {
      const std::string& sent = row->record->sendTime();
      // The first ten characters are the yyyy-MM-dd part. A time that cannot be read has no day:
      // such a row gets a header only if no day was seen before it, and it does not change the day
      // the next rows are compared with.
      const std::optional<std::string> day =
          historySendDate(sent) ? std::optional<std::string>(sent.substr(0, 10)) : std::nullopt;
      if (!previousDay || (day && *day != *previousDay)) {
        row->header = ContactUtils::formatDateString(sent);
        row->cellHeight += kHistoryHeaderHeight;
      }
      if (day) previousDay = day;
    }
  }
  return build;
}

// Rebuilds bubbleArray_ from recordsList_ and does not tell the table. Callers have to reload it
// straight after, since until then its rows and the array may disagree.
void JXChatViewController::updateData() {
  // The rows shown guide the build to the rows it keeps.
  const std::vector<std::shared_ptr<BubbleDataInternal>> shown = std::move(bubbleArray_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before the early
  // return below.
  bubbleArray_.clear();
  const bool todoGroup = group_ && !group_->todoAvailable();
  if (recordsList_.empty()) {
    // Nothing read yet: the current filter's first page.
    if (todotype_ && *todotype_ == kTodoUndo) {
      if (labTodoTips_) labTodoTips_->setHidden(false);
      // The loaders answer later. This call leaves the list empty, and they reload it themselves
      // if messages arrive.
      if (todoGroup) startLoading1();
    } else {
      if (labTodoTips_) labTodoTips_->setHidden(true);
      if (todoGroup && todotype_ && *todotype_ == kTodoDone) startLoading2();
      else if (todoGroup) startLoading3();
    }
    return;
  }
  if (todoGroup && group_ && unreadImageView_) {
    const unsigned count = JXDataBaseDao::sharedDatabaseDaoInstance()->queryJXTimelinenotifyUnreadCount(group_->groupId());
    // Hidden at zero, and also while shouldHideUnreadImage_ is set, even though the count is still
    // passed on.
    unreadImageView_->setHidden(count < 1 || shouldHideUnreadImage_);
    unreadImageView_->setUnreadCount(static_cast<int>(count));
  }
  RowsBuild build = buildRows(recordsList_, 0, &shown);
  bubbleArray_ = std::move(build.rows);
  // The block does nothing but own the replaced copies. They are released when it is destroyed,
  // outside the rebuild that has to finish for the screen.
  if (!build.replaced.empty()) platform::dispatch::mainQueue().async([replaced = std::move(build.replaced)] {});
  if (labTodoTips_) labTodoTips_->setHidden(true);
  if (!todoGroup || !todotype_) return;
  // Messages are loaded but none passes the filter. The flag is set during a loader's own reload,
  // which stops a refill without visible rows from asking for the next one.
  const bool refill = !build.keptAny && !todoRefilling_;
  if (*todotype_ == kTodoUndo) {
    if (!build.keptAny && labTodoTips_) labTodoTips_->setHidden(false);
    if (refill) startLoading1();
  } else if (*todotype_ == kTodoDone) {
    if (refill) startLoading2();
  } else if (todotype_->empty()) {
    QZEventAnalysis::event("session_settings_markreads");
    if (!markAllMsgClient_)
      markAllMsgClient_ = ContactClient::initWithTargetAction(
          self(), puxAction(self(), &JXChatViewController::notifyReadReceivedResult, "notifyReadReceived:result:"));
    // Sent on each rebuild under this filter, through a client made once and reused.
    markAllMsgClient_->notifyReadWithGroupID(group_->groupId());
    if (unreadImageView_) unreadImageView_->setHidden(true);
    if (refill) startLoading3();
  }
}

void JXChatViewController::reloadData() {
  updateData();
  if (bubbleTable_) bubbleTable_->reloadData();
}

// Single rows may be patched only where a row depends on nothing but the header before it: oldest
// first and without a filter.
bool JXChatViewController::buildsRowByRow() const {
  return !(group_ && group_->groupType() == GroupDataModel::kNoTodo) && !todotype_;
}

double JXChatViewController::headerTimeBefore(size_t row) const {
  // Walks upward from the row before the given one to the nearest header. Passing the list's size
  // asks about a row added at the end. 0 means no header above, which makes the next dated row
  // take one.
  for (size_t i = std::min(row, bubbleArray_.size()); i-- > 0;) {
    const auto& shown = *bubbleArray_[i];
    if (!shown.header || !shown.record) continue;
    auto date = historySendDate(shown.record->sendTime());
    return date ? date->timeIntervalSince1970() : 0;
  }
  return 0;
}

// Corrects headers below a change. lastHeader is the header time now in force, oldLast the one the
// rows were built with. Rows at 1000 with a header, 1200 without and 1400 with one: if the first
// goes, the second gains a header and the third loses its own. The rows touched are added to
// changed.
void JXChatViewController::reheaderRowsFrom(size_t row, double lastHeader, double oldLast, std::vector<int>& changed) {
  // Once both times agree, the rows below would get the headers they have, so the walk can stop
  // there.
  for (size_t i = row; i < bubbleArray_.size() && lastHeader != oldLast; ++i) {
    BubbleDataInternal& shown = *bubbleArray_[i];
    const auto date = shown.record ? historySendDate(shown.record->sendTime()) : std::nullopt;
    const bool had = shown.header.has_value();
    // Follows the old headers as they stood, before this row's own header may be changed below.
    if (had && date) oldLast = date->timeIntervalSince1970();
    const bool has = date && date->timeIntervalSince1970() - lastHeader > kHistoryHeaderGap;
    if (has) lastHeader = date->timeIntervalSince1970();
    if (has == had) continue;
    shown.header = has ? std::optional<std::string>(ContactUtils::jxDateFormatter(shown.record->sendTime())) : std::nullopt;
    // Header and height change together, as the table reads the height from the row.
    shown.cellHeight += has ? kHistoryHeaderHeight : -kHistoryHeaderHeight;
    changed.push_back(static_cast<int>(i));
  }
}

// Builds one row again after its message was changed in place. The record already has its new
// time, so sentBefore supplies the old one, from which the old header's effect on later rows is
// worked out. False means the row was not replaced and the caller has to rebuild the list.
bool JXChatViewController::rebuildRowOfRecord(const std::shared_ptr<RecordDataModel>& record,
                                              const std::string& sentBefore) {
  if (!buildsRowByRow() || !record || !bubbleTable_) return false;
  int row = -1;
  for (int i = static_cast<int>(bubbleArray_.size()) - 1; i >= 0 && row < 0; --i)
    if (bubbleArray_[static_cast<size_t>(i)]->record == record) row = i;
  if (row < 0 || std::find(recordsList_.rbegin(), recordsList_.rend(), record) == recordsList_.rend()) return false;
  const double before = headerTimeBefore(static_cast<size_t>(row));
  double oldLast = before;
  if (bubbleArray_[static_cast<size_t>(row)]->header)
    if (auto date = historySendDate(sentBefore)) oldLast = date->timeIntervalSince1970();
  RowsBuild build = buildRows({record}, before);
  // A timed text that has run out builds no row; bubbleArray_ is still untouched at this point.
  if (build.rows.size() != 1) return false;
  auto rebuilt = build.rows.front();
  double newLast = before;
  if (rebuilt->header)
    if (auto date = historySendDate(record->sendTime())) newLast = date->timeIntervalSince1970();
  bubbleArray_[static_cast<size_t>(row)] = std::move(rebuilt);
  // Begins with the row itself, whose content changed even if no header did.
  std::vector<int> changed{row};
  reheaderRowsFrom(static_cast<size_t>(row) + 1, newLast, oldLast, changed);
  std::vector<platform::ui::IndexPath> paths;
  for (int i : changed) paths.push_back(platform::ui::IndexPath::indexPathForRowInSection(i, 0));
  bubbleTable_->reloadRowsAtIndexPathsWithRowAnimation(paths, platform::ui::TableViewRowAnimation::None);
  return true;
}

// Adds the first count messages of recordsList_ as rows above those shown, without building the
// shown ones again. They must already be in the list. False asks for a whole build, with neither
// rows nor table changed.
bool JXChatViewController::showOlderRecords(size_t count) {
  if (!buildsRowByRow() || (group_ && !group_->todoAvailable()) || !bubbleTable_ || bubbleArray_.empty() || count == 0 ||
      count >= recordsList_.size())
    return false;
  // A whole build would leave out a time-limited text that ran out since.
  for (const auto& shown : bubbleArray_) {
    if (!shown->record || shown->record->msgType() != 2 || !shown->record->param()) continue;
    if (auto p = historyParam<MessageShareTextOrImageDataModel>(*shown->record); p && historyTimeLimitRanOut(*p))
      return false;
  }
  const std::vector<std::shared_ptr<RecordDataModel>> page(recordsList_.begin(),
                                                           recordsList_.begin() + static_cast<std::ptrdiff_t>(count));
  RowsBuild build = buildRows(page);
  const size_t added = build.rows.size();
  bubbleArray_.insert(bubbleArray_.begin(), build.rows.begin(), build.rows.end());
  // The rows shown were built after no header at all; now they follow the page's last.
  std::vector<int> changed;
  // The page's last header takes the place of none. If it stands at 5000 and the former first row
  // at 5100, that row loses its header, because only 100 seconds lie between them.
  reheaderRowsFrom(added, headerTimeBefore(added), 0, changed);
  if (labTodoTips_) labTodoTips_->setHidden(true);
  std::vector<platform::ui::IndexPath> inserts, reloads;
  for (size_t r = 0; r < added; ++r)
    inserts.push_back(platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(r), 0));
  // Reloads name the rows as they were before the insert.
  for (int i : changed)
    reloads.push_back(platform::ui::IndexPath::indexPathForRowInSection(i - static_cast<int>(added), 0));
  // bubbleArray_ already has its final content. The table checks the row count at the end of the
  // update, so the inserts named here must be exactly the rows added above.
  bubbleTable_->beginUpdates();
  if (!inserts.empty())
    bubbleTable_->insertRowsAtIndexPathsWithRowAnimation(inserts, platform::ui::TableViewRowAnimation::None);
  if (!reloads.empty())
    bubbleTable_->reloadRowsAtIndexPathsWithRowAnimation(reloads, platform::ui::TableViewRowAnimation::None);
  bubbleTable_->endUpdates();
  return true;
}

// Adds one row at the end for a message that the caller has already put last in recordsList_. When
// that does not hold, or the message already has a row, the whole list is rebuilt instead.
void JXChatViewController::showNewestRecord(const std::shared_ptr<RecordDataModel>& record) {
  // To-do conversations run newest first under filters: they build all.
  if (!buildsRowByRow() || !record || recordsList_.empty() || recordsList_.back() != record || bubbleArray_.empty() ||
      rowOfTableView(record->msgId()) >= 0) {
    reloadData();
    return;
  }
  // Its header follows the last header shown, as a whole build would give it.
  RowsBuild build = buildRows({record}, headerTimeBefore(bubbleArray_.size()));
  // Nothing to show, as for a timed text already run out; the table is not told of a row that does
  // not exist.
  if (build.rows.empty()) return;
  // The array grows before the table hears of the row, because the table asks for the new count
  // during the insert.
  bubbleArray_.push_back(build.rows.front());
  if (bubbleTable_)
    bubbleTable_->insertRowsAtIndexPathsWithRowAnimation(
        {platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(bubbleArray_.size()) - 1, 0)},
        platform::ui::TableViewRowAnimation::None);
}

// Merges a small batch from the server into the rows shown, one message at a time, and then tells
// the table in a single update. False is returned before anything has changed, so the caller can
// read the list again instead.
bool JXChatViewController::showPolledRecords(const std::vector<std::shared_ptr<RecordDataModel>>& list) {
  // A to-do conversation and a filtered list only know their rows from a whole build.
  if (!buildsRowByRow() || (group_ && !group_->todoAvailable()) || !bubbleTable_ || recordsList_.empty() ||
      bubbleArray_.empty())
    return false;
  auto& table = *bubbleTable_;
  table.layoutIfNeeded();
  const platform::ui::Point offset = table.contentOffset();
  const double contentHeight = table.contentSize().height, visible = table.bounds().size.height;
  const auto read = rowUnderTheEyes();
  const size_t shownBefore = bubbleArray_.size();
  // Rows before `firstMoved` keep their places; of those, `reloaded` changed.
  size_t firstMoved = shownBefore;
  // reloaded holds rows changed in place. shifted only receives what reheaderRowsFrom reports at
  // or past firstMoved; those rows are deleted and inserted again as part of the span below.
  std::vector<int> reloaded, shifted;
  int added = 0;
  // The header time in force after a row: its own when it has a readable header, else the one from
  // above it.
  auto headerTimeOf = [](const BubbleDataInternal& row, const std::string& sent, double otherwise) {
    if (!row.header) return otherwise;
    auto date = historySendDate(sent);
    return date ? date->timeIntervalSince1970() : otherwise;
  };
  for (const auto& record : list) {
    if (!record || record->msgType() == RecordDataModel::kEvent) continue;
    // The loaded message it is: by its id, or the echo of this device's send
    // that the server's copy took the place of in the store.
    auto same = [&](const std::shared_ptr<RecordDataModel>& r) {
      return r->msgId() == record->msgId() ||
             (!record->clientMsgId().empty() && !record->fromUserId().empty() && r->msgId() == record->clientMsgId() &&
              r->fromUserId() == record->fromUserId());
    };
    std::shared_ptr<RecordDataModel> old;
    // Searched from the end, where recent messages lie. The old copy leaves the list before the
    // place is sought, or the message would be compared with itself.
    for (size_t i = recordsList_.size(); i-- > 0;) {
      if (!same(recordsList_[i])) continue;
      old = recordsList_[i];
      recordsList_.erase(recordsList_.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
    int oldRow = -1;
    if (old)
      for (int i = static_cast<int>(bubbleArray_.size()) - 1; i >= 0 && oldRow < 0; --i)
        if (bubbleArray_[static_cast<size_t>(i)]->record == old) oldRow = i;
    // Its place as the store orders them; before the oldest loaded one it
    // belongs to an older page, unless every page is loaded.
    size_t at = recordsList_.size();
    while (at > 0 && historySortsBefore(*record, *recordsList_[at - 1])) --at;
    // False when the message is older than everything loaded and more pages exist. It then gets no
    // row now and appears when its page is read.
    const bool listed = at > 0 || !hasLastPage_;
    if (listed) recordsList_.insert(recordsList_.begin() + static_cast<std::ptrdiff_t>(at), record);
    // A message that replaces a loaded one does not lengthen the span, so it is not counted.
    if (listed && !old) ++added;
    std::shared_ptr<BubbleDataInternal> gone;
    if (oldRow >= 0) {
      // Keeps the removed row alive, since its header and the old send time are still needed to
      // correct the rows after it.
      gone = bubbleArray_[static_cast<size_t>(oldRow)];
      bubbleArray_.erase(bubbleArray_.begin() + oldRow);
      rowMemo_.erase(old.get());
    }
    size_t row = bubbleArray_.size();
    while (row > 0 && historySortsBefore(*record, *bubbleArray_[row - 1]->record)) --row;
    const double before = headerTimeBefore(row);
    RowsBuild build = listed ? buildRows({record}, before) : RowsBuild{};
    const double oldLast = gone ? headerTimeOf(*gone, old->sendTime(), before) : before;
    // Same position as before and still one row: the table can keep its place and only redraw it.
    if (gone && build.rows.size() == 1 && static_cast<int>(row) == oldRow) {
      // Changed where it stands: its row is laid out again in place.
      bubbleArray_.insert(bubbleArray_.begin() + oldRow, build.rows.front());
      reloaded.push_back(oldRow);
      reheaderRowsFrom(row + 1, headerTimeOf(*build.rows.front(), record->sendTime(), before), oldLast, reloaded);
      continue;
    }
    if (gone) {
      // Its row goes; the rows after it may take its header.
      const double beforeGone = headerTimeBefore(static_cast<size_t>(oldRow));
      // The rows after the removed one are corrected first, as if it had never been there; the new
      // position is judged on that state.
      reheaderRowsFrom(static_cast<size_t>(oldRow), beforeGone, headerTimeOf(*gone, old->sendTime(), beforeGone),
                       shifted);
      firstMoved = std::min(firstMoved, static_cast<size_t>(oldRow));
      if (!build.rows.empty()) {
        row = bubbleArray_.size();
        while (row > 0 && historySortsBefore(*record, *bubbleArray_[row - 1]->record)) --row;
        // Built a second time because the correction may have changed the headers above the new
        // position.
        build = buildRows({record}, headerTimeBefore(row));
      }
    }
    // Nothing to insert, because the message belongs to an older page or its time has run out; a
    // removed old row is already accounted for.
    if (build.rows.size() != 1) continue;
    const double lastHeader = headerTimeBefore(row);
    bubbleArray_.insert(bubbleArray_.begin() + static_cast<std::ptrdiff_t>(row), build.rows.front());
    reheaderRowsFrom(row + 1, headerTimeOf(*build.rows.front(), record->sendTime(), lastHeader), lastHeader, shifted);
    firstMoved = std::min(firstMoved, row);
  }
  // Messages added at the newest end push the older pages further back in the store. With 20 and 3
  // added, the next page is read from 43 instead of 40 when a page holds 20, so no message is
  // fetched twice.
  limitSatrt_ += added;
  // The table hears of the changed rows it keeps, and of the rows from the
  // first one added or removed on.
  std::sort(reloaded.begin(), reloaded.end());
  // Several messages of a batch can touch the same row, and the table should be told of it once.
  reloaded.erase(std::unique(reloaded.begin(), reloaded.end()), reloaded.end());
  std::vector<platform::ui::IndexPath> reloads, deletes, inserts;
  for (int r : reloaded)
    if (static_cast<size_t>(r) < firstMoved) reloads.push_back(platform::ui::IndexPath::indexPathForRowInSection(r, 0));
  // Everything from firstMoved on is replaced. With 10 rows before, firstMoved 8 and 12 rows now,
  // rows 8 and 9 are deleted and 8 to 11 inserted: 10 - 2 + 4 = 12, as the table expects.
  for (size_t r = firstMoved; r < shownBefore; ++r)
    deletes.push_back(platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(r), 0));
  for (size_t r = firstMoved; r < bubbleArray_.size(); ++r)
    inserts.push_back(platform::ui::IndexPath::indexPathForRowInSection(static_cast<int>(r), 0));
  table.beginUpdates();
  if (!deletes.empty()) table.deleteRowsAtIndexPathsWithRowAnimation(deletes, platform::ui::TableViewRowAnimation::None);
  if (!inserts.empty()) table.insertRowsAtIndexPathsWithRowAnimation(inserts, platform::ui::TableViewRowAnimation::None);
  if (!reloads.empty()) table.reloadRowsAtIndexPathsWithRowAnimation(reloads, platform::ui::TableViewRowAnimation::None);
  table.endUpdates();
  table.layoutIfNeeded();
  // Judged by the offset and heights taken before the update, as in reloadTable; the new rows have
  // already changed the present ones.
  if (offset.y > contentHeight - visible - kHistoryNearBottom) scrollToLastBubble(list.size() < 6);
  else keepRowUnderTheEyes(read, offset);
  if (!hasLastPage_ && !(group_ && group_->isNewGroup())) removeTableHeader();
  goUpdateBannerView();
  // The notice of a held-back menu event fades.
  sending();
  return true;
}

void JXChatViewController::scrollRowAnimated(int row, bool animated) {
  if (row < 0 || bubbleArray_.empty() || row >= static_cast<int>(bubbleArray_.size()) || !bubbleTable_) return;
  // These lists run newest first, so the reader is not moved to a row at the bottom.
  if (group_ && group_->groupType() == GroupDataModel::kNoTodo) return;
  bubbleTable_->scrollToRowAtIndexPathAtScrollPositionAnimated(platform::ui::IndexPath::indexPathForRowInSection(row, 0),
                                                               platform::ui::TableViewScrollPosition::Bottom, animated);
}

int JXChatViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(bubbleArray_.size());
}

std::optional<double> JXChatViewController::tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                                             const platform::ui::IndexPath& path) {
  // A row beyond the array is answered with height 0 instead of reading past its end.
  if (path.row < 0 || path.row >= static_cast<int>(bubbleArray_.size())) return 0.0;
  return bubbleArray_[static_cast<size_t>(path.row)]->cellHeight;
}

std::shared_ptr<platform::ui::TableViewCell> JXChatViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(bubbleArray_.size()))
    return platform::ui::TableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, "");
  const auto& data = bubbleArray_[static_cast<size_t>(path.row)];
  // Cells are pooled by the kind of message, so a reused cell was made for the same kind.
  const std::string identifier = BubbleTableViewCell::reuseIdentifierForRecord(*data->record);
  auto cell = std::dynamic_pointer_cast<BubbleTableViewCell>(table.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = BubbleTableViewCell::initWithStyleReuseIdentifier(platform::ui::TableViewCellStyle::Default, identifier);
  auto me = self();
  cell->setMsgDeleteDelegate(std::static_pointer_cast<BubbleImageViewDelegate>(me));
  cell->setChatViewController(me);
  cell->setDataInternal(data);
  cell->row_index = path.row;
  cell->setBackgroundColor(platform::ui::Color::clearColor());
  return cell;
}

void JXChatViewController::tableViewWillDisplayCellForRowAtIndexPath(platform::ui::TableView&, platform::ui::TableViewCell&,
                                                                     const platform::ui::IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(bubbleArray_.size())) return;
  auto& row = *bubbleArray_[static_cast<size_t>(path.row)];
  // Writes only for a mention not yet seen, and once for each row object: bDisplayed stops a row
  // that scrolls in and out from writing again.
  if (row.bDisplayed || row.record->iNotifyType() == 0 || row.record->status() != 0) return;
  row.bDisplayed = true;
  if (!JXDataBaseDao::sharedDatabaseDaoInstance()->updateNotifyRecordStatusWithMsgIdGroupId(
          row.record->msgId(), row.group ? row.group->groupId() : std::string()))
    platform::log::warning(kHistoryTag, "a mention could not be marked seen");
  // The mention just marked may be the one on the banner, so the banner is read again from the
  // store.
  updateBannerView();
}

void JXChatViewController::bubbleDidDeleteMsgCell(BubbleImageView& bubble, BubbleTableViewCell*) {
  const auto record = bubble.record();
  if (!record) return;
  // The row is looked up before the message leaves recordsList_, and the removal there takes every
  // entry with that id.
  const int row = rowOfTableView(record->msgId());
  recordsList_.erase(std::remove_if(recordsList_.begin(), recordsList_.end(),
                                    [&](const auto& r) { return r && r->msgId() == record->msgId(); }),
                     recordsList_.end());
  // An emptied list has to go through updateData, which handles the to-do label and starts the
  // loaders.
  if (!buildsRowByRow() || row < 0 || !bubbleTable_ || recordsList_.empty()) {
    reloadData();
    return;
  }
  // Only its row goes; the rows after it may take its time header.
  const auto gone = bubbleArray_[static_cast<size_t>(row)];
  const double before = headerTimeBefore(static_cast<size_t>(row));
  double oldLast = before;
  if (gone->header && gone->record)
    if (auto date = historySendDate(gone->record->sendTime())) oldLast = date->timeIntervalSince1970();
  // Done while gone still holds the record, whose address is the memo's key.
  if (gone->record) rowMemo_.erase(gone->record.get());
  bubbleArray_.erase(bubbleArray_.begin() + row);
  std::vector<int> changed;
  reheaderRowsFrom(static_cast<size_t>(row), before, oldLast, changed);
  bubbleTable_->beginUpdates();
  bubbleTable_->deleteRowsAtIndexPathsWithRowAnimation({platform::ui::IndexPath::indexPathForRowInSection(row, 0)},
                                                       platform::ui::TableViewRowAnimation::None);
  // Reloads name the rows as they were before the delete.
  std::vector<platform::ui::IndexPath> paths;
  // The array has already lost the row, so its later indices are one lower than the table's. If
  // row 4 was deleted and the row now at 4 lost or gained a header, the table still knows it as 5.
  for (int i : changed) paths.push_back(platform::ui::IndexPath::indexPathForRowInSection(i + 1, 0));
  if (!paths.empty())
    bubbleTable_->reloadRowsAtIndexPathsWithRowAnimation(paths, platform::ui::TableViewRowAnimation::None);
  bubbleTable_->endUpdates();
}

void JXChatViewController::scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) {
  // The input field scrolls as well and reports here; dragging inside it must not put its own
  // keyboard away.
  if (contentView_ && &scrollView == contentView_.get()) return;
  if (contentView_ && !contentView_->isHidden() && contentView_->isFirstResponder()) {
    contentView_->resignFirstResponder();
    keyboardShow_ = false;
  }
  if (inputBoardShow_) hideInputBoard();
  if (menukeyboard_) cancelAllToolbarMenuSelection();
  if (emojiBoardShow_) emojiBoardShow_ = false;
}

void JXChatViewController::scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) {
  if (contentView_ && &scrollView == contentView_.get()) return;
  const double y = scrollView.contentOffset().y;
  if (group_ && group_->groupType() != GroupDataModel::kNoTodo) {
    // At rest at the very top, which lies at minus the inset: with a top inset of 64 that is y =
    // -64. Older messages are above, so this asks for the next page.
    if (y == -scrollView.contentInset().top) startLoading();
  } else if (y >= std::max(0.0, scrollView.contentSize().height - scrollView.frame().size.height)) {
    // In the newest-first order older messages lie below. For content 2000 high in a frame of 600
    // the load starts from y = 1400; content shorter than the frame counts as being at its end
    // from y = 0.
    startLoading();
  }
}
