#pragma once
// Sharing into a conversation: checks the share data and opens the
// conversation chooser with it over the module's tab bar controller.
#include "platform/core/Value.h"

class JXShareManager {
 public:
  // YES when the dictionary's "shareType" is 1 to 4 (the chooser then
  // opens when the module's tab bar controller is there to present it).
  static bool shareWithDictionary(const platform::Value& dictionary) {
    return shareWithDictionaryAndChooseContentType(dictionary, kDefaultChooseContentType);
  }
  static bool shareWithDictionaryAndChooseContentType(const platform::Value& dictionary, int chooseContentType);

  static constexpr int kDefaultChooseContentType = 2;
  static constexpr const char* kShareTypeKey = "shareType";
};
