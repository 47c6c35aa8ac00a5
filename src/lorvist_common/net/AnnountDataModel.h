/*
 * Declares a record of plain texts, all empty until initWithDictionary or the setters fill them.
 */
#pragma once
// One group announcement.
#include "lorvist_common/net/PUXBaseDataModel.h"

class AnnountDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<AnnountDataModel> init();
  // Does not give null for a value that is not a dictionary; the result then equals that of init.
  static std::shared_ptr<AnnountDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::string, annountId, setAnnountId);
  PUX_PROPERTY(std::string, groupId, setGroupId);
  PUX_PROPERTY(std::string, annountTitle, setAnnountTitle);
  PUX_PROPERTY(std::string, annountContent, setAnnountContent);
  PUX_PROPERTY(std::string, issuer, setIssuer);
  PUX_PROPERTY(std::string, startData, setStartData);
  PUX_PROPERTY(std::string, endData, setEndData);
};
