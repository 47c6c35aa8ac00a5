/*
 * Declares the record of a version answer: one flag and the texts that go with it.
 */
#pragma once
// The data of the version check.
#include "lorvist_common/net/PUXBaseDataModel.h"

class CheckVersionDataModel : public PUXBaseDataModel {
 public:
  static std::shared_ptr<CheckVersionDataModel> init();
  // Input that is not a dictionary gives a record too, with updateFlag 0.
  static std::shared_ptr<CheckVersionDataModel> initWithDictionary(const platform::Value& dict);

  // 1: a newer client exists.
  PUX_PROPERTY(int, updateFlag, setUpdateFlag) = 0;
  PUX_PROPERTY(std::string, newversion, setNewversion);
  PUX_PROPERTY(std::string, iosURL, setIosURL);
  PUX_PROPERTY(std::string, message, setMessage);
  PUX_PROPERTY(std::string, updateNote, setUpdateNote);
};
