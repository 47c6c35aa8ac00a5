/*
 * Describes the client services as rows and turns their answers into applications, version updates
 * or an access parameter. The table handler sends each request and runs the reader; the readers
 * keep no state and give an empty any when there is nothing usable.
 */
#include "dazarur_common/Classes/Services/Model/QZServiceClientActionHander.h"

#include "dazarur_common/Classes/Model/V2/QZAppVersionUpdates.h"
#include "dazarur_common/Classes/Model/V2/QZApplication.h"
#include "dazarur_common/Classes/Model/V2/QZCompositeParser.h"

namespace {

using ServiceClientActionHanderH = QZServiceClientActionHander;
using ServiceClientActionHanderRow = QZServiceActionRow;
using ServiceClientActionHanderQ = ServiceClientActionHanderRow::Queue;

// The JSON may be an object or an array here; the parser gets it as it came.
std::any applications(const QZServiceAnswer& a) {
  if (!a.valid || !a.json) return {};
  if (auto list = ServiceClientActionHanderH::parserWithClass<QZCompositeParser>()->parseAsClientApplications(*a.json)) return list;
  return {};
}

std::any versionUpdates(const QZServiceAnswer& a) {
  const platform::Value* object = a.validObject();
  if (!object) return {};
  if (auto updates = ServiceClientActionHanderH::parserWithClass<QZCompositeParser>()->parseAsAppVersionUpdates(*object)) return updates;
  return {};
}

// Read without the status test, as the server may answer it beside an error.
std::any accessParameter(const QZServiceAnswer& a) {
  if (!a.json || !a.json->is_object()) return {};
  const platform::Value* v = platform::find(*a.json, "auth_param");
  // A missing or non-string value gives nothing, so a result that is present is a std::string.
  if (!v || !v->is_string()) return {};
  return v->get<std::string>();
}

}  // namespace

const std::vector<QZServiceActionRow>& QZServiceClientActionHander::actionTable() {
  // "checkUpdates" has no suffix, so this table sets no URL path for it. Rows with the reader
  // "nothing" still finish the invoker, with an empty result, whereas "uploadCrashReport" has no
  // queue and stops before any request is made.
  static const std::vector<ServiceClientActionHanderRow> rows = {
      {"uploadCrashReport", ServiceClientActionHanderQ::None, 0, nullptr, nullptr},
      {"shareUpdates", ServiceClientActionHanderQ::Send, 3, "client/share_client_update.json", nothing},
      {"checkUpdates", ServiceClientActionHanderQ::Receive, 0, nullptr, versionUpdates},
      {"storeDevice", ServiceClientActionHanderQ::Send, 1, "client/store_device.json", nothing},
      {"removeDevice", ServiceClientActionHanderQ::Send, 1, "client/remove_device.json", nothing},
      {"userApplications", ServiceClientActionHanderQ::Receive, 3, "client/user_applications.json", applications},
      {"applicationAccessToken", ServiceClientActionHanderQ::Receive, 3, "client/fire_invoke_url.json", accessParameter},
  };
  return rows;
}

std::shared_ptr<QZServiceClientActionHander> QZServiceClientActionHander::init() {
  auto h = std::make_shared<QZServiceClientActionHander>();
  h->registerActionTable(actionTable());
  return h;
}
