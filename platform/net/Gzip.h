#pragma once
// gzip bodies (zlib).
#include "platform/core/Data.h"

#include <optional>

namespace platform::net {

std::optional<Data> gzipCompress(const Data& data);
// Nothing when `data` is not a complete gzip stream.
std::optional<Data> gzipDecompress(const Data& data);

}  // namespace platform::net
