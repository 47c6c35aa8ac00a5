#pragma once
// A share payload: content that comes from outside a conversation and is to
// be shared into one through the conversation chooser. Only as much as the
// module's entry needs: the payload dictionary it was read from, handed to
// the chooser whole.
#include "platform/core/Value.h"

#include <memory>

class JXShareDataModel {
 public:
  static std::shared_ptr<JXShareDataModel> init() { return std::make_shared<JXShareDataModel>(); }
  // Never fails; anything but a dictionary is kept as an empty payload.
  static std::shared_ptr<JXShareDataModel> initWithDictionary(const platform::Value& dictionary);

  const platform::Value& dictionary() const { return dictionary_; }

 private:
  platform::Value dictionary_ = platform::Value::object();
};
