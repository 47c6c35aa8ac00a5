// The stored list of accounts that signed in before, read piece by piece.
#include "dazarur_common/Classes/Model/V2/QZLoggedInUser.h"
#include "platform/core/Text.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string stored(reinterpret_cast<const char*>(data), size);
  for (const auto& piece : platform::text::split(stored, ";"))
    if (auto user = QZLoggedInUser::parse(piece)) (void)QZLoggedInUser::parse(user->format());
  return 0;
}
