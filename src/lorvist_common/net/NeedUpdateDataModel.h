#pragma once
// The need-update answer: did the conversations change, and per public
// account whether it changed and how much is unread.
#include "lorvist_common/net/PubAccountList.h"

class NeedUpdateDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<NeedUpdateDataModel> init();
  static std::shared_ptr<NeedUpdateDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(bool, flag, setFlag) = false;
  PUX_PROPERTY(std::shared_ptr<PubAccountList>, pubAccount, setPubAccount);
};
