#pragma once
// The remote instructions of a device: a list with the text shown when it
// starts, each instruction a code with its text and extras.
#include "lorvist_common/net/PUXBaseDataModel.h"

#include <memory>
#include <vector>

class InstructionsCodeDataModel : public PUXBaseDataModel {
 public:
  static constexpr int kCodeDataErase = 1;
  static constexpr int kCodeLogout = 2;
  static constexpr int kCodeMessage = 3;

  static std::shared_ptr<InstructionsCodeDataModel> init();
  static std::shared_ptr<InstructionsCodeDataModel> initWithDictionary(const platform::Value& dict);

  PUX_PROPERTY(int, code, setCode) = 0;
  PUX_PROPERTY(std::string, desc, setDesc);
  // Only a dictionary is taken ("msg", "type" for a message).
  PUX_PROPERTY(platform::Value, extra, setExtra) = platform::Value::object();
};

class InstructionsDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<InstructionsDataModel> init();
  static std::shared_ptr<InstructionsDataModel> initWithDictionary(const platform::Value& dict);

  // Taken only from an array with at least one element.
  PUX_PROPERTY(std::vector<std::shared_ptr<InstructionsCodeDataModel>>, instructions, setInstructions);
  PUX_PROPERTY(std::string, desc, setDesc);
};
