#pragma once
// One application of the cloud application catalogue. Unlike the IM
// records, anything but a dictionary gives no record at all.
#include "lorvist_common/net/PUXBaseDataModel.h"

class BaseAppDataModel {
 public:
  virtual ~BaseAppDataModel() = default;

  static std::shared_ptr<BaseAppDataModel> initWithDictionary(const platform::Value& dict);

  // A copy of the whole dictionary the record was made from.
  const platform::Value& getData() const { return data(); }

  // "appId" and "appClientId" come as numbers or numeric texts; both are kept without decimals.
  PUX_PROPERTY(std::optional<std::string>, appID, setAppID);
  PUX_PROPERTY(std::optional<std::string>, appClientID, setAppClientID);
  PUX_PROPERTY(std::optional<std::string>, appName, setAppName);
  PUX_PROPERTY(std::optional<std::string>, appLogo, setAppLogo);
  PUX_PROPERTY(int, appType, setAppType) = 0;
  PUX_PROPERTY(std::optional<std::string>, appDescribe, setAppDescribe);
  PUX_PROPERTY(platform::Value, data, setData);
};
