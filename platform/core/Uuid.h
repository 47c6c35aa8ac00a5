#pragma once
// Identifiers and random text from the system's random source (OpenSSL),
// never from a fixed table or a clock-seeded generator.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class UUID {
 public:
  // A random (version 4) identifier.
  static UUID make();
  // Upper-case 8-4-4-4-12 hex form.
  std::string UUIDString() const;
  const std::array<uint8_t, 16>& bytes() const { return bytes_; }
  bool operator==(const UUID&) const = default;

 private:
  std::array<uint8_t, 16> bytes_{};
};

// A number unique within the process, where the phone used an object's address.
unsigned long long nextObjectNumber();

namespace random {

// Fills `buffer` with random bytes; aborts with a message if the source fails,
// as nothing safe can go on without it.
void fill(void* buffer, size_t length);
// Uniform in [0, upperBound) without modulo bias; 0 when upperBound is 0.
uint32_t uniform(uint32_t upperBound);
// `length` characters drawn uniformly from `alphabet` (ASCII).
std::string fromAlphabet(std::string_view alphabet, size_t length);
// Letters A-Z, a-z and digits.
std::string alphanumeric(size_t length);

}  // namespace random
}  // namespace platform
