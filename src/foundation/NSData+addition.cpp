/*
 * Hashes bytes with the platform's MD5; the text form takes the digest's hex and upper-cases it.
 */
#include "foundation/NSData+addition.h"

#include "platform/core/Crypto.h"
#include "platform/core/Text.h"

namespace NSData_addition {

platform::Data MD5(const platform::Data& self) { return platform::crypto::md5(self); }

std::string MD5String(const platform::Data& self) { return platform::text::uppercase(MD5(self).hex()); }

}  // namespace NSData_addition
