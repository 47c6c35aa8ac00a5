// A video status's kept attachments and owner id, as a server's status may
// have filled them, read by the video page into download records.
#include "FuzzSupport.h"
#include "dazarur_common/Classes/Model/V2/QZAttachment.h"
#include "media/QZVideoPlayerController.h"
#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::startPlatform();
  auto value = platform::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  if (auto records = QZVideoPlayerController::attachmentRecords(*value))
    for (const auto& a : *records) (void)(a->fileId.size() + a->filename.size() + static_cast<size_t>(a->fileSize));
  if (value->is_array() && !value->empty()) {
    auto page = QZVideoPlayerController::init();
    page->setDataId((*value)[0]);
    (void)page->dataIdText();
  }
  return 0;
}
