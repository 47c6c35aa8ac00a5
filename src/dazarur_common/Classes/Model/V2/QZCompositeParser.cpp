#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"

#include "dazarur_common/Classes/Model/V2/QZABRecord.h"
#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Model/V2/QZApplication.h"
#include "dazarur_common/Classes/Model/V2/QZCommunity.h"
#include "dazarur_common/Classes/Model/V2/QZRecordReading.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"
#include "dazarur_common/Classes/Model/V2/QZUnread.h"

using namespace QZRecordReading;

namespace {

bool compositeParserValidMap(const Value& v) { return v.is_object() && !v.empty(); }

template <class T, class Fill>
QZCompositeParser::List<T> eachOf(const Value& list, Fill fill) {
  if (!list.is_array() || list.empty()) return nullptr;
  auto out = std::make_shared<std::vector<std::shared_ptr<T>>>();
  out->reserve(list.size());
  for (const auto& dict : list) out->push_back(fill(dict));
  return out;
}

// A map's entries, or nothing when the value is absent or not a map.
QZUnread::CountMapPtr countMap(const Value& dict, const std::string& key) {
  const Value& v = object(dict, key);
  if (!v.is_object()) return nullptr;
  auto map = std::make_shared<QZUnread::CountMap>();
  for (auto it = v.begin(); it != v.end(); ++it) (*map)[it.key()] = it.value();
  return map;
}

int visitType(const Text& type) {
  if (type == "Comment") return QZUnread::kVisitComment;
  if (type == "Mention") return QZUnread::kVisitMention;
  if (type == "PrivateMessage") return QZUnread::kVisitDirectMessage;
  return QZUnread::kVisitNone;
}

int inviteState(const Text& status) {
  if (status == "UN_ACTIVED") return QZABRecord::kStateUnActived;
  if (status == "ACTIVED") return QZABRecord::kStateActived;
  if (status == "PENDING") return QZABRecord::kStatePending;
  if (status == "HAS_JOINED") return QZABRecord::kStateHasJoined;
  return QZABRecord::kStateOther;
}

}  // namespace

std::shared_ptr<QZUnread> QZCompositeParser::parseAsUnread(const Value& dict) const {
  if (!compositeParserValidMap(dict)) return nullptr;
  auto u = QZUnread::init();
  u->newStatus = integer(dict, "new_status");
  u->publicStatuses = integer(dict, "public_statuses");
  u->friendsStatuses = integer(dict, "friends_statuses");
  u->mentions = integer(dict, "mentions");
  u->comments = integer(dict, "comments");
  u->directMessages = integer(dict, "dm");
  // Nested counts are read only from maps; any other value counts as absent.
  if (present(dict, "inbox")) u->inboxTotal = integer(object(dict, "inbox"), "total");
  if (present(dict, "todo")) u->undoTotal = integer(object(dict, "todo"), "unreadCount");
  if (present(dict, "invite")) u->inviteTotal = integer(object(dict, "invite"), "undoCount");
  u->followers = integer(dict, "followers");
  u->members = integer(dict, "members");
  u->notices = integer(dict, "notices");
  u->lastVisitorName = text(dict, "lastMessageUserName");
  u->setLatestGroupMsgContent(text(dict, "latestGroupMsgContent"));
  u->setLatestInboxMsgContent(text(dict, "latestInboxMsgContent"));
  // Milliseconds on the wire, seconds in the record.
  u->setLatestInboxMsgDate(number(dict, "latestInboxMsgDate") / 1000.0);
  u->setLatestGroupMsgDate(number(dict, "latestGroupMsgDate") / 1000.0);
  u->lastVisitType = visitType(text(dict, "lastMessageType"));
  if (auto m = countMap(dict, "group_statuses")) u->setGroupStatuses(m);
  if (auto m = countMap(dict, "communityUnreads")) u->communityUnreads = m;
  if (auto m = countMap(dict, "communityNotices")) u->communityNotices = m;
  u->latestStatusMsgHeadUrl = text(dict, "latestStatusMsgHeadUrl");
  return u;
}

QZCompositeParser::List<QZCommunity> QZCompositeParser::parseAsCommunities(const Value& list) const {
  return eachOf<QZCommunity>(list, [](const Value& dict) {
    auto c = QZCommunity::init();
    c->communityId = text(dict, "id");
    c->name = text(dict, "name");
    c->subDomainName = text(dict, "sub_domain_name");
    c->url = text(dict, "url");
    c->logoURL = text(dict, "logo_url");
    c->inviter = text(dict, "inviter");
    c->code = text(dict, "code").value_or("");
    c->isAdmin = flag(dict, "isAdmin");
    c->isAllowInto = flag(dict, "isALLowInto", true);
    c->isApply = flag(dict, "isApply", false);
    c->communityType = QZCommunity::convertCommunityTypeFromString(text(dict, "subType"));
    return c;
  });
}

QZCompositeParser::List<QZTopic> QZCompositeParser::parseAsTopics(const Value& list) const {
  return eachOf<QZTopic>(list, [this](const Value& dict) {
    auto t = QZTopic::init();
    t->topicId = text(dict, "id");
    t->name = text(dict, "name");
    t->internalAd = text(dict, "internalAd");
    t->truncatedName = text(dict, "truncatedName");
    t->isNew = flag(dict, "new");
    t->isHot = flag(dict, "hot");
    const Value& status = object(dict, "status");
    if (!status.is_null()) t->latestStatus = parserWithClass<QZStatusParser>()->parseAsStatusType(status, 0);
    return t;
  });
}

std::shared_ptr<QZAppVersionUpdates> QZCompositeParser::parseAsAppVersionUpdates(const Value& dict) const {
  if (!compositeParserValidMap(dict)) return nullptr;
  auto u = QZAppVersionUpdates::init();
  u->buildNumber = text(dict, "buildNo");
  u->version = text(dict, "version");
  u->updateURL = text(dict, "fileUrl");
  u->commentURL = text(dict, "commentUrl");
  u->updatePolicy = integer(dict, "updatePolicy");
  if (present(dict, "changes")) u->changes = textList(dict, "changes");
  u->desc = text(dict, "desc");
  // A text or a number; a number is kept as its decimal text.
  const Value& force = object(dict, "forceUpdateNo");
  if (force.is_string() || force.is_number()) u->forceUpdateNo = platform::textOf(force);
  return u;
}

QZCompositeParser::List<QZApplication> QZCompositeParser::parseAsClientApplications(const Value& list) const {
  return eachOf<QZApplication>(list, [](const Value& dict) {
    auto a = QZApplication::init();
    a->desc = text(dict, "desc");
    a->detailDesc = text(dict, "detailDesc");
    a->httpUrl = text(dict, "httpUrl");
    a->iconUrl = text(dict, "iconUrl");
    a->appId = text(dict, "id");
    a->installUrl = text(dict, "installUrl");
    a->key = text(dict, "key");
    a->mobileType = text(dict, "mobileType");
    a->name = text(dict, "name");
    a->networkId = text(dict, "networkId");
    a->schemeUrl = text(dict, "schemeUrl");
    a->tenantId = text(dict, "tenantid");
    a->appVersion = text(dict, "version");
    a->needAuth = flag(dict, "needAuth");
    return a;
  });
}

QZCompositeParser::List<QZABRecord> QZCompositeParser::parseAsABRecord(const Value& list) const {
  return eachOf<QZABRecord>(list, [](const Value& dict) {
    auto r = QZABRecord::init();
    r->name = text(dict, "name");
    r->phoneNumber = text(dict, "mobile");
    r->state = inviteState(text(dict, "status"));
    return r;
  });
}
