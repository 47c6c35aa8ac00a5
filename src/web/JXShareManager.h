#pragma once
// Sharing into a conversation: checks the share data and opens the
// conversation chooser with it. The chooser screen is not part of this
// build, so a valid share is accepted and logged, and nothing opens.
#include "platform/core/Value.h"

class JXShareManager {
 public:
  // YES when the dictionary's "shareType" is 1 to 4.
  static bool shareWithDictionary(const platform::Value& dictionary) {
    return shareWithDictionaryAndChooseContentType(dictionary, kDefaultChooseContentType);
  }
  static bool shareWithDictionaryAndChooseContentType(const platform::Value& dictionary, int chooseContentType);

  static constexpr int kDefaultChooseContentType = 2;
  static constexpr const char* kShareTypeKey = "shareType";
};
