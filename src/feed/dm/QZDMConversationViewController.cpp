/*
 * Runs the screen of one direct-message conversation: a table of bubbles with an input bar over
 * its foot. On the first appearance of a thread known to the server, the stored page and the
 * server's newer messages are brought together in `messages_`; a timer then asks for newer ones
 * while the screen shows. Sending and recording build a local message, store it, list it and hand
 * it to the shared upload pool, whose notice comes back to `messageTaskFinished`. A thread not yet
 * on the server has a temporary id made of its members' ids, replaced once a send returns a real
 * one.
 */
#include "feed/dm/QZDMConversationViewController.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestProgressMonitor.h"

#include "dazarur_common/Classes/Database/DAO/QZDMMessageDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZDMThreadDAO.h"
#include "dazarur_common/Classes/Database/DAO/QZUserDAO.h"
#include "dazarur_common/Classes/Database/QZDatabaseHelper.h"
#include "dazarur_common/Classes/Database/QZDudizDAOManager.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Internal/QZUploadTask.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZDMMessage.h"
#include "dazarur_common/Classes/Model/V2/QZDMThread.h"
#include "dazarur_common/Classes/Model/V2/QZImageSource.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioController.h"
#include "dazarur_common/Classes/Util/Audio/QZAudioRecordView.h"
#include "dazarur_common/Classes/View/QZNavigationController.h"
#include "dazarur_common/Classes/View/UIView+Blur.h"
#include "dazarur_common/Classes/Views/QZAttachmentIndicatorView.h"
#include "dazarur_common/Classes/Views/QZAvatarView.h"
#include "dazarur_common/Classes/Views/QZErrorDisplayView.h"
#include "dazarur_common/Classes/Views/QZUserAvatarView.h"
#include "feed/dm/ChatBubbleView.h"
#include "media/QZAttachmentViewController.h"
#include "media/QZThumbnailView.h"
#include "module/QZDefaultViewControllerContext.h"
#include "dazarur_common/Classes/Views/QZRefreshTableViewSideViewTopForiPhone.h"
#include "feed/dm/QZDMThreadMembersViewController.h"
#include "foundation/QZAppUserDefaultsAdapter.h"
#include "platform/ui/ProgressHud.h"
#include "media/QZImagePickerController.h"
#include "media/QZMessageUploadTask.h"
#include "media/QZUploadTaskHelper.h"
#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/Dispatch.h"
#include "platform/core/FileManager.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Path.h"
#include "platform/core/Text.h"
#include "platform/core/Timer.h"
#include "platform/core/Uuid.h"
#include "platform/device/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace platform::ui;

namespace {

constexpr const char* kConversationTag = "QZDMConversation";
constexpr const char* kMessagesAction = "/dm/:threadMessages";
constexpr const char* kThreadAction = "/dm/:threadById";
constexpr const char* kAddParticipantAction = "/dm/:addParticipant";
constexpr double kConversationStampGap = 300;

std::string conversationLocalized(const std::string& key) {
  return platform::Bundle::mainBundle()->localizedString(key);
}

Color conversationGrey() { return Color(237 / 255.0, 237 / 255.0, 237 / 255.0, 1); }

bool conversationIsUnsent(const QZDMMessage& m) { return (m.messageState & QZDMMessage::kStateUndelivered) != 0; }

// Not on the server (yet): failed or on its way. A message sent from this
// screen keeps its unsent bit beside the delivered one, and is then the
// server's like any other.
bool conversationIsOffServer(const QZDMMessage& m) {
  return conversationIsUnsent(m) && !(m.messageState & QZDMMessage::kStateDelivered);
}

// The last attachment's url is taken for a voice message, the last picture's thumbnail otherwise;
// a picture sent from this screen has one file for all its sizes, so the thumbnail is that file.
// The string may also be a server address, which is why `deleteFailedMessage` checks for a leading
// slash before it removes anything.
std::optional<std::string> conversationLocalFile(const QZDMMessage& m) {
  if (m.hasAudio()) {
    if (m.attachments && !m.attachments->empty() && m.attachments->back() && !m.attachments->back()->url.empty())
      return m.attachments->back()->url;
    return std::nullopt;
  }
  if (!m.compositeImageSource) return std::nullopt;
  auto last = m.compositeImageSource->lastImageSource();
  if (!last || last->thumbnail.empty()) return std::nullopt;
  return last->thumbnail;
}

// A missing property, or one that is not a boolean, counts as no stamp. `intervalForRow` measures
// from the nearest earlier row that answers true here.
bool conversationNeedsStamp(const QZDMMessage& m) {
  const platform::Value v = m.propertyForKey(QZDMConversationViewController::kNeedStampKey);
  return v.is_boolean() && v.get<bool>();
}

}  // namespace

// ---- thread ids ----

bool QZDMConversationViewController::isTemporaryThreadId(const std::optional<std::string>& threadId) {
  // Searching backwards from position 0 can match only at the very start, so this is a plain
  // prefix test. No id at all gives false.
  return threadId && threadId->rfind(kTempThreadPrefix, 0) == 0;
}

// Makes one id for one set of people whatever their order: the ids are sorted, then each is added
// behind a plus sign, so {"b", "a"} and {"a", "b"} both give the prefix followed by "+a+b". An
// empty id, or one holding a plus sign, could not be split apart again, so it makes the whole call
// return nothing. Duplicates are kept here; `changeTemporaryParticipants` removes them beforehand.
std::optional<std::string> QZDMConversationViewController::temporaryThreadIdForUserIds(std::vector<std::string> ids) {
  if (ids.empty()) return std::nullopt;
  for (const auto& id : ids)
    if (id.empty() || id.find('+') != std::string::npos) return std::nullopt;
  std::sort(ids.begin(), ids.end());
  std::string out = kTempThreadPrefix;
  for (const auto& id : ids) out += "+" + id;
  return out;
}

// Takes apart what `temporaryThreadIdForUserIds` joined. With "+a+b" after the prefix, `start`
// stands on the first plus, the search from the next character finds the second, "a" is cut out,
// and `start` moves on to that second plus for "b". The bare prefix gives an empty list. Text
// straight after the prefix without a plus, a doubled plus or one at the end gives nothing, so
// callers can tell a malformed id from an empty one.
std::optional<std::vector<std::string>> QZDMConversationViewController::userIdsOfTemporaryThreadId(
    const std::string& threadId) {
  if (!isTemporaryThreadId(threadId)) return std::nullopt;
  std::vector<std::string> ids;
  size_t start = std::string(kTempThreadPrefix).size();
  if (start == threadId.size()) return ids;
  if (threadId[start] != '+') return std::nullopt;
  while (start < threadId.size()) {
    const size_t from = start + 1;
    size_t end = threadId.find('+', from);
    if (end == std::string::npos) end = threadId.size();
    if (end == from) return std::nullopt;
    ids.push_back(threadId.substr(from, end - from));
    start = end;
  }
  return ids;
}

// ---- creation ----

std::shared_ptr<QZDMConversationViewController> QZDMConversationViewController::make() {
  auto c = std::shared_ptr<QZDMConversationViewController>(new QZDMConversationViewController);
  return c;
}

std::shared_ptr<QZDMConversationViewController> QZDMConversationViewController::self() {
  return std::static_pointer_cast<QZDMConversationViewController>(sharedController());
}

// Opens a conversation by people instead of by thread. Null users are dropped first. For two
// people the store is searched for their existing thread, so that writing to somebody again
// continues it; when none is found, or the number differs, a temporary id is made from the user
// ids.
std::shared_ptr<QZDMConversationViewController> QZDMConversationViewController::initWithParticipants(
    const Users& participants) {
  auto c = make();
  for (const auto& u : participants)
    if (u) c->participants_.push_back(u);
  auto& users = QZManagerContext::globalManagerContext().userManager();
  const auto myId = users.currentUserId();
  std::optional<std::string> threadId;
  if (c->participants_.size() == 2) {
    const auto& first = c->participants_[0];
    // The other person is whichever of the two is not the current user; when the first is not the
    // current user, the first is taken.
    const auto other = users.isCurrentUserId(first->userId) ? c->participants_[1] : first;
    // A stored one-to-one thread of exactly these two: by their ids, never
    // by a name two people may share.
    std::set<std::string> wanted;
    if (myId) wanted.insert(*myId);
    if (other->userId) wanted.insert(*other->userId);
    // Fewer than two different ids means that somebody is unknown or that both are the same user.
    // No stored thread can then be matched with certainty, and the search is skipped.
    if (wanted.size() == 2) {
      // The block writes to `threadId` and reads `wanted` by reference, and the result is used
      // right below. This lookup therefore has to finish before the call returns; the asynchronous
      // variant used elsewhere would work on locals that are gone.
      QZDatabaseHelper::inDatabaseCompletionBlock(
          [&](platform::db::Database& db) -> std::any {
            auto dao = QZDudizDAOManager::globalDudizDAOManager().dmThreadDAO();
            if (!dao) return {};
            for (const auto& t : dao->queryDMThreadsWithLimitDatabase(-1, db)) {
              if (!t || t->isTop || t->participantsCount > 2 || !t->participantIDs || !t->threadId) continue;
              std::set<std::string> ids;
              for (const auto& id : platform::text::split(*t->participantIDs, ","))
                if (!id.empty()) ids.insert(id);
              // Both sides are sets, so the order of the stored, comma-separated ids does not
              // matter: "7,3" matches the wanted 3 and 7. A thread with a third member is no
              // match.
              if (ids == wanted) {
                threadId = t->threadId;
                break;
              }
            }
            return {};
          },
          nullptr);
    }
  }
  if (!threadId) {
    std::vector<std::string> ids;
    bool complete = true;
    // One user without an id spoils the whole temporary id: leaving that person out would name a
    // different group. `dmThreadID_` then stays empty, and an attempt to send ends in the
    // send-failed text.
    for (const auto& u : c->participants_) {
      if (!u->userId) complete = false;
      else ids.push_back(*u->userId);
    }
    if (complete) threadId = temporaryThreadIdForUserIds(ids);
    if (!threadId) platform::log::info(kConversationTag, "the participants make no thread id");
  }
  // Read by `loadView`, which leaves out the participants button for a conversation opened this
  // way.
  c->couldNotAddParticipant_ = true;
  c->dmThreadID_ = threadId;
  c->initialWithID_ = true;
  c->commonInit();
  return c;
}

// Only the id is known here, so `initialWithID_` makes the first appearance fetch the thread
// itself before newer messages are asked for. A temporary id is not fetched but loaded from the
// store.
std::shared_ptr<QZDMConversationViewController> QZDMConversationViewController::initWithDMThreadID(
    const std::optional<std::string>& threadId) {
  auto c = make();
  c->dmThreadID_ = threadId;
  c->initialWithID_ = true;
  c->commonInit();
  return c;
}

// The thread is already at hand, so `initialWithID_` stays unset and the first appearance goes
// straight to `firstLoad`. The exception is a thread whose id is temporary, which `viewDidAppear`
// recognises by the id.
std::shared_ptr<QZDMConversationViewController> QZDMConversationViewController::initWithDMThread(
    const std::shared_ptr<QZDMThread>& thread) {
  auto c = make();
  c->setDmThread(thread);
  if (thread) c->dmThreadID_ = thread->threadId;
  c->commonInit();
  return c;
}

// Called by each of the three factories once a shared pointer owns the object, because it takes a
// weak reference to itself through `self()`.
void QZDMConversationViewController::commonInit() {
  std::weak_ptr<QZDMConversationViewController> weak = self();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Registers a method under `this` as the observer, which lets the destructor remove all of them
  // with one call. The handler holds the screen weakly: a strong reference kept by the
  // notification centre would stop the destructor from ever running.
  auto on = [&](const char* name, void (QZDMConversationViewController::*method)(const platform::Notification&)) {
    center.addObserver(this, name, {}, [weak, method](const platform::Notification& n) {
      if (auto s = weak.lock()) ((*s).*method)(n);
    });
  };
  on(kQZAudioStartPlay, &QZDMConversationViewController::startPlay);
  on(kQZAudioStopPlay, &QZDMConversationViewController::stopPlay);
  on(kQZAudioRecordInterruption, &QZDMConversationViewController::recordInterrupt);
  on(QZMessageUploadTask::kMessageTaskFinishedNotification, &QZDMConversationViewController::messageTaskFinished);
  on(kSubjectDidChangeNotification, &QZDMConversationViewController::subjectDidChange);
}

QZDMConversationViewController::~QZDMConversationViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (updateTimer_) updateTimer_->invalidate();
  if (dismissTimer_) dismissTimer_->invalidate();
  // The audio controller is shared, so a voice message would not end merely because its
  // conversation goes; playback is stopped here by hand.
  auto audio = QZAudioController::sharedInstance();
  audio->setShouldPlay(false);
  audio->stopPlay();
  // The table and the bar may be held elsewhere a little longer than this object. Their links back
  // are cut so that neither calls into a screen that no longer exists.
  if (messagesTableView_) {
    messagesTableView_->setDataSource({});
    messagesTableView_->setTableDelegate(nullptr);
  }
  if (chatInputView_) chatInputView_->setDMDelegate({});
}

// Sets the thread and, when it has a subject, the title, but leaves `dmThreadID_` alone. A caller
// that changes to another thread has to set that id as well, since `currentThreadId` prefers it.
void QZDMConversationViewController::setDmThread(const std::shared_ptr<QZDMThread>& thread) {
  dmThread_ = thread;
  if (thread && thread->subject) setTitle(*thread->subject);
}

// The id set on the screen wins over the one in the thread object, and an empty string counts as
// no id. Loading and sending both go by this answer, so they stay on the same thread even while
// the thread object is not there yet.
std::optional<std::string> QZDMConversationViewController::currentThreadId() const {
  if (dmThreadID_ && !dmThreadID_->empty()) return dmThreadID_;
  if (dmThread_ && dmThread_->threadId && !dmThread_->threadId->empty()) return dmThread_->threadId;
  return std::nullopt;
}

std::string QZDMConversationViewController::titleForPersons(const std::string& subject, unsigned persons) {
  return platform::format(conversationLocalized("DM_THREAD_TITLE_%@_%d_PERSONS"), {subject, persons});
}

// ---- view ----

// The stored page of the thread, read on the database queue. It is asked
// for while the thread is still being fetched, so the store and the server
// work side by side: shown as soon as it is read ("early"), or by the first
// load ("wanted"), which also asks the server for what is newer.
struct QZDMConversationViewController::StoredPage {
  // The id the page was read for. `firstLoad` compares it with the current one and reads again
  // when the thread has changed in between.
  std::optional<std::string> threadId;
  // `ready` is set when the read is over, even if it found nothing. `early` allows the page into a
  // still empty list before the thread is known; `wanted`, set by `firstLoad`, has it applied in
  // any case and the server asked afterwards.
  bool ready = false, wanted = false, early = false;
  // The newest stored message id. It becomes `nextSinceDMId_`, so the server is asked only for
  // what came after it.
  std::optional<std::string> latest;
  Messages list;
};

void QZDMConversationViewController::loadView() {
  // A thread opened by its id is fetched at the first appearance; its
  // stored page is read meanwhile, from now on.
  if (fetchesThreadOnAppearance() && !storedPage_ && !shownBeforeThread_) {
    readStoredPage();
    storedPage_->early = true;
  }
  auto root = View::initWithFrame(Screen::mainScreen().applicationFrame());
  root->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  root->setClipsToBounds(true);
  root->setBackgroundColor(conversationGrey());
  setView(root);
  auto me = self();
  if (!couldNotAddParticipant_) {
    auto space = BarButtonItem::initWithBarButtonSystemItem(BarButtonSystemItem::FixedSpace);
    space->setWidth(-15);
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setImageForState(Image::imageNamed("dm_joined_users_v3.png"), kControlStateNormal);
    button->setImageForState(Image::imageNamed("dm_joined_users_hl_v3.png"), kControlStateHighlighted);
    button->sizeToFit();
    button->addTargetActionForControlEvents(me, &QZDMConversationViewController::showParticipants,
                                            kControlEventTouchUpInside, "showParticipants");
    navigationItem()->setRightBarButtonItems({space, BarButtonItem::initWithCustomView(button)});
  }
  const Rect b = root->bounds();
  messagesTableView_ = QZRefreshTableView::initWithFrameQzRefreshTableViewTypeStyle(b, QZRefreshTableView::kTypeTop,
                                                                                    TableViewStyle::Plain);
  // The table reaches down behind the input bar. The inset at the foot lets the last bubble scroll
  // clear of it.
  messagesTableView_->setContentInset(EdgeInsets{0, 0, kInputBarHeight, 0});
  messagesTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
  messagesTableView_->setClipsToBounds(false);
  messagesTableView_->setBackgroundColor(conversationGrey());
  messagesTableView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  messagesTableView_->setShowUpdataTime(false);
  if (auto top = std::dynamic_pointer_cast<QZRefreshTableViewSideViewTopForiPhone>(messagesTableView_->topView())) {
    top->setNormalText("下拉载入更早的消息...");
    top->setPullingText("松开即可载入...");
  }
  messagesTableView_->setDataSource(std::static_pointer_cast<TableViewDataSource>(
      std::static_pointer_cast<QZRefreshTableViewDataSource>(me)));
  messagesTableView_->setTableDelegate(std::static_pointer_cast<QZRefreshTableViewDelegate>(me));
  root->addSubview(messagesTableView_);
  // The bar is made once and kept by the screen. If the view is loaded again, the same bar, with
  // what was typed in it, is put into the new view.
  if (!chatInputView_) {
    chatInputView_ = QZDMChatInputView::initWithFrameDelegateHostViewController(
        {}, std::static_pointer_cast<QZDMChatInputViewDelegate>(me), me);
    chatInputView_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleTopMargin);
    std::weak_ptr<QZDMConversationViewController> weak = me;
    // The bar belongs to this screen and keeps the block, so a strong capture would tie the two
    // together in a cycle and neither would be released.
    chatInputView_->setMaskLetsTouchThrough([weak](const Point& p) {
      auto s = weak.lock();
      return s && s->failureMarkAt(p);
    });
    // A bubble's menu comes with the keys up too.
    chatInputView_->setMaskLongPress([weak](const Point& p) {
      auto s = weak.lock();
      return s && s->showBubbleMenuAt(p);
    });
  }
  chatInputView_->setFrame(Rect(0, b.height() - kInputBarHeight, b.width(), kInputBarHeight));
  root->addSubview(chatInputView_);
  // Placed first, so the snapshot behind it is taken from where it sits.
  UIView_Blur::renderLayerWithViewWithBorder(chatInputView_, root, 6);
}

void QZDMConversationViewController::viewWillAppear(bool) {
  if (chatInputView_) chatInputView_->resetReturnKeyStatus();
}

// Decides how the conversation starts. A temporary thread loads its unsent messages from the
// store, a thread known only by id is fetched, and everything else goes to `firstLoad`, later
// appearances included. After a fetch `initialized_` is still false on purpose: the fetch's
// completion calls `firstLoad`, which sets it and does the first loading.
void QZDMConversationViewController::viewDidAppear(bool) {
  if (chatInputView_) chatInputView_->addKeyboardNotification();
  auto me = self();
  for (const auto& g : view()->gestureRecognizers()) {
    auto pan = std::dynamic_pointer_cast<PanGestureRecognizer>(g);
    if (!pan) continue;
    pan->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(me));
    pan->addTargetAction(me, &QZDMConversationViewController::panGestureRecognizer, "panGestureRecognizer:");
    lastPan_ = pan;
  }
  if (!initialized_ && (initialWithID_ || (dmThread_ && isTemporaryThreadId(dmThread_->threadId)))) {
    // Cleared before the fetch starts, so that coming back to the screen while the answer is still
    // out does not start a second one.
    initialWithID_ = false;
    if (opensTemporaryThread()) {
      initialized_ = true;
      loadTemporaryThread();
      applyTemporaryTitle();
    } else if (currentThreadId()) {
      fetchThread();
    }
  } else {
    firstLoad();
  }
  // `viewDidDisappear` ends and drops this timer, so a covered conversation stops asking and each
  // appearance starts a new one. The weak capture keeps the repeating timer from holding the
  // screen.
  if (!updateTimer_) {
    std::weak_ptr<QZDMConversationViewController> weak = me;
    updateTimer_ = platform::Timer::scheduledTimerWithTimeInterval(kUpdateInterval, true, [weak] {
      if (auto s = weak.lock()) s->updateAction();
    });
  }
  // Set through `shouldLoadMessages` while another screen is on top; the wish is carried out at
  // once here instead of at the next tick. Should a request already be running,
  // `loadNewerMessages` turns this one away.
  if (shouldLoadMessage_) {
    shouldLoadMessage_ = false;
    updateAction();
  }
}

void QZDMConversationViewController::viewWillDisappear(bool) {
  if (messagesTableView_) savedOffset_ = messagesTableView_->contentOffset();
}

void QZDMConversationViewController::viewDidDisappear(bool) {
  if (updateTimer_) updateTimer_->invalidate();
  updateTimer_.reset();
  if (chatInputView_) chatInputView_->removeKeyboardNotification();
}

// The completions of this screen's requests hold it strongly, so a slow one would keep it alive
// after it was closed. Cancelling them lets it go, and the completions stay silent on a cancelled
// response, so no error appears for it.
void QZDMConversationViewController::viewControllerWillDismiss() {
  if (chatInputView_) chatInputView_->setDMDelegate({});
  QZServiceActionInvoker::cancelInvokersWithSender(std::static_pointer_cast<QZServiceActionSender>(self()));
}

// ---- loading ----

bool QZDMConversationViewController::opensTemporaryThread() const {
  // Both ids are looked at, because a conversation opened with a thread object may have the
  // temporary id in the object as well as on the screen.
  return isTemporaryThreadId(dmThreadID_) || (dmThread_ && isTemporaryThreadId(dmThread_->threadId));
}

bool QZDMConversationViewController::fetchesThreadOnAppearance() const {
  return !initialized_ && initialWithID_ && !opensTemporaryThread() && currentThreadId();
}

// Fetches the thread while its stored page is read, whichever finishes first. A page that arrives
// before the thread is shown at once. When the thread comes, `firstLoad` keeps that page or reads
// it anew. Without a valid thread the screen shows an error and goes back to the previous one; a
// cancelled request does neither.
void QZDMConversationViewController::fetchThread() {
  auto me = self();
  auto window = view()->window();
  std::shared_ptr<ProgressHud> hud;
  if (window) hud = ProgressHud::showHudAddedToAnimated(window, true);
  // The stored page is read meanwhile (unless the view's loading began it)
  // and shown as soon as it is there; the server is asked for newer
  // messages once the thread is known.
  if (!storedPage_ && !shownBeforeThread_) readStoredPage();
  if (storedPage_) storedPage_->early = true;
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      me, std::string(kThreadAction), QZQuery::queryWithNameValue("threadId", currentThreadId()), nullptr,
      [me, hud](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
                const std::shared_ptr<QZResponseWrapper>& response) {
        // Hidden before the answer is looked at, so that no branch, the cancelled one included,
        // leaves the window covered.
        if (hud) hud->hide(true);
        const auto* thread = std::any_cast<std::shared_ptr<QZDMThread>>(&results);
        if (response && response->isValidResponse() && thread && *thread && (*thread)->threadId) {
          // The thread has to be in place before `firstLoad` runs, since the request that follows
          // may take its starting id from the thread when the store had none.
          me->setDmThread(*thread);
          me->firstLoad();
          return;
        }
        if (response && response->isCancelled()) return;
        me->showError(kThreadMissingText);
        if (auto nav = me->navigationController()) nav->popViewControllerAnimated(true);
      });
}

// Reads the newest stored page and the unsent messages on the database queue, then returns to the
// screen. Each call puts a fresh page object into `storedPage_`; the completion compares pointers,
// so the late answer to a read that was replaced is dropped instead of overwriting the newer one.
void QZDMConversationViewController::readStoredPage() {
  auto page = std::make_shared<StoredPage>();
  page->threadId = currentThreadId();
  storedPage_ = page;
  struct Loaded {
    std::optional<std::string> latest;
    Messages list;
  };
  std::weak_ptr<QZDMConversationViewController> weak = self();
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [threadId = page->threadId](platform::db::Database& db) -> std::any {
        Loaded out;
        auto& daos = QZDudizDAOManager::globalDudizDAOManager();
        auto dao = daos.dmMessageDAO();
        if (!dao || !threadId) return out;
        auto stored = dao->queryDMMessagesWithThreadIdLimitDatabase(threadId, kPageSize, db).value_or(Messages{});
        // The page comes newest first: a first row newer than the second is
        // the latest stored; rows of one time leave the choice to the store.
        const bool newestKnown = !stored.empty() && stored.front() &&
                                 (stored.size() == 1 || (stored[1] && stored[1]->createdAt < stored.front()->createdAt));
        out.latest = newestKnown ? stored.front()->messageId
                                 : dao->queryLatestDMMessageIdWithThreadIdDatabase(threadId, db);
        auto unsent = dao->queryUnsendDMMessagesWithThreadIdDatabase(threadId, db).value_or(Messages{});
        auto& users = QZManagerContext::globalManagerContext().userManager();
        std::shared_ptr<QZUser> me;
        if (daos.userDAO()) me = daos.userDAO()->queryUserWithIdDatabase(users.currentUserId(), db);
        for (auto& m : unsent) {
          // An unsent message can only be the current user's own, so a stored row that lacks its
          // sender is given that user.
          if (m && !m->sender) m->sender = me;
          out.list.push_back(m);
        }
        for (auto& m : stored) out.list.push_back(m);
        return out;
      },
      [weak, page](const std::any& result) {
        if (const auto* loaded = std::any_cast<Loaded>(&result)) {
          page->latest = loaded->latest;
          page->list = loaded->list;
        }
        // Marked ready even when nothing could be read. An empty page still goes through
        // `applyStoredPage`, and that is where a first load goes on to ask the server.
        page->ready = true;
        auto s = weak.lock();
        if (!s || s->storedPage_ != page) return;
        // A message sent meanwhile is not in the page: the first load reads
        // the store again.
        if (page->wanted || (page->early && s->messages_.empty())) s->applyStoredPage();
      });
}

// Puts a finished page into the table. The page is moved out of `storedPage_` first, so it is
// applied once and a later `firstLoad` sees that no read is pending. What follows depends on who
// wanted it: the first load continues with the server, while an early page is only remembered for
// comparison.
void QZDMConversationViewController::applyStoredPage() {
  auto page = std::move(storedPage_);
  if (!page) return;
  Messages list;
  if (page->latest && !page->latest->empty()) nextSinceDMId_ = page->latest;
  auto pool = QZUploadTaskHelper::shareUploadTaskHelper();
  for (const auto& m : page->list) {
    if (!m) continue;
    // A message still on its way is the running task's object.
    if (conversationIsUnsent(*m))
      if (auto running = std::dynamic_pointer_cast<QZDMMessage>(pool->entityById(m->messageId))) {
        // `messageTaskFinished` knows its messages by pointer. With the stored copy in the list
        // instead of the task's own object, the end of the upload would pass this screen by and
        // the row would keep its old state.
        list.push_back(running);
        continue;
      }
    list.push_back(m);
  }
  // The page was gathered newest first and the table shows the oldest at the top. The sort that
  // follows is stable, so this order decides between messages of the same second.
  std::reverse(list.begin(), list.end());
  messages_ = list;
  sortMessages();
  // The store may hold the copy of an unanswered one already.
  takeServerCopiesAmong(messages_);
  if (messagesTableView_) {
    messagesTableView_->reloadData();
    // The largest offset that still fills the view: content 900 high in a table of 500 gives 400.
    // Content shorter than the table would give a negative number and is held at 0.
    const double h = messagesTableView_->contentSize().height - messagesTableView_->bounds().height();
    savedOffset_ = Point{0, std::max(0.0, h)};
    messagesTableView_->setContentOffset(savedOffset_);
  }
  scrollToBottom();
  if (page->wanted) {
    loadNewerMessages();
  } else {
    // Kept for `firstLoad`, which compares list and id to find out whether the page on screen can
    // stay.
    shownBeforeThread_ = messages_;
    shownBeforeThreadId_ = page->threadId;
  }
}

// The first call brings stored and server messages together; later calls, one for each return to
// the screen, just scroll to the end. Either way, people picked on another screen are added here.
void QZDMConversationViewController::firstLoad() {
  bool showStored = false, keepShown = false;
  if (initialized_) {
    // Coming back from the gallery keeps the reading position. The flag serves for one appearance.
    if (showFromGallary_) showFromGallary_ = false;
    else scrollToBottom();
  } else {
    initialized_ = true;
    // The page shown while the thread was fetched stands when nothing came
    // or went since.
    auto shown = std::move(shownBeforeThread_);
    shownBeforeThread_.reset();
    // The lists are compared element by element as pointers, so one message added, removed or
    // replaced since the early page makes them differ. A read still pending also rules the shown
    // page out.
    keepShown = shown && !storedPage_ && shownBeforeThreadId_ == currentThreadId() && *shown == messages_;
    if (!keepShown) {
      // A page read before something was sent meanwhile lacks it: read again.
      if (!storedPage_ || storedPage_->threadId != currentThreadId() || !messages_.empty()) readStoredPage();
      // If the read is already over, the page is applied at the end of this method. If not, its
      // completion finds `wanted` set and applies it then, so the page is used in either order of
      // events.
      storedPage_->wanted = true;
      showStored = storedPage_->ready;
    }
  }
  didReceiveMemoryWarning_ = false;
  if (doAddingParticipiant_ == 1) {
    doAddingParticipiant_ = 0;
    if (!addedParicipants_.empty()) addParticipants();
  }
  if (showStored) applyStoredPage();
  // The early page has already set `nextSinceDMId_`, so only what is newer than the store needs to
  // be asked for.
  if (keepShown) loadNewerMessages();
}

// A temporary thread does not exist on the server, so there is nothing to request: its rows are
// the unsent messages stored under the temporary id. As in `applyStoredPage`, a message still
// being sent is replaced by the running task's object, so that its result reaches the row.
void QZDMConversationViewController::loadTemporaryThread() {
  const auto threadId = dmThreadID_;
  std::weak_ptr<QZDMConversationViewController> weak = self();
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [threadId](platform::db::Database& db) -> std::any {
        auto& daos = QZDudizDAOManager::globalDudizDAOManager();
        Messages list;
        if (!daos.dmMessageDAO() || !threadId) return list;
        list = daos.dmMessageDAO()->queryUnsendDMMessagesWithThreadIdDatabase(threadId, db).value_or(Messages{});
        std::shared_ptr<QZUser> me;
        if (daos.userDAO())
          me = daos.userDAO()->queryUserWithIdDatabase(
              QZManagerContext::globalManagerContext().userManager().currentUserId(), db);
        for (auto& m : list)
          if (m) m->sender = me;
        return list;
      },
      [weak](const std::any& result) {
        auto s = weak.lock();
        if (!s) return;
        Messages list;
        if (const auto* l = std::any_cast<Messages>(&result)) list = *l;
        auto pool = QZUploadTaskHelper::shareUploadTaskHelper();
        for (auto& m : list)
          if (m)
            if (auto running = std::dynamic_pointer_cast<QZDMMessage>(pool->entityById(m->messageId))) m = running;
        std::reverse(list.begin(), list.end());
        s->messages_ = list;
        s->sortMessages();
        if (s->messagesTableView_) {
          s->messagesTableView_->reloadData();
          const double h = s->messagesTableView_->contentSize().height - s->messagesTableView_->bounds().height();
          s->savedOffset_ = Point{0, std::max(0.0, h)};
          s->messagesTableView_->setContentOffset(s->savedOffset_);
        }
      });
}

// Two ids make a conversation with one other person and get that person's name; any other number
// gets the general title with the count, so three ids give a title for 3 persons. A malformed
// temporary id leaves the title as it is.
void QZDMConversationViewController::applyTemporaryTitle() {
  const auto ids = dmThreadID_ ? userIdsOfTemporaryThreadId(*dmThreadID_) : std::nullopt;
  if (!ids) return;
  if (ids->size() != 2) {
    setTitle(titleForPersons(conversationLocalized("DM_MULTIPLE_SHORT_MAIL"), static_cast<unsigned>(ids->size())));
    return;
  }
  auto& users = QZManagerContext::globalManagerContext().userManager();
  // The first id stands for the other person unless it is the current user's own; then it is the
  // second.
  std::string chosen = (*ids)[0];
  if (users.isCurrentUserId(chosen)) chosen = (*ids)[1];
  // The name given by the opener stands until the store answers.
  for (const auto& u : participants_)
    if (u->userId == chosen && u->screenName) setTitle(*u->screenName);
  std::weak_ptr<QZDMConversationViewController> weak = self();
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [chosen](platform::db::Database& db) -> std::any {
        auto dao = QZDudizDAOManager::globalDudizDAOManager().userDAO();
        if (!dao) return {};
        return dao->queryUserWithIdDatabase(chosen, db);
      },
      [weak](const std::any& result) {
        auto s = weak.lock();
        const auto* user = std::any_cast<std::shared_ptr<QZUser>>(&result);
        // A user missing from the store, or stored with an empty name, leaves the title that is
        // already there.
        if (s && user && *user && (*user)->screenName && !(*user)->screenName->empty()) s->setTitle(*(*user)->screenName);
      });
}

void QZDMConversationViewController::updateAction() {
  if (isTemporaryThreadId(dmThreadID_)) return;
  loadNewerMessages();
}

// Asks the server for messages after `nextSinceDMId_`, or for a plain page when no such id is
// known. The timer, the first load, a finished send and added participants all come here, so
// `loadingNewer_` lets one request run at a time. Temporary threads are turned away because the
// server does not know their ids.
void QZDMConversationViewController::loadNewerMessages() {
  const auto threadId = currentThreadId();
  if (!threadId || isTemporaryThreadId(threadId) || loadingNewer_) return;
  // The thread's own starting id is used only while this screen has none. Once a page has come,
  // the id kept here is further on.
  if ((!nextSinceDMId_ || nextSinceDMId_->empty()) && dmThread_ && dmThread_->nextSinceDMId)
    nextSinceDMId_ = dmThread_->nextSinceDMId;
  auto query = QZQuery::query();
  query->setParameterStringValue("threadId", threadId);
  query->setParameterStringValue("count", std::to_string(kPageSize));
  if (nextSinceDMId_ && !nextSinceDMId_->empty()) query->setParameterStringValue("since_id", nextSinceDMId_);
  query->setPropertyForKey(platform::Value(*threadId), "threadId");
  auto me = self();
  loadingNewer_ = true;
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      me, std::string(kMessagesAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) {
        // Cleared before the answer is judged, so a failed or cancelled request does not block the
        // following ones.
        me->loadingNewer_ = false;
        me->didReceiveNewerMessages(results, response);
      });
}

// Merges a page that comes newest first. Its first id becomes the next starting point, the rest is
// walked backwards so that rows are appended oldest first, and messages already held under the
// same id are skipped. The page is then written to the store. A failed request shows a message; a
// cancelled one ends silently.
void QZDMConversationViewController::didReceiveNewerMessages(const std::any& results,
                                                             const std::shared_ptr<QZResponseWrapper>& response) {
  if (!response || !response->isValidResponse()) {
    if (response && response->isCancelled()) return;
    showNetworkError(response);
    return;
  }
  const auto* list = std::any_cast<std::shared_ptr<std::vector<std::shared_ptr<QZDMMessage>>>>(&results);
  if (!list || !*list) {
    if (auto d = delegate()) d->dmThreadDidChangeUnreadCount(dmThread_, 0);
    return;
  }
  Messages page;
  for (const auto& m : **list)
    if (m && m->messageId && !m->messageId->empty()) page.push_back(m);
  // Must come before the merge. A server copy of a message whose send went unanswered is taken out
  // of the page here; left in, it would appear as a second row beside the local one.
  takeServerCopiesAmong(page);
  if (!page.empty()) {
    nextSinceDMId_ = page.front()->messageId;
    unsigned unread = 0;
    if (dmThread_) {
      // The count is read before it is set to zero, because the delegate is told how many messages
      // have just become read.
      unread = dmThread_->unreadCount();
      dmThread_->setUnreadCount(0);
    }
    for (auto it = page.rbegin(); it != page.rend(); ++it) {
      const auto& m = *it;
      const bool held = std::any_of(messages_.begin(), messages_.end(),
                                    [&](const auto& h) { return h && h->messageId == m->messageId; });
      if (!held) messages_.push_back(m);
    }
    sortMessages();
    // Keeps the newest `kPageSize` rows: with three more than that, the first three go, older
    // pages loaded by pulling included. Messages not on the server are sorted to the end, so
    // failed ones are the last to be cut.
    if (messages_.size() > kPageSize) messages_.erase(messages_.begin(), messages_.end() - kPageSize);
    if (auto d = delegate()) d->dmThreadDidChangeUnreadCount(dmThread_, unread);
    if (messagesTableView_) messagesTableView_->reloadData();
    scrollToBottom();
  }
  // The thread's pages are stored under the id they were asked with.
  const auto threadId = currentThreadId();
  if (!threadId) return;
  QZDatabaseHelper::asyncInDeferredTransactionCompletionBlock(
      [page, threadId](platform::db::Database& db, bool* rollback) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().dmMessageDAO())
          dao->saveDMMessagesThreadIdDatabaseRollback(page, threadId, db, rollback);
        return {};
      },
      nullptr);
}

// Settles messages whose send got no answer but may have reached the server. Each is compared with
// the candidates; where a copy is found, the copy leaves `page` and the local message gets a task
// that finishes it with the server's data. Messages still sending are left to their own task.
void QZDMConversationViewController::takeServerCopiesAmong(Messages& page) {
  auto pool = QZUploadTaskHelper::shareUploadTaskHelper();
  // Matches are struck off this list, not off `page`. With two unanswered messages of the same
  // text and a single server copy, the first takes the copy and the second stays unanswered.
  Messages candidates = page;
  // Pairs are collected first and applied after the loop because `page` may be `messages_` itself,
  // as in two of the calls. Erasing while the loop walks that same list would invalidate its
  // iterators.
  std::vector<std::pair<std::shared_ptr<QZDMMessage>, std::shared_ptr<QZDMMessage>>> found;
  for (const auto& m : messages_) {
    if (!m || !(m->messageState & QZDMMessage::kStateUnanswered) || (m->messageState & QZDMMessage::kStateSending) ||
        pool->isTaskOnRunning(m->messageId))
      continue;
    auto copy = QZMessageUploadTask::serverCopyOfMessageAmong(*m, candidates);
    if (!copy) continue;
    // One copy is one message's.
    candidates.erase(std::remove(candidates.begin(), candidates.end(), copy), candidates.end());
    found.emplace_back(m, copy);
  }
  for (const auto& [m, copy] : found) {
    // The copy is this message: it becomes its row instead of a second one.
    page.erase(std::remove(page.begin(), page.end(), copy), page.end());
    pool->handleTaskEntityId(QZMessageUploadTask::taskWithMessageServerCopy(m, copy), m->messageId);
  }
}

// Answers the pull at the top of the table with the page before the oldest message of the server.
// Each way out calls `finishedRefresh`, since the table would otherwise go on showing its loading
// state.
void QZDMConversationViewController::loadOlderMessages() {
  const auto threadId = currentThreadId();
  std::shared_ptr<QZDMMessage> oldest;
  for (const auto& m : messages_)
    if (m && !conversationIsOffServer(*m) && m->messageId) {
      oldest = m;
      break;
    }
  if (!oldest || !threadId || isTemporaryThreadId(threadId)) {
    if (messagesTableView_) messagesTableView_->finishedRefresh(false);
    return;
  }
  auto query = QZQuery::query();
  query->setParameterStringValue("threadId", threadId);
  query->setParameterStringValue("count", std::to_string(kPageSize));
  query->setParameterStringValue("max_id", oldest->messageId);
  query->setPropertyForKey(platform::Value(*threadId), "threadId");
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      me, std::string(kMessagesAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) {
        auto table = me->messagesTableView_;
        const auto* list = std::any_cast<std::shared_ptr<std::vector<std::shared_ptr<QZDMMessage>>>>(&results);
        if (!response || !response->isValidResponse() || !list || !*list || (*list)->empty()) {
          if (table) table->finishedRefresh(false);
          if (response && !response->isValidResponse() && !response->isCancelled()) me->showNetworkError(response);
          return;
        }
        Messages older;
        // The answer comes newest first and is turned round to go in front of the list as it is.
        // Rows already held are skipped, which also covers an answer that includes the `max_id`
        // message itself.
        for (auto it = (*list)->rbegin(); it != (*list)->rend(); ++it) {
          const auto& m = *it;
          if (!m || !m->messageId) continue;
          const bool held = std::any_of(me->messages_.begin(), me->messages_.end(),
                                        [&](const auto& h) { return h && h->messageId == m->messageId; });
          if (!held) older.push_back(m);
        }
        const double before = table ? table->contentSize().height : 0;
        if (table) table->finishedRefresh(true);
        me->messages_.insert(me->messages_.begin(), older.begin(), older.end());
        if (table) {
          table->reloadData();
          // Moves down by exactly the height that was added above: content growing from 1000 to
          // 1600 gives an offset of 600, where the formerly first row now begins. Without this the
          // table would jump to the oldest of the new rows.
          table->setContentOffset(Point{0, table->contentSize().height - before});
        }
      });
}

// Null entries are removed before sorting, because the comparisons in `sortMessages` read through
// the pointers without a check.
void QZDMConversationViewController::setMessages(Messages messages) {
  messages.erase(std::remove(messages.begin(), messages.end(), nullptr), messages.end());
  messages_ = std::move(messages);
  sortMessages();
  if (messagesTableView_) messagesTableView_->reloadData();
}

// Orders by time, then moves what is not on the server behind the rest. Both steps are stable, so
// the second keeps the time order within each group: a delivered message at 10, a failed one at 20
// and a delivered one at 30 become 10, 30, 20. `loadOlderMessages` and the trimming of the list
// rely on this order.
void QZDMConversationViewController::sortMessages() {
  std::stable_sort(messages_.begin(), messages_.end(), [](const auto& a, const auto& b) { return a->createdAt < b->createdAt; });
  std::stable_partition(messages_.begin(), messages_.end(), [](const auto& m) { return !conversationIsOffServer(*m); });
}

// Gives the seconds since the nearest earlier row that carries a stamp. With times 0 (stamped),
// 100 and 400, row 2 gives 400, not 300. Row 0, a row outside the list and a row with no stamp
// before it give -1. The loop lowers `i` before using it, so it ends after index 0 without
// wrapping the unsigned counter.
double QZDMConversationViewController::intervalForRow(size_t row) const {
  if (row >= messages_.size() || row == 0) return -1;
  for (size_t i = row; i-- > 0;)
    if (messages_[i] && conversationNeedsStamp(*messages_[i])) return messages_[row]->createdAt - messages_[i]->createdAt;
  return -1;
}

void QZDMConversationViewController::scrollToBottom() {
  if (messages_.size() < 2 || !messagesTableView_) return;
  messagesTableView_->scrollToRowAtIndexPathAtScrollPositionAnimated(
      IndexPath{0, static_cast<int>(messages_.size()) - 1}, TableViewScrollPosition::Bottom, false);
}

// ---- table ----

int QZDMConversationViewController::tableViewNumberOfRowsInSection(TableView&, int) {
  return static_cast<int>(messages_.size());
}

// The table asks for this apart from the cell, so the choice between voice and other messages has
// to be the same test as in `tableViewCellForRowAtIndexPath`; otherwise a bubble would get the
// other kind's height.
std::optional<double> QZDMConversationViewController::tableViewHeightForRowAtIndexPath(TableView&,
                                                                                       const IndexPath& path) {
  const size_t row = static_cast<size_t>(path.row);
  if (row >= messages_.size()) return 0.0;
  const auto& m = messages_[row];
  const double interval = intervalForRow(row);
  if (m->hasAudio()) return QZAudioBubbleCell::heightForAudioInMessage(m, interval);
  return ChatBubbleCell::directMessageHeightInCellInterval(*m, static_cast<int>(interval));
}

std::shared_ptr<TableViewCell> QZDMConversationViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                          const IndexPath& path) {
  const size_t row = static_cast<size_t>(path.row);
  std::shared_ptr<QZDMMessage> m = row < messages_.size() ? messages_[row] : nullptr;
  if (m && m->hasAudio()) {
    // A new cell is made for each request instead of taking a used one, so nothing from another
    // row has to be cleared.
    auto cell = QZAudioBubbleCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "AudioBubbleCell");
    cell->setBackgroundColor(Color::clearColor());
    cell->setDelegate(std::static_pointer_cast<QZAudioBubbleCellDelegate>(self()));
    cell->setMessage(m);
    return cell;
  }
  auto cell = ChatBubbleCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "ChatBubbleCell");
  cell->setBackgroundColor(Color::clearColor());
  auto me = self();
  cell->setDelegate(std::static_pointer_cast<ChatBubbleCellDelegate>(me));
  std::weak_ptr<QZDMConversationViewController> weakMe = me;
  // The pictures and the attachments button are made only for messages that
  // show them; their taps come to this screen once they are.
  if (const auto& details = cell->detailsView()) {
    // The cell keeps this block and the screen keeps the table with its cells, hence the weak
    // references. The setup is in place before `setMessage`, since the picture view may be made
    // there.
    details->setThumbnailViewSetup([weakMe](const std::shared_ptr<QZThumbnailView>& thumb) {
      auto s = weakMe.lock();
      if (!s) return;
      thumb->setDelegate(std::static_pointer_cast<QZThumbnailViewDelegate>(s));
      std::weak_ptr<QZThumbnailView> weakThumb = thumb;
      thumb->addActionForControlEvents(s, [weakMe, weakThumb](Control&) {
        auto s = weakMe.lock();
        auto t = weakThumb.lock();
        if (s && t) s->didTapOnThumbnailView(t);
      }, kControlEventTouchUpInside, "didTapOnThumbnailView:");
    });
    details->setAttachmentIndicatorViewSetup([weakMe](const std::shared_ptr<QZAttachmentIndicatorView>& indicator) {
      auto s = weakMe.lock();
      if (!s || !indicator->indicatorButton()) return;
      std::weak_ptr<View> weakButton = indicator->indicatorButton();
      indicator->indicatorButton()->addActionForControlEvents(s, [weakMe, weakButton](Control&) {
        auto s = weakMe.lock();
        auto b = weakButton.lock();
        if (s && b) s->didTapOnAttachmentView(b);
      }, kControlEventTouchUpInside, "didTapOnAttachmentView:");
    });
  }
  cell->setSelectionStyle(TableViewCellSelectionStyle::None);
  cell->setMessage(m);
  // Pictures are not loaded while the table moves, which keeps rows that only pass by from
  // starting downloads. `loadVisibleImages` catches up when the scrolling ends.
  if (!table.isDragging() && !table.isDecelerating()) {
    if (auto avatar = cell->avatarView()) QZAvatarView::loadImageSourceForTableViewWithAvatarView(table, avatar);
    if (const auto& details = cell->detailsView(); details && details->showsThumbnail()) {
      const auto& thumb = details->thumbnailView();
      if (!thumb->hasThumbnail() && !thumb->loadOperation()) thumb->setLoadThumbnail(true);
    }
  }
  return cell;
}

void QZDMConversationViewController::loadVisibleImages() {
  if (!messagesTableView_) return;
  QZAvatarView::loadImageSourceForTableView(*messagesTableView_);
  for (const auto& c : messagesTableView_->visibleCells()) {
    auto cell = std::dynamic_pointer_cast<ChatBubbleCell>(c);
    if (!cell || !cell->detailsView() || !cell->detailsView()->showsThumbnail()) continue;
    const auto& thumb = cell->detailsView()->thumbnailView();
    // A picture that is there, or already on its way, is not asked for again.
    if (!thumb->hasThumbnail() && !thumb->loadOperation()) thumb->setLoadThumbnail(true);
  }
}

// Finds the row that belongs to a loaded picture: the source points weakly to its message, and the
// message is looked up in the list by pointer. A row off the screen is not reloaded; its cell is
// built when it scrolls in.
void QZDMConversationViewController::thumbnailViewDidLoadThumbnail(QZThumbnailView& view, bool) {
  if (!messagesTableView_) return;
  auto source = std::dynamic_pointer_cast<QZCompositeImageSource>(view.getImageDataSource());
  if (!source) return;
  auto entity = source->entity.lock();
  if (!entity) return;
  for (size_t i = 0; i < messages_.size(); ++i) {
    if (messages_[i].get() != entity.get()) continue;
    const IndexPath path{0, static_cast<int>(i)};
    const auto visible = messagesTableView_->indexPathsForVisibleRows();
    if (std::find(visible.begin(), visible.end(), path) != visible.end())
      messagesTableView_->reloadRowsAtIndexPathsWithRowAnimation({path}, TableViewRowAnimation::None);
    return;
  }
}

void QZDMConversationViewController::didTapOnThumbnailView(const std::shared_ptr<QZThumbnailView>& view) {
  if (!view) return;
  auto source = std::dynamic_pointer_cast<QZCompositeImageSource>(view->getImageDataSource());
  if (!source) return;
  // Kept because the gallery asks for it later, through
  // `imageSourceForPhotoGalleryViewController`.
  tappedOnImageDataSource_ = source;
  auto gallery = QZPhotoGalleryViewController::initWithNibNameBundle();
  gallery->setDataSource(std::static_pointer_cast<QZPhotoGalleryViewControllerDataSource>(self()));
  gallery->setPhotoSourceURLs(source->bigImageURLs().value_or(std::vector<std::string>{}));
  // The next appearance keeps the thread where it was.
  showFromGallary_ = true;
  presentViewControllerAnimatedCompletion(gallery, true, nullptr);
}

std::shared_ptr<QZImageDataSource> QZDMConversationViewController::imageSourceForPhotoGalleryViewController(
    QZPhotoGalleryViewController&) {
  return tappedOnImageDataSource_;
}

void QZDMConversationViewController::didTapOnAttachmentView(const std::shared_ptr<View>& view) {
  if (!view || !messagesTableView_) return;
  // The tapped view does not know its row. Its origin, turned into table coordinates, tells which
  // row lies there, and a point outside all rows ends the method.
  const Point origin = view->convertPointToView(Point{0, 0}, messagesTableView_.get());
  auto path = messagesTableView_->indexPathForRowAtPoint(origin);
  if (!path || path->row < 0 || static_cast<size_t>(path->row) >= messages_.size()) return;
  const auto& m = messages_[static_cast<size_t>(path->row)];
  if (m->hasAudio()) {
    QZAudioController::sharedInstance()->playAudioForMessage(m);
    return;
  }
  auto list = QZAttachmentViewController::initWithSource(m);
  if (auto nav = navigationController()) nav->pushViewControllerAnimated(list, true);
}

void QZDMConversationViewController::didTapWarnningImageInChatBubbleCell(ChatBubbleCell& cell) {
  showFailedMessageMenu(cell.message());
}

bool QZDMConversationViewController::qzRefresheTableViewReload(QZRefreshTableView&) {
  loadOlderMessages();
  return true;
}

std::optional<std::optional<platform::Date>> QZDMConversationViewController::qzRefresheTableViewLastUpdatedDate(
    QZRefreshTableView&) {
  return QZRefreshTableView::takeLastRefreshDate(kClassName);
}

void QZDMConversationViewController::scrollViewDidScroll(ScrollView& scrollView) {
  if (messagesTableView_ && &scrollView == messagesTableView_.get()) messagesTableView_->qzRefreshTableViewDidScroll(scrollView);
}

void QZDMConversationViewController::scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool decelerate) {
  if (!messagesTableView_ || &scrollView != messagesTableView_.get()) return;
  // When the finger lifts without the table gliding on, no end of deceleration will be reported,
  // so this is the moment to load the pictures.
  if (!decelerate) loadVisibleImages();
  messagesTableView_->qzRefreshTableviewDidEndDraging(scrollView);
}

void QZDMConversationViewController::scrollViewDidEndDecelerating(ScrollView& scrollView) {
  if (messagesTableView_ && &scrollView == messagesTableView_.get()) loadVisibleImages();
}

// Shifts the table so that its last row stays above the bar. Take a table 460 high, 46 for the bar
// and a bar whose top has risen from 414 to 198. Content of 150 fits and stays at 0. Content of
// 300 moves by 198 - 300 = -102, so its end meets the bar. Content of 460 or more moves by 198 -
// 460 + 46 = -216, just as far as the bar did.
void QZDMConversationViewController::didChangeDMChatInputViewVisibleHeight(QZDMChatInputView& bar) {
  if (auto pan = lastPan_.lock()) pan->setEnabled(!bar.isFirstResponder());
  if (!messagesTableView_) return;
  const double top = bar.frame().y() - bar.extendViewHeight();
  const double content = messagesTableView_->contentSize().height;
  const double height = messagesTableView_->frame().height();
  double y;
  if (content < top) y = 0;
  else if (content < height) y = top - content;
  else y = top - height + kInputBarHeight;
  // The table is never pushed down from its normal place.
  if (y > 0) y = 0;
  const Rect f = messagesTableView_->frame();
  if (f.y() != y) messagesTableView_->setFrame(Rect(f.x(), y, f.width(), f.height()));
}

// ---- sending ----

void QZDMConversationViewController::sendContentsInDMChatInputView(QZDMChatInputView& bar) {
  // A recorded file comes before a picture, and a picture before text. The recording is sent right
  // after `terminateRecord` has set its path, so something half typed in the bar cannot take its
  // place.
  int type = kContentText;
  if (audioFilePath_ && !audioFilePath_->empty()) type = kContentVoice;
  else if (bar.hasAttachments()) type = kContentPicture;
  sendContentsInDMChatInputViewWithTypeLocationDataIfHas(bar, type, std::nullopt);
}

// Builds the local message, stores it, lists it and starts its upload, in that order. Nothing is
// created when there is nothing to send; then null comes back and the bar keeps its contents.
std::shared_ptr<QZDMMessage> QZDMConversationViewController::sendContentsInDMChatInputViewWithTypeLocationDataIfHas(
    QZDMChatInputView& bar, int type, const std::optional<platform::Value>&) {
  const auto threadId = currentThreadId();
  if (!threadId) {
    showError(conversationLocalized(QZMessageUploadTask::kSendFailedKey));
    return nullptr;
  }
  auto& users = QZManagerContext::globalManagerContext().userManager();
  auto m = QZDMMessage::init();
  // A unique local id stands in until the server gives one. The store and the upload pool both
  // know the message by it, which is how a resend or a deletion finds it again.
  m->messageId = "local_" + platform::UUID::make().UUIDString();
  m->threadId = threadId;
  m->createdAt = platform::Date::now().timeIntervalSince1970();
  m->sender = users.currentUser();
  // Without a loaded user object a bare one with just the id is made, because the checks for the
  // current user's own messages go by the sender's id.
  if (!m->sender) {
    m->sender = QZUser::init();
    m->sender->userId = users.currentUserId();
  }
  m->unread = false;
  // With the undelivered bit set and the delivered one not, `sortMessages` keeps this message at
  // the end of the list.
  m->setMessageState(QZDMMessage::kStateUndelivered);
  if (type == kContentVoice) {
    if (!audioFilePath_ || audioFilePath_->empty()) return nullptr;
    m->message = conversationLocalized("DM_SHARE_AUDIO");
    auto a = QZAttachment::init();
    a->url = *audioFilePath_;
    a->filename = platform::path::lastComponent(*audioFilePath_);
    m->attachments = std::make_shared<std::vector<std::shared_ptr<QZAttachment>>>(
        std::vector<std::shared_ptr<QZAttachment>>{a});
    // Cleared once the message has taken the path over; otherwise the next text would be sent as
    // the same recording.
    audioFilePath_.reset();
  } else if (type == kContentPicture) {
    auto picked = bar.pickedImage();
    auto path = picked ? picked->cachePath(false) : std::nullopt;
    if (!path || path->empty()) return nullptr;
    // The message owns its file from now on: the bar's picture deletes its
    // own files when it goes.
    const std::string kept = *path + "_dm";
    // If the file cannot be moved, the method ends before the bar is reset and before anything is
    // stored, so no message without its picture comes about.
    if (!platform::FileManager::moveItemAtPath(*path, kept)) return nullptr;
    m->message = bar.text();
    auto picture = QZImageSource::init();
    picture->thumbnail = picture->middle = picture->original = kept;
    m->compositeImageSource = QZCompositeImageSource::initWithImageSources({picture});
    // The way back from picture to message, by which `thumbnailViewDidLoadThumbnail` finds the
    // row. The source holds it weakly, so the two do not keep each other alive.
    m->compositeImageSource->entity = m;
  } else {
    auto t = bar.textView();
    if (!t || t->text().empty()) return nullptr;
    m->message = t->text();
  }
  // Stored before its task starts: a crash or a kill leaves it failed, with resend.
  QZMessageUploadTask::keepUnsentMessage(m);
  // Listed before its task starts: `messageTaskFinished` ignores messages this screen does not
  // hold, so an early result would otherwise be lost.
  messages_.push_back(m);
  sortMessages();
  // On its way before its bubble is made, so the bubble shows it sending
  // (a bubble made before would show the unsent mark until the end).
  auto task = QZMessageUploadTask::taskWithMessageSendEmail(m, bar.checkedMail());
  QZUploadTaskHelper::shareUploadTaskHelper()->handleTaskEntityId(task, m->messageId);
  // A voice message does not come out of the bar, so text or a picture waiting there is left
  // alone.
  if (type != kContentVoice) bar.reset(true);
  if (messagesTableView_) messagesTableView_->reloadData();
  scrollToBottom();
  return m;
}

void QZDMConversationViewController::presentImagePickerForDMChatInputView(QZDMChatInputView&, bool takePhoto) {
  showingImagePicker_ = true;
  auto me = self();
  if (takePhoto) {
    auto picker = platform::media::ImagePickerController::init();
    picker->setSourceType(platform::media::ImagePickerSourceType::Camera);
    picker->setDelegate(std::static_pointer_cast<platform::media::ImagePickerControllerDelegate>(me));
    presentViewControllerAnimatedCompletion(picker, true, nullptr);
    return;
  }
  auto picker = QZImagePickerController::init();
  // The bar holds one picture, so one is all that can be picked.
  picker->setAllowsMultipleSelection(false);
  picker->setDelegate(std::static_pointer_cast<QZImagePickerControllerDelegate>(me));
  presentViewControllerAnimatedCompletion(QZNavigationController::initWithRootViewController(picker), true, nullptr);
}

void QZDMConversationViewController::confirmSeleted(const std::shared_ptr<Image>& image) {
  if (chatInputView_) chatInputView_->setPickedPhoto(image);
  showingImagePicker_ = false;
}

void QZDMConversationViewController::cancleSelected() { showingImagePicker_ = false; }

void QZDMConversationViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    QZImagePickerController&, const platform::media::PickerInfo& info) {
  confirmSeleted(info.originalImage);
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void QZDMConversationViewController::imagePickerControllerDidCancel(QZImagePickerController&) {
  showingImagePicker_ = false;
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void QZDMConversationViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::media::ImagePickerController&, const platform::media::PickerInfo& info) {
  confirmSeleted(info.originalImage);
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

void QZDMConversationViewController::imagePickerControllerDidCancel(platform::media::ImagePickerController&) {
  showingImagePicker_ = false;
  dismissViewControllerAnimatedCompletion(true, nullptr);
}

// ---- voice ----

void QZDMConversationViewController::dmChatInputViewBeginRecord(QZDMChatInputView& bar) {
  platform::log::info(kConversationTag, platform::format("[%d] %s start record...", {__LINE__, __func__}));
  auto audio = QZAudioController::sharedInstance();
  // Without permission nothing is started and `recording_` stays false, so the pan that follows
  // merely collapses the bar.
  if (!audio->recordPermissionGranted()) {
    alertView_ = AlertView::initWithTitleMessage(kNoMicrophoneTitle, kNoMicrophoneMessage,
                                                 std::static_pointer_cast<AlertViewDelegate>(self()), "确定", {});
    alertView_->show();
    return;
  }
  if (auto b = bar.recordBtn()) b->setSelected(true);
  startRecord();
  recording_ = true;
}

void QZDMConversationViewController::startRecord() {
  // Starts the take and shows its overlay only when the audio controller reports success. The
  // thread id passed here is the same one `terminateRecord` gives when it stops the recording.
  bool ok = false;
  QZAudioController::sharedInstance()->startRecordWithTempIDSuccess(currentThreadId(), &ok);
  if (!ok) {
    showError(kCannotRecordText);
    return;
  }
  showRecordView();
  std::weak_ptr<QZDMConversationViewController> weak = self();
  auto& center = platform::NotificationCenter::defaultCenter();
  // Duration and volume are heard only during a take. `terminateRecord` removes both observers, so
  // each start registers them once.
  center.addObserver(this, kQZAudioDurationChanged, {}, [weak](const platform::Notification& n) {
    if (auto s = weak.lock()) s->audioDurationChanged(n);
  });
  center.addObserver(this, kQZAudioMeteringChanged, {}, [weak](const platform::Notification& n) {
    if (auto s = weak.lock()) s->audioVolumeChanged(n);
  });
}

void QZDMConversationViewController::showRecordView() {
  if (!recordView_) recordView_ = QZAudioRecordView::audioRecordView();
  const Rect b = view()->bounds();
  const Rect f = recordView_->frame();
  recordView_->setFrame(Rect((b.width() - f.width()) / 2, (b.height() - f.height()) / 2, f.width(), f.height()));
  if (recordView_->superview() != view()) view()->addSubview(recordView_);
  recordView_->setHidden(false);
  view()->setUserInteractionEnabled(true);
  recordView_->startRecord();
}

void QZDMConversationViewController::dismissRecordView() {
  // The timer after a take that was too short may fire when a new take has already begun. This
  // check keeps it from hiding the overlay of the running one.
  if (QZAudioController::sharedInstance()->isRecording()) return;
  if (recordView_) recordView_->setHidden(true);
  if (maskView_) maskView_->setHidden(true);
}

void QZDMConversationViewController::audioDurationChanged(const platform::Notification& n) {
  const platform::Value* v = n.userInfo.is_object() ? platform::find(n.userInfo, kQZAudioDurationKey) : nullptr;
  if (!v || !v->is_number()) return;
  const double seconds = v->get<double>();
  // The shown time runs one second behind and does not go below zero: 5.4 recorded seconds show as
  // 4.4, and 0.5 as 0. `terminateRecord` drops takes of one second or less, so the count starts
  // where a take becomes long enough to send.
  if (recordView_) recordView_->setDuration(static_cast<float>(std::max(0.0, seconds - 1)));
  // A tick may be skipped: the take ends at 61 s or beyond.
  if (seconds >= kLongestTake && chatInputView_) dmChatInputViewEndRecord(*chatInputView_);
}

void QZDMConversationViewController::audioVolumeChanged(const platform::Notification& n) {
  if (!recordView_ || !n.userInfo.is_object()) return;
  const platform::Value* level = platform::find(n.userInfo, kQZAudioMeteringKey);
  const platform::Value* interval = platform::find(n.userInfo, kQZAudioMeteringIntervalKey);
  // A notice without a level draws silence, and one without an interval uses 0, so the meter does
  // not stay at its last value.
  recordView_->setVolumeAndInterval(level && level->is_number() ? level->get<float>() : QZAudioRecordView::kSilence,
                                    interval && interval->is_number() ? interval->get<float>() : 0);
}

// Follows the finger during a take. The start height is noted, moving further than
// `kCancelDistance` up or down shows the cancel hint, and moving back takes it away again. When
// the gesture ends, the same distance decides: beyond it the take is dropped, at exactly that
// distance or less it is kept. A cancelled or failed gesture counts as an end, so no recording
// runs on without a finger.
void QZDMConversationViewController::recordPanWithState(GestureRecognizerState state, Point point) {
  if (!recording_) {
    if (state == GestureRecognizerState::Began && chatInputView_) chatInputView_->resignFirstResponderIfNeed();
    return;
  }
  switch (state) {
    case GestureRecognizerState::Began:
      panStartY_ = point.y;
      if (chatInputView_) chatInputView_->resignFirstResponderIfNeed();
      break;
    case GestureRecognizerState::Changed:
      if (recordView_) recordView_->showOrHiddeCancelMessage(std::abs(point.y - panStartY_) > kCancelDistance);
      break;
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
    case GestureRecognizerState::Failed: {
      // Cleared before the take is ended, so that a further gesture event is no longer treated as
      // part of it.
      recording_ = false;
      terminateRecord(std::abs(point.y - panStartY_) > kCancelDistance);
      if (chatInputView_)
        if (auto b = chatInputView_->recordBtn()) b->setSelected(false);
      break;
    }
    default:
      break;
  }
}

void QZDMConversationViewController::panGestureRecognizer(GestureRecognizer& g) {
  recordPanWithState(g.state(), g.locationInView(view().get()));
}

bool QZDMConversationViewController::gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) {
  return true;
}

void QZDMConversationViewController::dmChatInputViewEndRecord(QZDMChatInputView& bar) {
  // Called when the button is released and by `audioDurationChanged` at the longest take. When the
  // take is already over, `terminateRecord` finds nothing recording and returns, so a second call
  // sends nothing twice.
  if (!QZAudioController::sharedInstance()->recordPermissionGranted()) return;
  if (auto b = bar.recordBtn()) b->setSelected(false);
  recording_ = false;
  terminateRecord(false);
}

// Ends a take in one of three ways: dropped, refused as too short, or sent. The observers go
// first, so a late tick of the clock cannot end the same take again. With `checkRecording` false,
// as `recordInterrupt` passes it, the clean-up also runs when the audio controller no longer
// reports a recording.
void QZDMConversationViewController::terminateRecord(bool cancel, bool checkRecording) {
  auto audio = QZAudioController::sharedInstance();
  if (checkRecording && !audio->isRecording()) return;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, kQZAudioDurationChanged);
  center.removeObserver(this, kQZAudioMeteringChanged);
  audio->stopRecordWithTempID(currentThreadId());
  if (recordView_) recordView_->endRecord();
  if (chatInputView_)
    if (auto b = chatInputView_->recordBtn()) b->setSelected(false);
  if (cancel) {
    // An empty path counts as no recording in `sendContentsInDMChatInputView`, so the next send
    // goes by the bar's contents.
    audioFilePath_ = std::string();
    dismissRecordView();
    return;
  }
  if (audio->duration() <= 1) {
    // Too short: nothing is kept or sent; the warning look stays a moment.
    audioFilePath_ = std::string();
    std::weak_ptr<QZDMConversationViewController> weak = self();
    if (dismissTimer_) dismissTimer_->invalidate();
    dismissTimer_ = platform::Timer::scheduledTimerWithTimeInterval(1.5, false, [weak] {
      if (auto s = weak.lock()) s->dismissRecordView();
    });
    return;
  }
  audioFilePath_ = audio->curFilePath();
  // Sending reads `audioFilePath_` and clears it. The overlay is hidden afterwards in any case,
  // also when there was no file to send.
  if (chatInputView_ && audioFilePath_ && !audioFilePath_->empty()) sendContentsInDMChatInputView(*chatInputView_);
  dismissRecordView();
}

void QZDMConversationViewController::recordInterrupt(const platform::Notification&) { terminateRecord(false, false); }

void QZDMConversationViewController::startPlay(const platform::Notification& n) {
  const platform::Value* id = n.userInfo.is_object() ? platform::find(n.userInfo, kQZAudioMessageIdKey) : nullptr;
  if (!id || !id->is_string()) return;
  std::weak_ptr<QZDMConversationViewController> weak = self();
  auto& center = platform::NotificationCenter::defaultCenter();
  // A second voice message may start without the first having reported its stop. Removing the old
  // registration first keeps the sensor's change from being handled twice.
  center.removeObserver(this, platform::device::kProximityStateDidChangeNotification);
  center.addObserver(this, platform::device::kProximityStateDidChangeNotification, {},
                     [weak](const platform::Notification& p) {
                       if (auto s = weak.lock()) s->sensorStateChanged(p);
                     });
  for (const auto& m : messages_)
    if (m && m->messageId == id->get<std::string>()) m->setMessageState(m->messageState | QZDMMessage::kStatePlaying);
}

// Takes the playing mark off the finished message and goes on to the next unread voice message of
// somebody else. If row 0 was such a voice message, row 1 is text and row 2 is an unread voice
// message, row 2 plays next. The chain ends after one of the user's own messages, after an
// interruption, or when nothing unread follows.
void QZDMConversationViewController::stopPlay(const platform::Notification& n) {
  platform::NotificationCenter::defaultCenter().removeObserver(this, platform::device::kProximityStateDidChangeNotification);
  const platform::Value* id = n.userInfo.is_object() ? platform::find(n.userInfo, kQZAudioMessageIdKey) : nullptr;
  if (!id || !id->is_string()) return;
  // A copy of the list, so that the indices stay valid if one of the calls below changes
  // `messages_`.
  const Messages held = messages_;
  // Starting at the size means that an id this conversation does not hold leaves the last loop
  // with nothing to do.
  size_t next = held.size();
  for (size_t i = 0; i < held.size(); ++i) {
    const auto& m = held[i];
    if (!m || !m->hasAudio() || m->messageId != id->get<std::string>()) continue;
    m->setMessageState(m->messageState & ~QZDMMessage::kStatePlaying);
    if (!m->sender || QZManagerContext::globalManagerContext().userManager().isCurrentUserId(m->sender->userId)) return;
    next = i + 1;
    break;
  }
  const platform::Value* interrupt = platform::find(n.userInfo, kQZAudioInterruptKey);
  if (interrupt && interrupt->is_boolean() && interrupt->get<bool>()) return;
  auto& users = QZManagerContext::globalManagerContext().userManager();
  for (size_t i = next; i < held.size(); ++i) {
    const auto& m = held[i];
    if (m && m->hasAudio() && m->unread && m->sender && !users.isCurrentUserId(m->sender->userId)) {
      QZAudioController::sharedInstance()->playAudioForMessage(m);
      return;
    }
  }
}

void QZDMConversationViewController::sensorStateChanged(const platform::Notification&) {
  // The state is false when the phone is away from the ear. The observer exists only between the
  // start and the stop of a voice message, so the tip does not appear at other times.
  if (!platform::device::Device::currentDevice().proximityState()) showTipView();
}

// The strip is built when needed, fades in over half a second, stays for two and is then taken
// away by `hiddeTipView`. A strip still in the view is left as it is, so repeated changes of the
// sensor do not restart the fade.
void QZDMConversationViewController::showTipView() {
  if (!tipView_) {
    const double W = view()->bounds().width();
    tipView_ = View::initWithFrame(Rect(0, 0, W, 30));
    tipView_->setBackgroundColor(Color(0.25, 0.25, 0.25, 0.9));
    auto label = Label::initWithFrame(tipView_->bounds());
    label->setFont(Font::systemFontOfSize(14));
    label->setTextColor(Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setText(std::string(kSpeakerTipText));
    tipView_->addSubview(label);
    auto close = Button::buttonWithType(ButtonType::Custom);
    close->setTitleForState(std::string("×"), kControlStateNormal);
    close->setTitleColorForState(Color::whiteColor(), kControlStateNormal);
    close->setFrame(Rect(W - 30, 5, 20, 20));
    close->addTargetActionForControlEvents(self(), &QZDMConversationViewController::hiddeTipView,
                                           kControlEventTouchUpInside, "hiddeTipView");
    tipView_->addSubview(close);
  }
  if (tipView_->superview()) return;
  tipView_->setAlpha(0);
  view()->addSubview(tipView_);
  std::weak_ptr<QZDMConversationViewController> weak = self();
  auto tip = tipView_;
  View::animateWithDurationAnimationsCompletion(
      0.5, [tip] { tip->setAlpha(1); },
      [weak](bool finished) {
        // An animation that was broken off does not start the timer for hiding.
        if (!finished) return;
        auto s = weak.lock();
        if (!s) return;
        if (s->dismissTimer_) s->dismissTimer_->invalidate();
        s->dismissTimer_ = platform::Timer::scheduledTimerWithTimeInterval(2.0, false, [weak] {
          if (auto t = weak.lock()) t->hiddeTipView();
        });
      });
}

void QZDMConversationViewController::hiddeTipView() {
  if (!tipView_ || !tipView_->superview()) return;
  auto tip = tipView_;
  std::weak_ptr<QZDMConversationViewController> weak = self();
  View::animateWithDurationAnimationsCompletion(
      0.5, [tip] { tip->setAlpha(0); },
      [weak, tip](bool) {
        tip->removeFromSuperview();
        if (auto s = weak.lock())
          if (s->tipView_ == tip) s->tipView_.reset();
      });
}

// ---- failed messages ----

void QZDMConversationViewController::audioBubbleCellTapInWarning(QZAudioBubbleCell& cell) {
  showFailedMessageMenu(cell.message());
}

// Serves a long press on the bar's mask: the point, given in this screen's view, is tried against
// each visible bubble. False tells the bar that nothing was hit, and it collapses as on a tap.
bool QZDMConversationViewController::showBubbleMenuAt(const Point& p) {
  if (!messagesTableView_) return false;
  auto root = view();
  for (const auto& cell : messagesTableView_->visibleCells()) {
    auto bubble = std::dynamic_pointer_cast<ChatBubbleCell>(cell);
    auto details = bubble ? bubble->detailsView() : nullptr;
    if (!details || !details->window()) continue;
    // Worked out in the bubble's own coordinates before the keyboard goes. The table moves when
    // the bar drops, but the point stays at the same place in the bubble.
    const Point at = details->convertPointFromView(p, root.get());
    if (!details->pointInsideWithEvent(at, nullptr)) continue;
    // The keys go first: while they are up the bar gives the text view the
    // first responder back, and the menu would go with it.
    if (chatInputView_) chatInputView_->resignFirstResponderIfNeed();
    return details->showMenuAtPoint(at);
  }
  return false;
}

// Tells the mask whether the warning mark of a failed message lies under the touch, for text and
// voice bubbles alike, so that the tap can go through to it while the keyboard is up.
bool QZDMConversationViewController::failureMarkAt(const Point& p) {
  if (!messagesTableView_) return false;
  auto root = view();
  for (const auto& cell : messagesTableView_->visibleCells()) {
    std::shared_ptr<View> mark;
    if (auto bubble = std::dynamic_pointer_cast<ChatBubbleCell>(cell); bubble && bubble->detailsView())
      mark = bubble->detailsView()->messageSendFailedImageView();
    else if (auto voice = std::dynamic_pointer_cast<QZAudioBubbleCell>(cell))
      mark = voice->warningImageView();
    if (!mark || !mark->window()) continue;
    bool shown = true;
    // A mark can be visible by its own flags and still sit in a hidden parent, so the whole chain
    // of parents is checked. An alpha of 0.01 or less counts as invisible.
    for (auto v = mark; v && shown; v = v->superview()) shown = !v->isHidden() && v->alpha() > 0.01;
    if (shown && mark->convertRectToView(mark->bounds(), root.get()).containsPoint(p)) return true;
  }
  return false;
}

// Button 0 resends, button 1 deletes and cancel is added last as button 2.
// `actionSheetClickedButtonAtIndex` goes by these numbers, so a change in the order must be made
// in both places. The message is held in `menuMessage_` until the sheet is gone.
void QZDMConversationViewController::showFailedMessageMenu(const std::shared_ptr<QZDMMessage>& message) {
  if (!message) return;
  menuMessage_ = message;
  actionSheet_ = ActionSheet::initWithTitle("", std::static_pointer_cast<ActionSheetDelegate>(self()), std::nullopt,
                                            std::nullopt,
                                            {conversationLocalized("DM_AUDIO_RESEND"), conversationLocalized("DM_AUDIO_DELETE")});
  actionSheet_->setDestructiveButtonIndex(1);
  actionSheet_->setCancelButtonIndex(actionSheet_->addButtonWithTitle(conversationLocalized("DM_AUDIO_CANCEL")));
  actionSheet_->showInView(view());
}

void QZDMConversationViewController::actionSheetClickedButtonAtIndex(ActionSheet&, int index) {
  auto m = menuMessage_;
  if (!m) return;
  if (index == 0) resendMessage(m);
  else if (index == 1) deleteFailedMessage(m);
}

void QZDMConversationViewController::actionSheetDidDismissWithButtonIndex(ActionSheet&, int) {
  menuMessage_.reset();
  actionSheet_.reset();
  if (auto w = view()->window()) w->makeKeyAndVisible();
}

void QZDMConversationViewController::resendMessage(const std::shared_ptr<QZDMMessage>& message) {
  if (!message) return;
  auto pool = QZUploadTaskHelper::shareUploadTaskHelper();
  // A message still on its way is left to its task.
  if (pool->isTaskOnRunning(message->messageId) || (message->messageState & QZDMMessage::kStateSending)) return;
  // A resend uses the same object and id, so the row stays where it is and no second one appears.
  // It goes without e-mail, whatever was ticked at the first try.
  auto task = QZMessageUploadTask::taskWithMessageSendEmail(message, false);
  pool->handleTaskEntityId(task, message->messageId);
  if (messagesTableView_) messagesTableView_->reloadData();
}

// Removes a failed message from the store, then its file, then its row. Messages that did not fail
// are refused.
void QZDMConversationViewController::deleteFailedMessage(const std::shared_ptr<QZDMMessage>& message) {
  if (!message || !message->isSendFailure()) return;
  // Id, file and kind are noted now, because the work is done later on other queues. The file is
  // removed even if the screen has been closed by then; only the change to the list needs the
  // screen.
  const auto messageId = message->messageId;
  const auto file = conversationLocalFile(*message);
  const bool voice = message->hasAudio();
  std::weak_ptr<QZDMConversationViewController> weak = self();
  QZDatabaseHelper::asyncInDatabaseCompletionBlock(
      [messageId](platform::db::Database& db) -> std::any {
        if (auto dao = QZDudizDAOManager::globalDudizDAOManager().dmMessageDAO())
          dao->removeUnsendDMMessageWithIdDatabase(messageId, db);
        return {};
      },
      [weak, message, file, voice](const std::any&) {
        // Only a file of this device: never an address.
        if (file && !file->empty() && (*file)[0] == '/' && platform::FileManager::fileExistsAtPath(*file)) {
          if (voice) QZAudioController::sharedInstance()->deleteAudioAtPath(*file);
          else (void)platform::FileManager::removeItemAtPath(*file);
        }
        auto s = weak.lock();
        if (!s) return;
        s->messages_.erase(std::remove(s->messages_.begin(), s->messages_.end(), message), s->messages_.end());
        if (s->messagesTableView_) s->messagesTableView_->reloadData();
      });
}

bool QZDMConversationViewController::holdsMessage(const QZDMMessage* message) const {
  // Compares objects, not ids: another copy of the same message, held by another conversation, is
  // not this screen's.
  return message && std::any_of(messages_.begin(), messages_.end(), [&](const auto& m) { return m.get() == message; });
}

// Hears the end of an upload. Success removes a server copy that came earlier and, for a temporary
// thread, switches the screen to the real id. Failure shows the given text or the general one, and
// an unanswered send is looked for among the messages already here. The table is reloaded in both
// cases, as the state of the row has changed.
void QZDMConversationViewController::messageTaskFinished(const platform::Notification& n) {
  auto notice = QZUploadNotice::of(n);
  auto message = notice ? std::dynamic_pointer_cast<QZDMMessage>(notice->entity) : nullptr;
  // Every open conversation hears every message: this one only its own.
  if (!message || !holdsMessage(message.get())) return;
  const platform::Value* ok = n.userInfo.is_object() ? platform::find(n.userInfo, QZMessageUploadTask::kIsSuccessKey) : nullptr;
  bool removedCopy = false;
  if (ok && ok->is_boolean() && ok->get<bool>()) {
    platform::log::debug(kConversationTag, platform::format("[%d] %s messageSended success....", {__LINE__, __func__}));
    // A copy of the server's that came before (an unanswered send that
    // reached it) is this message's row now.
    removedCopy = std::erase_if(messages_, [&](const auto& m) {
                    return m && m != message && m->messageId == message->messageId && m->message == message->message;
                  }) > 0;
    if (message->threadId && !message->threadId->empty() && !isTemporaryThreadId(message->threadId)) {
      const auto old = dmThreadID_;
      // From here on `updateAction` and `loadNewerMessages` no longer turn the thread away, and
      // the next message goes to the real thread.
      dmThreadID_ = message->threadId;
      if (isTemporaryThreadId(old) && old != dmThreadID_) {
        // The task moved the stored unsent ones and kept the thread; the
        // shown ones follow, and the thread's earlier messages come now.
        for (const auto& m : messages_)
          if (m && m->threadId == old) m->threadId = dmThreadID_;
        loadNewerMessages();
      }
    }
  } else {
    // Unanswered: its copy may have come with a page while it was on its
    // way. Looked for once its task has left the pool.
    if (message->messageState & QZDMMessage::kStateUnanswered) {
      std::weak_ptr<QZDMConversationViewController> weak = self();
      platform::dispatch::mainQueue().async([weak] {
        if (auto s = weak.lock()) s->takeServerCopiesAmong(s->messages_);
      });
    }
    const platform::Value* text = n.userInfo.is_object() ? platform::find(n.userInfo, QZMessageUploadTask::kErrorMsgKey) : nullptr;
    showError(text && text->is_string() ? text->get<std::string>()
                                        : conversationLocalized(QZMessageUploadTask::kSendFailedKey));
  }
  if (!messagesTableView_) return;
  messagesTableView_->reloadData();
  // A row less: the foot goes back onto the input bar, no gap under it.
  if (removedCopy) scrollToBottom();
}

void QZDMConversationViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
  if (&alert == alertView_.get()) alertView_.reset();
  if (&alert != backOnSendingAlertView_.get() || index != 0) return;
  // Leaving was confirmed: the bar tells this screen nothing more.
  navigateToPrevious_ = true;
  if (chatInputView_) {
    chatInputView_->setDMDelegate({});
    chatInputView_->resignFirstResponderIfNeed();
  }
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void QZDMConversationViewController::alertViewDidDismissWithButtonIndex(AlertView& alert, int) {
  if (&alert == backOnSendingAlertView_.get()) backOnSendingAlertView_.reset();
}

void QZDMConversationViewController::requestWrapperRequestProgressMonitor(
    const Wrapper&, const Request&, const std::shared_ptr<QZRequestProgressMonitor>& monitor) {
  if (!monitor || !chatInputView_ || !chatInputView_->hasAttachments()) return;
  const float fraction = monitor->finishedPercent();
  // The tolerance treats a rounded fraction such as 0.9999999 as complete. Everything is then
  // uploaded while the answer is still out, so a processing text takes the place of the
  // percentage.
  const std::string info =
      fraction > 1 - 0.000001
          ? conversationLocalized("REQUEST_ON_PROCESSING...")
          : platform::format(conversationLocalized("UPLOAD_PROGESS_%@_%@"),
                             {monitor->finishedPercentAsString(), monitor->finishedBytesAsString()});
  chatInputView_->setProgressInfo(fraction, info);
}

// ---- participants ----

void QZDMConversationViewController::shouldLoadMessages() { shouldLoadMessage_ = true; }

// Renames a temporary thread after its members change. Sorting comes first because `unique` drops
// only neighbours: {b, a, b} becomes {a, b}, the id ends in "+a+b", the stored list reads "a,b"
// and the count is 2. If the ids make no valid thread id, as with an empty list, nothing is
// changed.
void QZDMConversationViewController::changeTemporaryParticipants(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  auto next = temporaryThreadIdForUserIds(ids);
  if (!next) return;
  dmThreadID_ = next;
  const std::string title = titleForPersons(conversationLocalized("DM_MULTIPLE_SHORT_MAIL"), static_cast<unsigned>(ids.size()));
  setTitle(title);
  if (dmThread_) {
    dmThread_->threadId = next;
    dmThread_->participantsCount = static_cast<unsigned>(ids.size());
    std::string joined;
    for (const auto& id : ids) joined += (joined.empty() ? "" : ",") + id;
    dmThread_->participantIDs = joined;
    dmThread_->subject = title;
  }
}

void QZDMConversationViewController::deleParticipiant(const Users& remaining) {
  // The parameter holds the people who stay, not the one removed; the new id is made from them
  // alone.
  std::vector<std::string> ids;
  for (const auto& u : remaining)
    if (u && u->userId) ids.push_back(*u->userId);
  changeTemporaryParticipants(ids);
}

std::optional<bool> QZDMConversationViewController::frequentContactsPickViewControllerPickedUsers(
    QZFrequentContactsPickViewController&, const Users& picked) {
  pickedUsers(picked);
  return true;
}

// For a temporary thread the new people just become part of the id, with no request; somebody
// picked twice is dropped in `changeTemporaryParticipants`. For a real thread they are kept until
// this screen appears again, where `firstLoad` sends them to the server.
void QZDMConversationViewController::pickedUsers(const Users& picked) {
  if (isTemporaryThreadId(dmThreadID_) || (dmThread_ && isTemporaryThreadId(dmThread_->threadId))) {
    auto ids = dmThreadID_ ? userIdsOfTemporaryThreadId(*dmThreadID_) : std::nullopt;
    std::vector<std::string> all = ids.value_or(std::vector<std::string>{});
    for (const auto& u : picked)
      if (u && u->userId) all.push_back(*u->userId);
    changeTemporaryParticipants(all);
    return;
  }
  addedParicipants_ = picked;
  doAddingParticipiant_ = 1;
}

void QZDMConversationViewController::addParticipants() {
  std::string ids;
  for (const auto& u : addedParicipants_)
    if (u && u->userId) ids += (ids.empty() ? "" : ",") + *u->userId;
  // Emptied before the request goes out, so a failed attempt is not repeated by itself at the next
  // appearance.
  addedParicipants_.clear();
  const auto threadId = dmThread_ && dmThread_->threadId ? dmThread_->threadId : dmThreadID_;
  if (ids.empty() || !threadId) return;
  auto query = QZQuery::query();
  query->setParameterStringValue("id", threadId);
  query->setParameterStringValue("participants", ids);
  query->setPropertyForKey(platform::Value(*threadId), "threadId");
  auto me = self();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      me, std::string(kAddParticipantAction), query, nullptr,
      [me](const std::any& results, const std::shared_ptr<QZRequestWrapper>&,
           const std::shared_ptr<QZResponseWrapper>& response) {
        const auto* thread = std::any_cast<std::shared_ptr<QZDMThread>>(&results);
        if (response && response->isValidResponse() && thread && *thread && (*thread)->threadId) {
          me->setDmThread(*thread);
          // The server may answer with a different thread for the larger group. The rows on screen
          // belong to the old one then, so they are cleared before the new thread's messages are
          // asked for.
          if ((*thread)->threadId != me->dmThreadID_) {
            me->dmThreadID_ = (*thread)->threadId;
            me->messages_.clear();
          }
          if (me->messagesTableView_) me->messagesTableView_->reloadData();
          me->loadNewerMessages();
          auto stored = *thread;
          QZDatabaseHelper::asyncInDeferredTransactionCompletionBlock(
              [stored](platform::db::Database& db, bool* rollback) -> std::any {
                if (auto dao = QZDudizDAOManager::globalDudizDAOManager().dmThreadDAO())
                  dao->saveDMThreadsDatabaseRollback({stored}, db, rollback);
                return {};
              },
              nullptr);
          return;
        }
        if (response && response->isCancelled()) return;
        me->showError(kAddParticipantFailedText);
      });
}

void QZDMConversationViewController::showParticipants() {
  auto info = QZDMThreadMembersViewController::init();
  if (dmThread_ && dmThread_->threadId) {
    info->setDmThread(dmThread_);
  } else {
    info->setDmThreadId(dmThreadID_);
  }
  info->setConversationViewController(self());
  if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(info, true);
}

void QZDMConversationViewController::subjectDidChange(const platform::Notification& n) {
  if (!n.userInfo.is_object()) return;
  // Only this screen's thread: another conversation may be open below.
  const platform::Value* thread = platform::find(n.userInfo, "threadId");
  const auto mine = currentThreadId();
  if (!thread || !thread->is_string() || !mine || thread->get<std::string>() != *mine) return;
  const platform::Value* subject = platform::find(n.userInfo, "subject");
  if (!subject || !subject->is_string()) return;
  // The notice carries the bare subject, so the number of people is added from the thread; it is 0
  // while the thread is not known.
  setTitle(titleForPersons(subject->get<std::string>(), dmThread_ ? dmThread_->participantsCount : 0));
}

// Writes the other people's messages back to the store as they stand now, together with the
// thread. A temporary thread is not saved: its id is going to change, and its unsent messages are
// stored when they are sent.
void QZDMConversationViewController::saveMessageState() {
  if (isTemporaryThreadId(dmThreadID_)) return;
  const auto threadId = currentThreadId();
  if (!threadId) return;
  Messages others;
  auto& users = QZManagerContext::globalManagerContext().userManager();
  for (const auto& m : messages_)
    if (m && m->sender && !users.isCurrentUserId(m->sender->userId)) others.push_back(m);
  auto thread = dmThread_ && !isTemporaryThreadId(dmThread_->threadId) ? dmThread_ : nullptr;
  QZDatabaseHelper::asyncInTransactionCompletionBlock(
      [others, threadId, thread](platform::db::Database& db, bool* rollback) -> std::any {
        auto& daos = QZDudizDAOManager::globalDudizDAOManager();
        if (daos.dmMessageDAO()) daos.dmMessageDAO()->saveDMMessagesThreadIdDatabaseRollback(others, threadId, db, rollback);
        if (thread && daos.dmThreadDAO()) daos.dmThreadDAO()->saveDMThreadsDatabaseRollback({thread}, db, rollback);
        return {};
      },
      nullptr);
}

// ---- errors ----

void QZDMConversationViewController::showError(const std::string& text) {
  // Asking for the view would load it, so a screen that was never shown is checked for first.
  // Without a window the text goes to the log.
  auto window = isViewLoaded() ? view()->window() : nullptr;
  if (window) QZErrorDisplayView::showErrorMessageInView(text, window);
  else platform::log::info(kConversationTag, text);
}

void QZDMConversationViewController::showNetworkError(const std::shared_ptr<QZResponseWrapper>& response) {
  // With no response there is nothing to diagnose, and the general loading text is shown.
  showError(response ? QZResponseDiagnosis::initWithResponseWrapper(response)->networkErrorMessage()
                     : conversationLocalized(QZResponseDiagnosis::kDataLoadFailKey));
}
