/*
 * Gathers device, bundle and configuration facts when an object is made and serves them to an SDK
 * service, with helpers for stored values, files and dates. The two factories share one path: init
 * fills the fields, and initWithSDKName then adds the name and reports the SDK's use.
 * Configuration goes through getSDKConfigValueByKey, whose second source opens only once the name
 * is set, so the order of those steps decides what a lookup can see. Lookups that find nothing
 * answer with an empty optional.
 */
#include "sdk/Application.h"

#include "platform/core/AppHome.h"
#include "platform/core/Bundle.h"
#include "platform/core/Calendar.h"
#include "platform/core/Crypto.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Log.h"
#include "platform/core/Path.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/Device.h"
#include "sdk/BrenxSDK_AnalysisCollect.h"

#include <cctype>
#include <filesystem>

using platform::Value;

namespace sdk {
namespace {

constexpr const char* kReportTag = "sdkAnalytics";
constexpr const char* kFileScheme = "file://";

// Keeps two failures apart: no file gives nothing, while a file that cannot be read as a
// dictionary gives an empty one. getSDKConfigValueByKey relies on this, as it stops at a missing
// common file but goes on from an empty one.
std::optional<Value> configDictionary(const std::string& name) {
  auto path = platform::Bundle::mainBundle()->pathForResource(name, Application::kConfigType);
  if (!path) return std::nullopt;
  auto plist = platform::PropertyList::readFile(*path);
  if (!plist || !plist->is_object()) return Value::object();  // there, but not a dictionary
  return plist;
}

std::string textField(const Value& info, const char* key) {
  const Value* v = platform::find(info, key);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

bool isFile(const std::string& path) {
  // With the error code argument, a failed lookup answers false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::shared_ptr<Application> Application::init() {
  auto app = std::shared_ptr<Application>(new Application());
  // Runs while sdk_name_ is still empty, so at this point BrenxAPPName_ can come only from the
  // common file, not from the SDK-named one.
  app->getApplicationInfo();
  return app;
}

std::shared_ptr<Application> Application::initWithSDKName(const std::string& sdkName) {
  auto app = init();
  // Must precede sdkUsedCount, whose version lookup falls back to the file of this name.
  app->sdk_name_ = sdkName;
  app->sdkUsedCount(sdkName);
  return app;
}

void Application::sdkUsedCount(const std::string& sdkName) {
  analysisSDK_ = BrenxSDK_AnalysisCollect::init();
  std::optional<std::string> version;
  // Without a version the collector still gets the call, but it logs an error line and sends no
  // record.
  if (auto v = getSDKConfigValueByKey(kSdkVersionKey)) version = platform::textOf(*v);
  analysisSDK_->sdkUsedCountSDKVersion(sdkName, version);
}

void Application::getApplicationInfo() {
  auto& device = platform::device::Device::currentDevice();
  deviceID_ = device.identifierForVendor();
  systemVersion_ = device.systemVersion();
  systemModel_ = device.model();
  infoPlist_ = platform::Bundle::mainBundle()->infoDictionary();
  appName_ = textField(infoPlist_, "CFBundleIdentifier");
  appVersion_ = textField(infoPlist_, "CFBundleVersion");
  BrenxAPPName_.reset();
  if (auto v = getSDKConfigValueByKey(kAppNameKey); v && v->is_string()) BrenxAPPName_ = v->get<std::string>();
}

std::string Application::getMD5ClientID() const { return MD5upper(deviceID_ + "_" + appName_); }

std::string Application::MD5upper(const std::string& text) {
  std::string hex = platform::crypto::md5(text).hex();
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Keeps digits 9 to 24: for "abc", 900150983CD24FB0D6963F7D28E17F72 becomes 3CD24FB0D6963F7D.
  return hex.substr(8, 16);
}

std::optional<Value> Application::getSDKConfigValueByKey(const std::string& key) const {
  auto common = configDictionary(kCommonConfigName);
  if (!common) return std::nullopt;
  // A key in the common file hides the same key in the SDK's own file, even when its value has a
  // type the caller cannot use.
  if (const Value* v = platform::find(*common, key)) return *v;
  if (!sdk_name_) return std::nullopt;
  auto own = configDictionary(*sdk_name_);
  if (!own) return std::nullopt;
  if (const Value* v = platform::find(*own, key)) return *v;
  return std::nullopt;
}

std::optional<std::vector<std::string>> Application::getCommonConfigValueByKey(const std::string& key) const {
  auto v = getSDKConfigValueByKey(key);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    reportErrorsString("configuration value of " + key + " is not a text");
    return std::nullopt;
  }
  return parseCommaList(v->get<std::string>());
}

std::vector<std::string> Application::parseCommaList(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t colon = text.find(':', start);
    // Empty parts are kept: "a::b" gives "a", "", "b", and "a:" gives "a", "". The last part is
    // pushed before the loop ends.
    parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return parts;
}

std::optional<std::string> Application::getUserInofByKey(const std::string& key) const {
  return platform::UserDefaults::standardUserDefaults()->stringForKey(key);
}

void Application::setUserInfoValueByKey(const std::optional<Value>& value, const std::string& key) {
  platform::UserDefaults::standardUserDefaults()->setObjectForKey(value, key);
}

void Application::reportErrors(const std::string& error) const {
  std::string line = "TAG: ";
  line.append(kReportTag).append(", error:").append(error).append(",");
  platform::log::error(kReportTag, line);
}

std::string Application::getDocumentDicPath() {
  return platform::AppHome::expandTilde(platform::AppHome::searchPath(platform::SearchPathDirectory::Document).at(0));
}

std::string Application::getCachesPath() {
  return platform::AppHome::searchPath(platform::SearchPathDirectory::Caches).at(0);
}

bool Application::isFileExist(const std::string& name) { return isFile(getDocumentDicPath() + name); }

std::optional<platform::Data> Application::getDataFormDocumentFilePath(const std::string& relativePath) {
  // The path may come from a page: it must stay inside Documents.
  auto path = platform::path::joinInside(getDocumentDicPath(), relativePath);
  if (!path) {
    platform::log::warning(kReportTag, "a document path outside the Documents folder was refused");
    return std::nullopt;
  }
  if (!isFile(*path)) return std::nullopt;
  return platform::Data::dataWithContentsOfFile(*path);
}

std::optional<platform::Data> Application::getDataByFullFilePath(const std::string& path) {
  std::string plain = path;
  for (size_t at; (at = plain.find(kFileScheme)) != std::string::npos;) plain.erase(at, std::char_traits<char>::length(kFileScheme));
  if (!isFile(plain)) return std::nullopt;
  return platform::Data::dataWithContentsOfFile(plain);
}

// True for folders as well, where isFileExist takes regular files alone.
bool Application::isFullPathFilePath(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::optional<std::string> Application::getResoureOfFileExtension(const std::string& name, const std::string& extension) {
  return platform::Bundle::mainBundle()->pathForResource(name, extension);
}

std::string Application::getExpireDay(int days) {
  platform::Calendar calendar;
  // Counting calendar days from the start of today, not adding 24-hour spans to the present time,
  // keeps the date right across clock changes: 31 January plus 1 is 1 February. If the calendar
  // cannot add, today's date is returned.
  platform::Date today = calendar.startOfDay(platform::Date::now());
  platform::Date expiry = calendar.dateByAddingUnit(platform::kCalendarUnitDay, days, today).value_or(today);
  platform::DateFormatter formatter("yyyy-MM-dd");
  return formatter.stringFromDate(expiry);
}

std::optional<platform::Data> Application::applicationDataFromFile(const std::string& resourceName) const {
  auto path = platform::Bundle::mainBundle()->pathForResource(resourceName, "");
  if (!path) return std::nullopt;
  return platform::Data::dataWithContentsOfFile(*path);
}

}  // namespace sdk
