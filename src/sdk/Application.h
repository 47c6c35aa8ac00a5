#pragma once
// The device SDK's application information: the SDK configuration, the
// device and bundle facts, the client id, small values in the user defaults
// and file access. Each SDK service makes one for its own SDK name.
// (In its own namespace, apart from the platform's application object.)
#include "platform/core/Data.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BrenxSDK_AnalysisCollect;

namespace sdk {

class Application {
 public:
  static constexpr const char* kCommonConfigName = "BrenxSDK";
  static constexpr const char* kConfigType = "plist";
  static constexpr const char* kAppNameKey = "BrenxAPPName";
  static constexpr const char* kSdkVersionKey = "SDK_Version";
  static constexpr const char* kFileServiceURLKey = "BrenxSDK_FileService_ServerURL";

  // The fields filled, without an SDK name and without an analytics report.
  static std::shared_ptr<Application> init();
  // `init`, then the name is kept and the SDK's use reported.
  static std::shared_ptr<Application> initWithSDKName(const std::string& sdkName);

  void sdkUsedCount(const std::string& sdkName);
  void getApplicationInfo();

  // The middle 16 of the 32 upper-case hex digits of MD5("<deviceID>_<appName>").
  std::string getMD5ClientID() const;
  static std::string MD5upper(const std::string& text);

  // "BrenxSDK.plist" first; the SDK-named file only when that one exists
  // and lacks the key. Read anew on every call.
  std::optional<platform::Value> getSDKConfigValueByKey(const std::string& key) const;
  // The text value split at every colon; nothing when absent or not a text.
  std::optional<std::vector<std::string>> getCommonConfigValueByKey(const std::string& key) const;
  // Splits at every ":" (not at commas, whatever the name says); "" gives {""}.
  static std::vector<std::string> parseCommaList(const std::string& text);

  // The user default as text (numbers as their text), or nothing.
  std::optional<std::string> getUserInofByKey(const std::string& key) const;
  // Nothing removes the key.
  void setUserInfoValueByKey(const std::optional<platform::Value>& value, const std::string& key);

  void reportErrors(const std::string& error) const;
  void reportErrorsString(const std::string& error) const { reportErrors(error); }

  // File and date utilities of the SDK.
  static std::string getDocumentDicPath();
  static std::string getCachesPath();
  // The name is appended to the Documents path as it is: it must begin with "/".
  static bool isFileExist(const std::string& name);
  // The file at "<Documents>/<relative path>"; nothing when missing or when
  // the path would lead outside the Documents folder.
  static std::optional<platform::Data> getDataFormDocumentFilePath(const std::string& relativePath);
  // Every "file://" is removed before reading.
  static std::optional<platform::Data> getDataByFullFilePath(const std::string& path);
  static bool isFullPathFilePath(const std::string& path);
  static std::optional<std::string> getResoureOfFileExtension(const std::string& name, const std::string& extension);
  // "yyyy-MM-dd" of today plus `days` calendar days, in the device's zone.
  static std::string getExpireDay(int days);
  std::optional<platform::Data> applicationDataFromFile(const std::string& resourceName) const;

  const std::optional<std::string>& sdk_name() const { return sdk_name_; }
  const std::string& deviceID() const { return deviceID_; }
  const std::string& systemVersion() const { return systemVersion_; }
  const std::string& systemModel() const { return systemModel_; }
  const platform::Value& infoPlist() const { return infoPlist_; }
  const std::string& appName() const { return appName_; }
  const std::string& appVersion() const { return appVersion_; }
  const std::optional<std::string>& BrenxAPPName() const { return BrenxAPPName_; }
  const std::shared_ptr<BrenxSDK_AnalysisCollect>& analysisSDK() const { return analysisSDK_; }

 private:
  Application() = default;
  std::optional<std::string> sdk_name_;
  std::string deviceID_;
  std::string systemVersion_;
  std::string systemModel_;
  platform::Value infoPlist_ = platform::Value::object();
  std::string appName_;
  std::string appVersion_;
  std::optional<std::string> BrenxAPPName_;
  std::shared_ptr<BrenxSDK_AnalysisCollect> analysisSDK_;
};

}  // namespace sdk
