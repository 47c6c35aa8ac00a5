// The records the share dialog posts: a news article (its text cut to the
// status allowance) and a file (its size text, icon and file-server address).
#include "FuzzSupport.h"

#include "feed/screens/QZCommunityShareView.h"
#include "lorvist_common/net/MessageFileDataModel.h"
#include "lorvist_common/net/MessageNewsDataModel.h"
#include "platform/core/Text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  auto value = fuzzsupport::json(data, size);
  if (!value) return 0;
  if (auto news = MessageNewsEachDataModel::initWithDictionary(*value)) {
    const std::string title = news->title(), text = news->text(), url = news->url();
    const std::string content = QZCommunityShareView::newsContent(title, text, url);
    const size_t t = platform::text::length16(title), b = platform::text::length16(text), u = platform::text::length16(url);
    // A cut text keeps within the allowance and is whole UTF-8.
    if (title != text && !title.empty() && t + b + u > QZCommunityShareView::kNewsLimit - 1) {
      const size_t body = platform::text::length16(content) - t - u - 2;
      if (t + u < QZCommunityShareView::kNewsLimit && body > QZCommunityShareView::kNewsLimit - t - u) std::abort();
      if (t + u >= QZCommunityShareView::kNewsLimit && body != 0) std::abort();
    }
    if (platform::text::fromUtf16(platform::text::toUtf16(content)) != content) std::abort();
  }
  if (auto file = MessageFileDataModel::initWithDictionary(*value)) {
    (void)QZCommunityShareView::fileSizeText(file->size());
    (void)QZCommunityShareView::fileImageNameForExt(file->ext());
    const std::string address = QZCommunityShareView::fileURL("http://sns/102", file->file_id());
    // The id stays one path component.
    if (address.find('/', std::string("http://sns/102/filesvr/").size()) != std::string::npos) std::abort();
  }
  return 0;
}
