/*
 * Builds an application record from a dictionary, turning its two ids into whole-number texts and
 * keeping the source dictionary beside the parsed fields.
 */
#include "lorvist_common/net/BaseAppDataModel.h"

#include "foundation/NSDictionary+QZ_Additions.h"

#include <cmath>
#include <cstdio>

using namespace PUXRecordReading;

namespace {

// "%.0f" of the number or numeric text.
void applyWholeNumberText(const platform::Value& dict, const std::string& key, std::optional<std::string>& field) {
  const platform::Value* v = presentValue(dict, key);
  if (!v || !holdsNumberValue(*v)) return;
  double number = NSDictionary_QZ_Additions::doubleForKey(dict, key);
  // Infinity and NaN would print as words, so the field keeps its former value.
  if (!std::isfinite(number)) return;
  // The longest finite double prints as 309 digits and a sign, which fits; 1234.0 becomes "1234".
  char text[512];
  std::snprintf(text, sizeof text, "%.0f", number);
  field = text;
}

}  // namespace

std::shared_ptr<BaseAppDataModel> BaseAppDataModel::initWithDictionary(const platform::Value& dict) {
  if (!dictionaryOf(dict)) return nullptr;
  auto app = std::make_shared<BaseAppDataModel>();
  applyWholeNumberText(dict, "appId", app->appID());
  applyWholeNumberText(dict, "appClientId", app->appClientID());
  applyText(dict, "appName", app->appName());
  applyText(dict, "appLogo", app->appLogo());
  applyInt(dict, "appType", app->appType());
  applyText(dict, "appDesc", app->appDescribe());
  app->setData(dict);
  return app;
}
