#pragma once
// A web application of the personal list: the catalogue entry and its address.
#include "lorvist_common/net/BaseAppDataModel.h"

class MFWebAppDataModel : public BaseAppDataModel {
 public:
  // The catalogue keys, then "webURL"; no record for anything but a dictionary.
  static std::shared_ptr<MFWebAppDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::optional<std::string>, webURL, setWebURL);
};
