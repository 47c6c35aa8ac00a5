/*
 * Packs and unpacks gzip data held wholly in memory through zlib. Both functions yield nothing on
 * failure and never a partial result.
 */
#include "platform/net/Gzip.h"

#include <zlib.h>

namespace platform::net {

std::optional<Data> gzipCompress(const Data& data) {
  z_stream s{};
  // In zlib's window bits, 15 is the largest window and the added 16 selects a gzip wrapper in
  // place of the zlib one.
  if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  // deflateBound covers the worst case, which lets a single deflate call with Z_FINISH complete
  // the stream.
  std::vector<uint8_t> out(deflateBound(&s, static_cast<uLong>(data.length())) + 32);
  s.next_in = const_cast<Bytef*>(data.bytes());
  s.avail_in = static_cast<uInt>(data.length());
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&s, Z_FINISH);
  size_t produced = out.size() - s.avail_out;
  deflateEnd(&s);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.resize(produced);
  return Data(std::move(out));
}

std::optional<Data> gzipDecompress(const Data& data, size_t maxLength) {
  z_stream s{};
  if (inflateInit2(&s, 15 + 16) != Z_OK) return std::nullopt;
  s.next_in = const_cast<Bytef*>(data.bytes());
  s.avail_in = static_cast<uInt>(data.length());
  std::vector<uint8_t> out;
  uint8_t buffer[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    s.next_out = buffer;
    s.avail_out = sizeof buffer;
    rc = inflate(&s, Z_NO_FLUSH);
    size_t produced = sizeof buffer - s.avail_out;
    // Checked before the append, so `out` never outgrows the limit; exactly `maxLength` bytes
    // still pass.
    if (out.size() + produced > maxLength) {
      rc = Z_MEM_ERROR;
      break;
    }
    out.insert(out.end(), buffer, buffer + produced);
    if (rc == Z_BUF_ERROR && s.avail_in == 0) break;
  }
  inflateEnd(&s);
  if (rc != Z_STREAM_END) return std::nullopt;
  return Data(std::move(out));
}

}  // namespace platform::net
