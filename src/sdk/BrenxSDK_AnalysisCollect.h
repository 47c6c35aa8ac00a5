#pragma once
// Usage events of the device SDK as tagged analytics records for the hybrid
// runtime's analytics logger. Never fails towards its caller: a record that
// cannot be built is reported in one log line and not sent.
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class BrenxSDK_AnalysisCollect {
 public:
  static constexpr const char* kTag = "AnalysisCollectTAG";
  static constexpr const char* kAppStartTag = "AppStartTAG";
  static constexpr const char* kAppRetainTimeTag = "AppRetainTimeTAG";
  static constexpr const char* kPageAccessTag = "PageAccessTAG";
  static constexpr const char* kEventTag = "EventTAG";
  static constexpr const char* kUserLoginInfoTag = "UserLoginInfoTAG";
  static constexpr const char* kNetworkCarrierTag = "NetworkCarrierTAG";
  static constexpr const char* kSdkAnalyticsTag = "sdkAnalytics";
  static constexpr const char* kActivityKey = "_activity";

  static std::shared_ptr<BrenxSDK_AnalysisCollect> init();

  void enable();
  void disable();

  void appStartRecordTime();
  void pageStartRecordTime(const std::optional<std::string>& pageName);

  void appStartLog();
  void appRetainTimeLog();
  void pageRetainTimeLog();
  void accessPageLog(const std::optional<std::string>& pageName);
  void eventLog(const std::optional<std::string>& eventName);
  void userInfoLog(const std::optional<platform::Value>& metadata);
  void networkCarrierLog();
  void sdkUsedCountSDKVersion(const std::optional<std::string>& sdkName, const std::optional<std::string>& sdkVersion);

  // The common sending step: "_activity" added, logged, sent.
  void analysisLogSendMetaData(const std::string& tag, platform::Value metadata);
  // The metadata with "_activity"; a metadata that is not a dictionary
  // cannot take it and goes on unchanged after an error line.
  platform::Value setMetaDataObj(platform::Value metadata);
  std::optional<std::string> getProvidersName() const;
  static bool validateAnalysisData(const std::optional<std::string>& tag, const std::optional<platform::Value>& metadata);

  void reportErrors(const std::string& error) const;
  void reportErrorsString(const std::string& error) const { reportErrors(error); }

  const std::string& TAG() const { return tag_; }
  const std::string& appName() const { return appName_; }
  const std::string& appVersion() const { return appVersion_; }
  const std::string& defaultAppActivity() const { return defaultAppActivity_; }
  double appStartTime() const { return appStartTime_; }
  double pageStartTime() const { return pageStartTime_; }
  const std::string& pageName() const { return pageName_; }

 private:
  BrenxSDK_AnalysisCollect() = default;
  std::string tag_ = kTag;
  std::string appName_;
  std::string appVersion_;
  std::string defaultAppActivity_;
  double appStartTime_ = 0;
  double pageStartTime_ = 0;
  std::string pageName_;
};
