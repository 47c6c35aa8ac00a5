#pragma once
// An application-centre entry as the personal application rows keep it.
#include "lorvist_common/net/PUXBaseDataModel.h"

class QZAppDataModel : public PUXBaseDataModel {
 public:
  // Type 5: an application known by its pid.
  static constexpr int kPidApp = 5;

  static std::shared_ptr<QZAppDataModel> init() { return std::make_shared<QZAppDataModel>(); }

  PUX_PROPERTY(int, appType, setAppType) = 0;
  PUX_PROPERTY(std::optional<std::string>, appID, setAppID);
  PUX_PROPERTY(std::optional<std::string>, appClientID, setAppClientID);
  PUX_PROPERTY(std::optional<std::string>, appName, setAppName);
  PUX_PROPERTY(std::optional<std::string>, appLogo, setAppLogo);
  PUX_PROPERTY(std::optional<std::string>, appClientSchema, setAppClientSchema);
  PUX_PROPERTY(std::optional<std::string>, webURL, setWebURL);
  PUX_PROPERTY(std::optional<std::string>, downloadURL, setDownloadURL);
  PUX_PROPERTY(std::optional<std::string>, pid, setPid);
};
