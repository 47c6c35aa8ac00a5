// The quick reader of plain XML property lists against the library's: on
// any bytes, whatever the quick reader takes the library reads the same,
// with the same types and the keys in the same order.
#include "FuzzSupport.h"
#include "platform/core/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  auto quick = platform::PropertyListTesting::readPlainXml(fuzzsupport::text(data, size));
  if (!quick) return 0;
  auto library = platform::PropertyListTesting::readXmlWithLibrary(platform::Data(data, size));
  if (!library || !fuzzsupport::sameInEveryDetail(*quick, *library)) __builtin_trap();
  return 0;
}
