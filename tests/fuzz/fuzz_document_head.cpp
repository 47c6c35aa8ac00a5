// A downloaded ".pdf" file's first bytes, read to tell a PDF from anything
// else before the viewer is given it.
#include "platform/media/DocumentPreviewController.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz_document_head_XXXXXX";
    int fd = ::mkstemp(name);
    if (fd >= 0) ::close(fd);
    return std::string(name);
  }();
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return 0;
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  const std::string head(reinterpret_cast<const char*>(data), size < 1024 ? size : 1024);
  if (platform::media::DocumentPreviewController::startsLikeAPdf(path) != (head.find("%PDF-") != std::string::npos))
    std::abort();
  return 0;
}
