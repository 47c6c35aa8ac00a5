#pragma once
// The topics under "/trends/": a user's, the recent, fresh, weekly, default
// and searched ones, a topic's statuses, following and unfollowing.
//
// Results: topic lists a QZCompositeParser::List<QZTopic> and "statuses" a
// QZStatusParser::List<QZStatus> of timeline type 0, both read off the main
// thread (nil for an invalid or non-JSON answer); "destroy" a bool (the
// answer's "result"); "follow" and "has_followed" the JSON of a valid
// answer. "all", "daily", "detail" and "month" send nothing.
#include "dazarur_common/Classes/Services/Model/QZServiceActionTable.h"

class QZServiceTrendsActionHander : public QZTableServiceActionHander {
 public:
  static const char* supportedServiceActionPath() { return "/trends/"; }
  static std::shared_ptr<QZServiceTrendsActionHander> init();
  static const std::vector<QZServiceActionRow>& actionTable();

  static std::any _parseTopics(const QZServiceAnswer& answer);
  static std::any _parseStatuses(const QZServiceAnswer& answer);
};
