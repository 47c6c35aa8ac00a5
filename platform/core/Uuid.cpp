#include "platform/core/Uuid.h"

#include "platform/core/Log.h"

#include <openssl/rand.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace platform {

UUID UUID::make() {
  UUID id;
  random::fill(id.bytes_.data(), id.bytes_.size());
  id.bytes_[6] = static_cast<uint8_t>((id.bytes_[6] & 0x0F) | 0x40);  // version 4
  id.bytes_[8] = static_cast<uint8_t>((id.bytes_[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return id;
}

std::string UUID::UUIDString() const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes_[i] >> 4];
    out += kHex[bytes_[i] & 15];
  }
  return out;
}

unsigned long long nextObjectNumber() {
  static std::atomic<unsigned long long> counter{0};
  return ++counter;
}

namespace random {

void fill(void* buffer, size_t length) {
  if (length == 0) return;
  if (RAND_bytes(static_cast<unsigned char*>(buffer), static_cast<int>(length)) != 1) {
    log::error("random", "the random source failed");
    std::abort();
  }
}

uint32_t uniform(uint32_t upperBound) {
  if (upperBound < 2) return 0;
  // Values at or above the largest multiple of upperBound would bias the result.
  const uint32_t limit = UINT32_MAX - UINT32_MAX % upperBound;
  uint32_t value;
  do fill(&value, sizeof value);
  while (value >= limit);
  return value % upperBound;
}

std::string fromAlphabet(std::string_view alphabet, size_t length) {
  std::string out;
  if (alphabet.empty()) return out;
  out.reserve(length);
  // The same unbiased draw as `uniform`, its random words taken from the
  // source a batch at a time rather than one call per character.
  const auto upperBound = static_cast<uint32_t>(alphabet.size());
  if (upperBound < 2) return std::string(length, alphabet[0]);
  const uint32_t limit = UINT32_MAX - UINT32_MAX % upperBound;
  uint32_t words[32];
  size_t next = std::size(words);
  while (out.size() < length) {
    if (next == std::size(words)) {
      fill(words, sizeof words);
      next = 0;
    }
    uint32_t value = words[next++];
    if (value < limit) out += alphabet[value % upperBound];
  }
  return out;
}

std::string alphanumeric(size_t length) {
  return fromAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", length);
}

}  // namespace random
}  // namespace platform
