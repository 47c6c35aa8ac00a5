/*
 * Offers the topic services as table rows which init() registers on a new handler. Most of the
 * rows that send are topic lists differing only in their path and sharing _parseTopics, while
 * "statuses" has its own reader. The short answers of "destroy", "follow" and "has_followed" go to
 * general result functions instead.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceTrendsActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"
#include "dazarur_common/Classes/Model/V2/QZStatus.h"
#include "dazarur_common/Classes/Model/V2/QZStatusParser.h"
#include "dazarur_common/Classes/Model/V2/QZTopic.h"

namespace {

using ServiceTrendsActionHanderRow = QZServiceActionRow;
using ServiceTrendsActionHanderQ = ServiceTrendsActionHanderRow::Queue;

}  // namespace

// The list is tested before it is returned because a null one wrapped in std::any would still
// count as a value; callers get an empty std::any instead.
std::any QZServiceTrendsActionHander::_parseTopics(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  if (auto list = parserWithClass<QZCompositeParser>()->parseAsTopics(*a.json)) return list;
  return {};
}

// Follows the same rule as _parseTopics: an empty std::any stands for no list. The 0 is the
// timeline type given to the statuses.
std::any QZServiceTrendsActionHander::_parseStatuses(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  if (auto list = parserWithClass<QZStatusParser>()->parseAsStatusesType(*a.json, 0)) return list;
  return {};
}

// The rows are built on the first call and shared by later ones. The trailing true marks answers
// parsed off the main thread; rows without it must keep their result functions cheap. Rows with
// queue None carry neither path nor result function.
const std::vector<QZServiceActionRow>& QZServiceTrendsActionHander::actionTable() {
  static const std::vector<ServiceTrendsActionHanderRow> rows = {
      {"trends", ServiceTrendsActionHanderQ::Receive, 3, "trends.json", _parseTopics, true},
      {"listDefault", ServiceTrendsActionHanderQ::Receive, 3, "trends/default.json", _parseTopics, true},
      {"all", ServiceTrendsActionHanderQ::None, 0, nullptr, nullptr},
      {"daily", ServiceTrendsActionHanderQ::None, 0, nullptr, nullptr},
      {"destroy", ServiceTrendsActionHanderQ::Send, 3, "trends/destroy.json", resultFlag},
      {"detail", ServiceTrendsActionHanderQ::None, 0, nullptr, nullptr},
      {"follow", ServiceTrendsActionHanderQ::Send, 3, "trends/follow.json", validJSON},
      {"fresh", ServiceTrendsActionHanderQ::Receive, 3, "trends/fresh.json", _parseTopics, true},
      {"month", ServiceTrendsActionHanderQ::None, 0, nullptr, nullptr},
      {"recently", ServiceTrendsActionHanderQ::Receive, 3, "trends/recently.json", _parseTopics, true},
      {"statuses", ServiceTrendsActionHanderQ::Receive, 3, "trends/statuses.json", _parseStatuses, true},
      {"weekly", ServiceTrendsActionHanderQ::Receive, 3, "trends/weekly.json", _parseTopics, true},
      {"search", ServiceTrendsActionHanderQ::Receive, 3, "trends/search.json", _parseTopics, true},
      {"has_followed", ServiceTrendsActionHanderQ::Receive, 3, "trends/has_followed.json", validJSON},
  };
  return rows;
}

std::shared_ptr<QZServiceTrendsActionHander> QZServiceTrendsActionHander::init() {
  auto h = std::make_shared<QZServiceTrendsActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
