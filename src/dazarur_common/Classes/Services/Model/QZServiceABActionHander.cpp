#include "dazarur_common/Classes/Services/Model/QZServiceABActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZABPerson.h"
#include "dazarur_common/Classes/Model/V2/QZABPersonParser.h"
#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "foundation/NSDictionary+QZ_Additions.h"

namespace {

using H = QZServiceABActionHander;
using Row = QZServiceActionRow;
using Q = Row::Queue;

std::any recent(const QZServiceAnswer& a) { return H::_asyncParseABPersons(a, H::kRecentType); }
std::any colleagues(const QZServiceAnswer& a) { return H::_asyncParseABPersons(a, H::kColleagueType); }
std::any favorites(const QZServiceAnswer& a) { return H::_asyncParseABPersons(a, H::kFavoriteType); }

std::optional<std::string> cardSuffix(const QZQuery& q) {
  return H::fillSuffix("addressbook/%@.json", H::textProperty(q, "userId"));
}

}  // namespace

std::any QZServiceABActionHander::_asyncParseABPersons(const QZServiceAnswer& a, unsigned type) {
  if (!a.valid || !a.json) return {};
  const platform::Value* list = &*a.json;
  if (type != kRecentType) {
    list = a.json->is_object() ? NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "list") : nullptr;
    if (!list) return {};
  }
  if (auto persons = parserWithClass<QZABPersonParser>()->parseType(*list, type)) return persons;
  return {};
}

std::any QZServiceABActionHander::_asyncParseABPerson(const QZServiceAnswer& a) {
  if (!a.valid || !a.json || !a.json->is_object()) return {};
  const platform::Value* card = NSDictionary_QZ_Additions::objectNotNSNullForKey(*a.json, "addressbook");
  // A card answer without a card names no colleague.
  if (!card || !card->is_object()) return {};
  if (auto persons = parserWithClass<QZABPersonParser>()->parseType(platform::Value::array({*card}), kColleagueType))
    return persons;
  return {};
}

const std::vector<QZServiceActionRow>& QZServiceABActionHander::actionTable() {
  static const std::vector<Row> rows = {
      {"recentlyListSimple", Q::Receive, 3, "addressbook/recently_contact_simple.json", recent, true},
      {"memberListSimple", Q::Receive, 3, "addressbook/member_list_simple.json", colleagues, true},
      {"favoritedListSimple", Q::Receive, 3, "addressbook/favorite_list_simple.json", favorites, true},
      {"searchListSimple", Q::Receive, 3, "addressbook/search_simple.json", colleagues, true},
      {"favorite", Q::Send, 3, "addressbook/favorite.json", _parseToggleFavoritedResult},
      {"unfavorite", Q::Send, 3, "addressbook/unfavorite.json", _parseToggleFavoritedResult},
      {"personByUserId", Q::Receive, 3, nullptr, _asyncParseABPerson, true, cardSuffix},
  };
  return rows;
}

std::shared_ptr<QZServiceABActionHander> QZServiceABActionHander::init() {
  auto h = std::make_shared<QZServiceABActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
