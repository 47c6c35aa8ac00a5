#pragma once
// Finds web links in running text, the way the phone's link detector marks
// them in labels: "http://", "https://" and "ftp://" addresses, and bare
// "www." hosts (opened as "http://").
#include "platform/core/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

struct DetectedLink {
  Range16 range;    // UTF-16 units of the text
  std::string url;  // what to open
};

class LinkDetector {
 public:
  static std::vector<DetectedLink> links(std::string_view text);
  // The text, less surrounding white space, is exactly one link.
  static bool isSingleLinkCoveringWholeText(std::string_view text);
};

}  // namespace platform::text
