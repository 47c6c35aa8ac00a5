// The token answer of the xAuth sign-in.
#include "dazarur_common/Classes/Internal/Http/QZAuthToken.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto token = QZAuthToken::authTokenWithString(std::string(fuzzsupport::text(data, size)));
  // The parser may return no token, and only a token that exists can be asked whether it is valid.
  if (token) (void)token->isValid();
  return 0;
}
