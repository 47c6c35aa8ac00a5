#pragma once
// An IM server answer made of fuzz input: the whole envelope when the input
// is one, else the input as the data of a successful answer.
#include "lorvist_common/net/ContactClient.h"
#include "lorvist_common/net/PUXResultDataModel.h"

namespace fuzzsupport {

inline PUXConnectResult imAnswer(const platform::Value& value) {
  PUXConnectResult result;
  if (PUXResultDataModel::isPUXResultDataModelClass(value)) {
    result.envelope = PUXResultDataModel::initWithDictionary(value);
  } else {
    result.envelope = PUXResultDataModel::init();
    result.envelope->setSuccess(true);
    result.envelope->setData(value);
  }
  return result;
}

}  // namespace fuzzsupport
