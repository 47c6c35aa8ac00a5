// A file server's answer with any JSON: the file id and the size the file
// service takes from it, and the size answer the plugin makes of that.
#include "FuzzSupport.h"
#include "plugins/BrenxFileServicePlugin.h"
#include "sdk/BrenxSDK_FileService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::optional<platform::Value> value = fuzzsupport::json(data, size);
  if (!value) return 0;
  (void)BrenxSDK_FileService::fileUUIDOfAnswer(*value);
  long long length = BrenxSDK_FileService::sizeOfAnswer(*value);
  (void)BrenxFileServicePlugin::sizeAnswer(length);
  (void)BrenxFileServicePlugin::uploadSuccessAnswer(BrenxSDK_FileService::fileUUIDOfAnswer(*value));
  return 0;
}
