// Share payloads, forward records and application entries, each read from
// the same JSON value (a page's argument object, an opening address's
// values, a server's application list): any shape, never a crash, and the
// share entry's type rule agrees with the payload read.
#include "FuzzSupport.h"
#include "lorvist_common/net/MFAppDataModel.h"
#include "lorvist_common/net/MFWebAppDataModel.h"
#include "lorvist_common/net/QZAppDataModel.h"
#include "web/JXChooseContentViewController.h"
#include "web/JXForwardDataModel.h"
#include "web/JXShareDataModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void readAll(const platform::Value& v) {
  auto payload = JXShareDataModel::initWithDictionary(v);
  if (!payload) std::abort();
  const int type = JXShareDataModel::shareTypeOf(v);
  if (v.is_object() && payload->shareType != type) std::abort();
  // Only the four known kinds carry a media record.
  if (payload->mediaObject && !JXShareDataModel::isKnownShareType(payload->shareType)) std::abort();
  if (payload->participantIds && payload->participantIds->empty()) std::abort();
  (void)JXChooseContentViewController::wayBackAddress(payload->appId);
  (void)JXForwardDataModel::initWithDictionary(v);
  (void)QZAppDataModel::initWithDictionary(v);
  (void)QZAppDataModel::initWithDictionaryFromWeb(v);
  (void)MFAppDataModel::initWithDictionary(v);
  (void)MFAppDataModel::initWithDictionary2(v);
  (void)MFWebAppDataModel::initWithDictionary(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  auto value = fuzzsupport::json(data, size);
  if (!value) return 0;
  readAll(*value);
  if (value->is_array())
    for (const auto& element : *value) readAll(element);
  return 0;
}
