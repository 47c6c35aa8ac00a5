/*
 * Turns the chosen departments into the answer for a page, either as bare ids or as ids with
 * names, in the order given.
 */
#include "contacts/QZChooseOrganizationViewControllerJSBridgeDelegate.h"

// Null entries are left out; an empty choice still answers success, with an empty list.
platform::Value QZChooseOrganizationViewControllerJSBridgeDelegate::selectOrgAnswer(const Departments& chosen) {
  platform::Value ids = platform::Value::array();
  for (const auto& d : chosen)
    if (d) ids.push_back(d->orgId());
  return {{"success", "true"}, {"data", {{"orgids", ids}}}};
}

platform::Value QZChooseOrganizationViewControllerJSBridgeDelegate::selectDeptsAnswer(const Departments& chosen) {
  platform::Value persons = platform::Value::array();
  for (const auto& d : chosen)
    if (d) persons.push_back({{"orgId", d->orgId()}, {"name", d->orgName()}});
  return {{"success", "true"}, {"data", {{"persons", persons}}}};
}
