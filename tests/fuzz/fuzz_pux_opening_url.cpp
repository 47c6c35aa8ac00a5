// Feeds bytes as the opening URL of a login hand-over and as a chat link.
#include "lorvist_common/tool/NSString+Additions.h"
#include "lorvist_common/tool/NSString+Scheme.h"
#include "lorvist_common/tool/PUXUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::Value result;
  (void)PUXUtils::analysisURLResult(text, result);
  int type = 0;
  NSString_Scheme::schemeInfoWithType(text, type);
  NSString_Scheme::vaporDenSchemeWithType(text, type);
  NSString_Additions::queryDictionaryUsingEncoding(text);
  PUXUtils::urlDecode(text);
  return 0;
}
