#pragma once
// Likes of statuses under "/like/": liking, taking a like back and the
// likers of a status.
#include "dazarur_common/Classes/Services/Model/QZServiceTableActionHander.h"

class QZServiceLikeActionHander : public QZServiceTableActionHander {
 public:
  static constexpr const char* kEntityIdKey = "entityId";

  static const char* supportedServiceActionPath() { return "/like/"; }
  static std::shared_ptr<QZServiceLikeActionHander> init();
  static const QZServiceTableActionHander::Table& serviceActionTable();
  const QZServiceTableActionHander::Table& actionTable() const override { return serviceActionTable(); }

  // The likers, or nothing.
  static std::any likersOfAnswer(const QZServiceTableActionHander::Answer& answer);
  // YES when valid and the answer's "result" is a map.
  static std::any likeChangeOfAnswer(const QZServiceTableActionHander::Answer& answer);
};
