#pragma once
// The IM servers' answer envelope: "success", "error", "errorCode", "data".
#include "lorvist_common/net/PUXBaseDataModel.h"

class PUXResultDataModel : public PUXBaseDataModel {
 public:
  static constexpr const char* kDefaultError = "未知错误";

  static std::shared_ptr<PUXResultDataModel> init();
  // The four keys under the family rule; "dictJSON" is left empty.
  static std::shared_ptr<PUXResultDataModel> initWithDictionary(const platform::Value& dict);
  // Only a dictionary holding all four keys (a null counts as present) is an envelope.
  static bool isPUXResultDataModelClass(const platform::Value& object);

  PUX_PROPERTY(bool, success, setSuccess) = false;
  PUX_PROPERTY(std::string, error, setError) = kDefaultError;
  PUX_PROPERTY(int, errorCode, setErrorCode) = 1;
  // Null stands for none: a dictionary, an array, a text or a number otherwise.
  PUX_PROPERTY(platform::Value, data, setData);
  // The whole answer, set by the connection base after construction.
  PUX_PROPERTY(platform::Value, dictJSON, setDictJSON);
};
