/*
 * Lays a property list over a set of facts, field by field. applyOverrides walks the known keys
 * and hands each to the `read` overload chosen by the field's type, which writes the field only
 * when the value fits. Keys it does not know are passed over without a warning. Nothing is put
 * back to a default first, so calls stack and the last one to name a key wins.
 */
#include "platform/device/DeviceFacts.h"

#include "platform/core/Log.h"

namespace platform::device {
namespace {

constexpr const char* kDeviceFactsTag = "DeviceFacts";

void wrongType(const std::string& key) { log::warning(kDeviceFactsTag, "ignoring \"" + key + "\": wrong type"); }

// The overloads share one rule: a missing key leaves `out` alone silently, a wrong type leaves it
// alone with a warning.
void read(const Value& dict, const std::string& key, std::string& out) {
  const Value* v = find(dict, key);
  if (!v) return;
  if (v->is_string()) out = v->get<std::string>();
  else wrongType(key);
}

void read(const Value& dict, const std::string& key, double& out) {
  const Value* v = find(dict, key);
  if (!v) return;
  if (v->is_number()) out = v->get<double>();
  else wrongType(key);
}

void read(const Value& dict, const std::string& key, int& out) {
  const Value* v = find(dict, key);
  if (!v) return;
  if (v->is_number()) out = intOf(*v);
  else wrongType(key);
}

// Numbers are taken as well as booleans; the numeric overloads, in contrast, refuse a boolean.
void read(const Value& dict, const std::string& key, bool& out) {
  const Value* v = find(dict, key);
  if (!v) return;
  if (v->is_boolean() || v->is_number()) out = boolOf(*v);
  else wrongType(key);
}

// The new list replaces the old one whole. Items that are not strings are skipped with a warning:
// ["tel", 5, "sms"] gives "tel" and "sms". An empty array clears the field.
void read(const Value& dict, const std::string& key, std::vector<std::string>& out) {
  const Value* v = find(dict, key);
  if (!v) return;
  if (!v->is_array()) return wrongType(key);
  std::vector<std::string> list;
  for (const Value& item : *v) {
    if (item.is_string()) list.push_back(item.get<std::string>());
    else wrongType(key + " item");
  }
  out = std::move(list);
}

// Null means there is nothing to apply, whether the key is missing or its value has the wrong
// type. The pointer refers into `dict`, so it must not outlive it.
const Value* dictionary(const Value& dict, const std::string& key) {
  const Value* v = find(dict, key);
  if (v && !v->is_object()) {
    wrongType(key);
    return nullptr;
  }
  return v;
}

}  // namespace

void DeviceFacts::applyOverrides(const Value& plist) {
  if (!plist.is_object()) {
    log::warning(kDeviceFactsTag, "facts are not a dictionary; keeping the defaults");
    return;
  }
  read(plist, "name", name);
  read(plist, "model", model);
  read(plist, "localizedModel", localizedModel);
  read(plist, "systemName", systemName);
  read(plist, "systemVersion", systemVersion);
  read(plist, "foundationVersionNumber", foundationVersionNumber);
  read(plist, "machine", machine);
  read(plist, "userInterfaceIdiom", userInterfaceIdiom);
  read(plist, "screenPixelHeight", screenPixelHeight);
  if (const Value* c = dictionary(plist, "carrier")) {
    read(*c, "carrierName", carrier.carrierName);
    read(*c, "mobileCountryCode", carrier.mobileCountryCode);
    read(*c, "mobileNetworkCode", carrier.mobileNetworkCode);
    read(*c, "isoCountryCode", carrier.isoCountryCode);
    read(*c, "allowsVOIP", carrier.allowsVOIP);
  }
  if (const Value* l = dictionary(plist, "location")) {
    read(*l, "latitude", location.latitude);
    read(*l, "longitude", location.longitude);
    read(*l, "altitude", location.altitude);
    read(*l, "horizontalAccuracy", location.horizontalAccuracy);
    // Unlike the other facts, the address is replaced whole: one that holds only "City" drops the
    // default "Name", "Street" and the rest.
    if (const Value* a = dictionary(*l, "address")) location.address = *a;
  }
  read(plist, "networkStatus", networkStatus);
  read(plist, "installedApplicationSchemes", installedApplicationSchemes);
  read(plist, "canMakeCalls", canMakeCalls);
  read(plist, "canSendText", canSendText);
  read(plist, "canSendMail", canSendMail);
  read(plist, "remoteNotificationsAvailable", remoteNotificationsAvailable);
  read(plist, "macInterface", macInterface);
}

}  // namespace platform::device
