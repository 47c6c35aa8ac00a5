#pragma once
// The colleague address book under "/ab/": recent contacts, colleagues and
// favourites, the colleague search, one colleague's card and marking a
// colleague as favourite or not.
//
// Results: the lists and the card a std::shared_ptr<QZABPersonParser::Persons>
// (type 1 recent, 2 colleagues, search and card, 3 favourites), read off
// the main thread, nil for an invalid, non-JSON or empty answer;
// "favorite" and "unfavorite" a bool, the answer's "result".
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZServiceABActionHander : public QZTableServiceActionHander {
 public:
  static constexpr unsigned kRecentType = 1;
  static constexpr unsigned kColleagueType = 2;
  static constexpr unsigned kFavoriteType = 3;

  static const char* supportedServiceActionPath() { return "/ab/"; }
  static std::shared_ptr<QZServiceABActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();

  static std::any _asyncParseABPersons(const QZServiceAnswer& answer, unsigned type);
  static std::any _asyncParseABPerson(const QZServiceAnswer& answer);
  static std::any _parseToggleFavoritedResult(const QZServiceAnswer& answer) { return resultFlag(answer); }
};
