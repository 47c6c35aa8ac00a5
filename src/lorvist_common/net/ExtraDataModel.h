#pragma once
// The extras of the token sign-in: the user's person, the public accounts,
// the grammar id and the organisation-tree switch.
#include "lorvist_common/net/PersonDataModel.h"
#include "lorvist_common/net/PubAccountListDataModel.h"

class ExtraDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<ExtraDataModel> init();
  static std::shared_ptr<ExtraDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(std::shared_ptr<PersonDataModel>, user, setUser);
  PUX_PROPERTY(std::shared_ptr<PubAccountListDataModel>, pubAccount, setPubAccount);
  PUX_PROPERTY(std::string, grammarId, setGrammarId);
  PUX_PROPERTY(bool, orgTree, setOrgTree) = false;
};
