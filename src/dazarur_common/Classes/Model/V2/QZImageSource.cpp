#include "dazarur_common/Classes/Model/V2/QZImageSource.h"

#include <cstdint>
#include <functional>

namespace {
constexpr const char* kOriginalQuery = "?original";
std::string orNull(const std::string& s) { return s.empty() ? "(null)" : s; }
}  // namespace

const std::string& QZImageSource::fileId() {
  if (fileId_.empty()) {
    auto identity = static_cast<int32_t>(std::hash<const void*>()(this));
    fileId_ = std::to_string(identity);
  }
  return fileId_;
}

bool QZImageSource::isGifImage() const {
  static const std::string gif = "image/gif";
  return fileType.size() >= gif.size() && fileType.compare(fileType.size() - gif.size(), gif.size(), gif) == 0;
}

void QZImageSource::getOriginalImage() {
  if (!middle.empty()) {
    original = middle + kOriginalQuery;
    return;
  }
  const std::string& from = !thumbnail.empty() ? thumbnail : original;
  if (from.empty()) return;
  std::string base = from.substr(0, from.find('?'));
  if (!base.empty()) original = base + kOriginalQuery;
}

std::string QZImageSource::description() const {
  return "<QZImageSource thumbnail:" + orNull(thumbnail) + " middle:" + orNull(middle) +
         " original:" + orNull(original) + " fileType:" + orNull(fileType) + ">";
}
