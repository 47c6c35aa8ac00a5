/*
 * Describes the address book actions as table rows and reads their answers into lists of persons.
 * init registers the rows on a new handler; each row ties a service name to its queue, its path
 * and the reader of its answer. The list readers differ only in the person type they pass to the
 * shared parsing method. An empty std::any is the common sign for no result.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceABActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "foundation/NSDictionary+QZ_Additions.h"

namespace {

using ServiceABActionHanderH = QZServiceABActionHander;
using ServiceABActionHanderRow = QZServiceActionRow;
using ServiceABActionHanderQ = ServiceABActionHanderRow::Queue;

// A row's reader receives only the answer, so these three functions each fix the type that the
// shared method needs.
std::any recent(const QZServiceAnswer& a) { return ServiceABActionHanderH::_asyncParseABPersons(a, ServiceABActionHanderH::kRecentType); }
std::any colleagues(const QZServiceAnswer& a) { return ServiceABActionHanderH::_asyncParseABPersons(a, ServiceABActionHanderH::kColleagueType); }
std::any favorites(const QZServiceAnswer& a) { return ServiceABActionHanderH::_asyncParseABPersons(a, ServiceABActionHanderH::kFavoriteType); }

// The user id is a property of the query, not a parameter: it becomes part of the path and is not
// sent a second time.
std::optional<std::string> cardSuffix(const QZQuery& q) {
  return ServiceABActionHanderH::fillSuffix("addressbook/%@.json", ServiceABActionHanderH::textProperty(q, "userId"));
}

}  // namespace

std::any QZServiceABActionHander::_asyncParseABPersons(const QZServiceAnswer& a, unsigned type) {
  if (!a.valid || !a.json) return {};
  const platform::Value* list = &*a.json;
  // Recent contacts arrive as the whole JSON value, while the other types expect an object with
  // the persons under "list".
  if (type != kRecentType) {
    list = a.json->is_object() ? NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "list") : nullptr;
    if (!list) return {};
  }
  // A null parser result must not be wrapped: a std::any holding a null pointer would still report
  // that it has a value.
  if (auto persons = parserWithClass<QZABPersonParser>()->parseType(*list, type)) return persons;
  return {};
}

std::any QZServiceABActionHander::_asyncParseABPerson(const QZServiceAnswer& a) {
  if (!a.valid || !a.json || !a.json->is_object()) return {};
  const platform::Value* card = NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "addressbook");
  // A card answer without a card names no colleague.
  if (!card || !card->is_object()) return {};
  // The parser works on lists, so the single card goes in as an array of one and the caller gets a
  // list back, not a lone person.
  if (auto persons = parserWithClass<QZABPersonParser>()->parseType(platform::Value::array({*card}), kColleagueType))
    return persons;
  return {};
}

// The rows are built once and shared by every handler. personByUserId has no fixed path;
// cardSuffix makes it from the query for each call.
const std::vector<QZServiceActionRow>& QZServiceABActionHander::actionTable() {
  static const std::vector<ServiceABActionHanderRow> rows = {
      {"recentlyListSimple", ServiceABActionHanderQ::Receive, 3, "addressbook/recently_contact_simple.json", recent, true},
      {"memberListSimple", ServiceABActionHanderQ::Receive, 3, "addressbook/member_list_simple.json", colleagues, true},
      {"favoritedListSimple", ServiceABActionHanderQ::Receive, 3, "addressbook/favorite_list_simple.json", favorites, true},
      {"searchListSimple", ServiceABActionHanderQ::Receive, 3, "addressbook/search_simple.json", colleagues, true},
      {"favorite", ServiceABActionHanderQ::Send, 3, "addressbook/favorite.json", _parseToggleFavoritedResult},
      {"unfavorite", ServiceABActionHanderQ::Send, 3, "addressbook/unfavorite.json", _parseToggleFavoritedResult},
      {"personByUserId", ServiceABActionHanderQ::Receive, 3, nullptr, _asyncParseABPerson, true, cardSuffix},
  };
  return rows;
}

std::shared_ptr<QZServiceABActionHander> QZServiceABActionHander::init() {
  auto h = std::make_shared<QZServiceABActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
