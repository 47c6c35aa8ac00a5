#include "dazarur_common/Classes/Services/Model/QZServiceClientActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Model/V2/QZApplication.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"

namespace {

using H = QZServiceClientActionHander;
using Row = QZServiceActionRow;
using Q = Row::Queue;

std::any applications(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  if (auto list = H::parserWithClass<QZCompositeParser>()->parseAsClientApplications(*a.json)) return list;
  return {};
}

std::any versionUpdates(const QZServiceAnswer& a) {
  const platform::Value* object = a.validObject();
  if (!object) return {};
  if (auto updates = H::parserWithClass<QZCompositeParser>()->parseAsAppVersionUpdates(*object)) return updates;
  return {};
}

// Read without the status test, as the server may answer it beside an error.
std::any accessParameter(const QZServiceAnswer& a) {
  if (!a.json || !a.json->is_object()) return {};
  const platform::Value* v = platform::find(*a.json, "auth_param");
  if (!v || !v->is_string()) return {};
  return v->get<std::string>();
}

}  // namespace

const std::vector<QZServiceActionRow>& QZServiceClientActionHander::actionTable() {
  static const std::vector<Row> rows = {
      {"uploadCrashReport", Q::None, 0, nullptr, nullptr},
      {"shareUpdates", Q::Send, 3, "client/share_client_update.json", nothing},
      {"checkUpdates", Q::Receive, 0, nullptr, versionUpdates},
      {"storeDevice", Q::Send, 1, "client/store_device.json", nothing},
      {"removeDevice", Q::Send, 1, "client/remove_device.json", nothing},
      {"userApplications", Q::Receive, 3, "client/user_applications.json", applications},
      {"applicationAccessToken", Q::Receive, 3, "client/fire_invoke_url.json", accessParameter},
  };
  return rows;
}

std::shared_ptr<QZServiceClientActionHander> QZServiceClientActionHander::init() {
  auto h = std::make_shared<QZServiceClientActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
