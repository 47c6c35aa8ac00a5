#include "web/JXShareDataModel.h"

std::shared_ptr<JXShareDataModel> JXShareDataModel::initWithDictionary(const platform::Value& dictionary) {
  auto model = init();
  if (dictionary.is_object()) model->dictionary_ = dictionary;
  return model;
}
