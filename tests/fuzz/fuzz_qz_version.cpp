// Feeds arbitrary texts to the version parser and its comparisons.
#include "foundation/QZVersion.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Splits the input in the middle, compares the halves as versions, and also describes the unsplit
// text as one version.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // An odd length leaves the extra byte to the second half: 5 bytes split into 2 and 3.
  auto half = text.size() / 2;
  int result = 0;
  (void)QZVersion::quickCompareVersionAVersionBResults(text.substr(0, half), text.substr(half), &result);
  (void)QZVersion::quickCompareVersionAVersionBResultsInRange(text.substr(0, half), text.substr(half), &result, {1, 2});
  (void)QZVersion::initWithVersionString(text)->description();
  return 0;
}
