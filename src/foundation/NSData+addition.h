#pragma once
// MD5 of bytes, as the digest and as upper-case hex (texts use lower case,
// see NSString+QZ_Additions).
#include "platform/core/Data.h"

#include <string>

namespace NSData_addition {

platform::Data MD5(const platform::Data& self);
std::string MD5String(const platform::Data& self);

}  // namespace NSData_addition
