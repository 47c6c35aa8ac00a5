// The error answer of a failed microblog request, read for its user-facing text.
#include "dazarur_common/Classes/Internal/Http/QZResponseDiagnosis.h"
#include "FuzzSupport.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  auto answer = platform::json::parse(fuzzsupport::text(data, size));
  (void)QZResponseDiagnosis::errorMessageForAnswer(answer);
  return 0;
}
