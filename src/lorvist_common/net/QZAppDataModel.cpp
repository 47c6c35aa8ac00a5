/*
 * Builds app records from dictionaries in two dialects, the second for data from the web. Both
 * return null for a non-dictionary and read most keys through small helpers that leave a field
 * unchanged when its value is absent or unusable. The first turns the two ids into whole-number
 * text. The web one reads them as text, limits type and action mode to ranges, and ends with rules
 * that override values read earlier, so those must stay last.
 */
#include "lorvist_common/net/QZAppDataModel.h"

#include "foundation/NSDictionary+QZ_Additions.h"

#include <cmath>
#include <cstdio>

using platform::Value;

namespace {

// The text of a text or a number; nothing for other kinds.
std::optional<std::string> textOf(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  // Integers print in full here; the float branch would round beyond 15 significant digits.
  if (v.is_number_integer()) return v.dump();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    char text[64];
    // Fifteen significant digits give 0.1 as "0.1" and 3.0 as "3", while 1e20 becomes "1e+20".
    std::snprintf(text, sizeof text, "%.15g", d);
    return std::string(text);
  }
  if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
  return std::nullopt;
}

// Folds a missing key and a JSON null into one null pointer.
const Value* present(const Value& dict, const char* key) {
  const Value* v = PUXRecordReading::presentValue(dict, key);
  return QZAppDataModel::testNullAndNil(v) ? v : nullptr;
}

void readText(const Value& dict, const char* key, std::optional<std::string>& field) {
  if (const Value* v = present(dict, key))
    if (auto text = textOf(*v)) field = *text;
}

// The decimal text of the whole number of a number or numeric text.
void readWholeNumber(const Value& dict, const char* key, std::optional<std::string>& field) {
  const Value* v = present(dict, key);
  // Booleans are refused, so true does not become the id "1".
  if (!v || !PUXRecordReading::holdsNumberValue(*v) || v->is_boolean()) return;
  // Integers skip the double, which holds every whole number exactly only up to 2^53.
  if (v->is_number_integer()) {
    field = std::to_string(v->get<long long>());
    return;
  }
  const double d = NSDictionary_QZ_Additions::doubleForKey(dict, key);
  // The bound stays below the long long maximum of about 9.22e18, because casting a larger double
  // is undefined. The cast then drops the fraction: 12.7 gives "12".
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return;
  field = std::to_string(static_cast<long long>(d));
}

// An integer within [low, high]; other values leave the field.
void readIntIn(const Value& dict, const char* key, int low, int high, int& field) {
  const Value* v = present(dict, key);
  if (!v || !PUXRecordReading::holdsNumberValue(*v)) return;
  const int n = NSDictionary_QZ_Additions::intForKey(dict, key);
  // A value outside the range is dropped, not clamped: with 1 to 5, a 7 keeps the previous value.
  if (n >= low && n <= high) field = n;
}

}  // namespace

bool QZAppDataModel::testNullAndNil(const Value* value) { return value && !value->is_null(); }

std::shared_ptr<QZAppDataModel> QZAppDataModel::initWithDictionary(const Value& dict) {
  if (!PUXRecordReading::dictionaryOf(dict)) return nullptr;
  auto app = init();
  readText(dict, "classifyId", app->classifyId());
  readText(dict, "classifyName", app->classifyName());
  PUXRecordReading::applyInt(dict, "appType", app->appType());
  readText(dict, "appName", app->appName());
  readWholeNumber(dict, "appId", app->appID());
  readWholeNumber(dict, "appClientId", app->appClientID());
  readText(dict, "appDesc", app->appDesc());
  readText(dict, "appLogo", app->appLogo());
  readText(dict, "downloadURL", app->downloadURL());
  readText(dict, "appClientSchema", app->appClientSchema());
  readText(dict, "appClientVersion", app->appClientVersion());
  readText(dict, "versionInfo", app->versionInfo());
  readText(dict, "detailURL", app->detailURL());
  readText(dict, "versionUpdateTime", app->versionUpdateTime());
  readText(dict, "webURL", app->webURL());
  readText(dict, "pid", app->pid());
  return app;
}

std::shared_ptr<QZAppDataModel> QZAppDataModel::initWithDictionaryFromWeb(const Value& dict) {
  if (!PUXRecordReading::dictionaryOf(dict)) return nullptr;
  auto app = init();
  readText(dict, "classifyId", app->classifyId());
  readText(dict, "classifyName", app->classifyName());
  readIntIn(dict, "appType", 1, 5, app->appType());
  readText(dict, "appName", app->appName());
  readText(dict, "appId", app->appID());
  readText(dict, "appClientId", app->appClientID());
  readText(dict, "appDesc", app->appDesc());
  readText(dict, "appLogo", app->appLogo());
  readText(dict, "downloadURL", app->downloadURL());
  readText(dict, "appClientSchema", app->appClientSchema());
  readText(dict, "appClientVersion", app->appClientVersion());
  readText(dict, "versionInfo", app->versionInfo());
  readText(dict, "detailURL", app->detailURL());
  readText(dict, "versionUpdateTime", app->versionUpdateTime());
  // This dialect spells the key "webUrl", the other "webURL".
  readText(dict, "webUrl", app->webURL());
  readText(dict, "pid", app->pid());
  readIntIn(dict, "appActionMode", 1, 4, app->appActionMode());
  readText(dict, "packageName", app->packageName());
  // An absent key leaves deleteAble alone instead of writing "No".
  if (present(dict, "deleted")) app->setDeleteAble(NSDictionary_QZ_Additions::boolForKey(dict, "deleted") ? "Yes" : "No");
  // The later rules win: a pid makes the type 5, an id makes the client id.
  if (app->pid()) app->setAppType(kPidApp);
  // An appId of "1012" gives the client id "101200", replacing an appClientId read above. The pid
  // rule before it tests for a value, not for content, so an empty pid text also sets the type.
  if (app->appID() && present(dict, "appId")) app->setAppClientID(*app->appID() + "00");
  return app;
}
