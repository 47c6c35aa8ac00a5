// Property lists (XML and binary) and keyed archives on any bytes: what the
// reader accepts writes out and reads back equal.
#include "platform/core/KeyedArchive.h"
#include "platform/core/PropertyList.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Data bytes(data, size);
  auto archive = platform::KeyedArchiver::unarchiveObjectWithData(bytes);
  (void)archive;
  auto value = platform::PropertyList::read(bytes);
  if (!value) return 0;
  auto binary = platform::PropertyList::serialize(*value, platform::PropertyListFormat::Binary);
  if (!binary) std::abort();
  auto back = platform::PropertyList::read(*binary);
  // NaN never equals itself; compare the written forms instead.
  if (!back || platform::PropertyList::serialize(*back, platform::PropertyListFormat::Binary) != binary) std::abort();
  return 0;
}
