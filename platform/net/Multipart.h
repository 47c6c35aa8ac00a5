#pragma once
// multipart/form-data bodies, streamed: literal pieces between the files,
// which are read while the body goes out.
#include "platform/net/Engine.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::net {

struct MultipartPart {
  std::string name;
  std::optional<std::string> fileName;  // none: a plain form field
  std::string contentType;              // file parts only
  std::string bytes;                    // the value, or the file's bytes when no path
  std::string filePath;                 // streamed from here when set
  long long fileSize = 0;
};

// "Boundary+%08X%08X" from random numbers.
std::string makeMultipartBoundary();
// The Content-Type header value for `boundary`.
std::string multipartContentType(const std::string& boundary);
std::vector<detail::BodySegment> multipartSegments(const std::vector<MultipartPart>& parts, const std::string& boundary);

}  // namespace platform::net
