/*
 * Turns one row of a service table and an invoker into a request. suffixForQuery fills the row's
 * path from the query, and sendRow puts mask and path on the invoker before handing it to the
 * handler.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceRowTable.h"

#include "dazarur_common/Classes/Services/Model/QZQuery.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionHander.h"
#include "dazarur_common/Classes/Services/Model/QZServiceActionInvoker.h"
#include "platform/core/Format.h"

namespace QZServiceRowTable {

std::optional<std::string> propertyText(const std::shared_ptr<QZQuery>& query, const char* key) {
  if (!query || !key) return std::nullopt;
  platform::Value v = query->propertyForKey(key);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return platform::textOf(v);
  return std::nullopt;
}

std::string suffixForQuery(const QZServiceRow& row, const std::shared_ptr<QZQuery>& query) {
  if (!row.suffix) return "";
  if (row.fill == QZServiceRow::Fill::None) return row.suffix;
  // With the suffix "statuses/show/%@.json" a value of "12" gives "statuses/show/12.json", and no
  // value gives "statuses/show/.json".
  std::optional<std::string> value = row.fill == QZServiceRow::Fill::Property
                                         ? propertyText(query, row.fillKey)
                                         : (query ? query->genericParameterForName(row.fillKey) : std::nullopt);
  return platform::format(row.suffix, {QZServiceActionHander::encodedPathComponent(value)});
}

void sendRow(QZServiceActionHander& handler, const QZServiceRow& row,
             const std::shared_ptr<QZServiceActionInvoker>& invoker, const QZRequestWrapper::DidCompleteBlock& completion) {
  invoker->configWithMaskServiceURL(row.mask, suffixForQuery(row, invoker->query()));
  // Send posts and every other queue value falls through to GET, so a caller must deal with None,
  // Transfer and Chain rows before it calls this.
  if (row.queue == QZServiceQueue::Send)
    handler.doPostConfigBlockDidCompleteBlock(invoker, nullptr, completion);
  else
    handler.doGetConfigBlockDidCompleteBlock(invoker, nullptr, completion);
}

}  // namespace QZServiceRowTable
