#pragma once
// A native application of the personal list: a URL scheme, a version and a
// download address besides the catalogue entry.
#include "lorvist_common/net/BaseAppDataModel.h"

class MFAppDataModel : public BaseAppDataModel {
 public:
  // The catalogue keys, then "appStatus", "appClientSchema", "downloadURL"
  // and "appClientVersion"; no record for anything but a dictionary.
  static std::shared_ptr<MFAppDataModel> initWithDictionary(const platform::Value& dict);
  // The personal-list form: "appDldURL" for the download address and
  // "appNote" in place of the catalogue's description.
  static std::shared_ptr<MFAppDataModel> initWithDictionary2(const platform::Value& dict);

  PUX_PROPERTY(int, appStatus, setAppStatus) = 0;
  PUX_PROPERTY(std::optional<std::string>, appClientSchema, setAppClientSchema);
  PUX_PROPERTY(std::optional<std::string>, appDldURL, setAppDldURL);
  PUX_PROPERTY(std::optional<std::string>, appVersion, setAppVersion);
  PUX_PROPERTY(bool, isLightApp, setIsLightApp) = false;
};
