#pragma once
// The data of the company-logo download.
#include "lorvist_common/net/PUXBaseDataModel.h"

class CustomerLogoDownloadDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<CustomerLogoDownloadDataModel> init();
  static std::shared_ptr<CustomerLogoDownloadDataModel> initWithDictionary(const platform::Value& dict);

  // The logo image as Base64 text; empty when there is nothing new.
  PUX_PROPERTY(std::string, logo, setLogo);
  PUX_PROPERTY(std::string, lastUpdateTime, setLastUpdateTime);
};
