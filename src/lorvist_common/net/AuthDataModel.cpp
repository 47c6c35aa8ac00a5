/*
 * Reads an authentication answer into a record and makes sure the server URL carries a scheme.
 */
#include "lorvist_common/net/AuthDataModel.h"

#include <cctype>

using namespace PUXRecordReading;

namespace {
constexpr std::string_view kSchemePrefix = "http";
constexpr const char* kDefaultScheme = "http://";
}  // namespace

std::shared_ptr<AuthDataModel> AuthDataModel::init() { return std::make_shared<AuthDataModel>(); }

std::shared_ptr<AuthDataModel> AuthDataModel::initWithDictionary(const platform::Value& dict) {
  auto auth = init();
  if (!dictionaryOf(dict)) return auth;
  applyText(dict, "welcome", auth->welcome());
  if (const Value* url = presentValue(dict, "url"); url && url->is_string()) auth->setUrl(checkURL(url->get<std::string>()));
  applyInt(dict, "security", auth->security());
  applyText(dict, "customerName", auth->customerName());
  applyText(dict, "authToken", auth->authToken());
  if (const Value* params = presentValue(dict, "params"); params && params->is_object()) auth->setParams(*params);
  applyInt(dict, "appId", auth->appId());
  applyText(dict, "loginUser", auth->loginUser());
  applyText(dict, "instanceName", auth->instanceName());
  applyText(dict, "jxOpen", auth->jxOpen());
  return auth;
}

std::string AuthDataModel::checkURL(const std::string& url) {
  bool hasScheme = url.size() >= kSchemePrefix.size();
  for (size_t i = 0; hasScheme && i < kSchemePrefix.size(); ++i) {
    hasScheme = std::tolower(static_cast<unsigned char>(url[i])) == kSchemePrefix[i];
  }
  return hasScheme ? url : kDefaultScheme + url;
}
