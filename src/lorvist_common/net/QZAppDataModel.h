#pragma once
// An application-centre entry: a native application (scheme, version,
// download address), a web application (type 2, a web address) or one known
// by its pid (type 5). Read from a server answer or from a page's
// description; as the personal application rows keep it.
#include "lorvist_common/net/PUXBaseDataModel.h"

class QZAppDataModel : public PUXBaseDataModel {
 public:
  // Type 2: a web application; type 5: an application known by its pid.
  static constexpr int kWebApp = 2;
  static constexpr int kPidApp = 5;

  static std::shared_ptr<QZAppDataModel> init() { return std::make_shared<QZAppDataModel>(); }
  // No record for a missing or null dictionary; each key on its own, a
  // missing or null one leaves its default.
  static std::shared_ptr<QZAppDataModel> initWithDictionary(const platform::Value& dict);
  // A page's description: "webUrl", "appActionMode", "packageName",
  // "deleted"; the type only 1 to 5 and 5 with a pid; the client id the
  // application id followed by "00" when the id is there.
  static std::shared_ptr<QZAppDataModel> initWithDictionaryFromWeb(const platform::Value& dict);
  // YES when the value is there and is not the null value.
  static bool testNullAndNil(const platform::Value* value);

  PUX_PROPERTY(std::optional<std::string>, classifyId, setClassifyId);
  PUX_PROPERTY(std::optional<std::string>, classifyName, setClassifyName);
  PUX_PROPERTY(int, appType, setAppType) = 0;
  PUX_PROPERTY(std::optional<std::string>, appName, setAppName);
  PUX_PROPERTY(std::optional<std::string>, appID, setAppID);
  PUX_PROPERTY(std::optional<std::string>, appClientID, setAppClientID);
  PUX_PROPERTY(std::optional<std::string>, appDesc, setAppDesc);
  PUX_PROPERTY(std::optional<std::string>, appLogo, setAppLogo);
  PUX_PROPERTY(std::optional<std::string>, downloadURL, setDownloadURL);
  PUX_PROPERTY(std::optional<std::string>, appClientSchema, setAppClientSchema);
  PUX_PROPERTY(std::optional<std::string>, appClientVersion, setAppClientVersion);
  PUX_PROPERTY(std::optional<std::string>, versionInfo, setVersionInfo);
  PUX_PROPERTY(std::optional<std::string>, detailURL, setDetailURL);
  PUX_PROPERTY(std::optional<std::string>, versionUpdateTime, setVersionUpdateTime);
  PUX_PROPERTY(std::optional<std::string>, webURL, setWebURL);
  PUX_PROPERTY(std::optional<std::string>, pid, setPid);
  PUX_PROPERTY(int, appActionMode, setAppActionMode) = 0;
  PUX_PROPERTY(std::optional<std::string>, packageName, setPackageName);
  // "Yes" or "No".
  PUX_PROPERTY(std::optional<std::string>, deleteAble, setDeleteAble);
};
