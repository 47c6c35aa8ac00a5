/*
 * Looks up users, their contacts and invitations, and sends feedback, through table rows that
 * init() registers. Each row pairs a path with a reader that turns the answer into the caller's
 * std::any. Readers returning objects or lists give an empty std::any on failure, while the
 * feedback and topic count readers give a plain value even then.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceUsersActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZABRecord.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZUser.h"
#include "dazarur_common/Classes/Model/V2/QZUserParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "foundation/NSDictionary+QZ_Additions.h"

namespace {

using ServiceUsersActionHanderH = QZServiceUsersActionHander;
using ServiceUsersActionHanderRow = QZServiceActionRow;
using ServiceUsersActionHanderQ = ServiceUsersActionHanderRow::Queue;

// Wraps _parseUser for the table. Returning its null pointer directly would make a std::any that
// has a value, and callers would take it for a result.
std::any serviceUsersActionHanderUser(const QZServiceAnswer& a) {
  if (auto u = ServiceUsersActionHanderH::_parseUser(a)) return u;
  return {};
}

// Only the validity counts; the body is not read.
std::any feedback(const QZServiceAnswer& a) { return a.valid; }

// The result holds an unsigned int on every path, so callers must cast to exactly that type. An
// invalid answer, a false "result" or a negative count gives 0:
// {"result":true,"followed_topic_num":12} gives 12, and -1 in its place gives 0.
std::any followedTopics(const QZServiceAnswer& a) {
  const platform::Value* object = a.validObject();
  if (!object || !NSDictionary_QZ_Additions::boolForKey(*object, "result")) return 0u;
  const long long n = NSDictionary_QZ_Additions::int64ForKey(*object, "followed_topic_num");
  return n < 0 ? 0u : static_cast<unsigned>(n);
}

std::any invited(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  if (auto records = ServiceUsersActionHanderH::parserWithClass<QZCompositeParser>()->parseAsABRecord(*a.json)) return records;
  return {};
}

// Takes the id from the query's "userId" property, where the to-do handler reads its id from a
// parameter.
std::optional<std::string> showByIdSuffix(const QZQuery& q) {
  return ServiceUsersActionHanderH::fillSuffix("users/show/%@.json", ServiceUsersActionHanderH::textProperty(q, "userId"));
}

}  // namespace

// Serves both "show" and "showById". Anything but a valid answer with a JSON object gives null.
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
  // The list is looked for under "contacts" first and under "results" only when that finds
  // nothing, so with both present "contacts" wins.
  const platform::Value* list = NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "contacts");
  if (!list) list = NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "results");
  if (!list) return {};
  if (auto users = parserWithClass<QZUserParser>()->parseAsUserListSimple(*list)) return users;
  return {};
}

// "show" has a fixed path, while "showById" leaves it null and builds it with showByIdSuffix. The
// false before that function only fills the background flag's place. Both frequent contact rows
// share one reader.
const std::vector<QZServiceActionRow>& QZServiceUsersActionHander::actionTable() {
  static const std::vector<ServiceUsersActionHanderRow> rows = {
      {"feedback", ServiceUsersActionHanderQ::Send, 3, "users/feedback.json", feedback},
      {"followedTopicNumber", ServiceUsersActionHanderQ::Receive, 3, "users/followed_topic_num.json", followedTopics},
      {"members", ServiceUsersActionHanderQ::Receive, 3, "users/members.json", nullptr},
      {"search", ServiceUsersActionHanderQ::Receive, 3, "users/search.json", _asyncParseUserListSimple, true},
      {"show", ServiceUsersActionHanderQ::Receive, 3, "users/show.json", serviceUsersActionHanderUser},
      {"showById", ServiceUsersActionHanderQ::Receive, 3, nullptr, serviceUsersActionHanderUser, false, showByIdSuffix},
      {"alreadyInvitedPerson", ServiceUsersActionHanderQ::Receive, 3, "users/list_invites.json", invited},
      {"frequentAtContacts", ServiceUsersActionHanderQ::Receive, 3, "privatemessage/recentContacts4mention.json",
       _asyncParseUserListFrequent, true},
      {"frequentDMContacts", ServiceUsersActionHanderQ::Receive, 3, "privatemessage/recentContacts.json", _asyncParseUserListFrequent, true},
  };
  return rows;
}

std::shared_ptr<QZServiceUsersActionHander> QZServiceUsersActionHander::init() {
  auto h = std::make_shared<QZServiceUsersActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
