#pragma once
// gzip bodies (zlib).
#include "platform/core/Data.h"

#include <optional>

namespace platform::net {

std::optional<Data> gzipCompress(const Data& data);
// Nothing when `data` is not a complete gzip stream, or when it inflates
// past `maxLength` bytes (a bomb is refused, never held).
std::optional<Data> gzipDecompress(const Data& data, size_t maxLength = 8u << 20);

}  // namespace platform::net
