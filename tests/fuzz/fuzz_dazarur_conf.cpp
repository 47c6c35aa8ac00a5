// Feeds arbitrary bytes to the reader of the microblog client configuration.
#include "foundation/QZPropertyConfiguration.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto c = QZPropertyConfiguration::initWithData(platform::Data(data, size));
  (void)c->getServerBaseURL();
  (void)c->getNewFunctions();
  return 0;
}
