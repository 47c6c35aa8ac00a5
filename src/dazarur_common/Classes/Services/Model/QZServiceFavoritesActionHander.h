#pragma once
// The user's favourite statuses under "/favorites/": the list, favouriting
// and removing one or many.
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

class QZServiceFavoritesActionHander : public QZServiceTableActionHander {
 public:
  static constexpr unsigned kFavoritesTimelineType = 2048;
  static constexpr const char* kEntityIdKey = "entityId";
  static constexpr const char* kSuccessKey = "success";
  static constexpr const char* kFavoritedKey = "favorited";

  static const char* supportedServiceActionPath() { return "/favorites/"; }
  static std::shared_ptr<QZServiceFavoritesActionHander> init();
  static const QZServiceTableActionHander::Table& serviceActionTable();
  const QZServiceTableActionHander::Table& actionTable() const override { return serviceActionTable(); }

  // The favourites list: statuses of the favourites timeline type, or nothing.
  static std::any favoritedStatusesOfAnswer(const QZServiceTableActionHander::Answer& answer);
  // {"success", "favorited"}: "favorited" only for a 400 whose JSON says
  // "status" 400 (the status is a favourite already).
  static std::any favoriteCreationOfAnswer(const QZServiceTableActionHander::Answer& answer);
  static std::any validityOfAnswer(const QZServiceTableActionHander::Answer& answer);
};
