#include "dazarur_common/Classes/Services/Model/QZUnreadManager.h"

#include "dazarur_common/Classes/Internal/Http/QZRequestWrapper.h"
#include "dazarur_common/Classes/Internal/Http/QZResponseWrapper.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"
#include "dazarur_common/Classes/Services/Model/QZCommunityManager.h"
#include "dazarur_common/Classes/Services/Model/QZDudizServicesContext.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionExecutor.h"
#include "dazarur_common/Classes/Services/Model/QZJXUnread.h"
#include "dazarur_common/Classes/Services/Model/QZManagerContext.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "dazarur_common/Classes/Services/Model/QZSession.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"

#include <algorithm>

namespace {

std::optional<std::string> currentNetworkId() {
  auto company = QZManagerContext::globalManagerContext().communityManager().currentCompany();
  return company ? company->wbNetworkId() : std::nullopt;
}

template <class Box>
bool findBox(const std::vector<std::shared_ptr<Box>>& boxes, const void* listener, unsigned* index) {
  if (!listener) return false;
  for (unsigned i = 0; i < boxes.size(); ++i)
    if (boxes[i]->identity == listener) {
      if (index) *index = i;
      return true;
    }
  return false;
}

template <class Box>
void addBox(std::vector<std::shared_ptr<Box>>& boxes, const std::shared_ptr<QZUnreadListener>& listener) {
  if (!listener || findBox(boxes, listener.get(), nullptr)) return;
  boxes.push_back(Box::mockUnreadListenerWithListener(listener));
}

template <class Box>
void removeBox(std::vector<std::shared_ptr<Box>>& boxes, const std::shared_ptr<QZUnreadListener>& listener) {
  unsigned index = 0;
  if (findBox(boxes, listener.get(), &index)) boxes.erase(boxes.begin() + index);
}

template <class Box>
void notifyBoxes(const std::vector<std::shared_ptr<Box>>& boxes, QZUnreadManager& manager, unsigned type) {
  // A copy: a listener may remove itself while it is told.
  const auto copy = boxes;
  for (const auto& box : copy)
    if (auto l = box->listener.lock(); l && l->respondsToUnreadManagerUnReadType()) l->unreadManagerUnReadType(manager, type);
}

}  // namespace

std::shared_ptr<QZUnreadManager> QZUnreadManager::init() {
  auto manager = std::make_shared<QZUnreadManager>();
  std::weak_ptr<QZUnreadManager> weak = manager;
  platform::NotificationCenter::defaultCenter().addObserver(manager.get(), kJXUnreadCountNotification, {},
                                                            [weak](const platform::Notification& n) {
                                                              if (auto self = weak.lock()) self->unreadCompany(n);
                                                            });
  return manager;
}

QZUnreadManager::~QZUnreadManager() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (repeatTimer_) repeatTimer_->invalidate();
}

void QZUnreadManager::start(bool wait) {
  if (!loading_ && !wait) getUnreadCount();
  startRepeatTimer();
}

void QZUnreadManager::stop() {
  invalidateRepeatTimer();
  changeApplicationBadgeValue();
  QZServiceActionInvoker::cancelInvokersWithSender(shared_from_this());
  // The cancelled poll may never complete; the next one must not be held.
  loading_ = false;
  ++pollGeneration_;
}

void QZUnreadManager::reset() {
  if (unread_) unread_->reset();
  notify();
}

void QZUnreadManager::getUnreadCount() {
  if (loading_) return;
  loading_ = true;
  const unsigned generation = ++pollGeneration_;
  const auto networkId = currentNetworkId();
  auto query = QZQuery::query();
  query->setParameterStringValue("includ_group", std::string("true"));
  query->setParameterStringValue("include_dm", std::string("false"));
  std::weak_ptr<QZUnreadManager> weak = weak_from_this();
  QZServiceActionInvoker::invokeWithSenderActionPathQueryConfigBlockCompletionBlock(
      shared_from_this(), std::string(kUnreadAction), query, nullptr,
      [weak, generation, networkId](const std::any& results, const std::shared_ptr<QZRequestWrapper>& request,
                                    const std::shared_ptr<QZResponseWrapper>& response) {
        auto self = weak.lock();
        if (!self) return;
        const auto* record = std::any_cast<std::shared_ptr<QZUnread>>(&results);
        if (record && *record && self->isCurrenCommunity(request)) {
          (*record)->communityId = networkId;
          self->unread_ = *record;
          self->unreadCompanyFromDudiz();
          self->notify();
          self->changeApplicationBadgeValue();
        }
        if (generation == self->pollGeneration_) self->loading_ = false;
        if (response && response->statusCode() == 403) {
          self->stop();
          self->alert_ = platform::ui::AlertView::initWithTitleMessage(kPasswordChangedTitle, kPasswordChangedMessage, self,
                                                                   std::string(kPasswordChangedButton), {});
          self->alert_->setTag(kPasswordChangedAlertTag);
          self->alert_->show();
        }
      });
  // An action that could not be routed never completes: it must not hold
  // every later poll back.
  const auto& live = QZDudizServicesContext::defaultContext()->serviceActionExecutor()->invokers();
  const void* me = static_cast<const QZServiceActionSender*>(this);
  const bool onItsWay =
      std::any_of(live.begin(), live.end(), [me](const auto& invoker) { return invoker->senderIdentity() == me; });
  if (!onItsWay && generation == pollGeneration_) loading_ = false;
}

void QZUnreadManager::startRepeatTimer() {
  if (repeatTimer_ && repeatTimer_->isValid()) return;
  // The timer keeps the manager, as the run loop keeps the timer.
  auto self = shared_from_this();
  repeatTimer_ = platform::Timer::scheduledTimerWithTimeInterval(interval_, true, [self] { self->repeatTimerFire(); });
}

void QZUnreadManager::invalidateRepeatTimer() {
  if (repeatTimer_) repeatTimer_->invalidate();
  repeatTimer_.reset();
}

bool QZUnreadManager::isCurrenCommunity(const std::shared_ptr<QZRequestWrapper>& request) const {
  if (!request || !request->url()) return false;
  const std::string expected = platform::format(kUnreadURLFormat, {currentNetworkId()});
  return request->url()->find(expected) != std::string::npos;
}

void QZUnreadManager::addUnreadListener(const std::shared_ptr<QZUnreadListener>& listener) {
  addBox(listeners_, listener);
}
void QZUnreadManager::removeUnreadListener(const std::shared_ptr<QZUnreadListener>& listener) {
  removeBox(listeners_, listener);
}
bool QZUnreadManager::isExistListenerAtIndex(const std::shared_ptr<QZUnreadListener>& listener, unsigned* index) const {
  return findBox(listeners_, listener.get(), index);
}
void QZUnreadManager::addJXUnreadListener(const std::shared_ptr<QZUnreadListener>& listener) {
  addBox(jxListeners_, listener);
}
void QZUnreadManager::removeJXUnreadListener(const std::shared_ptr<QZUnreadListener>& listener) {
  removeBox(jxListeners_, listener);
}
bool QZUnreadManager::isExistJXListenerAtIndex(const std::shared_ptr<QZUnreadListener>& listener,
                                               unsigned* index) const {
  return findBox(jxListeners_, listener.get(), index);
}

void QZUnreadManager::notify() { notifyBoxes(listeners_, *this, QZUnreadListener::kTypeMicroblog); }
void QZUnreadManager::notifyJX() { notifyBoxes(jxListeners_, *this, QZUnreadListener::kTypeIM); }

bool QZUnreadManager::canChange() const { return unread_ && unread_->canChangeUnreadBadgeValue(); }

int QZUnreadManager::timelineBadgeValue() const {
  if (!unread_) return 0;
  switch (QZSession::globalSession()->timelineType()) {
    case 1:
      return unread_->publicStatuses;
    case 2:
      return unread_->friendsStatuses;
    default:
      return 0;
  }
}

int QZUnreadManager::messageBadgeValue() const { return unread_ ? unread_->inboxTotal + unread_->directMessages : 0; }

void QZUnreadManager::didChangeTimelineBadgeValue(bool reset) {
  if (!canChange()) return;
  if (reset) {
    const unsigned type = QZSession::globalSession()->timelineType();
    if (type == 1) unread_->publicStatuses = 0;
    if (type == 2) unread_->friendsStatuses = 0;
  }
  notify();
}

void QZUnreadManager::didChangePublicTimelineBadge(bool) {
  if (!canChange()) return;
  unread_->publicStatuses = 0;
  notify();
}

void QZUnreadManager::didChangeFriendTimelineBadge(bool) {
  if (!canChange()) return;
  unread_->friendsStatuses = 0;
  notify();
}

void QZUnreadManager::didChangeMessageBadgeValueResetCommentsResetDM(bool resetMentions, bool resetComments,
                                                                     bool resetDM) {
  if (!canChange()) return;
  auto clear = [this](int& counter, int type) {
    counter = 0;
    if (unread_->lastVisitType == type) {
      unread_->lastVisitType = QZUnread::kVisitNone;
      unread_->lastVisitorName.reset();
    }
  };
  if (resetMentions) clear(unread_->mentions, QZUnread::kVisitMention);
  if (resetComments) clear(unread_->comments, QZUnread::kVisitComment);
  if (resetDM) clear(unread_->directMessages, QZUnread::kVisitDirectMessage);
  notify();
  changeApplicationBadgeValue();
}

void QZUnreadManager::didChangeDMBadgeValue(int count) {
  if (!canChange()) return;
  unread_->directMessages = count;
  didChangeMessageBadgeValueResetCommentsResetDM(false, false, false);
}

void QZUnreadManager::didChangeUndoBadgeValue(int count) {
  if (!canChange()) return;
  unread_->undoTotal = count;
  didChangeMessageBadgeValueResetCommentsResetDM(false, false, false);
}

void QZUnreadManager::didChangeInvitedBadgeValue(int count) {
  if (!canChange()) return;
  unread_->inviteTotal = count;
  didChangeMessageBadgeValueResetCommentsResetDM(false, false, false);
}

void QZUnreadManager::didChangeInboxBadgeValue(int count) {
  if (!canChange()) return;
  unread_->inboxTotal = count;
  didChangeMessageBadgeValueResetCommentsResetDM(true, true, false);
}

void QZUnreadManager::didChangeGroupsBadgeValueGroupId(bool reset, const std::optional<std::string>& groupId) {
  if (!canChange()) return;
  if (reset) unread_->resetUnreadWithGroupId(groupId);
  notify();
}

void QZUnreadManager::didChangeAllGroupsUnread(bool reset) {
  if (!canChange()) return;
  if (reset) unread_->resetAllGroupUnreadCount();
  notify();
}

void QZUnreadManager::changeFollowersBadgeValue(bool reset) {
  if (!canChange()) return;
  if (reset) unread_->followers = 0;
  notify();
}

void QZUnreadManager::decreaseNewFunctionsNum() {
  if (!canChange() || unread_->functions < 1) return;
  --unread_->functions;
  notify();
}

void QZUnreadManager::unreadCompanyFromDudiz() {
  QZManagerContext::globalManagerContext().communityManager().updateCurrentCommunitiesWBUnreadWithUnread(unread_);
}

void QZUnreadManager::unreadCompany(const platform::Notification& notification) {
  jxUnread_ = QZJXUnread::initWithDictionary(notification.userInfo);
  QZManagerContext::globalManagerContext().communityManager().updateCurrentCommunitiesUnreadWithUnread(jxUnread_);
  notifyJX();
}

void QZUnreadManager::alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, int) {
  if (alert.tag() != kPasswordChangedAlertTag) return;
  platform::NotificationCenter::defaultCenter().postNotification(kUserLogoutNotification);
}
