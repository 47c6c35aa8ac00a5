#include "dazarur_common/Classes/Model/V2/QZUnread.h"

#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"
#include "dazarur_common/Classes/Services/Model/QZUserManager.h"
#include "foundation/QZCommon.h"
#include "lorvist_common/net/CompanyDataModel.h"
#include "platform/core/Format.h"
#include "platform/core/UserDefaults.h"

namespace {
constexpr const char* kMentionKey = "UNREAD_MENTION_YOU";
constexpr const char* kCommentKey = "UNREAD_COMMENT_YOU";
constexpr const char* kDirectMessageKey = "UNREAD_DIRECTMESSAGE_YOU";

std::shared_ptr<platform::UserDefaults> unreadDefaults() { return platform::UserDefaults::standardUserDefaults(); }

std::shared_ptr<CompanyDataModel> currentCompany() {
  return QZManagerContext::globalManagerContext().communityManager().currentCompany();
}

void storeValue(const platform::Value& value, const std::string& key) {
  auto d = unreadDefaults();
  (void)d->setObjectForKey(value.is_null() ? std::nullopt : std::optional<platform::Value>(value), key);
  (void)d->synchronize();
}
}  // namespace

std::shared_ptr<QZUnread> QZUnread::init() {
  auto unread = std::make_shared<QZUnread>();
  unread->functions = QZCommon::initNewFunctionFlag();
  unread->newVersion = QZCommon::hasNewClientVersion() ? 1 : 0;
  return unread;
}

unsigned QZUnread::countForKeyInDataSource(const Text& key, const CountMapPtr& map) {
  if (!key || !map) return 0;
  auto it = map->find(*key);
  if (it == map->end()) return 0;
  return static_cast<unsigned>(platform::longLongOf(it->second));
}

void QZUnread::resetKeyInDataSource(const Text& key, const CountMapPtr& map) {
  if (!key || !map) return;
  auto it = map->find(*key);
  if (it != map->end()) it->second = 0;
}

int QZUnread::allUnreadCountInDataSource(const CountMapPtr& map) {
  if (!map) return 0;
  int sum = 0;
  for (const auto& [key, value] : *map) sum += platform::intOf(value);
  return sum;
}

QZUnread::Text QZUnread::unreadLastVisitTypeToString(int kind) {
  const char* key = nullptr;
  switch (kind) {
    case kVisitNone: return std::nullopt;
    case kVisitMention: key = kMentionKey; break;
    case kVisitComment: key = kCommentKey; break;
    case kVisitDirectMessage: key = kDirectMessageKey; break;
    default: return std::string();
  }
  return QZRecordReading::localized(key);
}

QZUnread::Text QZUnread::currentCommunityId() {
  auto company = currentCompany();
  return company ? company->eid() : std::nullopt;
}

std::string QZUnread::keyWithPrefix(const std::string& prefix) {
  auto userId = QZManagerContext::globalManagerContext().userManager().currentUserId();
  return platform::format("%@_%@_%@", {currentCommunityId(), userId, prefix});
}

int QZUnread::otherCommunityNoticesCount() const {
  if (!communityNotices) return 0;
  const Text current = currentCommunityId();
  int count = 0;
  for (const auto& [key, value] : *communityNotices)
    if (!current || key != *current) count += static_cast<int>(noticeForCommunityId(key));
  return count;
}

bool QZUnread::canChangeUnreadBadgeValue() const {
  auto company = currentCompany();
  if (!communityId || !company || !company->wbNetworkId()) return false;
  return *communityId == *company->wbNetworkId();
}

int QZUnread::lastVisitCount() const {
  switch (lastVisitType) {
    case kVisitMention: return mentions;
    case kVisitComment: return comments;
    case kVisitDirectMessage: return directMessages;
    default: return 0;
  }
}

QZUnread::Text QZUnread::latestGroupMsgContent() {
  if (!latestGroupMsgContent_) latestGroupMsgContent_ = unreadDefaults()->stringForKey(keyWithPrefix(kGroupStatusUnreadPrefix));
  return latestGroupMsgContent_;
}

QZUnread::Text QZUnread::latestInboxMsgContent() {
  if (!latestInboxMsgContent_) latestInboxMsgContent_ = unreadDefaults()->stringForKey(keyWithPrefix(kInboxUnreadPrefix));
  return latestInboxMsgContent_;
}

double QZUnread::latestGroupMsgDate() {
  if (latestGroupMsgDate_ <= 0) latestGroupMsgDate_ = unreadDefaults()->doubleForKey(keyWithPrefix(kGroupStatusUnreadDatePrefix));
  return latestGroupMsgDate_;
}

double QZUnread::latestInboxMsgDate() {
  if (latestInboxMsgDate_ <= 0) latestInboxMsgDate_ = unreadDefaults()->doubleForKey(keyWithPrefix(kInboxUnreadDatePrefix));
  return latestInboxMsgDate_;
}

bool QZUnread::hasNewgroupStatuses() const {
  if (latestGroupMsgDate_ == 0) return false;
  return latestGroupMsgDate_ > unreadDefaults()->doubleForKey(keyWithPrefix(kGroupStatusUnreadDatePrefix));
}

void QZUnread::saveGroupStatusUnread() {
  storeValue(latestGroupMsgDate(), keyWithPrefix(kGroupStatusUnreadDatePrefix));
  auto content = latestGroupMsgContent();
  storeValue(content ? platform::Value(*content) : platform::Value(), keyWithPrefix(kGroupStatusUnreadPrefix));
}

void QZUnread::saveInboxUnread() {
  storeValue(latestInboxMsgDate(), keyWithPrefix(kInboxUnreadDatePrefix));
  auto content = latestInboxMsgContent();
  storeValue(content ? platform::Value(*content) : platform::Value(), keyWithPrefix(kInboxUnreadPrefix));
}

void QZUnread::reset() {
  newStatus = publicStatuses = friendsStatuses = mentions = comments = directMessages = 0;
  followers = members = notices = functions = inboxTotal = inviteTotal = undoTotal = 0;
  lastVisitType = kVisitNone;
  latestGroupMsgDate_ = latestInboxMsgDate_ = 0;
  latestStatusMsgHeadUrl.reset();
  communityNotices.reset();
  communityUnreads.reset();
  lastVisitorName.reset();
  groupStatuses_.reset();
  latestGroupMsgContent_.reset();
  latestInboxMsgContent_.reset();
}
