// Page arguments of the device plugins and a scanned code's text: the new
// name of a document (never outside Documents), the sibling application's
// URL, a download's file name and the Shift-JIS recovery of a decoded text.
#include "FuzzSupport.h"
#include "platform/core/Path.h"
#include "plugins/CDVOpenApp.h"
#include "plugins/OpenDirPlugin.h"
#include "sdk/Application.h"
#include "sdk/BrenxSDK_QRCode.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  std::string_view input = fuzzsupport::text(data, size);
  (void)BrenxSDK_QRCode::recoveredText(std::string(input));
  (void)platform::path::isSafeComponent(input);
  // Three page texts, split at the first two NUL bytes.
  std::string parts[3];
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = i < 2 ? input.find('\0', at) : std::string_view::npos;
    parts[i] = std::string(input.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  std::string url = CDVOpenApp::siblingURL(parts[0], parts[1], parts[2], parts[0], parts[0]);
  // Values are escaped: nothing of them adds a parameter.
  size_t amps = 0;
  for (char c : url.substr(parts[0].size())) amps += c == '&';
  if (amps != 1 && amps != 3) std::abort();
  // A source that is not there is never copied; whatever the names, the
  // viewer's path is the source or a file right inside Documents.
  std::string name = parts[0];
  for (char& c : name)
    if (c == '/') c = '_';
  std::string source = "/nonexistent-fuzz-source/" + name;
  std::string placed = OpenDirPlugin::placeFile(source, parts[1], parts[2]);
  if (placed != source) std::abort();
  return 0;
}
