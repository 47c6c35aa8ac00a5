// Feeds arbitrary texts to the reader of the gesture lock's stored item:
// whatever it is, it reads as digits, as a hash record within the round
// limits, or as nothing; a record read back is made again the same way.
#include "auth/QZLockControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto record = QZLockControl::parseRecord(text);
  if (!record) return 0;
  if (record->kind == QZLockRecord::Kind::Digits) {
    if (!QZLockControl::isPatternText(record->digits) || record->digits != text) std::abort();
    return 0;
  }
  if (record->rounds < QZLockControl::kMinRounds || record->rounds > QZLockControl::kMaxRounds ||
      record->salt.size() != QZLockControl::kSaltLength || record->hash.size() != QZLockControl::kHashLength)
    std::abort();
  // Hashing at the lowest count only, to keep each run short.
  if (record->rounds == QZLockControl::kMinRounds) {
    auto remade = QZLockControl::makeRecord("0124", record->salt, record->rounds);
    if (!remade || !QZLockControl::parseRecord(*remade)) std::abort();
  }
  return 0;
}
