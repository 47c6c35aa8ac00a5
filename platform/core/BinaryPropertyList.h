#pragma once
// Our own reader and writer of binary property lists ("bplist00"), so that
// every read is bounded before anything is built: the object graph's
// expanded size is counted from the offset table first, and a list that
// would grow past a small multiple of its own size is refused. Texts read as
// UTF-8 (ill-formed bytes as U+FFFD) and are written with their length;
// unsigned numbers above 2^63 keep their value.
#include "platform/core/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::bplist {

bool hasBinaryHeader(const uint8_t* bytes, size_t length);

// Nothing on anything malformed; `error` then says why.
std::optional<Value> read(const uint8_t* bytes, size_t length, std::string& error);

// Nothing when `v` holds what a property list cannot (a null) or nests too
// deeply; `error` then says why.
std::optional<std::vector<uint8_t>> write(const Value& v, std::string& error);

}  // namespace platform::bplist
