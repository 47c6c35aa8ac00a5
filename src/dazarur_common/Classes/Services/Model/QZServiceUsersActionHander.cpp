#include "dazarur_common/Classes/Services/Model/QZServiceUsersActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZABRecord.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "foundation/NSDictionary+QZ_Additions.h"

namespace {

using H = QZServiceUsersActionHander;
using Row = QZServiceActionRow;
using Q = Row::Queue;

std::any user(const QZServiceAnswer& a) {
  if (auto u = H::_parseUser(a)) return u;
  return {};
}

std::any feedback(const QZServiceAnswer& a) { return a.valid; }

std::any followedTopics(const QZServiceAnswer& a) {
  const platform::Value* object = a.validObject();
  if (!object || !NSDictionary_QZ_Additions::boolForKey(*object, "result")) return 0u;
  const long long n = NSDictionary_QZ_Additions::int64ForKey(*object, "followed_topic_num");
  return n < 0 ? 0u : static_cast<unsigned>(n);
}

std::any invited(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  if (auto records = H::parserWithClass<QZCompositeParser>()->parseAsABRecord(*a.json)) return records;
  return {};
}

std::optional<std::string> showByIdSuffix(const QZQuery& q) {
  return H::fillSuffix("users/show/%@.json", H::textProperty(q, "userId"));
}

}  // namespace

std::shared_ptr<QZUser> QZServiceUsersActionHander::_parseUser(const QZServiceAnswer& a) {
  const platform::Value* object = a.validObject();
  if (!object) return nullptr;
  return parserWithClass<QZUserParser>()->parseWithStatus(*object, false);
}

std::any QZServiceUsersActionHander::_asyncParseUserListSimple(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  if (auto users = parserWithClass<QZUserParser>()->parseAsUserListSimple(*a.json)) return users;
  return {};
}

std::any QZServiceUsersActionHander::_asyncParseUserListFrequent(const QZServiceAnswer& a) {
  if (!a.valid || !a.json || !a.json->is_object()) return {};
  const platform::Value* list = NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "contacts");
  if (!list) list = NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "results");
  if (!list) return {};
  if (auto users = parserWithClass<QZUserParser>()->parseAsUserListSimple(*list)) return users;
  return {};
}

const std::vector<QZServiceActionRow>& QZServiceUsersActionHander::actionTable() {
  static const std::vector<Row> rows = {
      {"feedback", Q::Send, 3, "users/feedback.json", feedback},
      {"followedTopicNumber", Q::Receive, 3, "users/followed_topic_num.json", followedTopics},
      {"members", Q::Receive, 3, "users/members.json", nullptr},
      {"search", Q::Receive, 3, "users/search.json", _asyncParseUserListSimple, true},
      {"show", Q::Receive, 3, "users/show.json", user},
      {"showById", Q::Receive, 3, nullptr, user, false, showByIdSuffix},
      {"alreadyInvitedPerson", Q::Receive, 3, "users/list_invites.json", invited},
      {"frequentAtContacts", Q::Receive, 3, "privatemessage/recentContacts4mention.json",
       _asyncParseUserListFrequent, true},
      {"frequentDMContacts", Q::Receive, 3, "privatemessage/recentContacts.json", _asyncParseUserListFrequent, true},
  };
  return rows;
}

std::shared_ptr<QZServiceUsersActionHander> QZServiceUsersActionHander::init() {
  auto h = std::make_shared<QZServiceUsersActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
