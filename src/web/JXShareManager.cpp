#include "web/JXShareManager.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

bool JXShareManager::shareWithDictionaryAndChooseContentType(const platform::Value& dictionary,
                                                             int chooseContentType) {
  const platform::Value* type = platform::find(dictionary, kShareTypeKey);
  int shareType = type && (type->is_number() || type->is_string()) ? platform::intOf(*type) : 0;
  if (shareType < 1 || shareType > 4) return false;
  platform::log::info("JXShareManager", platform::format("share of type %d for chooser type %d: no conversation chooser",
                                                        {shareType, chooseContentType}));
  return true;
}
