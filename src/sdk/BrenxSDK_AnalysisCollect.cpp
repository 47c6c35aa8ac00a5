/*
 * Turns usage events into tagged metadata records and hands them to the shared analytics logger.
 * The log methods check or build their fields, then pass through analysisLogSendMetaData, which
 * adds the activity name and asks the logger to send at once. The two retain-time methods depend
 * on state: the matching start method has to run earlier on the same object. Of the log methods,
 * only sdkUsedCountSDKVersion switches the logger on by itself.
 */
#include "sdk/BrenxSDK_AnalysisCollect.h"

#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/web/AnalyticsLogger.h"

#include <cmath>
#include <cstdio>

using platform::Value;

namespace {

// Seconds since 1 January 2001, as the records count them.
double nowSinceReference() { return platform::Date::now().timeIntervalSinceReferenceDate(); }

std::string fixed(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return buf;
}

}  // namespace

std::shared_ptr<BrenxSDK_AnalysisCollect> BrenxSDK_AnalysisCollect::init() {
  auto c = std::shared_ptr<BrenxSDK_AnalysisCollect>(new BrenxSDK_AnalysisCollect());
  const Value& info = platform::Bundle::mainBundle()->infoDictionary();
  if (const Value* v = platform::find(info, "CFBundleIdentifier"); v && v->is_string()) c->appName_ = v->get<std::string>();
  if (const Value* v = platform::find(info, "CFBundleVersion"); v && v->is_string()) c->appVersion_ = v->get<std::string>();
  // Identifier and version are joined with nothing between: "com.app" and "12" give
  // "com.app12_activity". A missing one counts as empty text.
  c->defaultAppActivity_ = c->appName_ + c->appVersion_ + "_activity";
  return c;
}

// Acts on the shared logger, so it reaches every user of that logger, not this object alone.
void BrenxSDK_AnalysisCollect::enable() { platform::web::AnalyticsLogger::shared().enable(); }
void BrenxSDK_AnalysisCollect::disable() { platform::web::AnalyticsLogger::shared().disable(); }

void BrenxSDK_AnalysisCollect::appStartRecordTime() { appStartTime_ = std::floor(nowSinceReference()); }

void BrenxSDK_AnalysisCollect::pageStartRecordTime(const std::optional<std::string>& pageName) {
  pageStartTime_ = std::floor(nowSinceReference());
  // One page is timed at a time: a new start replaces both time and name, and pageRetainTimeLog
  // reports the latest.
  pageName_ = pageName.value_or("");
}

void BrenxSDK_AnalysisCollect::appStartLog() {
  platform::Locale locale = platform::Locale::current();
  analysisLogSendMetaData(kAppStartTag, {{"nationality", locale.countryCode()}, {"language", locale.languageCode()}});
}

void BrenxSDK_AnalysisCollect::appRetainTimeLog() {
  // Both ends are cut to whole seconds: a start at 100.9 and an end at 160.2 give 160 - 100 = 60,
  // sent as "60.000000". If appStartRecordTime has not run, the start is 0 and the result counts
  // from 2001.
  double retained = std::floor(nowSinceReference()) - appStartTime_;
  analysisLogSendMetaData(kAppRetainTimeTag, {{"appRetainTime", fixed(retained)}});
}

void BrenxSDK_AnalysisCollect::pageRetainTimeLog() {
  double retained = nowSinceReference() - pageStartTime_;
  analysisLogSendMetaData(kAppRetainTimeTag, {{"pageRetainTime", fixed(retained)}, {"pageName", pageName_}});
}

void BrenxSDK_AnalysisCollect::accessPageLog(const std::optional<std::string>& pageName) {
  if (!pageName) return reportErrors("pageName is nil");
  analysisLogSendMetaData(kPageAccessTag, {{"pageName", *pageName}});
}

void BrenxSDK_AnalysisCollect::eventLog(const std::optional<std::string>& eventName) {
  if (!eventName) return reportErrors("eventName is nil");
  analysisLogSendMetaData(kEventTag, {{"eventName", *eventName}});
}

void BrenxSDK_AnalysisCollect::userInfoLog(const std::optional<Value>& metadata) {
  // An absent value and a JSON null are both refused; an array or a text passes and goes out
  // without the activity field.
  if (!metadata || metadata->is_null()) {
    platform::log::error(tag_, "TAG: " + tag_ + ", error: userInfoMeta is nil");
    return;
  }
  analysisLogSendMetaData(kUserLoginInfoTag, *metadata);
}

void BrenxSDK_AnalysisCollect::networkCarrierLog() {
  std::optional<std::string> carrier = getProvidersName();
  if (!carrier) return reportErrors("carrierName is nil");
  analysisLogSendMetaData(kNetworkCarrierTag, {{"carrierName", *carrier}});
}

void BrenxSDK_AnalysisCollect::sdkUsedCountSDKVersion(const std::optional<std::string>& sdkName,
                                                       const std::optional<std::string>& sdkVersion) {
  if (!sdkName) return reportErrors("sdkName is nil");
  if (!sdkVersion) return reportErrors("sdkVersion is nil");
  // Comes after both checks, so a refused call leaves the logger as it was, and before the record,
  // so that the logger is on when the record reaches it.
  enable();
  analysisLogSendMetaData(kSdkAnalyticsTag, {{"sdkName", *sdkName}, {"sdkVersion", *sdkVersion}});
}

void BrenxSDK_AnalysisCollect::analysisLogSendMetaData(const std::string& tag, Value metadata) {
  Value withActivity = setMetaDataObj(std::move(metadata));
  platform::web::AnalyticsLogger& logger = platform::web::AnalyticsLogger::shared();
  logger.logTagMetadata(tag, withActivity);
  logger.send();
}

Value BrenxSDK_AnalysisCollect::setMetaDataObj(Value metadata) {
  if (!metadata.is_object()) {
    reportErrors("metaData cannot take " + std::string(kActivityKey));
    return metadata;
  }
  // Overwrites an "_activity" entry the caller may have put in.
  metadata[kActivityKey] = defaultAppActivity_;
  platform::log::debug(tag_, "metaDataObj to upload is " + platform::describe(metadata));
  return metadata;
}

std::optional<std::string> BrenxSDK_AnalysisCollect::getProvidersName() const {
  std::string name = platform::device::Device::currentDevice().facts().carrier.carrierName;
  // An empty name counts as no carrier, which makes networkCarrierLog report an error and send
  // nothing.
  if (name.empty()) return std::nullopt;
  return name;
}

bool BrenxSDK_AnalysisCollect::validateAnalysisData(const std::optional<std::string>& tag,
                                                     const std::optional<Value>& metadata) {
  if (tag) return true;
  return metadata && metadata->is_object() && !metadata->empty();
}

void BrenxSDK_AnalysisCollect::reportErrors(const std::string& error) const {
  platform::log::error(tag_, "TAG: " + tag_ + ", error:" + error + ",");
}
