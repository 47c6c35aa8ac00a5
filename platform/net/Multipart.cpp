/*
 * Turns form parts into an ordered list of body segments that alternates in-memory text with file
 * paths. The boundary given to multipartSegments() must be the one put in the Content-Type value,
 * or the receiver cannot split the body.
 */
#include "platform/net/Multipart.h"

#include <openssl/rand.h>

#include <cstdio>

namespace platform::net {
namespace {

// A name or file name inside a quoted header parameter: quotes and line
// breaks would end the header, so they are escaped.
std::string quotedParameter(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"') out += "%22";
    else if (c == '\r') out += "%0D";
    else if (c == '\n') out += "%0A";
    else out += c;
  }
  return out;
}

}  // namespace

std::string makeMultipartBoundary() {
  unsigned int r[2] = {0, 0};
  RAND_bytes(reinterpret_cast<unsigned char*>(r), sizeof r);
  // 9 characters of prefix, 16 hex digits and the terminator take 26 bytes, so 48 is enough.
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "Boundary+%08X%08X", r[0], r[1]);
  return buffer;
}

std::string multipartContentType(const std::string& boundary) { return "multipart/form-data; boundary=" + boundary; }

std::vector<detail::BodySegment> multipartSegments(const std::vector<MultipartPart>& parts, const std::string& boundary) {
  std::vector<detail::BodySegment> segments;
  // Text gathers here across parts and is flushed only before a file, so two plain fields alone
  // give a single segment.
  std::string literal;
  for (const MultipartPart& part : parts) {
    literal += "--" + boundary + "\r\n";
    literal += "Content-Disposition: form-data; name=\"" + quotedParameter(part.name) + "\"";
    if (part.fileName) {
      literal += "; filename=\"" + quotedParameter(*part.fileName) + "\"\r\n";
      literal += "Content-Type: " + (part.contentType.empty() ? std::string("application/octet-stream") : part.contentType);
    }
    literal += "\r\n\r\n";
    if (!part.filePath.empty()) {
      segments.push_back({std::move(literal), {}, 0});
      // A moved-from string has unspecified contents, so it is emptied before reuse.
      literal.clear();
      segments.push_back({{}, part.filePath, part.fileSize});
    } else {
      literal += part.bytes;
    }
    // After a file part this line break opens the next text segment.
    literal += "\r\n";
  }
  literal += "--" + boundary + "--\r\n";
  segments.push_back({std::move(literal), {}, 0});
  return segments;
}

}  // namespace platform::net
